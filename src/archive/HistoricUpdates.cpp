#include "archive/HistoricUpdates.h"

#include "utils/Paths.h"

#include <cstddef>
#include <utility>

namespace orvane {

namespace {

// Bounds of a batch: few enough open files, with the batch before still being committed, and
// little enough of the disk's write cache that a batch is flushed well before either runs short.
constexpr std::size_t BatchFiles = 256;
constexpr std::size_t BatchBytes = 64 * 1024 * 1024;

std::string WriteFailure(const std::string& fileName, const IoError& error)
{
    return "Cannot write " + fileName + ": " + error.Reason();
}

} // namespace

HistoricUpdates::HistoricUpdates(UserInterface& ui) : ui_(ui) {}

HistoricUpdates::~HistoricUpdates()
{
    // A batch already handed over is carried out whatever ended the step early, and its lines
    // tell what it did.
    try {
        FinishCommit();
    } catch (...) {
    }
}

void HistoricUpdates::Log(const std::string& line)
{
    if (pending_.empty() && !committing_.valid())
        ui_.AddToLog(line);
    else
        pending_.push_back({line, {}, false});
}

void HistoricUpdates::LogFailure(const std::string& message)
{
    if (pending_.empty() && !committing_.valid())
        ui_.LogFailure(message);
    else
        pending_.push_back({message, {}, true});
}

void HistoricUpdates::Rewrite(const std::string& path, std::string_view bytes,
                              const std::string& logLine)
{
    platform::FileReplacementBatch& batch = batches_[collecting_];
    const std::string fileName = ExtractFileName(path);
    try {
        batch.Add(path, bytes);
    } catch (const IoError& error) {
        LogFailure(WriteFailure(fileName, error));
        return;
    }
    pending_.push_back({logLine, fileName, false});
    if (batch.FileCount() >= BatchFiles || batch.ByteCount() >= BatchBytes)
        StartCommit();
}

void HistoricUpdates::Commit()
{
    StartCommit();
    FinishCommit();
}

void HistoricUpdates::StartCommit()
{
    FinishCommit();
    committing_ = std::async(std::launch::async,
                             [&batch = batches_[collecting_]] { return batch.Commit(); });
    committingLines_ = std::exchange(pending_, {});
    collecting_ = 1 - collecting_;
}

void HistoricUpdates::FinishCommit()
{
    if (!committing_.valid())
        return;
    const CommitResults errors = committing_.get();
    const std::vector<PendingLine> lines = std::exchange(committingLines_, {});
    std::size_t rewrite = 0;
    for (const PendingLine& pending : lines) {
        if (pending.fileName.empty()) {
            if (pending.failure)
                ui_.LogFailure(pending.line);
            else
                ui_.AddToLog(pending.line);
            continue;
        }
        const auto& error = errors.at(rewrite++);
        if (error)
            ui_.LogFailure(WriteFailure(pending.fileName, *error));
        else
            ui_.AddToLog(pending.line);
    }
}

} // namespace orvane
