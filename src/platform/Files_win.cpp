#include "platform/Files.h"

#include "platform/Concurrently.h"
#include "platform/FilePrimitives.h"

#include "WideText_win.h"

// windows.h maps DeleteFile to DeleteFileW; this file defines the program's own DeleteFile.
#undef DeleteFile

#include <algorithm>
#include <limits>
#include <utility>

namespace orvane::platform {

namespace {

HANDLE HandleOf(const native::OpenFile& file)
{
    return reinterpret_cast<HANDLE>(file.Get());
}

native::OpenFile Opened(HANDLE handle)
{
    return native::OpenFile(reinterpret_cast<native::NativeHandle>(handle));
}

native::OpenFile OpenExisting(const std::string& path, DWORD access,
                              DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    return Opened(CreateFileW(win::ToWide(path).c_str(), access,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, flags, nullptr));
}

// Ends a directory search when it goes out of scope.
class Search {
public:
    Search(const std::string& wildcard, WIN32_FIND_DATAW& entry)
        : handle_(FindFirstFileW(win::ToWide(wildcard).c_str(), &entry))
    {
    }
    ~Search()
    {
        if (Found())
            FindClose(handle_);
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    bool Found() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Next(WIN32_FIND_DATAW& entry) const { return FindNextFileW(handle_, &entry) != 0; }

private:
    HANDLE handle_;
};

FileIdentity IdentityFrom(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info))
        return {};
    const auto join = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    return {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
            join(info.nFileSizeHigh, info.nFileSizeLow),
            static_cast<std::int64_t>(
                join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime))};
}

} // namespace

namespace native {

ErrorCode LastError()
{
    return GetLastError();
}

// "Access is denied. (Windows error 5)".
std::string Reason(ErrorCode error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text, length);
    LocalFree(text);
    while (!reason.empty() &&
           (reason.back() == L'\r' || reason.back() == L'\n' || reason.back() == L' '))
        reason.pop_back();
    return (reason.empty() ? std::string() : win::ToUtf8(reason) + " ") + "(Windows error " +
           std::to_string(error) + ")";
}

bool CloseNative(NativeHandle handle)
{
    return ::CloseHandle(reinterpret_cast<HANDLE>(handle)) != 0;
}

namespace {

// An existing file opened with access while others may read and write it: only a file on disk,
// so that neither a pipe nor a device can hold the run.
OpenFile OpenFileOnDisk(const std::string& path, DWORD access, const char* what)
{
    OpenFile file =
        Opened(CreateFileW(win::ToWide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        throw ErrorAbout(what, path);
    if (GetFileType(HandleOf(file)) != FILE_TYPE_DISK)
        throw IoError(what, path, "Not a regular file");
    return file;
}

} // namespace

OpenFile OpenForReading(const std::string& path)
{
    return OpenFileOnDisk(path, GENERIC_READ, "Cannot open file");
}

// With FILE_APPEND_DATA alone every write goes to the end, as with O_APPEND. The system refuses a
// read-only file.
OpenFile OpenForWriting(const std::string& path, WriteAt where)
{
    const DWORD access = where == WriteAt::End ? FILE_APPEND_DATA : GENERIC_WRITE;
    return OpenFileOnDisk(path, access | FILE_READ_ATTRIBUTES, "Cannot write file");
}

FileIdentity IdentityOf(const OpenFile& file)
{
    return IdentityFrom(HandleOf(file));
}

std::size_t ReadSome(const OpenFile& file, const std::string& path, std::uint64_t offset,
                     char* into, std::size_t size)
{
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
    if (!SetFilePointerEx(HandleOf(file), position, nullptr, FILE_BEGIN) ||
        !ReadFile(HandleOf(file), into, wanted, &read, nullptr))
        throw ErrorAbout("Cannot read file", path);
    return read;
}

bool WriteAll(const OpenFile& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!WriteFile(HandleOf(file), bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool SetSize(const OpenFile& file, std::uint64_t size)
{
    FILE_END_OF_FILE_INFO end;
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(HandleOf(file), FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool Flush(const OpenFile& file)
{
    return FlushFileBuffers(HandleOf(file)) != 0;
}

// Flushes issued side by side let the system group its writes to the disk.
std::vector<ErrorCode> FlushAndClose(const std::vector<OpenFile*>& files)
{
    constexpr std::size_t FlushThreads = 8;
    std::vector<ErrorCode> errors(files.size(), ERROR_SUCCESS);
    ForEachConcurrently(files.size(), FlushThreads, [&](std::size_t i) {
        if (!Flush(*files[i]) || !files[i]->Close())
            errors[i] = GetLastError();
    });
    return errors;
}

std::string ResolveLinks(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(win::ToWide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    const OpenFile target = OpenExisting(path, 0);
    if (!target.IsOpen())
        return path;
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(HandleOf(target), final.data(),
                                                       static_cast<DWORD>(final.size()), 0);
        if (length == 0)
            return path;
        if (length < final.size()) {
            final.resize(length);
            return win::ToUtf8(final);
        }
        final.resize(length);
    }
}

void RemoveStaleTemporaryFiles(const std::string& folder)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    constexpr ULONGLONG OneHour = 3600ULL * 10'000'000ULL; // in 100-nanosecond units
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    WIN32_FIND_DATAW entry;
    const Search search(folder + "ovn*.tmp", entry);
    if (!search.Found())
        return;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            ticks(entry.ftLastWriteTime) + OneHour < ticks(now))
            DeleteFileW(win::ToWide(folder + win::ToUtf8(entry.cFileName)).c_str());
    } while (search.Next(entry));
}

// A read-only file is not replaced; its other attributes (hidden, for one) carry over.
CarriedAttributes AttributesForReplacing(const std::string& target, const std::string& path)
{
    const DWORD old = GetFileAttributesW(win::ToWide(target).c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) != 0)
        throw ErrorAbout("Cannot write file", path, ERROR_ACCESS_DENIED);
    constexpr DWORD kept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (old & kept) != 0)
        return old & kept;
    return FILE_ATTRIBUTE_NORMAL;
}

bool GiveAttributes(const OpenFile& file, CarriedAttributes attributes)
{
    FILE_BASIC_INFO info{}; // times left at zero stay as they are
    info.FileAttributes = attributes;
    return SetFileInformationByHandle(HandleOf(file), FileBasicInfo, &info, sizeof info) != 0;
}

// GetTempFileNameW creates a unique empty "ovn*.tmp" file, so no name the program scans for is
// ever half written.
TemporaryFile CreateTemporaryFile(const std::string& folder, const std::string& /*name*/,
                                  const std::string& path)
{
    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(win::ToWide(folder.empty() ? "." : folder).c_str(), L"ovn", 0,
                         temporary) == 0)
        throw ErrorAbout("Cannot create a temporary file beside", path);
    OpenFile file = Opened(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        const IoError error = ErrorAbout("Cannot write file", path);
        DeleteFileW(temporary);
        throw error;
    }
    return {std::move(file), win::ToUtf8(temporary)};
}

// Letting go of a replaced file costs nothing worth moving elsewhere here, and a handle held
// open on it could keep the move from replacing it.
OpenFile HoldReplacedFile(const std::string& /*target*/)
{
    return {};
}

bool MoveOver(const std::string& temporary, const std::string& target)
{
    return MoveFileExW(win::ToWide(temporary).c_str(), win::ToWide(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

// Where the system allows a folder to be flushed.
void FlushFolder(const std::string& folder)
{
    const OpenFile directory = OpenExisting(
        folder.empty() ? "." : folder, GENERIC_READ | GENERIC_WRITE, FILE_FLAG_BACKUP_SEMANTICS);
    if (directory.IsOpen())
        Flush(directory);
}

} // namespace native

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
    const Search search(path, entry);
    if (!search.Found())
        return std::nullopt;
    SYSTEMTIME written;
    if (!FileTimeToSystemTime(&entry.ftLastWriteTime, &written))
        return std::nullopt;
    DirectoryEntryInfo info;
    info.isDirectory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.lastWriteUtc = {written.wYear,   written.wMonth,  written.wDay,         written.wHour,
                         written.wMinute, written.wSecond, written.wMilliseconds};
    return info;
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    const native::OpenFile file = OpenExisting(path, FILE_READ_ATTRIBUTES);
    if (!file.IsOpen())
        return std::nullopt;
    return IdentityFrom(HandleOf(file));
}

void ListMatchingNames(const std::string& wildcardPath, std::vector<std::string>& names)
{
    WIN32_FIND_DATAW entry;
    const Search search(wildcardPath, entry);
    if (!search.Found())
        return;
    do {
        // The folder's links to itself and its parent are not entries of it.
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(win::ToUtf8(name));
    } while (search.Next(entry));
}

bool SetLastWriteTime(const std::string& path, const CalendarTime& utc)
{
    const SYSTEMTIME fields{static_cast<WORD>(utc.year),
                            static_cast<WORD>(utc.month),
                            0,
                            static_cast<WORD>(utc.day),
                            static_cast<WORD>(utc.hour),
                            static_cast<WORD>(utc.minute),
                            static_cast<WORD>(utc.second),
                            static_cast<WORD>(utc.millisecond)};
    FILETIME written;
    if (!SystemTimeToFileTime(&fields, &written))
        return false;
    const native::OpenFile file =
        OpenExisting(path, FILE_WRITE_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS);
    return file.IsOpen() && SetFileTime(HandleOf(file), nullptr, nullptr, &written);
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
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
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
