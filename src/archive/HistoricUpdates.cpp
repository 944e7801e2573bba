#include "archive/HistoricUpdates.h"

#include "platform/IoError.h"
#include "utils/Paths.h"

#include <cstddef>

namespace orvane {

namespace {

// Bounds of a batch: few enough open files and little enough of the disk's write cache that a
// batch is flushed well before either runs short.
constexpr std::size_t BatchFiles = 256;
constexpr std::size_t BatchBytes = 64 * 1024 * 1024;

std::string FailureLine(const std::string& fileName, const IoError& error)
{
    return "*** Cannot write " + fileName + ": " + error.Reason();
}

} // namespace

HistoricUpdates::HistoricUpdates(UserInterface& ui) : ui_(ui) {}

void HistoricUpdates::Log(const std::string& line)
{
    if (pending_.empty())
        ui_.AddToLog(line);
    else
        pending_.push_back({line, {}});
}

void HistoricUpdates::Rewrite(const std::string& path, std::string_view bytes,
                              const std::string& logLine)
{
    const std::string fileName = ExtractFileName(path);
    try {
        batch_.Add(path, bytes);
    } catch (const IoError& error) {
        Log(FailureLine(fileName, error));
        return;
    }
    pending_.push_back({logLine, fileName});
    if (batch_.FileCount() >= BatchFiles || batch_.ByteCount() >= BatchBytes)
        Commit();
}

void HistoricUpdates::Commit()
{
    const auto errors = batch_.Commit();
    const std::vector<PendingLine> lines = std::move(pending_);
    pending_.clear();
    std::size_t rewrite = 0;
    for (const PendingLine& pending : lines) {
        if (pending.fileName.empty()) {
            ui_.AddToLog(pending.line);
            continue;
        }
        const auto& error = errors.at(rewrite++);
        ui_.AddToLog(error ? FailureLine(pending.fileName, *error) : pending.line);
    }
}

} // namespace orvane
