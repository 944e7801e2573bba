#include "CommandLineSwitch.h"

bool FindCmdLineSwitch(const QStringList& arguments, const QString& name)
{
    for (const QString& argument : arguments) {
        if ((argument.startsWith('-') || argument.startsWith('/')) &&
            argument.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
