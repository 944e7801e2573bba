#pragma once

#include <string>

namespace orvane {

// What the operations need of the main window. The window implements it; tests record it.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Appends a time-stamped line to the activity log and shows it at once.
    virtual void AddToLog(const std::string& message) = 0;

    // Logs a failure as the line "*** " + message and counts the run as failed. Whether a run
    // failed is known from these calls alone, never from a line's text: a historic file may well
    // be named "*** a.txt".
    virtual void LogFailure(const std::string& message) = 0;

    // Sets the status line; with repaint it is drawn at once, before blocking work goes on.
    virtual void SetStatusText(const std::string& text, bool repaint) = 0;

    // Sets the status bar's tooltip.
    virtual void SetStatusHint(const std::string& hint) = 0;

    // A plain modal box with OK, owned by the window, that closes itself after timeoutMs.
    virtual void MessageBoxTimed(const std::string& text, const std::string& caption,
                                 int timeoutMs) = 0;

    // Whether the secondary source may be asked (the "Use EUMETSAT" check box).
    virtual bool UseEumetsat() const = 0;
};

} // namespace orvane
