#include "GroupItemMark.h"

#include <QColor>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MarkRole = Qt::UserRole + 1;
// Fits the list's item height with a pixel to spare above and below.
constexpr int MarkSize = 11;

} // namespace

// Each mark differs in shape as well as colour, so that it reads without telling colours apart:
// a tick, a clock, a cross.
QIcon GroupMarkIcon(GroupMark mark)
{
    QPixmap picture(MarkSize, MarkSize);
    picture.fill(Qt::transparent); // for no mark: the same room, so that the captions line up
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto pen = [&](QColor colour, qreal width) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
    };
    switch (mark) {
    case GroupMark::None:
        break;
    case GroupMark::Current:
        pen(QColor(0x2e, 0x9e, 0x44), 2);
        painter.drawPolyline(QPolygonF({{1.5, 5.5}, {4.5, 8.5}, {9.5, 2}}));
        break;
    case GroupMark::Older:
        pen(QColor(0xc0, 0x80, 0x00), 1.2);
        painter.drawEllipse(QRectF(1, 1, MarkSize - 2, MarkSize - 2));
        painter.drawPolyline(QPolygonF({{5.5, 2.8}, {5.5, 5.5}, {7.8, 6.8}}));
        break;
    case GroupMark::Failed:
        pen(QColor(0xd0, 0x30, 0x30), 2);
        painter.drawLine(QPointF(2, 2), QPointF(9, 9));
        painter.drawLine(QPointF(9, 2), QPointF(2, 9));
        break;
    }
    return QIcon(picture);
}

void SetGroupMark(QListWidgetItem* item, GroupMark mark, const QString& tooltip)
{
    if (QListWidget* list = item->listWidget())
        list->setIconSize(QSize(MarkSize, MarkSize));
    item->setData(MarkRole, static_cast<int>(mark));
    item->setIcon(GroupMarkIcon(mark));
    const QString name = GroupMarkName(mark);
    item->setToolTip(name.isEmpty() || tooltip.isEmpty() ? tooltip : name + '\n' + tooltip);
}

QString GroupMarkName(GroupMark mark)
{
    switch (mark) {
    case GroupMark::Current:
        return QStringLiteral("Tick: fetched within the last eight hours");
    case GroupMark::Older:
        return QStringLiteral("Clock: older than eight hours");
    case GroupMark::Failed:
        return QStringLiteral("Cross: failed in the last run");
    case GroupMark::None:
        break;
    }
    return {};
}

GroupMark GroupMarkOf(const QListWidgetItem* item)
{
    const QVariant mark = item->data(MarkRole);
    return mark.isValid() ? static_cast<GroupMark>(mark.toInt()) : GroupMark::None;
}

QString FileAgeText(double days)
{
    const long long minutes = std::max(0LL, std::llround(days * 24 * 60));
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    if (minutes < 48 * 60)
        return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0'));
    return QStringLiteral("%1 days %2 h").arg(minutes / (24 * 60)).arg(minutes / 60 % 24);
}
