#include "platform/RegistryDocument.h"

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

} // namespace

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && Fold(a) == Fold(b);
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
    for (const NamedValue& entry : values) {
        if (SameName(entry.name, name))
            return &entry;
    }
    return nullptr;
}

void StoredKey::Set(const std::string& name, const Value& value)
{
    for (NamedValue& entry : values) {
        if (SameName(entry.name, name)) {
            entry.value = value;
            return;
        }
    }
    values.push_back({name, value});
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
        if (key->path.empty())
            key->path = parentPath.empty() ? name : parentPath + "\\" + name;
    }
    return *key;
}

} // namespace orvane::platform::registry
