#include "service/AnswerTimes.h"

#include "platform/Files.h"
#include "platform/IoError.h"
#include "utils/FileEntries.h"
#include "utils/Paths.h"

#include <map>

namespace orvane {

namespace {

constexpr std::string_view Heading =
    "The element-set service's time of the answer each file holds, kept by Orvane";
constexpr std::size_t TimeLength = 19; // "2026-12-16 14:02:11"

std::string RecordPath(const std::string& path)
{
    return JoinPath(ExtractFilePath(path), AnswerTimesName);
}

// File name to time; a line of another form is passed over.
std::map<std::string, ServiceTime> ReadRecord(const std::string& recordPath)
{
    std::map<std::string, ServiceTime> times;
    if (!IsFile(recordPath))
        return times;
    const std::string text = platform::ReadWholeFile(recordPath);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = std::string_view(text).substr(start, end - start);
        // "2026-12-16 14:02:11 stations.tle"
        if (line.size() > TimeLength + 1 && line[TimeLength] == ' ') {
            if (const auto time = ParseUtcText(line.substr(0, TimeLength)))
                times[std::string(line.substr(TimeLength + 1))] = *time;
        }
        start = end + 1;
    }
    return times;
}

} // namespace

std::optional<ServiceTime> KeptAnswerTime(const std::string& path)
{
    try {
        const auto times = ReadRecord(RecordPath(path));
        const auto found = times.find(ExtractFileName(path));
        if (found == times.end())
            return std::nullopt;
        return found->second;
    } catch (const IoError&) {
        // Unread, the record proves nothing: the file counts as not Orvane's latest download.
        return std::nullopt;
    }
}

void AddAnswerTime(platform::FileReplacementBatch& batch, const std::string& path,
                   std::optional<ServiceTime> time)
{
    const std::string recordPath = RecordPath(path);
    std::map<std::string, ServiceTime> times;
    try {
        times = ReadRecord(recordPath);
    } catch (const IoError&) {
        // An unreadable record is written anew.
    }
    const std::string name = ExtractFileName(path);
    if (time)
        times[name] = *time;
    else if (times.erase(name) == 0)
        return;
    std::string text = std::string(Heading) + "\r\n";
    for (const auto& [file, kept] : times)
        text += UtcText(kept) + " " + file + "\r\n";
    batch.Add(recordPath, text);
}

} // namespace orvane
