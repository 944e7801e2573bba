#pragma once

#include "platform/Registry.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One hive of the portable registry held in memory: its keys, each with its values. Key and value
// names are UTF-8 and compare without regard to the case of ASCII letters, as the portable store
// promises; they keep the case they were created with.
namespace orvane::platform::registry {

bool SameName(std::string_view a, std::string_view b);

// Characters a line-based file cannot hold inside a name.
bool HasLineBreak(std::string_view text);

// The key path split into its names; nothing when a name is empty or holds a line break. An empty
// path (or a lone backslash) is the hive's own root key.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path);

struct NamedValue {
    std::string name; // "" is the key's default value
    Value value;
};

struct StoredKey {
    std::string path;               // as created, without the hive name; "" for the root
    std::vector<NamedValue> values; // in the order first set; changed only through Set

    const NamedValue* Find(std::string_view name) const;
    // Replaces the value of that name (which keeps its case) or adds it at the end.
    void Set(const std::string& name, const Value& value);

private:
    // Where each folded name stands in values, so that a key of many values is not searched
    // through for each one set.
    std::unordered_map<std::string, std::size_t> positions_;
};

class HiveDocument {
public:
    HiveDocument();

    const StoredKey* Find(const std::vector<std::string>& names) const;

    // The key, created with any missing parents; existing keys keep their case.
    StoredKey& Ensure(const std::vector<std::string>& names);

    // What the keys created so far take, about; and the most that Ensure(names) could add to it.
    // Each key holds its whole path, so a deep key of long names costs far more than its line.
    std::size_t KeyBytes() const { return keyBytes_; }
    static std::size_t MostKeyBytesAdded(const std::vector<std::string>& names);

    // Keys sorted by their folded names come out parents first, each followed by its subkeys,
    // as regedit lists them.
    const std::map<std::vector<std::string>, StoredKey>& Keys() const { return keys_; }

private:
    std::map<std::vector<std::string>, StoredKey> keys_;
    std::size_t keyBytes_ = 0;
};

} // namespace orvane::platform::registry
