#include "platform/Files.h"

#include "platform/Concurrently.h"
#include "platform/IoError.h"

#include "WideText_win.h"

// windows.h maps DeleteFile to DeleteFileW; this file defines the program's own DeleteFile.
#undef DeleteFile

#include <algorithm>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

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
    Handle(Handle&& other) noexcept
        : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)), closer_(other.closer_)
    {
    }
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
            closer_ = other.closer_;
        }
        return *this;
    }

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now; false when closing failed.
    bool close()
    {
        const bool closed = !valid() || closer_(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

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

// The system's text for an error code, e.g. "Access is denied. (Windows error 5)".
std::string SystemReason(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text, length);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n' || reason.back() == L' '))
        reason.pop_back();
    return (reason.empty() ? std::string() : win::ToUtf8(reason) + " ") + "(Windows error " +
           std::to_string(error) + ")";
}

IoError ErrorAbout(const std::string& what, const std::string& path, DWORD error = GetLastError())
{
    return IoError(what, path, SystemReason(error));
}

// A readable file: only files on disk, so that neither a pipe nor a device can hold the run.
Handle OpenFileForReading(const std::string& path)
{
    Handle file = OpenForReading(path);
    if (!file.valid())
        throw ErrorAbout("Cannot open file", path);
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        throw IoError("Cannot open file", path, "Not a regular file");
    return file;
}

// The file a write of path replaces: for a symbolic link the file it leads to, so that the link
// stays; otherwise path itself.
std::string ResolveLinks(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(win::ToWide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    const Handle target(CreateFileW(win::ToWide(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                        CloseHandle);
    if (!target.valid())
        return path;
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(target.get(), final.data(),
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

// Removes "ovn*.tmp" files older than an hour that a killed run left in folder, once per folder
// and process: an hour is far longer than any write takes.
void RemoveStaleTemporaryFilesOnce(const std::string& folder)
{
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    {
        const std::lock_guard lock(mutex);
        if (!cleaned.insert(folder).second)
            return;
    }
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    constexpr ULONGLONG OneHour = 3600ULL * 10'000'000ULL; // in 100-nanosecond units
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    WIN32_FIND_DATAW entry;
    const Handle search(FindFirstFileW(win::ToWide(folder + "ovn*.tmp").c_str(), &entry), FindClose);
    if (!search.valid())
        return;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            ticks(entry.ftLastWriteTime) + OneHour < ticks(now))
            DeleteFileW(win::ToWide(folder + win::ToUtf8(entry.cFileName)).c_str());
    } while (FindNextFileW(search.get(), &entry));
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

namespace {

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

std::string ReadAt(HANDLE file, const std::string& path, std::uint64_t offset, std::size_t size)
{
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN))
        throw ErrorAbout("Cannot read file", path);
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        DWORD read = 0;
        if (!ReadFile(file, bytes.data() + got, static_cast<DWORD>(size - got), &read, nullptr))
            throw ErrorAbout("Cannot read file", path);
        if (read == 0)
            break;
        got += read;
    }
    bytes.resize(got);
    return bytes;
}

// An existing file opened for writing with the given access; a read-only file is refused.
Handle OpenForWriting(const std::string& path, DWORD access)
{
    Handle file(CreateFileW(win::ToWide(path).c_str(), access | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr),
                CloseHandle);
    if (!file.valid())
        throw ErrorAbout("Cannot write file", path);
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        throw IoError("Cannot write file", path, "Not a regular file");
    return file;
}

bool SetSize(HANDLE file, std::uint64_t size)
{
    FILE_END_OF_FILE_INFO end;
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    const Handle file(CreateFileW(win::ToWide(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                      CloseHandle);
    if (!file.valid())
        return std::nullopt;
    return IdentityFrom(file.get());
}

FileEnds ReadFileEnds(const std::string& path, std::size_t endBytes)
{
    const Handle file = OpenFileForReading(path);
    FileEnds ends;
    ends.identity = IdentityFrom(file.get());
    const auto size = static_cast<std::size_t>(ends.identity.size);
    ends.head = ReadAt(file.get(), path, 0, std::min(size, endBytes));
    if (size <= endBytes)
        ends.tail = ends.head;
    else
        ends.tail = ReadAt(file.get(), path, size - endBytes, endBytes);
    ends.identity.size = std::max<std::uint64_t>(ends.tail.size(), size);
    return ends;
}

bool CutFile(const std::string& path, std::uint64_t expectedSize, std::uint64_t newSize)
{
    const Handle file = OpenForWriting(path, GENERIC_WRITE);
    if (IdentityFrom(file.get()).size != expectedSize)
        return false;
    if (!SetSize(file.get(), newSize) || !FlushFileBuffers(file.get()))
        throw ErrorAbout("Cannot write file", path);
    return true;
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

std::string ReadFileHead(const std::string& path, std::size_t maxBytes)
{
    const Handle file = OpenFileForReading(path);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size))
        throw ErrorAbout("Cannot read file", path);
    std::string content;
    content.reserve(std::min(static_cast<std::size_t>(size.QuadPart), maxBytes));
    char buffer[65536];
    while (content.size() < maxBytes) {
        DWORD read = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(sizeof buffer, maxBytes - content.size()));
        if (!ReadFile(file.get(), buffer, wanted, &read, nullptr))
            throw ErrorAbout("Cannot read file", path);
        if (read == 0)
            break;
        content.append(buffer, read);
    }
    return content;
}

// The new content of one file, in a temporary file beside it until it is moved over it; the
// temporary file is removed when this ends first.
struct FileReplacementBatch::Replacement {
    std::string path;   // as the caller named it
    std::string target; // the file replaced: path, or the file a link there leads to
    std::wstring temporary;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL; // what the replaced file had
    Handle file{INVALID_HANDLE_VALUE, CloseHandle};
    std::optional<FileIdentity> expected; // what the target must still be for the move
    bool appended = false;                // written in place: nothing to move

    Replacement() = default;
    Replacement(Replacement&& other) noexcept
        : path(std::move(other.path)), target(std::move(other.target)),
          temporary(std::exchange(other.temporary, {})), attributes(other.attributes),
          file(std::move(other.file)), expected(other.expected), appended(other.appended)
    {
    }
    Replacement& operator=(Replacement&&) = delete;
    ~Replacement()
    {
        file.close();
        if (!temporary.empty())
            DeleteFileW(temporary.c_str());
    }
};

struct FileReplacementBatch::Impl {
    std::vector<Replacement> pending;
};

FileReplacementBatch::FileReplacementBatch() : impl_(std::make_unique<Impl>()) {}

FileReplacementBatch::~FileReplacementBatch() = default;

void FileReplacementBatch::Add(const std::string& path, std::string_view bytes,
                               std::optional<FileIdentity> expected)
{
    Replacement replacement;
    replacement.path = path;
    replacement.expected = expected;
    replacement.target = ResolveLinks(path);
    const std::string folder = FolderPart(replacement.target);
    RemoveStaleTemporaryFilesOnce(folder);
    // A read-only file is not replaced; its other attributes (hidden, for one) carry over.
    const DWORD old = GetFileAttributesW(win::ToWide(replacement.target).c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) != 0)
        throw ErrorAbout("Cannot write file", path, ERROR_ACCESS_DENIED);
    constexpr DWORD kept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) == 0 && (old & kept) != 0)
        replacement.attributes = old & kept;

    // GetTempFileNameW creates a unique empty "ovn*.tmp" file, so no name the program scans for
    // is ever half written.
    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(win::ToWide(folder.empty() ? "." : folder).c_str(), L"ovn", 0, temporary) == 0)
        throw ErrorAbout("Cannot create a temporary file beside", path);
    replacement.temporary = temporary;
    replacement.file = Handle(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr),
                              CloseHandle);
    if (!replacement.file.valid() || !WriteAll(replacement.file.get(), bytes))
        throw ErrorAbout("Cannot write file", path);
    impl_->pending.push_back(std::move(replacement));
    ++files_;
    bytes_ += bytes.size();
}

bool FileReplacementBatch::Append(const std::string& path, std::string_view bytes,
                                  std::uint64_t expectedSize)
{
    Replacement appended;
    appended.path = appended.target = path;
    appended.appended = true;
    // With FILE_APPEND_DATA alone every write goes to the end, as with O_APPEND.
    appended.file = OpenForWriting(path, FILE_APPEND_DATA);
    if (IdentityFrom(appended.file.get()).size != expectedSize)
        return false;
    if (!WriteAll(appended.file.get(), bytes)) {
        const IoError error = ErrorAbout("Cannot write file", path);
        // What did reach the file is taken back, unless another program appended meanwhile;
        // should that fail too, the next run finds an unfinished pair and cuts it off.
        const Handle writable = OpenForWriting(path, GENERIC_WRITE);
        if (IdentityFrom(writable.get()).size <= expectedSize + bytes.size())
            SetSize(writable.get(), expectedSize);
        throw error;
    }
    impl_->pending.push_back(std::move(appended));
    ++files_;
    bytes_ += bytes.size();
    return true;
}

std::vector<std::optional<IoError>> FileReplacementBatch::Commit()
{
    std::vector<Replacement> pending = std::exchange(impl_->pending, {});
    files_ = bytes_ = 0;

    // Flushes issued side by side let the system group its writes to the disk.
    constexpr std::size_t FlushThreads = 8;
    std::vector<DWORD> errors(pending.size(), ERROR_SUCCESS);
    ForEachConcurrently(pending.size(), FlushThreads, [&](std::size_t i) {
        if (!FlushFileBuffers(pending[i].file.get()) || !pending[i].file.close())
            errors[i] = GetLastError();
    });

    std::vector<std::optional<IoError>> results(pending.size());
    std::set<std::string> folders;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Replacement& replacement = pending[i];
        if (errors[i] == ERROR_SUCCESS && replacement.appended)
            continue;
        if (errors[i] == ERROR_SUCCESS && replacement.expected &&
            IdentityOf(replacement.target) != replacement.expected) {
            results[i] = IoError::ChangedMeanwhile(replacement.path);
            continue;
        }
        if (errors[i] == ERROR_SUCCESS &&
            (!SetFileAttributesW(replacement.temporary.c_str(), replacement.attributes) ||
             !MoveFileExW(replacement.temporary.c_str(), win::ToWide(replacement.target).c_str(),
                          MOVEFILE_REPLACE_EXISTING)))
            errors[i] = GetLastError();
        if (errors[i] != ERROR_SUCCESS) {
            results[i] = ErrorAbout("Cannot write file", replacement.path, errors[i]);
            continue;
        }
        replacement.temporary.clear();
        folders.insert(FolderPart(replacement.target));
    }

    // Makes the moves themselves durable where the system allows a folder to be flushed; the new
    // contents are in place and flushed already, so a refusal is no failure of the writes.
    for (const std::string& folder : folders) {
        const Handle directory(CreateFileW(win::ToWide(folder.empty() ? "." : folder).c_str(),
                                           GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                           nullptr),
                               CloseHandle);
        if (directory.valid())
            FlushFileBuffers(directory.get());
    }
    return results;
}

bool SetLastWriteTime(const std::string& path, const CalendarTime& utc)
{
    const SYSTEMTIME fields{static_cast<WORD>(utc.year),   static_cast<WORD>(utc.month), 0,
                            static_cast<WORD>(utc.day),    static_cast<WORD>(utc.hour),
                            static_cast<WORD>(utc.minute), static_cast<WORD>(utc.second),
                            static_cast<WORD>(utc.millisecond)};
    FILETIME written;
    if (!SystemTimeToFileTime(&fields, &written))
        return false;
    const Handle file(CreateFileW(win::ToWide(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr),
                      CloseHandle);
    return file.valid() && SetFileTime(file.get(), nullptr, nullptr, &written);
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
