#include "platform/Registry.h"

#include "WideText_win.h"

namespace orvane::platform::registry {

namespace {

HKEY RootOf(Hive hive)
{
    return hive == Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// The machine-wide keys belong to the 32-bit edition of the program and its installer, which 64-bit
// Windows keeps in a view of their own; a 64-bit build asks for that view to find the same keys.
// HKEY_CURRENT_USER\Software is one for both views and is opened as it is.
REGSAM Access(Hive hive, REGSAM rights)
{
    return hive == Hive::LocalMachine ? rights | KEY_WOW64_32KEY : rights;
}

std::wstring SubKeyPath(const std::string& path)
{
    return win::ToWide(!path.empty() && path.front() == '\\' ? std::string_view(path).substr(1)
                                                             : std::string_view(path));
}

class WinKey : public Key {
public:
    explicit WinKey(HKEY key) : key_(key) {}
    ~WinKey() override { RegCloseKey(key_); }
    WinKey(const WinKey&) = delete;
    WinKey& operator=(const WinKey&) = delete;

    bool QueryValue(const std::string& name, Value& out) const override
    {
        const std::wstring valueName = win::ToWide(name);
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (RegQueryValueExW(key_, valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return false;
        std::vector<std::uint8_t> data(size);
        // Another writer may have made the value longer between the two calls.
        LSTATUS status;
        while ((status = RegQueryValueExW(key_, valueName.c_str(), nullptr, &type, data.data(),
                                          &size)) == ERROR_MORE_DATA)
            data.resize(size);
        if (status != ERROR_SUCCESS)
            return false;
        data.resize(size);
        out.type = type;
        out.data = std::move(data);
        return true;
    }

    bool SetValue(const std::string& name, const Value& value) override
    {
        return RegSetValueExW(key_, win::ToWide(name).c_str(), 0, value.type, value.data.data(),
                              static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
    }

private:
    HKEY key_;
};

} // namespace

bool KeyExists(Hive hive, const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExW(RootOf(hive), SubKeyPath(path).c_str(), 0,
                      Access(hive, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS),
                      &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::unique_ptr<Key> OpenKey(Hive hive, const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExW(RootOf(hive), SubKeyPath(path).c_str(), 0, Access(hive, KEY_ALL_ACCESS),
                      &key) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<WinKey>(key);
}

std::unique_ptr<Key> CreateKey(Hive hive, const std::string& path)
{
    HKEY key;
    if (RegCreateKeyExW(RootOf(hive), SubKeyPath(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        Access(hive, KEY_ALL_ACCESS), nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<WinKey>(key);
}

} // namespace orvane::platform::registry
