#include "utils/FileEntries.h"

#include "platform/Files.h"
#include "utils/Paths.h"

namespace orvane {

bool IsFile(const std::string& path)
{
    const auto entry = platform::LookUpEntry(path);
    return entry && !entry->isDirectory;
}

TDateTime FileTimeUTC(const std::string& path)
{
    const auto entry = platform::LookUpEntry(path);
    if (!entry || entry->isDirectory)
        return 0;
    return EncodeDateTime(entry->lastWriteUtc);
}

std::int32_t FileSizeOf(const std::string& path)
{
    return platform::OpenFileSize(path);
}

bool IsFileLargerThan(const std::string& path, std::int32_t threshold)
{
    return IsFile(path) && FileSizeOf(path) > threshold;
}

void ListFiles(const std::string& wildcardPath, std::vector<std::string>& list)
{
    const std::string folder = ExtractFilePath(wildcardPath);
    std::vector<std::string> names;
    platform::ListMatchingNames(wildcardPath, names);
    for (const std::string& name : names)
        list.push_back(folder + name);
}

} // namespace orvane
