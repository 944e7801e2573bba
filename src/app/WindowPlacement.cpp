#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

QString PlacementText(const QRect& geometry)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height());
}

std::optional<QRect> PlacementOnAScreen(const QString& text)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect geometry(values[0], values[1], values[2], values[3]);
    if (geometry.width() <= 0 || geometry.height() <= 0)
        return std::nullopt;
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(geometry))
            return geometry;
    return std::nullopt;
}
