// The registry for systems without one: each hive is a regedit export file, so a user can read and
// edit it, and files exported on Windows can be dropped in as they are. Every change re-reads the
// file under an exclusive lock and replaces it atomically, so several running copies of the
// program never lose each other's values. A file is parsed once for as long as it holds the same
// bytes, not again for every value read.

#include "platform/Registry.h"

#include "platform/Files.h"
#include "platform/IoError.h"
#include "platform/RegistryDocument.h"
#include "platform/RegistryExportFile.h"
#include "platform/RegistryProblems.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform::registry {
namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------------------------------------------
// Where a hive lives

struct HiveLocation {
    std::string name; // "HKEY_CURRENT_USER", as regedit names the hive in its sections
    std::string folder;
    std::string file;
    std::string lockFile; // a separate file, so the hive file itself can be replaced by rename
    // The user's own hive: private to the user, and any trouble reading or saving it is reported.
    // Most users may read the machine-wide hive but not change it, as on Windows, so failing to
    // save it is the normal case and goes unreported.
    bool userHive;
    mode_t folderMode;
    mode_t fileMode;
};

std::string NonEmptyEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = NonEmptyEnvironment("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    }
    return home;
}

std::string UserConfigFolder()
{
    // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
    std::string config = NonEmptyEnvironment("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/')
        config = HomeFolder() + "/.config";
    return config;
}

// Looked up at every operation, so that tests can point the store at a folder of their own.
HiveLocation Locate(Hive hive)
{
    HiveLocation location;
    location.userHive = hive == Hive::CurrentUser;
    location.name = location.userHive ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    location.folder = NonEmptyEnvironment("ORVANE_REGISTRY_DIR");
    if (location.folder.empty())
        location.folder =
            location.userHive ? UserConfigFolder() + "/orvane" : std::string("/etc/orvane");
    while (location.folder.size() > 1 && location.folder.back() == '/')
        location.folder.pop_back(); // the file's path appears in the log
    location.file = location.folder + "/" + location.name + ".reg";
    location.lockFile = location.file + ".lock";
    // Settings of one user are nobody else's business; machine-wide ones are for everybody to read.
    location.folderMode = location.userHive ? 0700 : 0755;
    location.fileMode = location.userHive ? 0600 : 0644;
    return location;
}

// 0 when the user may replace the hive's file, otherwise why not (an errno value).
int WriteAccessError(const HiveLocation& location)
{
    if (access(location.folder.c_str(), W_OK | X_OK) != 0)
        return errno;
    if (access(location.file.c_str(), F_OK) == 0 && access(location.file.c_str(), R_OK | W_OK) != 0)
        return errno;
    return 0;
}

// Creates the missing folders of the path, each with the hive's folder mode; 0 or an errno value.
int EnsureFolder(const HiveLocation& location)
{
    const fs::path folder(location.folder);
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (mkdir(partial.c_str(), location.folderMode) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

class HiveLock {
public:
    explicit HiveLock(const HiveLocation& location)
        : fd_(open(location.lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, location.fileMode))
    {
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = errno;
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~HiveLock()
    {
        if (fd_ >= 0)
            close(fd_); // releases the lock
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

    // 0 when the lock is held, otherwise why not (an errno value).
    int Error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

// ------------------------------------------------------------------------------------------------
// Reading and saving the file

const char* const NothingSaved = "Defaults are used and nothing will be saved to it.";

// Settings take a few kilobytes; a larger file is no settings file of ours, and reading and
// parsing it could cost more memory and time than the whole run.
constexpr std::uint64_t LargestHiveFile = 4 * 1024 * 1024;

void ReportUnreadable(const HiveLocation& location, const std::string& reason)
{
    if (location.userHive)
        ReportProblem("Settings file \"" + location.file + "\" cannot be read (" + reason + "). " +
                      NothingSaved);
}

// Always false, for the caller's result.
bool ReportNotSaved(const HiveLocation& location, const std::string& reason)
{
    if (location.userHive)
        ReportProblem("Settings file \"" + location.file + "\" cannot be written (" + reason +
                      "). Settings changed in this session are not saved.");
    return false;
}

enum class HiveState { Parsed, Missing, Unreadable, Refused };

struct LoadedHive {
    HiveState state;
    HiveDocument document; // empty unless Parsed
};

// What the file held when it was last parsed, and what that gave, by the file's path.
struct ParsedFile {
    std::string bytes;
    std::shared_ptr<const LoadedHive> loaded;
};

std::shared_ptr<const LoadedHive> Loaded(HiveState state, HiveDocument document = {})
{
    return std::make_shared<const LoadedHive>(LoadedHive{state, std::move(document)});
}

// The hive the bytes of its file hold, parsed again only when they differ from the last ones:
// comparing a few kilobytes costs nothing beside parsing them, and unlike the file's size and time
// it cannot miss a change.
std::shared_ptr<const LoadedHive> Parse(const HiveLocation& location, std::string bytes)
{
    static std::mutex guard;
    static std::map<std::string, ParsedFile> parsedFiles;
    const std::lock_guard lock(guard);
    ParsedFile& last = parsedFiles[location.file];
    if (last.loaded && last.bytes == bytes)
        return last.loaded;
    auto parsed = ParseExportFile(bytes, location.name);
    if (const auto* refusal = std::get_if<ExportFileError>(&parsed)) {
        ReportProblem("Settings file \"" + location.file + "\" is not a regedit export: line " +
                      std::to_string(refusal->line) + ": " + refusal->reason + ". " + NothingSaved);
        last.loaded = Loaded(HiveState::Refused);
    } else {
        last.loaded = Loaded(HiveState::Parsed, std::move(std::get<HiveDocument>(parsed)));
    }
    last.bytes = std::move(bytes);
    return last.loaded;
}

// Readers take no lock: the file is only ever replaced whole. An empty file holds nothing that
// could be lost, so it counts as missing rather than as refused; a file larger than
// LargestHiveFile is refused unread.
std::shared_ptr<const LoadedHive> Load(const HiveLocation& location)
{
    std::error_code error;
    const fs::file_status status = fs::status(location.file, error);
    if (status.type() == fs::file_type::not_found)
        return Loaded(HiveState::Missing);
    std::string bytes;
    try {
        if (access(location.file.c_str(), R_OK) != 0)
            throw IoError(std::strerror(errno));
        std::uintmax_t size = fs::file_size(location.file, error);
        if (error)
            size = 0; // what is no file, or cannot be sized, is refused by the read with its reason
        // One more byte than a hive may have tells a file that grew past it after it was sized.
        if (size <= LargestHiveFile)
            bytes = ReadFileHead(location.file, LargestHiveFile + 1);
        if (size > LargestHiveFile || bytes.size() > LargestHiveFile) {
            ReportProblem("Settings file \"" + location.file + "\" is too large (" +
                          std::to_string(std::max<std::uintmax_t>(size, bytes.size())) +
                          " bytes, at most " + std::to_string(LargestHiveFile) + "). " +
                          NothingSaved);
            return Loaded(HiveState::Refused);
        }
    } catch (const IoError& failure) {
        ReportUnreadable(location, failure.what());
        return Loaded(HiveState::Unreadable);
    }
    if (bytes.empty())
        return Loaded(HiveState::Missing);
    return Parse(location, std::move(bytes));
}

// The atomic write gives the new file the mode of the file it replaces, so setting that mode
// first means the new content is never readable by anyone it is not meant for, not even for a
// moment: the user's file becomes 0600 whatever it was before, a new file gets the hive's mode.
// 0 or an errno value.
int PrepareFileMode(const HiveLocation& location, bool missing)
{
    if (!missing && !location.userHive)
        return 0;
    const int fd = open(location.file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, location.fileMode);
    if (fd < 0)
        return errno;
    int error = fchmod(fd, location.fileMode) == 0 ? 0 : errno; // exact, whatever the umask
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Read-modify-write under the hive's lock. change() returns whether there is anything to write.
// A hive whose file cannot be read is left alone: overwriting it would lose whatever it holds.
template <typename Change>
bool ModifyHive(Hive hive, Change change)
{
    const HiveLocation location = Locate(hive);
    if (const HiveState state = Load(location)->state;
        state == HiveState::Unreadable || state == HiveState::Refused)
        return false; // reported by Load, which says that nothing is saved to the file
    int error = EnsureFolder(location);
    if (error == 0)
        error = WriteAccessError(location);
    if (error != 0)
        return ReportNotSaved(location, std::strerror(error));
    const HiveLock lock(location);
    if (lock.Error() != 0)
        return ReportNotSaved(location, std::strerror(lock.Error()));
    // Again: another process may have changed it meanwhile.
    const std::shared_ptr<const LoadedHive> loaded = Load(location);
    if (loaded->state != HiveState::Parsed && loaded->state != HiveState::Missing)
        return false;
    HiveDocument document = loaded->document;
    if (!change(document))
        return true;
    if ((error = PrepareFileMode(location, loaded->state == HiveState::Missing)) != 0)
        return ReportNotSaved(location, std::strerror(error));
    try {
        WriteFileAtomically(location.file, FormatExportFile(document, location.name));
    } catch (const IoError& failure) {
        return ReportNotSaved(location, failure.what());
    }
    return true;
}

class PortableKey : public Key {
public:
    PortableKey(Hive hive, std::vector<std::string> names) : hive_(hive), names_(std::move(names))
    {
    }

    bool QueryValue(const std::string& name, Value& out) const override
    {
        const auto loaded = Load(Locate(hive_));
        const StoredKey* key = loaded->document.Find(names_);
        const NamedValue* entry = key ? key->Find(name) : nullptr;
        if (!entry)
            return false;
        out = entry->value;
        return true;
    }

    bool SetValue(const std::string& name, const Value& value) override
    {
        if (HasLineBreak(name))
            return false;
        return ModifyHive(hive_, [&](HiveDocument& document) {
            document.Ensure(names_).Set(name, value);
            return true;
        });
    }

private:
    Hive hive_;
    std::vector<std::string> names_;
};

} // namespace

bool KeyExists(Hive hive, const std::string& path)
{
    const auto names = SplitKeyPath(path);
    if (!names)
        return false;
    const auto loaded = Load(Locate(hive));
    return (loaded->state == HiveState::Parsed || loaded->state == HiveState::Missing) &&
           loaded->document.Find(*names) != nullptr;
}

std::unique_ptr<Key> OpenKey(Hive hive, const std::string& path)
{
    // Full access to the machine-wide hive means being able to change it: as on Windows, a user
    // who may not is refused its keys. The user's own hive opens even when its file is read-only:
    // its values are read, and saving fails with a report.
    const HiveLocation location = Locate(hive);
    if (!KeyExists(hive, path) || (!location.userHive && WriteAccessError(location) != 0))
        return nullptr;
    return std::make_unique<PortableKey>(hive, *SplitKeyPath(path));
}

std::unique_ptr<Key> CreateKey(Hive hive, const std::string& path)
{
    auto names = SplitKeyPath(path);
    if (!names)
        return nullptr;
    const bool created = ModifyHive(hive, [&](HiveDocument& document) {
        if (document.Find(*names))
            return false;
        document.Ensure(*names);
        return true;
    });
    if (!created)
        return nullptr;
    return std::make_unique<PortableKey>(hive, std::move(*names));
}

} // namespace orvane::platform::registry
