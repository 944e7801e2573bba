#include "platform/Files.h"

#include "platform/Concurrently.h"
#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform {

namespace {

// "Cannot open file "x". No such file or directory": the path and the system's reason.
[[noreturn]] void ThrowIoError(const char* what, const std::string& path, int error)
{
    throw IoError(what, path, std::strerror(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            if (fd_ >= 0)
                close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Closes now so that a failing close (lost delayed write) can be reported.
    int Close()
    {
        int result = close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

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

void WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

constexpr std::string_view TemporarySuffix = ".tmp-orvane";

std::string TemporaryNameBeside(const std::string& folder, const std::string& name)
{
    static std::mt19937_64 generator{std::random_device{}()};
    std::ostringstream temporary;
    temporary << folder << '.' << name << '.' << std::hex << generator() << TemporarySuffix;
    return temporary.str();
}

// The folder part of a path with its trailing "/"; empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a write of path replaces: path itself, or the file a symbolic link there leads to
// (which need not exist yet), so that the link stays.
std::string ResolveLinks(std::string path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0)
            ThrowIoError("Cannot write file", path, errno);
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : FolderOf(path) + target;
    }
    ThrowIoError("Cannot write file", path, ELOOP);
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

// The permissions the new content gets: those of the file it replaces, or what a newly created
// file gets. A file that may not be written is not replaced either, as on Windows.
mode_t ModeForReplacing(const std::string& target)
{
    struct stat old {};
    if (lstat(target.c_str(), &old) != 0)
        return 0666 & ~CurrentUmask();
    if (S_ISDIR(old.st_mode))
        ThrowIoError("Cannot write file", target, EISDIR);
    if ((old.st_mode & 0222) == 0 || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        ThrowIoError("Cannot write file", target, EACCES);
    return old.st_mode & 0777;
}

bool IsStaleTemporaryFile(const std::string& path, std::string_view name, std::time_t now)
{
    constexpr std::time_t OneHour = 3600;
    struct stat status {};
    return name.starts_with('.') && name.ends_with(TemporarySuffix) &&
           lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_mtime < now - OneHour;
}

// Removes what a killed run left in folder, once per folder and process: an hour is far longer
// than any write takes, so no other run's file in progress is touched.
void RemoveStaleTemporaryFilesOnce(const std::string& folder)
{
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    {
        const std::lock_guard lock(mutex);
        if (!cleaned.insert(folder).second)
            return;
    }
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

} // namespace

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
    info.lastWriteUtc = CalendarTime{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                                     fields.tm_hour,        fields.tm_min,     fields.tm_sec,
                                     static_cast<int>(status.st_mtim.tv_nsec / 1000000)};
    return info;
}

// Opens an existing regular file (links followed) for reading and gives its status. Opening
// does not wait, so that a named pipe cannot hold the run; what is no regular file is refused, as
// Windows refuses a folder.
FileDescriptor OpenForReading(const std::string& path, struct stat& status)
{
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.IsOpen())
        ThrowIoError("Cannot open file", path, errno);
    if (fstat(file.Get(), &status) != 0)
        ThrowIoError("Cannot open file", path, errno);
    if (S_ISDIR(status.st_mode))
        ThrowIoError("Cannot open file", path, EISDIR);
    if (!S_ISREG(status.st_mode))
        throw IoError("Cannot open file", path, "Not a regular file");
    return file;
}

FileIdentity IdentityFrom(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                status.st_mtim.tv_nsec};
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return IdentityFrom(status);
}

namespace {

// Reads up to size bytes from offset on.
std::string ReadAt(const FileDescriptor& file, const std::string& path, off_t offset,
                   std::size_t size)
{
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t read = pread(file.Get(), bytes.data() + got, size - got,
                                   offset + static_cast<off_t>(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            ThrowIoError("Cannot read file", path, errno);
        if (read == 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    return bytes;
}

// Opens an existing regular file for writing where a replacement would be allowed: a file
// without write permission is refused, also to root.
FileDescriptor OpenForWriting(const std::string& path, int flags, struct stat& status)
{
    FileDescriptor file(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | flags));
    if (!file.IsOpen())
        ThrowIoError("Cannot write file", path, errno);
    if (fstat(file.Get(), &status) != 0)
        ThrowIoError("Cannot write file", path, errno);
    if (!S_ISREG(status.st_mode))
        throw IoError("Cannot write file", path, "Not a regular file");
    if ((status.st_mode & 0222) == 0)
        ThrowIoError("Cannot write file", path, EACCES);
    return file;
}

} // namespace

FileEnds ReadFileEnds(const std::string& path, std::size_t endBytes)
{
    struct stat status {};
    const FileDescriptor file = OpenForReading(path, status);
    FileEnds ends;
    ends.identity = IdentityFrom(status);
    const auto size = static_cast<std::size_t>(status.st_size);
    ends.head = ReadAt(file, path, 0, std::min(size, endBytes));
    if (size <= endBytes)
        ends.tail = ends.head;
    else
        ends.tail = ReadAt(file, path, static_cast<off_t>(size - endBytes), endBytes);
    // A file that changed size while it was read is taken as far as it was read.
    ends.identity.size = std::max<std::uint64_t>(ends.tail.size(), size);
    return ends;
}

bool CutFile(const std::string& path, std::uint64_t expectedSize, std::uint64_t newSize)
{
    struct stat status {};
    const FileDescriptor file = OpenForWriting(path, 0, status);
    if (static_cast<std::uint64_t>(status.st_size) != expectedSize)
        return false;
    if (ftruncate(file.Get(), static_cast<off_t>(newSize)) != 0 || fsync(file.Get()) != 0)
        ThrowIoError("Cannot write file", path, errno);
    return true;
}

std::int32_t OpenFileSize(const std::string& path)
{
    struct stat status {};
    OpenForReading(path, status);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(status.st_size));
}

void ListMatchingNames(const std::string& wildcardPath, std::vector<std::string>& names)
{
    std::size_t slash = wildcardPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : wildcardPath.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? wildcardPath : wildcardPath.substr(slash + 1);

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

std::string ReadFileHead(const std::string& path, std::size_t maxBytes)
{
    struct stat status {};
    const FileDescriptor file = OpenForReading(path, status);

    std::string content;
    content.reserve(std::min(static_cast<std::size_t>(status.st_size), maxBytes));
    char buffer[65536];
    while (content.size() < maxBytes) {
        ssize_t got = read(file.Get(), buffer, std::min(sizeof buffer, maxBytes - content.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowIoError("Cannot read file", path, errno);
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

// The new content of one file, in a temporary file beside it until it is renamed over it; the
// temporary file is removed when this ends first.
struct FileReplacementBatch::Replacement {
    std::string path;   // as the caller named it
    std::string target; // the file replaced: path, or the file a link there leads to
    std::string temporary;
    FileDescriptor file{-1};
    dev_t fileSystem = 0; // of the file written
    std::optional<FileIdentity> expected; // what the target must still be for the rename
    bool appended = false; // written in place: nothing to rename

    Replacement() = default;
    Replacement(Replacement&& other) noexcept
        : path(std::move(other.path)), target(std::move(other.target)),
          temporary(std::exchange(other.temporary, {})), file(std::move(other.file)),
          fileSystem(other.fileSystem), expected(other.expected), appended(other.appended)
    {
    }
    Replacement& operator=(Replacement&&) = delete;
    ~Replacement()
    {
        if (!temporary.empty())
            unlink(temporary.c_str());
    }
};

struct FileReplacementBatch::Impl {
    std::vector<Replacement> pending;
    // Closes the files the last commit replaced, in the background.
    std::future<void> releasing;

    // Waits until the files the last commit replaced are closed, so that a batch never holds
    // more than one batch of files open.
    void WaitForRelease()
    {
        if (releasing.valid())
            releasing.wait();
    }

    // Makes the written files durable and closes them; gives the error of each, 0 for none.
    // Several files on one file system share a single syncfs, which writes their data and inodes
    // in few large writes and flushes the disk's cache once, where a flush per file would write
    // the same inode table and bitmap blocks again and again and flush the cache each time. Its
    // result says nothing about one file (older kernels report no error, newer ones also another
    // program's), so each file is then asked for its own write-back error, which waits for
    // nothing and writes nothing more; should syncfs fail, each file is flushed by itself to
    // tell which ones failed. A file alone is flushed by itself.
    static std::vector<int> FlushAndClose(std::vector<Replacement>& files)
    {
        std::map<dev_t, std::vector<std::size_t>> byFileSystem;
        for (std::size_t i = 0; i < files.size(); ++i)
            byFileSystem[files[i].fileSystem].push_back(i);

        std::vector<int> errors(files.size(), 0);
        for (const auto& [fileSystem, indexes] : byFileSystem) {
            const bool synced = indexes.size() > 1 && syncfs(files[indexes.front()].file.Get()) == 0;
            for (const std::size_t i : indexes) {
                const int file = files[i].file.Get();
                const int result =
                    synced ? sync_file_range(file, 0, 0,
                                             SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                                 SYNC_FILE_RANGE_WAIT_AFTER)
                           : fsync(file);
                if (result != 0)
                    errors[i] = errno;
            }
        }
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i].file.Close() != 0 && errors[i] == 0)
                errors[i] = errno;
        return errors;
    }
};

FileReplacementBatch::FileReplacementBatch() : impl_(std::make_unique<Impl>()) {}

FileReplacementBatch::~FileReplacementBatch() = default;

void FileReplacementBatch::Add(const std::string& path, std::string_view bytes,
                               std::optional<FileIdentity> expected)
{
    impl_->WaitForRelease();
    Replacement replacement;
    replacement.path = path;
    replacement.expected = expected;
    replacement.target = ResolveLinks(path);
    const std::string folder = FolderOf(replacement.target);
    RemoveStaleTemporaryFilesOnce(folder);
    const mode_t finalMode = ModeForReplacing(replacement.target);

    // Created for the owner only, so that nobody reads the new content before it has the
    // permissions of the file it replaces.
    const std::string name = replacement.target.substr(folder.size());
    for (int attempt = 0; !replacement.file.IsOpen() && attempt < 10; ++attempt) {
        const std::string temporary = TemporaryNameBeside(folder, name);
        replacement.file =
            FileDescriptor(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (replacement.file.IsOpen())
            replacement.temporary = temporary;
        else if (errno != EEXIST)
            break;
    }
    if (!replacement.file.IsOpen())
        ThrowIoError("Cannot create file", path, errno);

    try {
        WriteAll(replacement.file.Get(), bytes);
        struct stat written {};
        if (fchmod(replacement.file.Get(), finalMode) != 0 ||
            fstat(replacement.file.Get(), &written) != 0)
            throw errno;
        replacement.fileSystem = written.st_dev;
    } catch (int error) {
        ThrowIoError("Cannot write file", path, error);
    }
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
    struct stat status {};
    appended.file = OpenForWriting(path, O_APPEND, status);
    if (static_cast<std::uint64_t>(status.st_size) != expectedSize)
        return false;
    try {
        WriteAll(appended.file.Get(), bytes);
    } catch (int error) {
        // What did reach the file is taken back, unless another program appended meanwhile.
        struct stat now {};
        if (fstat(appended.file.Get(), &now) == 0 &&
            static_cast<std::uint64_t>(now.st_size) <= expectedSize + bytes.size()) {
            // Should this fail too, the next run finds an unfinished pair and cuts it off.
            [[maybe_unused]] const int ignored =
                ftruncate(appended.file.Get(), static_cast<off_t>(expectedSize));
        }
        ThrowIoError("Cannot write file", path, error);
    }
    appended.fileSystem = status.st_dev;
    impl_->pending.push_back(std::move(appended));
    ++files_;
    bytes_ += bytes.size();
    return true;
}

std::vector<std::optional<IoError>> FileReplacementBatch::Commit()
{
    std::vector<Replacement> pending = std::exchange(impl_->pending, {});
    files_ = bytes_ = 0;
    impl_->WaitForRelease();
    std::vector<int> errors = Impl::FlushAndClose(pending);

    // The file each rename replaces is held open over the renames and let go of afterwards in
    // the background, many side by side: freeing a file's blocks can wait on the disk (a file
    // system mounted with discard trims them at once), and inside the renames those waits would
    // add up one file after the other.
    std::vector<FileDescriptor> replaced;
    std::vector<std::optional<IoError>> results(pending.size());
    std::set<std::string> folders;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Replacement& replacement = pending[i];
        if (errors[i] != 0) {
            results[i].emplace("Cannot write file", replacement.path, std::strerror(errors[i]));
            continue;
        }
        if (replacement.appended)
            continue;
        if (replacement.expected && IdentityOf(replacement.target) != replacement.expected) {
            results[i] = IoError::ChangedMeanwhile(replacement.path);
            continue;
        }
        {
            FileDescriptor old(open(replacement.target.c_str(), O_PATH | O_CLOEXEC));
            if (rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0)
                errors[i] = errno;
            if (old.IsOpen())
                replaced.push_back(std::move(old));
        }
        if (errors[i] != 0) {
            results[i].emplace("Cannot write file", replacement.path, std::strerror(errors[i]));
            continue;
        }
        replacement.temporary.clear();
        folders.insert(FolderOf(replacement.target));
    }

    // Makes the renames themselves durable. The new contents are already in place, so a folder
    // that cannot be synced (some file systems refuse) is no failure of the writes.
    for (const std::string& folder : folders) {
        FileDescriptor directory(open(folder.empty() ? "." : folder.c_str(),
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (directory.IsOpen())
            fsync(directory.Get());
    }

    // One file is let go of at once: a thread would cost more than it saves.
    const auto release = [](std::vector<FileDescriptor>& files) {
        constexpr std::size_t ReleaseThreads = 16;
        ForEachConcurrently(files.size(), ReleaseThreads, [&](std::size_t i) { files[i].Close(); });
    };
    if (replaced.size() > 1) {
        try {
            impl_->releasing = std::async(std::launch::async,
                                          [release, replaced = std::move(replaced)]() mutable {
                                              release(replaced);
                                          });
        } catch (const std::system_error&) {
            release(replaced); // no thread to spare: the files are let go of here
        }
    }
    return results;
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
