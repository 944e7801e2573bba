#pragma once

#include "platform/Files.h"
#include "platform/IoError.h"
#include "utils/UserInterface.h"

#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The rewrites and log lines of one historic step. Rewrites are collected and made durable in
// batches, which costs little more than one flush per batch where a flush per file would cost
// far more; every file still holds its old or its new content whatever happens. A full batch is
// committed in the background while the step reads and prepares the next one. Log lines appear
// in the order given: the line of a rewrite once the file has been replaced, or a failure line
// naming the reason when it could not be.
class HistoricUpdates {
public:
    explicit HistoricUpdates(UserInterface& ui);
    // Finishes a batch being committed and logs its lines; rewrites not yet handed to a commit
    // are dropped, their files untouched.
    ~HistoricUpdates();

    // Logs line after the lines given before it.
    void Log(const std::string& line);
    // Logs a failure (see UserInterface::LogFailure) in the same order.
    void LogFailure(const std::string& message);

    // Replaces the file at path with bytes, then logs logLine; the file's name stands in the
    // failure line.
    void Rewrite(const std::string& path, std::string_view bytes, const std::string& logLine);

    // Carries out what is pending and waits until it is done. Call it at the end of the step.
    void Commit();

private:
    struct PendingLine {
        std::string line;
        std::string fileName; // of the rewrite the line waits for; empty for a plain line
        bool failure;         // a plain line that reports a failure
    };
    using CommitResults = std::vector<std::optional<IoError>>;

    // Hands the collected rewrites to a commit in the background, once the one before has
    // finished, so that the renames keep the order of the rewrites.
    void StartCommit();
    // Waits for the commit in the background, if any, and logs the lines that waited for it.
    void FinishCommit();

    UserInterface& ui_;
    // Two batches take turns: one collects rewrites while the other is committed, so that what
    // a commit leaves to finish in the background overlaps the next commit.
    platform::FileReplacementBatch batches_[2];
    int collecting_ = 0;
    std::vector<PendingLine> pending_;
    std::future<CommitResults> committing_;
    std::vector<PendingLine> committingLines_;
};

} // namespace orvane
