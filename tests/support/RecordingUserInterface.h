#pragma once

#include "utils/UserInterface.h"

#include <string>
#include <vector>

namespace orvane::test {

// Records what the operations tell the window, in order, as "log: ...", "status: ...",
// "status!: ..." (repainted at once), "hint: ..." and "box: <caption>: <text>".
class RecordingUserInterface : public UserInterface {
public:
    void AddToLog(const std::string& message) override;
    // Recorded as the log line "*** " + message; failures counts them.
    void LogFailure(const std::string& message) override;
    void SetStatusText(const std::string& text, bool repaint) override;
    void SetStatusHint(const std::string& hint) override;
    void Notify(const std::string& text, const std::string& caption) override;
    // Recorded apart from the other events, as "<step> <done>/<total>".
    void ShowProgress(const std::string& step, std::size_t done, std::size_t total) override;

    // Only the log lines, in order.
    std::vector<std::string> LogLines() const;

    std::vector<std::string> events;
    std::vector<std::string> progress;
    std::string statusText;
    std::string statusHint;
    int failures = 0;
};

} // namespace orvane::test
