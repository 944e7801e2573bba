#pragma once

#include "elements/CatalogueIndex.h"
#include "utils/DateTime.h"
#include "utils/UserInterface.h"

#include <string>

namespace orvane {

class HttpClient;

// What the retrieval and archive operations work with: the window, the catalogue index, the
// HTTP client and the places and clock of this run.
struct RunContext {
    UserInterface& ui;
    CatalogueIndex& activeList;
    HttpClient& http;
    std::string elementsHost;  // the ElementsHost value (ServiceOrigin)
    std::string secondaryHost; // the SecondaryHost value (ServiceOrigin)
    Clock now;                 // NowUTC in the program
    std::string currentDir; // folder of relative files; empty for the process's current directory
    std::string programDir; // folder of the executable, where the curl program is looked for
    std::string elementsFormat = "csv"; // the form asked for: "tle", else CSV (ElementsQueryUrl)
    bool alpha5Groups = false;          // satellites from 100000 on go into the group TLE files too
};

} // namespace orvane
