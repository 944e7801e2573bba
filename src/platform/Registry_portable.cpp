// The registry for systems without one: each hive is a text file in the format of regedit's export
// files, so a user can read and edit it, and files exported on Windows can be dropped in as they are.
// Every change re-reads the file under an exclusive lock and replaces it atomically, so several
// running copies of the program never lose each other's values.

#include "platform/Registry.h"

#include "platform/Files.h"
#include "platform/IoError.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform::registry {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view LineEnd = "\r\n";

// ------------------------------------------------------------------------------------------------
// Where a hive lives

struct HiveLocation {
    std::string name;     // "HKEY_CURRENT_USER", as regedit names the hive in its sections
    std::string folder;
    std::string file;
    std::string lockFile; // a separate file, so the hive file itself can be replaced by rename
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
    const bool user = hive == Hive::CurrentUser;
    location.name = user ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    location.folder = NonEmptyEnvironment("ORVANE_REGISTRY_DIR");
    if (location.folder.empty())
        location.folder = user ? UserConfigFolder() + "/orvane" : std::string("/etc/orvane");
    location.file = location.folder + "/" + location.name + ".reg";
    location.lockFile = location.file + ".lock";
    // Settings of one user are nobody else's business; machine-wide ones are for everybody to read.
    location.folderMode = user ? 0700 : 0755;
    location.fileMode = user ? 0600 : 0644;
    return location;
}

// Full access to a hive means being able to replace its file.
bool MayWrite(const HiveLocation& location)
{
    if (access(location.folder.c_str(), W_OK | X_OK) != 0)
        return false;
    return access(location.file.c_str(), F_OK) != 0 || access(location.file.c_str(), R_OK | W_OK) == 0;
}

// Creates the missing folders of the path, each with the hive's folder mode.
bool EnsureFolder(const HiveLocation& location)
{
    const fs::path folder(location.folder);
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (mkdir(partial.c_str(), location.folderMode) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

class HiveLock {
public:
    explicit HiveLock(const HiveLocation& location)
        : fd_(open(location.lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, location.fileMode))
    {
        if (fd_ < 0)
            return;
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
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

    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

// ------------------------------------------------------------------------------------------------
// Names

char FoldChar(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

std::string Fold(std::string_view text)
{
    std::string folded(text);
    for (char& ch : folded)
        ch = FoldChar(ch);
    return folded;
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && Fold(a) == Fold(b);
}

// Characters a line-based file cannot hold inside a name.
bool HasLineBreak(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The key path split into its names; nothing when a name is empty or unrepresentable.
// An empty path is the hive's own root key.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path)
{
    if (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    std::vector<std::string> names;
    if (path.empty())
        return names;
    for (;;) {
        const std::size_t end = path.find('\\');
        const std::string_view name = path.substr(0, end);
        if (name.empty() || HasLineBreak(name))
            return std::nullopt;
        names.emplace_back(name);
        if (end == std::string_view::npos)
            return names;
        path.remove_prefix(end + 1);
    }
}

std::vector<std::string> FoldAll(const std::vector<std::string>& names)
{
    std::vector<std::string> folded;
    for (const std::string& name : names)
        folded.push_back(Fold(name));
    return folded;
}

// ------------------------------------------------------------------------------------------------
// The hive in memory

struct NamedValue {
    std::string name; // "" is the key's default value
    Value value;
};

struct StoredKey {
    std::string path; // as created, without the hive name; "" for the root
    std::vector<NamedValue> values;

    const NamedValue* Find(std::string_view name) const
    {
        for (const NamedValue& entry : values) {
            if (SameName(entry.name, name))
                return &entry;
        }
        return nullptr;
    }

    void Set(const std::string& name, const Value& value)
    {
        for (NamedValue& entry : values) {
            if (SameName(entry.name, name)) {
                entry.value = value; // the name keeps the case it was created with
                return;
            }
        }
        values.push_back({name, value});
    }
};

class HiveDocument {
public:
    HiveDocument() { keys_[{}] = StoredKey{}; }

    const StoredKey* Find(const std::vector<std::string>& names) const
    {
        const auto found = keys_.find(FoldAll(names));
        return found == keys_.end() ? nullptr : &found->second;
    }

    // The key, created with any missing parents; existing keys keep their case.
    StoredKey& Ensure(const std::vector<std::string>& names)
    {
        std::vector<std::string> folded;
        StoredKey* key = &keys_[{}];
        for (const std::string& name : names) {
            const std::string parentPath = key->path;
            folded.push_back(Fold(name));
            key = &keys_[folded];
            if (key->path.empty())
                key->path = parentPath.empty() ? name : parentPath + "\\" + name;
        }
        return *key;
    }

    // Keys sorted by their folded names come out parents first, as regedit lists them.
    const std::map<std::vector<std::string>, StoredKey>& Keys() const { return keys_; }

private:
    std::map<std::vector<std::string>, StoredKey> keys_;
};

// ------------------------------------------------------------------------------------------------
// Reading the export format

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string DecodeFileText(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE")) {
        bytes.remove_prefix(2);
        return Utf16ToUtf8(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return std::string(bytes);
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
    return lines;
}

std::optional<std::uint32_t> ParseHexNumber(std::string_view digits, std::size_t maxDigits)
{
    if (digits.empty() || digits.size() > maxDigits)
        return std::nullopt;
    std::uint32_t number = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, number, 16);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

// A quoted string at the start of text, with regedit's two escapes \\ and \"; text is advanced
// past the closing quote.
std::optional<std::string> ParseQuoted(std::string_view& text)
{
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"') {
            text.remove_prefix(i + 1);
            return result;
        }
        if (ch == '\\') {
            if (i + 1 == text.size() || (text[i + 1] != '\\' && text[i + 1] != '"'))
                return std::nullopt;
            ++i;
        }
        result += text[i];
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    text = Trim(text);
    if (text.empty())
        return bytes;
    if (text.back() == ',') // regedit leaves a comma before each line break
        text.remove_suffix(1);
    for (;;) {
        const std::size_t comma = text.find(',');
        const auto byte = ParseHexNumber(Trim(text.substr(0, comma)), 2);
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*byte));
        if (comma == std::string_view::npos)
            return bytes;
        text.remove_prefix(comma + 1);
    }
}

std::optional<Value> ParseData(std::string_view text)
{
    Value value;
    if (text.starts_with("\"")) {
        const auto content = ParseQuoted(text);
        if (!content || !Trim(text).empty())
            return std::nullopt;
        value.type = TypeString;
        value.data = Utf8ToUtf16Le(*content);
        value.data.insert(value.data.end(), {0, 0});
        return value;
    }
    if (text.starts_with("dword:")) {
        const auto number = ParseHexNumber(Trim(text.substr(6)), 8);
        if (!number)
            return std::nullopt;
        value.type = TypeDword;
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
        return value;
    }
    std::size_t colon = std::string_view::npos;
    if (text.starts_with("hex:")) {
        value.type = TypeBinary;
        colon = 3;
    } else if (text.starts_with("hex(")) {
        const std::size_t close = text.find("):");
        const auto type = close == std::string_view::npos ? std::nullopt
                                                           : ParseHexNumber(text.substr(4, close - 4), 8);
        if (!type)
            return std::nullopt;
        value.type = *type;
        colon = close + 1;
    } else {
        return std::nullopt; // deletions ("-") included: an export never holds them
    }
    auto bytes = ParseHexBytes(text.substr(colon + 1));
    if (!bytes)
        return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

bool ParseValueLine(std::string_view line, StoredKey& key)
{
    std::string name;
    if (line.starts_with("@")) {
        line.remove_prefix(1);
    } else {
        auto quoted = ParseQuoted(line);
        if (!quoted)
            return false;
        name = std::move(*quoted);
    }
    line = Trim(line);
    if (!line.starts_with("="))
        return false;
    const auto value = ParseData(Trim(line.substr(1)));
    if (!value)
        return false;
    key.Set(name, *value);
    return true;
}

// The key named by a section line "[HKEY_CURRENT_USER\...]" of this hive.
std::optional<std::vector<std::string>> ParseSection(std::string_view line, std::string_view hiveName)
{
    if (!line.starts_with("[") || !line.ends_with("]"))
        return std::nullopt;
    line = line.substr(1, line.size() - 2);
    const std::size_t slash = line.find('\\');
    if (!SameName(line.substr(0, slash), hiveName))
        return std::nullopt; // another hive, or "[-...]", a deletion that has no place in an export
    if (slash == std::string_view::npos)
        return std::vector<std::string>{};
    const std::string_view path = line.substr(slash + 1);
    if (path.empty())
        return std::nullopt;
    return SplitKeyPath(path);
}

// Nothing when the text is not an export of this hive; then nothing of it can be trusted.
std::optional<HiveDocument> ParseHive(std::string_view bytes, std::string_view hiveName)
{
    const std::string text = DecodeFileText(bytes);
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty() || Trim(lines.front()) != Header)
        return std::nullopt;

    HiveDocument document;
    StoredKey* current = nullptr;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = Trim(lines[i]);
        if (line.empty() || line.starts_with(";"))
            continue;
        if (line.starts_with("[")) {
            const auto names = ParseSection(line, hiveName);
            if (!names)
                return std::nullopt;
            current = &document.Ensure(*names);
            continue;
        }
        if (!current)
            return std::nullopt;
        // Long hex data continues on the next line after a trailing backslash.
        std::string joined(line);
        while (!joined.empty() && joined.back() == '\\' && i + 1 < lines.size()) {
            joined.pop_back();
            joined += Trim(lines[++i]);
        }
        if (!ParseValueLine(joined, *current))
            return std::nullopt;
    }
    return document;
}

// ------------------------------------------------------------------------------------------------
// Writing the export format

std::string Quote(std::string_view text)
{
    std::string quoted = "\"";
    for (const char ch : text) {
        if (ch == '\\' || ch == '"')
            quoted += '\\';
        quoted += ch;
    }
    quoted += '"';
    return quoted;
}

// The text of a REG_SZ that a quoted string gives back byte for byte: exactly one NUL, at the
// end, and nothing a line-based file cannot hold.
std::optional<std::string> PlainText(const Value& value)
{
    const auto& data = value.data;
    if (value.type != TypeString || data.size() < 2 || data.size() % 2 != 0 ||
        data[data.size() - 2] != 0 || data.back() != 0)
        return std::nullopt;
    std::string text = Utf16ToUtf8(data.data(), data.size() - 2);
    if (HasLineBreak(text))
        return std::nullopt;
    const std::vector<std::uint8_t> again = Utf8ToUtf16Le(text);
    if (again.size() + 2 != data.size() || !std::equal(again.begin(), again.end(), data.begin()))
        return std::nullopt; // unpaired surrogates do not survive UTF-8
    return text;
}

std::string HexByte(std::uint8_t byte)
{
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    return digits;
}

// The value line, with long data wrapped the way regedit wraps it.
std::string FormatValue(const NamedValue& entry)
{
    std::string line = entry.name.empty() ? "@=" : Quote(entry.name) + "=";
    const Value& value = entry.value;
    if (auto text = PlainText(value))
        return line + Quote(*text);
    if (value.type == TypeDword && value.data.size() == 4) {
        char digits[9];
        const std::uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                     (static_cast<std::uint32_t>(value.data[3]) << 24);
        std::snprintf(digits, sizeof digits, "%08x", number);
        return line + "dword:" + digits;
    }
    if (value.type == TypeBinary) {
        line += "hex:";
    } else {
        char type[16];
        std::snprintf(type, sizeof type, "hex(%x):", value.type);
        line += type;
    }
    std::string result;
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        line += HexByte(value.data[i]);
        if (i + 1 < value.data.size()) {
            line += ',';
            if (line.size() > 76) {
                result += line + "\\" + std::string(LineEnd);
                line = "  ";
            }
        }
    }
    return result + line;
}

std::string FormatHive(const HiveDocument& document, std::string_view hiveName)
{
    std::string text = std::string(Header) + std::string(LineEnd) + std::string(LineEnd);
    for (const auto& [folded, key] : document.Keys()) {
        if (folded.empty() && key.values.empty())
            continue; // the hive itself needs no section of its own
        text += '[';
        text += hiveName;
        if (!key.path.empty()) {
            text += '\\';
            text += key.path;
        }
        text += ']';
        text += LineEnd;
        for (const NamedValue& entry : key.values)
            text += FormatValue(entry) + std::string(LineEnd);
        text += LineEnd;
    }
    return text;
}

// ------------------------------------------------------------------------------------------------
// File access

enum class HiveState { Parsed, Missing, Unreadable, Corrupt };

struct LoadedHive {
    HiveState state;
    HiveDocument document; // empty unless Parsed
};

// Readers take no lock: the file is only ever replaced whole. An empty file holds nothing that
// could be lost, so it counts as missing rather than as unparseable.
LoadedHive Load(const HiveLocation& location)
{
    std::error_code error;
    if (fs::status(location.file, error).type() == fs::file_type::not_found)
        return {HiveState::Missing, {}};
    std::string bytes;
    try {
        bytes = ReadWholeFile(location.file);
    } catch (const IoError&) {
        return {HiveState::Unreadable, {}};
    }
    if (bytes.empty())
        return {HiveState::Missing, {}};
    auto document = ParseHive(bytes, location.name);
    if (!document)
        return {HiveState::Corrupt, {}};
    return {HiveState::Parsed, std::move(*document)};
}

// The atomic write keeps the mode of the file it replaces, so creating the file first with the
// hive's mode means its content is never readable by anyone else, not even for a moment.
bool CreateEmptyFile(const HiveLocation& location)
{
    const int fd = open(location.file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, location.fileMode);
    if (fd < 0)
        return false;
    const bool modeSet = fchmod(fd, location.fileMode) == 0; // exact, whatever the umask
    return close(fd) == 0 && modeSet;
}

// Read-modify-write under the hive's lock. change() returns whether there is anything to write.
// A hive whose file cannot be parsed is left alone: overwriting it would lose whatever it holds.
template <typename Change>
bool ModifyHive(Hive hive, Change change)
{
    const HiveLocation location = Locate(hive);
    if (!EnsureFolder(location) || !MayWrite(location))
        return false;
    const HiveLock lock(location);
    if (!lock.Held())
        return false;
    LoadedHive loaded = Load(location);
    if (loaded.state != HiveState::Parsed && loaded.state != HiveState::Missing)
        return false;
    if (!change(loaded.document))
        return true;
    if (loaded.state == HiveState::Missing && !CreateEmptyFile(location))
        return false;
    try {
        WriteFileAtomically(location.file, FormatHive(loaded.document, location.name));
    } catch (const IoError&) {
        return false;
    }
    return true;
}

class PortableKey : public Key {
public:
    PortableKey(Hive hive, std::vector<std::string> names) : hive_(hive), names_(std::move(names)) {}

    bool QueryValue(const std::string& name, Value& out) const override
    {
        const LoadedHive loaded = Load(Locate(hive_));
        const StoredKey* key = loaded.document.Find(names_);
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
    const LoadedHive loaded = Load(Locate(hive));
    return loaded.state != HiveState::Unreadable && loaded.document.Find(*names) != nullptr;
}

std::unique_ptr<Key> OpenKey(Hive hive, const std::string& path)
{
    if (!KeyExists(hive, path) || !MayWrite(Locate(hive)))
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
