#pragma once

#include <cstddef>
#include <string>

namespace orvane {

// What a run reports as it goes: log lines, failures, the status line and messages for the user.
class ActivityReports {
public:
    virtual ~ActivityReports() = default;

    // Appends a time-stamped line to the activity log and shows it at once. The message may hold
    // any text (file names, names and errors from answers): whoever shows it shows its control
    // characters escaped (EscapeControlCharacters), so that it stays one line.
    virtual void AddToLog(const std::string& message) = 0;

    // Logs a failure as the line "*** " + message and counts the run as failed. Whether a run
    // failed is known from these calls alone, never from a line's text: a historic file may well
    // be named "*** a.txt".
    virtual void LogFailure(const std::string& message) = 0;

    // Sets the status line; with repaint it is drawn at once, before blocking work goes on.
    virtual void SetStatusText(const std::string& text, bool repaint) = 0;

    // Sets the status bar's tooltip.
    virtual void SetStatusHint(const std::string& hint) = 0;

    // How far the step under way has come: done of total (groups, files). Called for every unit,
    // so showing it must cost the step next to nothing.
    virtual void ShowProgress(const std::string& step, std::size_t done, std::size_t total) = 0;

    // A message the user is to see beyond the log, with its caption; how it is shown is the
    // window's business.
    virtual void Notify(const std::string& text, const std::string& caption) = 0;
};

// What the steps report to: the run that calls them, or a test that records it.
using UserInterface = ActivityReports;

} // namespace orvane
