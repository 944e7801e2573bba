#include "GroupItemMark.h"

#include <QColor>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MarkRole = Qt::UserRole + 1;
// Fits the list's item height with a pixel to spare above and below.
constexpr int MarkSize = 11;

QIcon MarkIcon(GroupMark mark)
{
    QColor colour;
    switch (mark) {
    case GroupMark::None:
        colour = Qt::transparent; // the same room as a mark, so that the captions line up
        break;
    case GroupMark::Current:
        colour = QColor(0x2e, 0x9e, 0x44);
        break;
    case GroupMark::Older:
        colour = QColor(0xe0, 0xa0, 0x10);
        break;
    case GroupMark::Failed:
        colour = QColor(0xd0, 0x30, 0x30);
        break;
    }
    QPixmap picture(MarkSize, MarkSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(mark == GroupMark::None ? Qt::transparent : colour.darker(140));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1.5, 1.5, MarkSize - 3, MarkSize - 3));
    return QIcon(picture);
}

} // namespace

void SetGroupMark(QListWidgetItem* item, GroupMark mark, const QString& tooltip)
{
    if (QListWidget* list = item->listWidget())
        list->setIconSize(QSize(MarkSize, MarkSize));
    item->setData(MarkRole, static_cast<int>(mark));
    item->setIcon(MarkIcon(mark));
    item->setToolTip(tooltip);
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
