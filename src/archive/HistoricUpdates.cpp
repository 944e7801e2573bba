#include "archive/HistoricUpdates.h"

#include "utils/ErrorText.h"

#include "utils/Paths.h"

#include <cstddef>
#include <exception>
#include <system_error>
#include <utility>

namespace orvane {

namespace {

// Bounds of a batch: few enough open files, with the batch before still being committed, and
// little enough of the disk's write cache that a batch is flushed well before either runs short.
constexpr std::size_t BatchFiles = 256;
constexpr std::size_t BatchBytes = 64 * 1024 * 1024;
// A status line a little older than this is replaced; more often would cost repaints for nothing.
constexpr std::chrono::milliseconds StatusInterval{100};

std::string WriteFailure(const std::string& path, const std::string& reason)
{
    return "Cannot write " + ExtractFileName(path) + ": " + reason;
}

} // namespace

HistoricUpdates::HistoricUpdates(UserInterface& ui, orvane::Clock now)
    : ui_(ui), now_(std::move(now))
{
}

HistoricUpdates::~HistoricUpdates()
{
    try {
        Commit();
    } catch (...) {
        // Only the log itself can fail here, and then there is nothing left to tell it with.
    }
}

void HistoricUpdates::Log(const std::string& line)
{
    if (pending_.empty() && !committing_.valid())
        ui_.AddToLog(line);
    else
        pending_.push_back({line, {}, false, Clock::now()});
}

void HistoricUpdates::LogFailure(const std::string& message)
{
    if (pending_.empty() && !committing_.valid())
        ui_.LogFailure(message);
    else
        pending_.push_back({message, {}, true, Clock::now()});
}

void HistoricUpdates::LogUpToDate(const std::string& name)
{
    ++upToDate_;
    Log(name + " is up to date");
}

void HistoricUpdates::Append(const HistoricFile& file, std::string_view bytes,
                             const std::string& logLine)
{
    try {
        if (!batches_[collecting_].Append(file.path, bytes, file.identity.size)) {
            changed_.push_back(file.path);
            return;
        }
    } catch (const IoError& error) {
        LogFailure(WriteFailure(file.path, error.Reason()));
        return;
    }
    AddWrite(file.path, logLine);
}

void HistoricUpdates::Rewrite(const HistoricFile& file, std::string_view bytes,
                              const std::string& logLine)
{
    try {
        batches_[collecting_].Add(file.path, bytes, file.identity);
    } catch (const IoError& error) {
        LogFailure(WriteFailure(file.path, error.Reason()));
        return;
    }
    AddWrite(file.path, logLine);
}

void HistoricUpdates::AddWrite(const std::string& path, const std::string& logLine)
{
    pending_.push_back({logLine, path, false, Clock::now()});
    const platform::FileReplacementBatch& batch = batches_[collecting_];
    if (batch.FileCount() >= BatchFiles || batch.ByteCount() >= BatchBytes)
        StartCommit();
}

void HistoricUpdates::ShowChecking(const std::string& fileName, bool force)
{
    KeepCurrent();
    const auto now = Clock::now();
    if (force || now - lastStatus_ >= StatusInterval) {
        ui_.SetStatusText("Checking historic file " + fileName, true);
        lastStatus_ = now;
    }
}

void HistoricUpdates::KeepCurrent()
{
    using namespace std::chrono_literals;
    if (committing_.valid() && committing_.wait_for(0s) == std::future_status::ready)
        FinishCommit();
    if (!committing_.valid() && !pending_.empty() &&
        Clock::now() - pending_.front().since >= MaxLineWait)
        StartCommit();
}

void HistoricUpdates::Commit()
{
    StartCommit();
    FinishCommit();
}

std::vector<std::string> HistoricUpdates::TakeChangedFiles()
{
    return std::exchange(changed_, {});
}

void HistoricUpdates::StartCommit()
{
    FinishCommit();
    platform::FileReplacementBatch& batch = batches_[collecting_];
    std::vector<PendingLine> lines = std::exchange(pending_, {});
    if (batch.FileCount() == 0) {
        LogLines(lines, {}, {});
        return;
    }
    committingLines_ = std::move(lines);
    collecting_ = 1 - collecting_;
    try {
        committing_ = std::async(std::launch::async, [&batch] { return batch.Commit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the commit is carried out here.
        std::promise<CommitResults> done;
        try {
            done.set_value(batch.Commit());
        } catch (...) {
            done.set_exception(std::current_exception());
        }
        committing_ = done.get_future();
    }
}

void HistoricUpdates::FinishCommit()
{
    if (!committing_.valid())
        return;
    CommitResults results;
    std::string failure;
    try {
        results = committing_.get();
    } catch (...) {
        failure = CurrentErrorText();
    }
    LogLines(std::exchange(committingLines_, {}), results, failure);
}

void HistoricUpdates::LogLines(const std::vector<PendingLine>& lines, const CommitResults& results,
                               const std::string& failure)
{
    std::size_t write = 0;
    for (const PendingLine& pending : lines) {
        if (pending.path.empty()) {
            if (pending.failure)
                ui_.LogFailure(pending.line);
            else
                ui_.AddToLog(pending.line);
            continue;
        }
        const std::size_t result = write++;
        if (result >= results.size())
            ui_.LogFailure(WriteFailure(pending.path, failure.empty() ? "not written" : failure));
        else if (!results[result]) {
            ++updated_;
            ui_.AddToLog(pending.line);
        } else if (results[result]->IsChangedMeanwhile())
            changed_.push_back(pending.path);
        else
            ui_.LogFailure(WriteFailure(pending.path, results[result]->Reason()));
    }
}

} // namespace orvane
