// The historic step as a program of its own, for tests that run it under strace to make system
// calls fail:
//   orvane_historic_step <historic folder> <element-set list>
// The list (name line, line 1, line 2 per set) takes the Active List's place. Prints every log
// line and ends with 1 when a failure was logged, else 0.
#include "archive/HistoricArchive.h"
#include "elements/CatalogueIndex.h"
#include "platform/Files.h"
#include "support/RecordingUserInterface.h"

#include <iostream>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::cerr << "usage: orvane_historic_step <historic folder> <element-set list>\n";
        return 2;
    }
    orvane::test::RecordingUserInterface ui;
    orvane::CatalogueIndex index;
    if (!index.AppendActiveList(orvane::platform::ReadWholeFile(argv[2])))
        return 2;
    orvane::UpdateHistoricData(argv[1], index, {false, "", "", "", "", {}}, ui);
    for (const std::string& line : ui.LogLines())
        std::cout << line << '\n';
    return ui.failures > 0 ? 1 : 0;
}
