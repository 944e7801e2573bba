#include "platform/Files.h"

#include "platform/FilePrimitives.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform {

namespace {

char FoldAscii(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Windows-style wildcard match: "*" any run, "?" one character, letters without regard to case.
bool MatchesWildcard(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0, p = 0;
    std::size_t starAt = std::string_view::npos, nameAtStar = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            nameAtStar = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++nameAtStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

int Descriptor(const native::OpenFile& file)
{
    return static_cast<int>(file.Get());
}

FileIdentity IdentityFrom(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                status.st_mtim.tv_nsec};
}

// The umask, read without changing it where the system tells it.
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

constexpr std::string_view TemporarySuffix = ".tmp-orvane";

bool IsStaleTemporaryFile(const std::string& path, std::string_view name, std::time_t now)
{
    constexpr std::time_t OneHour = 3600;
    struct stat status {};
    return name.starts_with('.') && name.ends_with(TemporarySuffix) &&
           lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_mtime < now - OneHour;
}

} // namespace

namespace native {

ErrorCode LastError()
{
    return static_cast<ErrorCode>(errno);
}

std::string Reason(ErrorCode error)
{
    return std::strerror(static_cast<int>(error));
}

bool CloseNative(NativeHandle handle)
{
    return close(static_cast<int>(handle)) == 0;
}

OpenFile OpenForReading(const std::string& path)
{
    OpenFile file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!file.IsOpen() || fstat(Descriptor(file), &status) != 0)
        throw ErrorAbout("Cannot open file", path);
    if (S_ISDIR(status.st_mode))
        throw ErrorAbout("Cannot open file", path, EISDIR);
    if (!S_ISREG(status.st_mode))
        throw IoError("Cannot open file", path, "Not a regular file");
    return file;
}

OpenFile OpenForWriting(const std::string& path, WriteAt where)
{
    const int append = where == WriteAt::End ? O_APPEND : 0;
    OpenFile file(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | append));
    struct stat status {};
    if (!file.IsOpen() || fstat(Descriptor(file), &status) != 0)
        throw ErrorAbout("Cannot write file", path);
    if (!S_ISREG(status.st_mode))
        throw IoError("Cannot write file", path, "Not a regular file");
    // Without any write permission a file is not written, also by root, as on Windows.
    if ((status.st_mode & 0222) == 0)
        throw ErrorAbout("Cannot write file", path, EACCES);
    return file;
}

FileIdentity IdentityOf(const OpenFile& file)
{
    struct stat status {};
    return fstat(Descriptor(file), &status) == 0 ? IdentityFrom(status) : FileIdentity{};
}

std::size_t ReadSome(const OpenFile& file, const std::string& path, std::uint64_t offset,
                     char* into, std::size_t size)
{
    for (;;) {
        const ssize_t read = pread(Descriptor(file), into, size, static_cast<off_t>(offset));
        if (read >= 0)
            return static_cast<std::size_t>(read);
        if (errno != EINTR)
            throw ErrorAbout("Cannot read file", path);
    }
}

bool WriteAll(const OpenFile& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(Descriptor(file), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool SetSize(const OpenFile& file, std::uint64_t size)
{
    return ftruncate(Descriptor(file), static_cast<off_t>(size)) == 0;
}

bool Flush(const OpenFile& file)
{
    return fsync(Descriptor(file)) == 0;
}

// Several files on one file system share a single syncfs, which writes their data and inodes in
// few large writes and flushes the disk's cache once, where a flush per file would write the same
// inode table and bitmap blocks again and again and flush the cache each time. Its result says
// nothing about one file (older kernels report no error, newer ones also another program's), so
// each file is then asked for its own write-back error, which waits for nothing and writes
// nothing more; should syncfs fail, each file is flushed by itself to tell which ones failed. A
// file alone is flushed by itself.
std::vector<ErrorCode> FlushAndClose(const std::vector<OpenFile*>& files)
{
    std::map<dev_t, std::vector<std::size_t>> byFileSystem;
    for (std::size_t i = 0; i < files.size(); ++i) {
        struct stat status {};
        fstat(Descriptor(*files[i]), &status);
        byFileSystem[status.st_dev].push_back(i);
    }

    std::vector<ErrorCode> errors(files.size(), 0);
    for (const auto& [fileSystem, indexes] : byFileSystem) {
        const bool synced = indexes.size() > 1 && syncfs(Descriptor(*files[indexes.front()])) == 0;
        for (const std::size_t i : indexes) {
            const int file = Descriptor(*files[i]);
            const int result =
                synced ? sync_file_range(file, 0, 0,
                                         SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                             SYNC_FILE_RANGE_WAIT_AFTER)
                       : fsync(file);
            if (result != 0)
                errors[i] = LastError();
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!files[i]->Close() && errors[i] == 0)
            errors[i] = LastError();
    return errors;
}

std::string ResolveLinks(const std::string& path)
{
    std::string resolved = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status {};
        if (lstat(resolved.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return resolved;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(resolved.c_str(), target.data(), target.size());
        if (length <= 0)
            throw ErrorAbout("Cannot write file", resolved);
        target.resize(static_cast<std::size_t>(length));
        resolved = target.front() == '/' ? target : FolderOf(resolved) + target;
    }
    throw ErrorAbout("Cannot write file", resolved, ELOOP);
}

void RemoveStaleTemporaryFiles(const std::string& folder)
{
    DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
    if (directory == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(directory)) {
        const std::string path = folder + entry->d_name;
        if (IsStaleTemporaryFile(path, entry->d_name, now))
            unlink(path.c_str());
    }
    closedir(directory);
}

// The permissions of the file replaced, or what a newly created file gets. A file that may not
// be written is not replaced either, as on Windows.
CarriedAttributes AttributesForReplacing(const std::string& target, const std::string& path)
{
    struct stat old {};
    if (lstat(target.c_str(), &old) != 0)
        return 0666 & ~CurrentUmask();
    if (S_ISDIR(old.st_mode))
        throw ErrorAbout("Cannot write file", path, EISDIR);
    if ((old.st_mode & 0222) == 0 || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throw ErrorAbout("Cannot write file", path, EACCES);
    return old.st_mode & 0777;
}

bool GiveAttributes(const OpenFile& file, CarriedAttributes attributes)
{
    return fchmod(Descriptor(file), static_cast<mode_t>(attributes)) == 0;
}

// ".<name>.<random>.tmp-orvane", created for the owner only, so that nobody reads the new content
// before it has the permissions of the file it replaces.
TemporaryFile CreateTemporaryFile(const std::string& folder, const std::string& name,
                                  const std::string& path)
{
    static std::mt19937_64 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::ostringstream temporary;
        temporary << folder << '.' << name << '.' << std::hex << generator() << TemporarySuffix;
        OpenFile file(open(temporary.str().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file.IsOpen())
            return {std::move(file), temporary.str()};
        if (errno != EEXIST)
            break;
    }
    throw ErrorAbout("Cannot create file", path);
}

OpenFile HoldReplacedFile(const std::string& target)
{
    return OpenFile(open(target.c_str(), O_PATH | O_CLOEXEC));
}

bool MoveOver(const std::string& temporary, const std::string& target)
{
    return rename(temporary.c_str(), target.c_str()) == 0;
}

void FlushFolder(const std::string& folder)
{
    const OpenFile directory(
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.IsOpen())
        fsync(Descriptor(directory));
}

} // namespace native

char PathDelimiter()
{
    return '/';
}

bool IsFolderDelimiter(char ch)
{
    return ch == '/';
}

std::optional<DirectoryEntryInfo> LookUpEntry(const std::string& path)
{
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return std::nullopt;
    tm fields{};
    gmtime_r(&status.st_mtim.tv_sec, &fields);
    DirectoryEntryInfo info;
    info.isDirectory = S_ISDIR(status.st_mode);
    info.lastWriteUtc = CalendarTime{fields.tm_year + 1900,
                                     fields.tm_mon + 1,
                                     fields.tm_mday,
                                     fields.tm_hour,
                                     fields.tm_min,
                                     fields.tm_sec,
                                     static_cast<int>(status.st_mtim.tv_nsec / 1000000)};
    return info;
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return IdentityFrom(status);
}

void ListMatchingNames(const std::string& wildcardPath, std::vector<std::string>& names)
{
    std::size_t slash = wildcardPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : wildcardPath.substr(0, slash + 1);
    std::string pattern =
        slash == std::string::npos ? wildcardPath : wildcardPath.substr(slash + 1);

    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return;
    while (const dirent* entry = readdir(directory)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (MatchesWildcard(name, pattern))
            names.emplace_back(name);
    }
    closedir(directory);
}

bool SetLastWriteTime(const std::string& path, const CalendarTime& utc)
{
    tm fields{};
    fields.tm_year = utc.year - 1900;
    fields.tm_mon = utc.month - 1;
    fields.tm_mday = utc.day;
    fields.tm_hour = utc.hour;
    fields.tm_min = utc.minute;
    fields.tm_sec = utc.second;
    const timespec times[2] = {{0, UTIME_OMIT}, {timegm(&fields), utc.millisecond * 1'000'000L}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool DeleteFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

bool DirectoryExists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string ExecutablePath()
{
    std::string path(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0)
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

} // namespace orvane::platform
