#pragma once

#include "run/GroupState.h"

#include <QIcon>
#include <QListWidgetItem>
#include <QString>

// How a group's file stood after the last run, shown as a mark beside the group's caption.
using GroupMark = orvane::GroupFileState;

// Shows the mark beside the item's caption, which stays as it is, and tooltip as the item's,
// after a first line that names the mark (GroupMarkName).
void SetGroupMark(QListWidgetItem* item, GroupMark mark, const QString& tooltip);

// The mark's shape and what it means, "Tick: fetched within the last eight hours"; empty for None.
QString GroupMarkName(GroupMark mark);

// The picture of the mark, as the list shows it.
QIcon GroupMarkIcon(GroupMark mark);

// The mark SetGroupMark last gave the item; None before.
GroupMark GroupMarkOf(const QListWidgetItem* item);

// An age in days as the tooltip shows it: "5 min", "3 h 05 min", "2 days 4 h".
QString FileAgeText(double days);
