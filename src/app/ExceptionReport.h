#pragma once

#include <functional>
#include <string>

class QWidget;

// What the window does with an error that no step caught: it logs it and shows it.
using ErrorReporter = std::function<void(const std::string& cause)>;

// Runs an event handler the way the application's default exception handler would: an exception
// that leaves it is given to report, the rest of the handler is skipped, and the program carries
// on. Qt must never see an exception pass through its event loop. False when an error was reported.
bool RunReportingErrors(const ErrorReporter& report, const std::function<void()>& handler);

// The default exception handler's box with the error's text; with a time-out it closes itself,
// else it waits for the user.
void ShowErrorBox(QWidget* owner, const std::string& text, int timeoutMs = 0);
