// Stands in for schtasks.exe in a Wine prefix, failing as Windows' own fails on a task file it
// cannot read: Wine's schtasks registers whatever it is given.
#include <cstdio>

int wmain()
{
    std::fputs("ERROR: The task XML is malformed. (1,2)::ERROR: incorrect document syntax\n",
               stdout);
    return 1;
}
