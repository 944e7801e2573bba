#include "archive/HistoricArchive.h"

#include "archive/SecondarySource.h"
#include "elements/ElementSet.h"
#include "elements/IntegerText.h"
#include "elements/TextFile.h"
#include "platform/AnsiCodePage.h"
#include "platform/Files.h"
#include "platform/IoError.h"
#include "utils/Paths.h"
#include "utils/Utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane {

namespace {

const std::string CatalogueSource = "CelesTrak";

// The first characters of the whole text (every line followed by CR LF), at most length of them.
std::string JoinedPrefix(const std::vector<std::string>& lines, std::size_t length)
{
    std::string prefix;
    for (const auto& line : lines) {
        if (prefix.size() >= length)
            break;
        prefix += line;
        prefix += "\r\n";
    }
    prefix.resize(std::min(prefix.size(), length));
    return prefix;
}

// The catalogue number text of a valid historic file; nothing when the file is not one.
std::optional<std::string> HistoricCatalogueNumber(const std::vector<std::string>& lines)
{
    if (lines.size() < 2)
        return std::nullopt;
    const std::string_view lastLine = lines.back();
    if (!lastLine.starts_with("2 ") || !std::string_view(lines[lines.size() - 2]).starts_with("1 "))
        return std::nullopt;

    // The number must first occur in the whole text at character 3, i.e. in the first line's
    // number columns with nothing (no name line) before it. Only the text up to the end of that
    // position can hold an earlier occurrence.
    std::string number = CatalogueNumberText(lastLine);
    if (JoinedPrefix(lines, number.size() + 2).find(number) != 2)
        return std::nullopt;

    const std::int32_t value = ParseIntegerOr(number, -1);
    if (value < LowestCatalogueNumber || value > HighestCatalogueNumber)
        return std::nullopt;
    return number;
}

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

// Whether the text of a file holds a NUL character, where reading it as lines stops: a rewrite
// would lose everything after it. In UTF-16 (after its byte-order mark) that is a pair of zero
// bytes at an even position.
bool HoldsNulCharacter(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == '\0' && bytes[i + 1] == '\0')
                return true;
        return false;
    }
    return bytes.find('\0') != std::string_view::npos;
}

// The file's lines and then the new pair, as the program writes text files: every line followed
// by CR LF, in the ANSI code page.
std::string TextWithPairAppended(const std::vector<std::string>& lines, const std::string& line1,
                                 const std::string& line2)
{
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    text.append(line1).append("\r\n").append(line2).append("\r\n");
    return platform::Utf8ToAnsi(text);
}

} // namespace

void UpdateHistoricData(RunContext& ctx, const std::string& folder)
{
    std::vector<std::string> paths;
    ListFiles(folder + "*.txt", paths);
    HistoricUpdates updates(ctx.ui);
    for (const auto& path : paths) {
        // An entry that cannot be read is passed over, so that one bad entry costs only itself.
        std::string bytes;
        try {
            bytes = platform::ReadWholeFile(path);
        } catch (const IoError& error) {
            updates.LogFailure("Cannot read " + ExtractFileName(path) + ": " + error.Reason());
            continue;
        }
        const HistoricFile file{path, SplitTextLines(bytes)};
        const auto number = HistoricCatalogueNumber(file.lines);
        if (!number)
            continue;
        if (HoldsNulCharacter(bytes)) {
            updates.LogFailure("Skipped " + ExtractFileName(path) + ": it holds a NUL character");
            continue;
        }
        if (!UpdateFromEumetsat(ctx, *number, file, updates))
            UpdateFromActiveList(ctx, *number, file, updates);
    }
    updates.Commit();
}

bool UpdateFromActiveList(RunContext& ctx, const std::string& catalogueNumber,
                          const HistoricFile& file, HistoricUpdates& updates)
{
    try {
        const auto fields = CatalogueIndex::Split(ctx.activeList.LookUp(catalogueNumber));
        if (fields.size() != 3)
            return false;
        return AppendIfNewer(catalogueNumber, fields[1], fields[2], file, CatalogueSource, updates);
    } catch (...) {
        return false;
    }
}

bool AppendIfNewer(const std::string& catalogueNumber, const std::string& line1,
                   const std::string& line2, const HistoricFile& file, const std::string& source,
                   HistoricUpdates& updates)
{
    if (!std::string_view(line1).starts_with("1 " + catalogueNumber) ||
        !std::string_view(line2).starts_with("2 " + catalogueNumber) || file.lines.size() < 2)
        return false;

    // From here on this source has answered for the file, whatever follows.
    try {
        const auto newEpoch = ParseEpoch(EpochText(line1));
        const auto oldEpoch = ParseEpoch(EpochText(file.lines[file.lines.size() - 2]));
        if (!newEpoch || !oldEpoch)
            return true;

        const std::string name = AsciiLowerCase(ExtractFileName(file.path));
        if (*oldEpoch < *newEpoch)
            updates.Rewrite(file.path, TextWithPairAppended(file.lines, line1, line2),
                            source + " update " + name);
        else
            updates.Log(name + " is up to date");
    } catch (...) {
        // Nothing that fails here may keep the step from the next file.
    }
    return true;
}

} // namespace orvane
