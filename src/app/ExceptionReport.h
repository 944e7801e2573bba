#pragma once

#include <functional>

class QWidget;

// Runs an event handler the way the application's default exception handler would: an exception
// that leaves it is shown in a message box with its text, the rest of the handler is skipped, and
// the program carries on. Qt must never see an exception pass through its event loop.
void RunReportingErrors(QWidget* owner, const std::function<void()>& handler);
