#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace orvane {

// Raised when a file cannot be opened, read or written. The message names the path.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // "<what> "<path>". <reason>", the reason also kept on its own for log lines that name the
    // file their own way.
    IoError(const std::string& what, const std::string& path, std::string reason)
        : std::runtime_error(what + " \"" + path + "\". " + reason), reason_(std::move(reason))
    {
    }

    // Why it failed, as the system says it ("Permission denied"); the whole message when no
    // reason was given apart.
    std::string Reason() const { return reason_.empty() ? what() : reason_; }

    // A file not written because another program changed it after it was read.
    static IoError ChangedMeanwhile(const std::string& path)
    {
        IoError error("Cannot write file", path, "It was changed by another program meanwhile");
        error.changedMeanwhile_ = true;
        return error;
    }
    bool IsChangedMeanwhile() const { return changedMeanwhile_; }

private:
    std::string reason_;
    bool changedMeanwhile_ = false;
};

} // namespace orvane
