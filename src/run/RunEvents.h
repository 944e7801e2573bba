#pragma once

#include <string>

namespace orvane {

// What a run tells whoever shows it, in the order it happens. The window turns these into its
// log, status line and boxes; an unattended front end may simply print them.
class RunEvents {
public:
    virtual ~RunEvents() = default;

    // A line of the activity log.
    virtual void AddToLog(const std::string& message) = 0;

    // A failure, logged as "*** " + message; it makes an automatic run end with status 1.
    virtual void LogFailure(const std::string& message) = 0;

    // The status line; with repaint it must be visible before the run goes on.
    virtual void SetStatusText(const std::string& text, bool repaint) = 0;

    // The status bar's tooltip.
    virtual void SetStatusHint(const std::string& hint) = 0;

    // A message the user is to see beyond the log (the Active List is too small or bad), with its
    // caption. The run waits until it has been shown.
    virtual void Notify(const std::string& text, const std::string& caption) = 0;

    // An error that no step caught, already logged as a failure: shown with its own text.
    virtual void ShowError(const std::string& error) = 0;

    // The program is to close now; its close logs "Program close" and saves the log.
    virtual void CloseProgram() = 0;
};

} // namespace orvane
