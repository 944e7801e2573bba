#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The registry operations the settings rely on. On Windows they are the real registry; elsewhere
// a portable store keeps one regedit-style export file per hive.
namespace orvane::platform::registry {

enum class Hive { CurrentUser, LocalMachine };

// Key paths are relative to the hive; a leading backslash is allowed and ignored. Key paths and
// value names compare without regard to letter case. The portable store keeps its files in the
// folder named by the environment variable ORVANE_REGISTRY_DIR when that is set.

// Value types, numbered as Windows numbers them.
enum ValueType : std::uint32_t {
    TypeNone = 0,
    TypeString = 1,       // REG_SZ: UTF-16LE text with a terminating NUL
    TypeExpandString = 2, // REG_EXPAND_SZ
    TypeBinary = 3,
    TypeDword = 4, // little-endian 32 bits
};

struct Value {
    std::uint32_t type = TypeNone;
    std::vector<std::uint8_t> data; // raw bytes as the registry holds them
};

// An open key; closing it (destruction) makes no explicit flush.
class Key {
public:
    virtual ~Key() = default;
    // Nothing when the value is missing or cannot be read.
    virtual bool QueryValue(const std::string& name, Value& out) const = 0;
    // Writes the value, replacing it whatever its former type. False when refused.
    virtual bool SetValue(const std::string& name, const Value& value) = 0;
};

// True when the key exists and can be opened for reading. Creates nothing.
bool KeyExists(Hive hive, const std::string& path);

// Opens an existing key for full access, without creating it; null when missing or not permitted.
std::unique_ptr<Key> OpenKey(Hive hive, const std::string& path);

// Opens a key for full access, creating it and any missing parent keys; null on failure.
std::unique_ptr<Key> CreateKey(Hive hive, const std::string& path);

} // namespace orvane::platform::registry
