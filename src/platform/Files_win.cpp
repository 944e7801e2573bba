#include "platform/Files.h"

#include "platform/IoError.h"

#include "WideText_win.h"

// windows.h maps DeleteFile to DeleteFileW; this file defines the program's own DeleteFile.
#undef DeleteFile

#include <algorithm>
#include <limits>

namespace orvane::platform {

namespace {

// Closes a file or search handle when it goes out of scope.
class Handle {
public:
    using Closer = BOOL(WINAPI*)(HANDLE);
    Handle(HANDLE handle, Closer closer) : handle_(handle), closer_(closer) {}
    ~Handle()
    {
        if (valid())
            closer_(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
    Closer closer_;
};

Handle OpenForReading(const std::string& path)
{
    return Handle(CreateFileW(win::ToWide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr),
                  CloseHandle);
}

std::string FolderPart(const std::string& path)
{
    const auto end = std::find_if(path.rbegin(), path.rend(), IsFolderDelimiter);
    return std::string(path.begin(), end.base());
}

IoError ErrorAbout(const std::string& what, const std::string& path)
{
    return IoError(what + " \"" + path + "\" (Windows error " + std::to_string(GetLastError()) + ")");
}

bool WriteAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

} // namespace

char PathDelimiter()
{
    return '\\';
}

bool IsFolderDelimiter(char ch)
{
    return ch == '\\' || ch == ':';
}

std::optional<DirectoryEntryInfo> LookUpEntry(const std::string& path)
{
    WIN32_FIND_DATAW entry;
    const Handle search(FindFirstFileW(win::ToWide(path).c_str(), &entry), FindClose);
    if (!search.valid())
        return std::nullopt;
    SYSTEMTIME written;
    if (!FileTimeToSystemTime(&entry.ftLastWriteTime, &written))
        return std::nullopt;
    DirectoryEntryInfo info;
    info.isDirectory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.lastWriteUtc = {written.wYear, written.wMonth,  written.wDay,         written.wHour,
                         written.wMinute, written.wSecond, written.wMilliseconds};
    return info;
}

std::int32_t OpenFileSize(const std::string& path)
{
    const Handle file = OpenForReading(path);
    if (!file.valid())
        throw ErrorAbout("Cannot open file", path);
    return static_cast<std::int32_t>(GetFileSize(file.get(), nullptr));
}

void ListMatchingNames(const std::string& wildcardPath, std::vector<std::string>& names)
{
    WIN32_FIND_DATAW entry;
    const Handle search(FindFirstFileW(win::ToWide(wildcardPath).c_str(), &entry), FindClose);
    if (!search.valid())
        return;
    do {
        // The folder's links to itself and its parent are not entries of it.
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(win::ToUtf8(name));
    } while (FindNextFileW(search.get(), &entry));
}

std::string ReadWholeFile(const std::string& path)
{
    const Handle file = OpenForReading(path);
    if (!file.valid())
        throw ErrorAbout("Cannot open file", path);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size))
        throw ErrorAbout("Cannot read file", path);
    std::string content;
    content.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr))
            throw ErrorAbout("Cannot read file", path);
        if (read == 0)
            return content;
        content.append(buffer, read);
    }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    const std::string folder = FolderPart(path);
    // GetTempFileNameW creates a unique empty "ovn*.tmp" file, so no name the program scans for
    // is ever half written.
    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(win::ToWide(folder.empty() ? "." : folder).c_str(), L"ovn", 0, temporary) == 0)
        throw ErrorAbout("Cannot create a temporary file beside", path);

    bool written = false;
    {
        const Handle file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr),
                          CloseHandle);
        written = file.valid() && WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
    }
    if (written && MoveFileExW(temporary, win::ToWide(path).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    IoError error = ErrorAbout("Cannot write file", path);
    DeleteFileW(temporary);
    throw error;
}

bool DeleteFile(const std::string& path)
{
    return DeleteFileW(win::ToWide(path).c_str()) != 0;
}

bool DirectoryExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(win::ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string ExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return win::ToUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}

} // namespace orvane::platform
