#include "DefaultDataFolder.h"

#include <sys/stat.h>

namespace orvane::platform {

namespace {

constexpr const char* DataFolderName = "orvane/";

bool IsAbsolute(const std::string& path)
{
    return path.starts_with('/');
}

std::string WithTrailingSlash(std::string path)
{
    if (!path.ends_with('/'))
        path += '/';
    return path;
}

// The user's data folder: XDG_DATA_HOME, else HOME/.local/share; a relative value does not count.
std::string UserDataHome(const EnvironmentVariable& environment)
{
    const std::string dataHome = environment("XDG_DATA_HOME");
    if (IsAbsolute(dataHome))
        return WithTrailingSlash(dataHome);
    const std::string home = environment("HOME");
    if (IsAbsolute(home))
        return WithTrailingSlash(home) + ".local/share/";
    return {};
}

// Creates each missing folder of path (an absolute path ending in '/') for the user alone; true
// when path is a folder afterwards.
bool CreateFolders(const std::string& path)
{
    for (std::size_t end = path.find('/', 1); end != std::string::npos;
         end = path.find('/', end + 1))
        ::mkdir(path.substr(0, end).c_str(), 0700); // an existing folder refuses: nothing to do
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string DefaultDataFolder(const std::string& programFolder,
                              const EnvironmentVariable& environment)
{
    const std::string dataHome = UserDataHome(environment);
    if (dataHome.empty())
        return programFolder;
    const std::string folder = dataHome + DataFolderName;
    return CreateFolders(folder) ? folder : programFolder;
}

} // namespace orvane::platform
