#include "archive/HistoricArchive.h"

#include "elements/Alpha5.h"
#include "elements/ElementSet.h"
#include "platform/Files.h"
#include "platform/IoError.h"
#include "utils/DateTime.h"
#include "utils/FileEntries.h"
#include "utils/Paths.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

namespace {

const std::string CatalogueSource = "CelesTrak";
const std::string HistoricStep = "Historic files";
// Rounds of reading anew the files another program changed while the step ran.
constexpr int ChangedFileRounds = 3;

// Rewrites a file of another form in the program's own without its last cut bytes, every whole
// pair before them kept, while it is as read. Throws IoError.
bool RewriteInOwnForm(const std::string& path, const platform::FileIdentity& identity,
                      std::size_t cut)
{
    std::string bytes = platform::ReadFileHead(path, LargestHistoricFile + 1);
    if (bytes.size() != identity.size)
        return false;
    bytes.resize(bytes.size() - cut);
    platform::FileReplacementBatch batch;
    batch.Add(path, OwnFormOfBytes(std::move(bytes)), identity);
    auto error = std::move(batch.Commit().front());
    if (error && error->IsChangedMeanwhile())
        return false;
    if (error)
        throw *error;
    return true;
}

// Reads the ends of the file and removes what an append cut short left there; nothing when the
// file is to be passed over (logged).
std::optional<platform::FileEnds> ReadRepairedEnds(const std::string& path, const std::string& name,
                                                   HistoricUpdates& updates)
{
    platform::FileEnds ends;
    try {
        ends = platform::ReadFileEnds(path, HistoricFileEndBytes);
        if (ends.identity.size > LargestHistoricFile) {
            updates.LogFailure(name + " is too large (" + std::to_string(ends.identity.size) +
                               " bytes)");
            return std::nullopt;
        }
    } catch (const IoError& error) {
        updates.LogFailure("Cannot read " + ExtractFileName(path) + ": " + error.Reason());
        return std::nullopt;
    }
    const std::size_t unfinished = UnfinishedPairLength(ends);
    if (unfinished == 0)
        return ends;
    try {
        // Only a file in the program's own form has been appended to by it: that one is cut
        // where it lies, any other rewritten whole. Another program that changed the file
        // meanwhile has finished what looked unfinished.
        const std::uint64_t size = ends.identity.size;
        if (IsOwnFormWithout(ends, unfinished) ? platform::CutFile(path, size, size - unfinished)
                                               : RewriteInOwnForm(path, ends.identity, unfinished))
            updates.LogFailure(name + ": an unfinished element set at the end was removed");
        return platform::ReadFileEnds(path, HistoricFileEndBytes);
    } catch (const IoError& error) {
        updates.LogFailure("Cannot write " + ExtractFileName(path) + ": " + error.Reason());
        return std::nullopt;
    }
}

// At most this much of a line is quoted in the log.
constexpr std::size_t QuotedLineLength = 40;

std::string Quoted(const std::string& line)
{
    if (line.size() <= QuotedLineLength)
        return '"' + line + '"';
    // Never in the middle of a UTF-8 character.
    std::size_t cut = QuotedLineLength;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return '"' + line.substr(0, cut) + "...\"";
}

// Why a file is not taken for a historic file, with what it begins and ends with, so that the
// user can tell which file it is and what is wrong with it.
std::string NotHistoricText(const std::string& name, const platform::FileEnds& ends)
{
    const std::string passed = "Passed over " + name + ": not a historic file";
    constexpr std::string_view lineBreaks = "\r\n";
    std::string_view tail = ends.tail;
    while (!tail.empty() && lineBreaks.find(tail.back()) != std::string_view::npos)
        tail.remove_suffix(1);
    if (tail.empty() && ends.Whole())
        return passed + " (it is empty)";
    const std::size_t lastBreak = tail.find_last_of(lineBreaks);
    const std::string last(lastBreak == std::string_view::npos ? tail : tail.substr(lastBreak + 1));
    if (ends.Whole() && lastBreak == std::string_view::npos)
        return passed + " (its only line is " + Quoted(last) + ")";
    const std::string_view head = ends.head;
    const std::string first(head.substr(0, head.find_first_of(lineBreaks)));
    return passed + " (first line " + Quoted(first) + ", last line " + Quoted(last) + ")";
}

void VisitHistoricFile(const std::vector<ElementSetSource*>& sources, const std::string& path,
                       HistoricUpdates& updates, std::stop_token stop)
{
    const std::string name = AsciiLowerCase(ExtractFileName(path));
    updates.ShowChecking(name, false);
    const auto ends = ReadRepairedEnds(path, name, updates);
    if (!ends)
        return;
    // An entry that cannot be read is passed over, so that one bad entry costs only itself.
    HistoricFile file;
    try {
        file = HistoricFileFrom(path, *ends);
    } catch (const IoError& error) {
        updates.LogFailure("Cannot read " + ExtractFileName(path) + ": " + error.Reason());
        return;
    }
    const auto number = HistoricCatalogueNumber(file);
    if (!number) {
        updates.Log(NotHistoricText(name, *ends));
        return;
    }
    if (file.holdsNul) {
        updates.LogFailure("Skipped " + ExtractFileName(path) + ": it holds a NUL character");
        return;
    }
    // A source that a stop cut short leaves the file as it was, not to the next source.
    for (ElementSetSource* source : sources)
        if (stop.stop_requested() || source->Update(*number, file, updates))
            return;
}

} // namespace

std::optional<std::string> HistoricCatalogueNumber(const HistoricFile& file)
{
    const auto& lines = file.lines;
    if (lines.size() < 2)
        return std::nullopt;
    const std::string_view lastLine = lines.back();
    if (!lastLine.starts_with("2 ") || !std::string_view(lines[lines.size() - 2]).starts_with("1 "))
        return std::nullopt;

    // The number must first occur in the whole text at character 3, i.e. in the first line's
    // number columns with nothing (no name line) before it. Only the text up to the end of that
    // position can hold an earlier occurrence.
    std::string number = CatalogueNumberText(lastLine);
    if (std::string_view(file.textStart).substr(0, number.size() + 2).find(number) != 2)
        return std::nullopt;

    const auto value = ParseAlpha5(number);
    if (!value || *value < LowestCatalogueNumber || *value > HighestAlpha5Number)
        return std::nullopt;
    return number;
}

HistoricCounts UpdateHistoricData(const std::string& folder,
                                  const std::vector<ElementSetSource*>& sources, UserInterface& ui,
                                  const Clock& now, std::stop_token stop)
{
    std::vector<std::string> paths;
    ListFiles(folder + "*.txt", paths);
    HistoricUpdates updates(ui, now);
    HistoricCounts counts;
    const auto counted = [&] {
        counts.updated = updates.Updated();
        counts.upToDate = updates.UpToDate();
        return counts;
    };
    for (; counts.files < paths.size(); ++counts.files) {
        if (stop.stop_requested()) {
            updates.Commit();
            return counted();
        }
        ui.ShowProgress(HistoricStep, counts.files, paths.size());
        VisitHistoricFile(sources, paths[counts.files], updates, stop);
    }
    ui.ShowProgress(HistoricStep, paths.size(), paths.size());
    // A file another program changed after it was read is decided anew on what it holds now.
    for (int round = 0; round < ChangedFileRounds; ++round) {
        updates.Commit();
        for (const auto& path : updates.TakeChangedFiles())
            VisitHistoricFile(sources, path, updates, stop);
    }
    updates.Commit();
    for (const auto& path : updates.TakeChangedFiles())
        updates.LogFailure("Cannot write " + ExtractFileName(path) +
                           ": another program kept changing it");
    return counted();
}

HistoricCounts UpdateHistoricData(const std::string& folder, const CatalogueIndex& activeList,
                                  const SecondarySourceSettings& secondary, UserInterface& ui,
                                  const Clock& now, std::stop_token stop)
{
    SecondarySource eumetsat(secondary);
    ActiveListSource catalogue(activeList);
    return UpdateHistoricData(folder, {&eumetsat, &catalogue}, ui, now, stop);
}

bool UpdateFromActiveList(const CatalogueIndex& activeList, const std::string& catalogueNumber,
                          const HistoricFile& file, HistoricUpdates& updates)
{
    try {
        const auto number = ParseAlpha5(catalogueNumber);
        const auto set = number ? activeList.Find(*number) : std::nullopt;
        if (!set) {
            updates.Log("Passed over " + AsciiLowerCase(ExtractFileName(file.path)) +
                        ": satellite " + catalogueNumber + " is not in the Active List");
            return false;
        }
        return AppendIfNewer(catalogueNumber, set->line1, set->line2, file, CatalogueSource,
                             updates);
    } catch (...) {
        return false;
    }
}

} // namespace orvane
