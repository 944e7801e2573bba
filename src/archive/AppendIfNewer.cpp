#include "archive/AppendIfNewer.h"

#include "archive/ElementLineCheck.h"
#include "elements/ElementSet.h"
#include "utils/ErrorText.h"
#include "utils/Paths.h"
#include "utils/Utils.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace orvane {

namespace {

// An epoch field as a number with "." as decimal separator, whatever the locale. Blanks around
// it and a leading sign are allowed; anything else that is not part of the number makes it none.
std::optional<double> ParseEpoch(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.starts_with('+') && !text.substr(1).starts_with('-'))
        text.remove_prefix(1);

    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

bool AppendIfNewer(const std::string& catalogueNumber, const std::string& line1,
                   const std::string& line2, const HistoricFile& file, const std::string& source,
                   HistoricUpdates& updates)
{
    if (!std::string_view(line1).starts_with("1 " + catalogueNumber) ||
        !std::string_view(line2).starts_with("2 " + catalogueNumber) || file.lines.size() < 2)
        return false;

    const std::string name = AsciiLowerCase(ExtractFileName(file.path));
    try {
        // A set that fails its check digits was damaged on its way; once in the archive no later
        // run could take it out again.
        if (!IsSoundElementLine(line1) || !IsSoundElementLine(line2)) {
            updates.LogFailure(name + ": the element set from " + source + " fails its checksum");
            return false;
        }
    } catch (...) {
        return false;
    }

    // From here on this source has answered for the file, whatever follows.
    try {
        const auto newEpoch = ParseEpoch(EpochText(line1));
        const auto oldEpoch = ParseEpoch(EpochText(file.lines[file.lines.size() - 2]));
        if (!newEpoch || !oldEpoch)
            return true;

        const std::string logLine = source + " update " + name;
        if (!(*oldEpoch < *newEpoch)) {
            updates.Log(name + " is up to date");
        } else if (file.appendable) {
            updates.Append(file, OwnFormText({line1, line2}), logLine);
        } else {
            updates.Rewrite(file, RewrittenWithPair(file, line1, line2), logLine);
        }
    } catch (...) {
        // Nothing that fails here may keep the step from the next file, nor go unsaid.
        try {
            updates.LogFailure("Cannot update " + name + ": " + CurrentErrorText());
        } catch (...) {
        }
    }
    return true;
}

} // namespace orvane
