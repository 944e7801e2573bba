#include "support/RecordingUserInterface.h"

namespace orvane::test {

namespace {
const std::string LogPrefix = "log: ";
}

void RecordingUserInterface::AddToLog(const std::string& message)
{
    events.push_back(LogPrefix + message);
}

void RecordingUserInterface::LogFailure(const std::string& message)
{
    ++failures;
    AddToLog("*** " + message);
}

void RecordingUserInterface::SetStatusText(const std::string& text, bool repaint)
{
    statusText = text;
    events.push_back((repaint ? "status!: " : "status: ") + text);
}

void RecordingUserInterface::SetStatusHint(const std::string& hint)
{
    statusHint = hint;
    events.push_back("hint: " + hint);
}

void RecordingUserInterface::Notify(const std::string& text, const std::string& caption)
{
    events.push_back("box: " + caption + ": " + text);
}

void RecordingUserInterface::ShowProgress(const std::string& step, std::size_t done,
                                          std::size_t total)
{
    progress.push_back(step + " " + std::to_string(done) + "/" + std::to_string(total));
}

std::vector<std::string> RecordingUserInterface::LogLines() const
{
    std::vector<std::string> lines;
    for (const auto& event : events)
        if (event.rfind(LogPrefix, 0) == 0)
            lines.push_back(event.substr(LogPrefix.size()));
    return lines;
}

} // namespace orvane::test
