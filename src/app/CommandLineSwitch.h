#pragma once

#include <QString>
#include <QStringList>

// True when one of the arguments (the program's own path not among them) is the switch: its first
// character is "-" or "/" and the whole rest equals name, in any letter case.
bool FindCmdLineSwitch(const QStringList& arguments, const QString& name);
