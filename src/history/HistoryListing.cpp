/*
 * Summarises the historic files of a folder while reading as little of each as it can.
 * ListHistoricFiles calls SummariseHistoricFile for each path, which has HistoricFileFrom judge
 * the file from its two ends. An appendable file then gets its count from its size and its first
 * pair, any other from walking its text.
 */
#include "history/HistoryListing.h"

#include "archive/HistoricArchive.h"
#include "utils/TextFile.h"
#include "history/OrbitSet.h"
#include "platform/IoError.h"
#include "utils/FileEntries.h"

#include <string_view>

namespace orvane {

namespace {

// The first line and the length of the first pair with its line breaks, from the file's head.
struct FirstPair {
    std::string line1;
    std::size_t bytes = 0;
};

FirstPair FirstPairOf(std::string_view head)
{
    FirstPair pair;
    std::size_t end = 0;
    for (int line = 0; line < 2; ++line) {
        const std::size_t lineBreak = head.find_first_of("\r\n", end);
        // Without two line breaks in the head bytes stays 0, which the caller takes as no count,
        // though line1 may be set by then.
        if (lineBreak == std::string_view::npos)
            return pair;
        if (line == 0)
            pair.line1 = head.substr(0, lineBreak);
        // CR LF is one break of two bytes: two lines of 69 characters make a pair of 142 bytes,
        // with LF alone 140.
        end = lineBreak + (head.substr(lineBreak, 2) == "\r\n" ? 2 : 1);
    }
    pair.bytes = end;
    return pair;
}

} // namespace

std::optional<HistoryFileSummary> SummariseHistoricFile(const std::string& path)
{
    const platform::FileEnds ends = platform::ReadFileEnds(path, HistoricFileEndBytes);
    // Comes before HistoricFileFrom, so that it is never called for a file above the limit.
    if (ends.identity.size > LargestHistoricFile)
        return std::nullopt;
    const HistoricFile file = HistoricFileFrom(path, ends);
    const auto number = HistoricCatalogueNumber(file);
    if (!number || file.holdsNul)
        return std::nullopt;
    HistoryFileSummary summary;
    summary.path = path;
    summary.catalogueNumber = *number;
    summary.lastEpoch = ElementEpoch(file.lines[file.lines.size() - 2]);
    if (file.appendable) {
        const FirstPair first = FirstPairOf(ends.head);
        summary.firstEpoch = ElementEpoch(first.line1);
        if (first.bytes > 0) {
            // With a first pair of 142 bytes, 1420 bytes give 10 sets exactly, 1430 give 10 marked
            // as estimated.
            summary.sets = static_cast<std::size_t>(ends.identity.size / first.bytes);
            summary.setsEstimated = ends.identity.size % first.bytes != 0;
        }
    } else {
        // Read whole anyway: its pairs are all there to count, line by line without a copy.
        TextLines lines(file.text);
        std::string_view previous;
        for (std::string_view line; lines.Next(line);) {
            if (previous.starts_with("1 ") && line.starts_with("2 ")) {
                if (summary.sets++ == 0)
                    summary.firstEpoch = ElementEpoch(previous);
                line = {};
            }
            previous = line;
        }
    }
    return summary;
}

std::vector<HistoryFileSummary> ListHistoricFiles(const std::string& folder,
                                                  const std::function<bool()>& stopped)
{
    std::vector<std::string> paths;
    ListFiles(folder + "*.txt", paths);
    std::vector<HistoryFileSummary> summaries;
    for (const std::string& path : paths) {
        // An empty stopped is tested first, as calling an empty std::function throws.
        if (stopped && stopped())
            break;
        // The try is inside the loop so that an unreadable file costs only its own entry;
        // exceptions other than IoError still end the listing.
        try {
            if (auto summary = SummariseHistoricFile(path))
                summaries.push_back(std::move(*summary));
        } catch (const IoError&) {
            // The historic step names an entry it cannot read; the list only leaves it out.
        }
    }
    return summaries;
}

} // namespace orvane
