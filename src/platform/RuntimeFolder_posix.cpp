#include "RuntimeFolder.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform {

std::string PrivateRuntimeFolder()
{
    const char* temp = std::getenv("TMPDIR");
    std::string folder = temp && *temp == '/' ? temp : "/tmp";
    if (!folder.ends_with('/'))
        folder += '/';
    folder += "orvane-runtime-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700); // an existing folder refuses: it is checked below
    // Another user may have made the folder, or a link in its place, in the shared folder first.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return {};
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder;
}

} // namespace orvane::platform
