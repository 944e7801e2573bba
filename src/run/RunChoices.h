#pragma once

#include <string>
#include <vector>

namespace orvane {

// What the user chose for a run, as the window shows it when the run begins.
struct RunChoices {
    std::vector<std::string> tickedGroups; // group captions as shown, in list order
    std::string moreGroups;                // the More groups text as typed
    std::vector<std::string> favourites;   // the favourites list's lines, as typed
    std::string groupFolder;               // with or without a trailing delimiter
    std::string favouritesFileName;        // inside the group folder
    std::string historicFolder;            // with or without a trailing delimiter
    bool useSecondarySource = true;        // ask the secondary service first where it can answer
    bool alpha5Groups = false;             // satellites from 100000 on into the group TLE files
    int staleAfterDays = 14;               // the StaleAfterDays setting: a newer set is not late
};

} // namespace orvane
