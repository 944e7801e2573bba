#include "platform/RegistryDocument.h"

#include <algorithm>

namespace orvane::platform::registry {

namespace {

std::string Fold(std::string_view text)
{
    std::string folded(text);
    for (char& ch : folded) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return folded;
}

std::vector<std::string> FoldAll(const std::vector<std::string>& names)
{
    std::vector<std::string> folded;
    for (const std::string& name : names)
        folded.push_back(Fold(name));
    return folded;
}

// The room of a key beside its names: its map entry, its record and a path's string.
constexpr std::size_t KeyOverhead = 192;

// What a key of depth names and a path of pathBytes takes: the names folded, the path, and the
// rest.
std::size_t KeyBytesAt(std::size_t depth, std::size_t pathBytes)
{
    return 2 * pathBytes + depth * sizeof(std::string) + KeyOverhead;
}

} // namespace

bool SameName(std::string_view a, std::string_view b)
{
    const auto folded = [](char ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return folded(x) == folded(y);
           });
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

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

const NamedValue* StoredKey::Find(std::string_view name) const
{
    const auto found = positions_.find(Fold(name));
    return found == positions_.end() ? nullptr : &values[found->second];
}

void StoredKey::Set(const std::string& name, const Value& value)
{
    const auto [position, added] = positions_.try_emplace(Fold(name), values.size());
    if (added)
        values.push_back({name, value});
    else
        values[position->second].value = value;
}

HiveDocument::HiveDocument()
{
    keys_[{}] = StoredKey{};
}

const StoredKey* HiveDocument::Find(const std::vector<std::string>& names) const
{
    const auto found = keys_.find(FoldAll(names));
    return found == keys_.end() ? nullptr : &found->second;
}

StoredKey& HiveDocument::Ensure(const std::vector<std::string>& names)
{
    std::vector<std::string> folded;
    StoredKey* key = &keys_[{}];
    for (const std::string& name : names) {
        const std::string parentPath = key->path;
        folded.push_back(Fold(name));
        key = &keys_[folded];
        if (key->path.empty()) {
            key->path = parentPath.empty() ? name : parentPath + "\\" + name;
            keyBytes_ += KeyBytesAt(folded.size(), key->path.size());
        }
    }
    return *key;
}

std::size_t HiveDocument::MostKeyBytesAdded(const std::vector<std::string>& names)
{
    std::size_t bytes = 0;
    std::size_t pathBytes = 0;
    for (std::size_t depth = 1; depth <= names.size(); ++depth) {
        pathBytes += names[depth - 1].size() + (depth > 1 ? 1 : 0);
        bytes += KeyBytesAt(depth, pathBytes);
    }
    return bytes;
}

} // namespace orvane::platform::registry
