#include "platform/Files.h"

#include "platform/IoError.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <sstream>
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
    throw IoError(std::string(what) + " \"" + path + "\". " + std::strerror(error));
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

std::string TemporaryNameBeside(const std::string& folder, const std::string& name)
{
    static std::mt19937_64 generator{std::random_device{}()};
    std::ostringstream temporary;
    temporary << folder << '.' << name << '.' << std::hex << generator() << ".tmp-orvane";
    return temporary.str();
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

// Opens an existing file for reading and gives its status. A folder cannot be opened as a file on
// Windows either, so it is refused here too.
FileDescriptor OpenForReading(const std::string& path, struct stat& status)
{
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen())
        ThrowIoError("Cannot open file", path, errno);
    if (fstat(file.Get(), &status) != 0)
        ThrowIoError("Cannot open file", path, errno);
    if (S_ISDIR(status.st_mode))
        ThrowIoError("Cannot open file", path, EISDIR);
    return file;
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

std::string ReadWholeFile(const std::string& path)
{
    struct stat status {};
    const FileDescriptor file = OpenForReading(path, status);

    std::string content;
    content.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowIoError("Cannot read file", path, errno);
        }
        if (got == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 10; ++attempt) {
        temporary = TemporaryNameBeside(folder, name);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        ThrowIoError("Cannot create file", path, errno);

    FileDescriptor file(fd);
    try {
        // A replaced file keeps its permissions; a new one gets 0666 less the umask from open().
        struct stat old {};
        if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
            fchmod(file.Get(), old.st_mode & 07777) != 0)
            throw errno;
        WriteAll(file.Get(), bytes);
        if (fsync(file.Get()) != 0 || file.Close() != 0)
            throw errno;
        if (rename(temporary.c_str(), path.c_str()) != 0)
            throw errno;
    } catch (int error) {
        unlink(temporary.c_str());
        ThrowIoError("Cannot write file", path, error);
    }

    // Makes the rename itself durable. The new content is already in place, so a folder that
    // cannot be synced (some file systems refuse) is no failure of the write.
    FileDescriptor directory(open(folder.empty() ? "." : folder.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.IsOpen())
        fsync(directory.Get());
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
