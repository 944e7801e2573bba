#pragma once

#include "platform/Files.h"
#include "utils/UserInterface.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The rewrites and log lines of one historic step. Rewrites are collected and made durable in
// batches, which costs little more than one flush per batch where a flush per file would cost
// far more; every file still holds its old or its new content whatever happens. Log lines appear
// in the order given: the line of a rewrite once the file has been replaced, or a failure line
// naming the reason when it could not be.
class HistoricUpdates {
public:
    explicit HistoricUpdates(UserInterface& ui);

    // Logs line after the lines given before it.
    void Log(const std::string& line);

    // Replaces the file at path with bytes, then logs logLine; the file's name stands in the
    // failure line.
    void Rewrite(const std::string& path, std::string_view bytes, const std::string& logLine);

    // Carries out what is pending. Call it at the end of the step: what is still pending when
    // this ends is dropped, the old files untouched.
    void Commit();

private:
    struct PendingLine {
        std::string line;
        std::string fileName; // of the rewrite the line waits for; empty for a plain line
    };

    UserInterface& ui_;
    platform::FileReplacementBatch batch_;
    std::vector<PendingLine> pending_;
};

} // namespace orvane
