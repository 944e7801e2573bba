#pragma once

#include "archive/HistoricFile.h"
#include "platform/Files.h"
#include "platform/IoError.h"
#include "utils/DateTime.h"
#include "utils/UserInterface.h"

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The writes and log lines of one historic step. Pairs are appended to files in the program's own
// form at once; other files are rewritten whole through temporary files. Both are made durable in
// batches, which costs little more than one flush per batch where a flush per file would cost far
// more; a rewritten file holds its old or its new content whatever happens, and an appended file
// its old content and at most an unfinished pair, which the next run cuts off. A batch is
// committed in the background while the step goes on with the next files. Log lines appear in
// the order given: the line of a write once the file has been made durable, or a failure line
// naming the reason; no line waits much longer than MaxLineWait.
class HistoricUpdates {
public:
    static constexpr std::chrono::milliseconds MaxLineWait{400};

    // now is the computer's clock, which no appended set may be far ahead of.
    explicit HistoricUpdates(UserInterface& ui, orvane::Clock now = NowUTC);
    // Carries out what is pending, however the step ended, and logs its lines.
    ~HistoricUpdates();
    HistoricUpdates(const HistoricUpdates&) = delete;
    HistoricUpdates& operator=(const HistoricUpdates&) = delete;

    TDateTime Now() const { return now_(); }

    // Logs line after the lines given before it.
    void Log(const std::string& line);
    // Logs a failure (see UserInterface::LogFailure) in the same order.
    void LogFailure(const std::string& message);
    // Logs that the file of this lower-case name already ends with a set at least as new.
    void LogUpToDate(const std::string& name);

    // Of the files this step dealt with: those written and made durable, those found up to date.
    std::size_t Updated() const { return updated_; }
    std::size_t UpToDate() const { return upToDate_; }

    // Adds bytes at the end of the appendable file, then logs logLine.
    void Append(const HistoricFile& file, std::string_view bytes, const std::string& logLine);
    // Replaces the file with bytes, then logs logLine.
    void Rewrite(const HistoricFile& file, std::string_view bytes, const std::string& logLine);

    // Shows the file being checked in the status line: at once with force, else when the last
    // status is old enough to be worth a repaint. Also logs the lines that have waited long.
    void ShowChecking(const std::string& fileName, bool force);

    // Carries out what is pending, waits until it is done and logs its lines. Call it before work
    // that may take long, and at the end of the step.
    void Commit();

    // The files not written because another program changed them after they were read; they
    // are to be read and decided anew.
    std::vector<std::string> TakeChangedFiles();

private:
    using Clock = std::chrono::steady_clock;
    struct PendingLine {
        std::string line;
        std::string path; // of the write the line waits for; empty for a plain line
        bool failure;     // a plain line that reports a failure
        Clock::time_point since;
    };
    using CommitResults = std::vector<std::optional<IoError>>;

    // Logs the lines that have waited long enough and finishes a commit that is done.
    void KeepCurrent();
    void AddWrite(const std::string& path, const std::string& logLine);
    // Hands the collected writes to a commit in the background, once the one before has
    // finished, so that the renames keep the order of the rewrites.
    void StartCommit();
    // Waits for the commit in the background, if any, and logs the lines that waited for it.
    void FinishCommit();
    // Logs lines in order, a write's line by its result; without results (the commit failed as a
    // whole) every write's line becomes a failure naming failure.
    void LogLines(const std::vector<PendingLine>& lines, const CommitResults& results,
                  const std::string& failure);

    UserInterface& ui_;
    orvane::Clock now_;
    // Two batches take turns: one collects writes while the other is committed, so that what
    // a commit leaves to finish in the background overlaps the next commit.
    platform::FileReplacementBatch batches_[2];
    int collecting_ = 0;
    std::vector<PendingLine> pending_;
    std::future<CommitResults> committing_;
    std::vector<PendingLine> committingLines_;
    std::vector<std::string> changed_;
    Clock::time_point lastStatus_{};
    std::size_t updated_ = 0;
    std::size_t upToDate_ = 0;
};

} // namespace orvane
