#pragma once

#include "history/LateElements.h"
#include "utils/UserInterface.h"

#include <string>
#include <vector>

namespace orvane {

// How one ticked group fared in a run.
struct GroupOutcome {
    std::string name;     // as listed
    bool failed = false;  // a failure was logged for it
    std::string lastLine; // the last line logged for it, "*** " and all
};

// What a run tells whoever shows it, in the order it happens: the steps' reports, and what only
// the run decides. The window turns these into its log, status line, boxes and its close.
class RunEvents : public ActivityReports {
public:
    // An error that no step caught, already logged as a failure: shown with its own text.
    virtual void ShowError(const std::string& error) = 0;

    // The program is to close now; its close logs "Program close" and saves the log.
    virtual void CloseProgram() = 0;

    // A ticked group has been dealt with.
    virtual void GroupDone(const GroupOutcome& outcome) = 0;

    // The favourites the Active List lacks or holds only old sets of, each as logged; empty when
    // every favourite there is current.
    virtual void FavouritesNoted(const std::vector<FavouriteNote>& notes) = 0;

    // The start-up fetch or the run has ended: nothing is under way any more.
    virtual void RunEnded() = 0;
};

} // namespace orvane
