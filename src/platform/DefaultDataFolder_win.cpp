#include "DefaultDataFolder.h"

#include "WideText_win.h"

#include <string>

namespace orvane::platform {

namespace {

constexpr const char* DataFolderName = "Orvane\\";

// Whether this process can create files in folder. Windows decides that by the folder's access
// control list, its share and its medium, which no attribute shows, so only trying tells. The
// probe is named like the program's temporary files ("ovn*.tmp") and goes when its handle is
// closed, by whatever ends the process.
bool CanCreateFilesIn(const std::string& folder)
{
    const std::wstring probe = win::ToWide(folder) + L"ovn" +
                               std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(GetTickCount64()) + L".tmp";
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool IsDelimiter(char ch)
{
    return ch == '\\' || ch == '/';
}

// "C:\..." or "\\server\share\..."; a relative value would depend on the current folder.
bool IsAbsolute(const std::string& path)
{
    const bool drive = path.size() >= 3 &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && IsDelimiter(path[2]);
    return drive || (path.size() >= 2 && IsDelimiter(path[0]) && IsDelimiter(path[1]));
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(win::ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates each missing folder of path (absolute, ending in a delimiter); true when path is a folder
// afterwards. The new folders inherit the access rights of the user's profile.
bool CreateFolders(const std::string& path)
{
    for (std::size_t end = 3; end < path.size(); ++end)
        if (IsDelimiter(path[end]))
            CreateDirectoryW(win::ToWide(path.substr(0, end)).c_str(), nullptr); // may exist
    return IsFolder(path);
}

} // namespace

// A program unpacked into a folder of its own keeps its files beside it, as it always has; one in
// a folder its user cannot write (under C:\Program Files) keeps them in the user's local
// application data, where a scheduled run can write them.
std::string DefaultDataFolder(const std::string& programFolder,
                              const EnvironmentVariable& environment)
{
    if (CanCreateFilesIn(programFolder))
        return programFolder;
    std::string folder = environment("LOCALAPPDATA");
    if (!IsAbsolute(folder))
        return programFolder;
    if (!IsDelimiter(folder.back()))
        folder += '\\';
    folder += DataFolderName;
    return CreateFolders(folder) ? folder : programFolder;
}

} // namespace orvane::platform
