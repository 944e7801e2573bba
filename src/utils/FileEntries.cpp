#include "utils/Utils.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "utils/Paths.h"

#include <utility>

namespace orvane {

TDateTime NowUTC()
{
    return EncodeDateTime(platform::SystemTimeUtc());
}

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

void ListFiles(const std::string& wildcardPath, std::vector<std::string>& list)
{
    const std::string folder = ExtractFilePath(wildcardPath);
    std::vector<std::string> names;
    platform::ListMatchingNames(wildcardPath, names);
    for (const std::string& name : names)
        list.push_back(folder + name);
}

int RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
               int showState, int timeoutMs, const platform::EnvironmentChanges& environment,
               std::stop_token stop)
{
    return platform::RunAndWait(program, arguments, showState, timeoutMs, environment,
                                std::move(stop));
}

} // namespace orvane
