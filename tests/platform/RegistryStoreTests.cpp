#include "platform/Registry.h"
#include "platform/RegistryProblems.h"
#include "support/ForkedChild.h"
#include "support/PeakMemory.h"
#include "support/RegistryTestFolder.h"
#include "support/RegistryValues.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
namespace registry = platform::registry;
using registry::Hive;
using namespace std::string_literals;

const std::string Header = "Windows Registry Editor Version 5.00\r\n\r\n";

std::vector<std::string> FileLines(const std::string& path)
{
    return CrLfLines(Utf16FileText(ReadBytes(path)));
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Sets an environment variable for the life of the object, then puts the old state back.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        Apply(value);
    }
    ~EnvironmentOverride() { Apply(old_); }

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }

    const char* name_;
    std::optional<std::string> old_;
};

class RegistryStoreTest : public ::testing::Test {
protected:
    RegistryTestFolder folder;
    const std::string keyPath = "\\Software\\Brenmoor\\Orvane";
};

TEST_F(RegistryStoreTest, ReadsARegeditExportInUtf16WithContinuationLinesAndKeepsItOnTheNextSave)
{
    const std::string exported =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Brenmoor\\Corvath]\r\n"
        "@=\"Tracker\"\r\n"
        "\"TwoLineDataPath\"=\"C:\\\\Users\\\\Ann\\\\TLE \\\"daily\\\"\"\r\n"
        "\"Expanded\"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,\\\r\n"
        "  4c,00,45,00,25,00,5c,00,54,00,4c,00,45,00,00,00\r\n"
        "\"Flags\"=dword:0000002a\r\n"
        "\"Blob\"=hex:de,ad,be,ef\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Brenmoor\\Lunderby\\Empty]\r\n"
        "\r\n";
    WriteBytes(folder.HiveFile(Hive::CurrentUser), Utf16File(exported));

    const std::string corvath = "Software\\Brenmoor\\Corvath";
    auto expectExportedValues = [&] {
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "")),
                  Describe(TextData("Tracker")));
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "TwoLineDataPath")),
                  Describe(TextData(R"(C:\Users\Ann\TLE "daily")")));
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "Expanded")),
                  Describe(WideData(registry::TypeExpandString, "%USERPROFILE%\\TLE")));
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "Flags")),
                  Describe(DwordData(42)));
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "Blob")),
                  Describe(RawData(3, "\xde\xad\xbe\xef")));
        EXPECT_TRUE(registry::KeyExists(Hive::CurrentUser, "Software\\Brenmoor\\Lunderby\\Empty"));
        EXPECT_TRUE(registry::KeyExists(Hive::CurrentUser, "Software\\Brenmoor\\Lunderby"))
            << "a key's parents exist even when the export lists no section for them";
    };
    expectExportedValues();

    ASSERT_TRUE(StoreValue(Hive::CurrentUser, corvath, "Added", DwordData(1)));
    EXPECT_EQ(ReadBytes(folder.HiveFile(Hive::CurrentUser)).rfind(Utf16File(Header), 0), 0u)
        << "saved as regedit saves, in UTF-16 with a byte-order mark";
    expectExportedValues();
    EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, corvath, "Added")), Describe(DwordData(1)));
}

TEST_F(RegistryStoreTest, NamesCompareWithoutRegardToCaseAndKeepTheCaseTheyWereCreatedWith)
{
    ASSERT_TRUE(StoreValue(Hive::CurrentUser, keyPath, "UseEumetsat", DwordData(1)));
    ASSERT_TRUE(StoreValue(Hive::CurrentUser, "SOFTWARE\\brenmoor\\ORVANE\\Sub", "USEEUMETSAT",
                           DwordData(7)));
    ASSERT_TRUE(
        StoreValue(Hive::CurrentUser, "software\\BRENMOOR\\orvane", "USEEUMETSAT", DwordData(0)));

    EXPECT_TRUE(registry::KeyExists(Hive::CurrentUser, "\\software\\brenmoor\\orvane\\SUB"));
    EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, keyPath, "useeumetsat")),
              Describe(DwordData(0)));
    const std::vector<std::string> lines = FileLines(folder.HiveFile(Hive::CurrentUser));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), R"("UseEumetsat"=dword:00000000)"), 1);
    EXPECT_TRUE(Contains(lines, "[HKEY_CURRENT_USER\\Software\\Brenmoor\\Orvane\\Sub]"));
    EXPECT_TRUE(Contains(lines, R"("USEEUMETSAT"=dword:00000007)"));
    EXPECT_FALSE(Contains(lines, "[HKEY_CURRENT_USER\\SOFTWARE]"));
}

TEST_F(RegistryStoreTest, AFileThatIsNoExportIsNeitherTrustedNorOverwrittenAndIsReportedOnce)
{
    const std::string software = "[HKEY_CURRENT_USER\\Software]\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Header + software + "\"a\"=\"C:\\Temp\"\r\n",
         "line 4: unknown escape \\T in a text (a backslash is written \\\\)"},
        {Header + software + "[HKEY_LOCAL_MACHINE\\Software]\r\n",
         "line 4: a key outside HKEY_CURRENT_USER"},
    };
    const std::string file = folder.HiveFile(Hive::CurrentUser);
    for (const auto& [content, reason] : cases) {
        SCOPED_TRACE(reason);
        registry::TakeProblems();
        WriteBytes(file, content);
        EXPECT_FALSE(registry::KeyExists(Hive::CurrentUser, "Software"));
        EXPECT_EQ(registry::OpenKey(Hive::CurrentUser, "Software"), nullptr);
        EXPECT_EQ(registry::CreateKey(Hive::CurrentUser, "Software\\New"), nullptr);
        EXPECT_EQ(ReadBytes(file), content);

        const std::vector<std::string> problems = registry::TakeProblems();
        ASSERT_EQ(problems.size(), 1u) << "told once, however often the file is read";
        EXPECT_EQ(problems.front(), "Settings file \"" + file +
                                        "\" is not a regedit export: " + reason +
                                        ". Defaults are used and nothing will be saved to it.");
    }
}

// Settings take a few kilobytes: a file of up to 4 MB is read, a larger one is refused unread (a
// sparse file of 2 GB would take 2 GB to read), reported once and never written over.
TEST_F(RegistryStoreTest, AFileOverFourMegabytesIsRefusedUnreadAndNeverOverwritten)
{
    constexpr std::uintmax_t Largest = 4 * 1024 * 1024;
    const std::string file = folder.HiveFile(Hive::CurrentUser);
    std::string largest = Header + "[HKEY_CURRENT_USER\\Software]\r\n\"a\"=dword:00000001\r\n";
    largest.resize(Largest, '\n');
    WriteBytes(file, largest);
    EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, "Software", "a")), Describe(DwordData(1)));

    for (const std::uintmax_t size : {Largest + 1, std::uintmax_t{2} << 30}) {
        SCOPED_TRACE(size);
        registry::TakeProblems();
        WriteBytes(file, largest);
        fs::resize_file(file, size);
        const std::int64_t rise = PeakMemoryOfWork([] {
            registry::KeyExists(Hive::CurrentUser, "Software");
            registry::KeyExists(Hive::CurrentUser, "Software");
        });
        EXPECT_GE(rise, 0);
        EXPECT_LT(rise, 64 << 20);
        EXPECT_FALSE(registry::KeyExists(Hive::CurrentUser, "Software"));
        EXPECT_EQ(registry::CreateKey(Hive::CurrentUser, "Software\\New"), nullptr);
        EXPECT_FALSE(StoreValue(Hive::CurrentUser, "Software", "a", DwordData(2)));
        EXPECT_EQ(fs::file_size(file), size);
        EXPECT_EQ(registry::TakeProblems(),
                  std::vector<std::string>{"Settings file \"" + file + "\" is too large (" +
                                           std::to_string(size) + " bytes, at most 4194304). " +
                                           "Defaults are used and nothing will be saved to it."});
    }
}

// A file is parsed once while its bytes stay the same; a change is seen at the next read, even
// one of the same size made at once, and one by another program that keeps the file's time.
TEST_F(RegistryStoreTest, EveryChangeOfTheFileIsSeenAtTheNextRead)
{
    const std::string file = folder.HiveFile(Hive::CurrentUser);
    const auto withValue = [](char digit) {
        return Header + "[HKEY_CURRENT_USER\\Software]\r\n\"a\"=dword:0000000" + digit + "\r\n";
    };
    WriteBytes(file, withValue('1'));
    const auto written = fs::last_write_time(file);
    for (const char digit : {'1', '2', '3', '1'}) {
        WriteBytes(file, withValue(digit));
        fs::last_write_time(file, written);
        EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, "Software", "a")),
                  Describe(DwordData(static_cast<std::uint32_t>(digit - '0'))));
    }
}

TEST_F(RegistryStoreTest, ProcessesSavingAtTheSameTimeLoseNothing)
{
    constexpr int Children = 4;
    constexpr int ValuesEach = 40;
    auto name = [](int child, int index) {
        return "Child" + std::to_string(child) + "Value" + std::to_string(index);
    };

    std::vector<int> children;
    for (int child = 0; child < Children; ++child) {
        children.push_back(StartChild([&, child] {
            for (int index = 0; index < ValuesEach; ++index) {
                if (!StoreValue(Hive::CurrentUser, keyPath, name(child, index), DwordData(index)))
                    return 1;
            }
            return 0;
        }));
    }
    for (const int child : children)
        EXPECT_EQ(WaitForChild(child), 0);

    for (int child = 0; child < Children; ++child) {
        for (int index = 0; index < ValuesEach; ++index) {
            EXPECT_EQ(Describe(StoredValue(Hive::CurrentUser, keyPath, name(child, index))),
                      Describe(DwordData(index)))
                << name(child, index);
        }
    }
}

TEST_F(RegistryStoreTest, ReadingCreatesNothingAndTheFirstSaveCreatesTheHiveWithItsPermissions)
{
    struct Case {
        Hive hive;
        fs::perms folderPerms;
        fs::perms filePerms;
    };
    using enum fs::perms;
    const Case cases[] = {
        {Hive::CurrentUser, owner_all, owner_read | owner_write},
        {Hive::LocalMachine, owner_all | group_read | group_exec | others_read | others_exec,
         owner_read | owner_write | group_read | others_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hive == Hive::CurrentUser ? "current user" : "local machine");
        const fs::path parent =
            fs::path(folder.Path()) / (c.hive == Hive::CurrentUser ? "user" : "machine");
        const fs::path hiveFolder = parent / "registry";
        const EnvironmentOverride registryDir("ORVANE_REGISTRY_DIR", hiveFolder.string());

        EXPECT_FALSE(registry::KeyExists(c.hive, keyPath));
        EXPECT_EQ(registry::OpenKey(c.hive, keyPath), nullptr);
        EXPECT_FALSE(fs::exists(parent)) << "reading created a folder";

        ASSERT_TRUE(StoreValue(c.hive, keyPath, "UseEumetsat", DwordData(1)));
        EXPECT_EQ(fs::status(parent).permissions(), c.folderPerms);
        EXPECT_EQ(fs::status(hiveFolder).permissions(), c.folderPerms);
        const fs::path file = hiveFolder / (c.hive == Hive::CurrentUser ? "HKEY_CURRENT_USER.reg"
                                                                        : "HKEY_LOCAL_MACHINE.reg");
        EXPECT_EQ(fs::status(file).permissions(), c.filePerms);
        EXPECT_TRUE(fs::exists(file.string() + ".lock"));
    }
}

TEST_F(RegistryStoreTest, TheUsersFileIsPrivateAfterEverySaveAndTheMachineFileKeepsItsMode)
{
    using enum fs::perms;
    const struct {
        Hive hive;
        fs::perms before;
        fs::perms after;
    } cases[] = {
        {Hive::CurrentUser, owner_read | owner_write | group_read | others_read,
         owner_read | owner_write},
        {Hive::CurrentUser, owner_all | group_all | others_all, owner_read | owner_write},
        {Hive::LocalMachine, owner_read | owner_write | group_read,
         owner_read | owner_write | group_read},
    };
    for (const auto& c : cases) {
        const std::string file = folder.HiveFile(c.hive);
        ASSERT_TRUE(StoreValue(c.hive, keyPath, "UseEumetsat", DwordData(1)));
        fs::permissions(file, c.before);
        ASSERT_TRUE(StoreValue(c.hive, keyPath, "UseEumetsat", DwordData(0)));
        EXPECT_EQ(fs::status(file).permissions(), c.after) << file;
    }
}

// Hands the path to the user an unprivileged child runs as, so that the child meets the path's
// permissions as its owner would.
void GiveToUnprivilegedChild(const std::string& path)
{
    if (geteuid() != 0)
        return;
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << path;
}

TEST_F(RegistryStoreTest, AUsersFileThatCannotBeWrittenIsReadAndEverySaveFailsWithAReport)
{
    using enum fs::perms;
    const std::string file = folder.HiveFile(Hive::CurrentUser);
    const std::string notWritten =
        "Settings file \"" + file +
        "\" cannot be written (Permission denied). Settings changed in this session are not saved.";
    const std::string notRead =
        "Settings file \"" + file +
        "\" cannot be read (Permission denied). Defaults are used and nothing will be saved to it.";
    const struct {
        const char* what;
        fs::perms folderPerms;
        fs::perms filePerms;
        bool readable;
        std::string problem;
    } cases[] = {
        {"read-only folder", owner_read | owner_exec, owner_read | owner_write, true, notWritten},
        {"read-only file", owner_all, owner_read, true, notWritten},
        {"unreadable file", owner_all, none, false, notRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StoreValue(Hive::CurrentUser, keyPath, "UseEumetsat", DwordData(0)));
        const std::string before = ReadBytes(file);
        for (const std::string& path : {folder.Path(), file, file + ".lock"})
            GiveToUnprivilegedChild(path);
        fs::permissions(file, c.filePerms);
        fs::permissions(folder.Path(), c.folderPerms);

        const int result = RunInChild(
            [&] {
                registry::TakeProblems();
                if (Describe(StoredValue(Hive::CurrentUser, keyPath, "UseEumetsat")) !=
                    (c.readable ? Describe(DwordData(0)) : "missing"))
                    return 1;
                if (StoreValue(Hive::CurrentUser, keyPath, "UseEumetsat", DwordData(1)) ||
                    StoreValue(Hive::CurrentUser, keyPath + "\\New", "UseEumetsat", DwordData(1)))
                    return 2;
                return registry::TakeProblems() == std::vector<std::string>{c.problem} ? 0 : 3;
            },
            ChildRights::Unprivileged);
        fs::permissions(folder.Path(), owner_all);
        fs::permissions(file, owner_read | owner_write);

        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadBytes(file), before);
    }
}

TEST_F(RegistryStoreTest, WithoutRegistryFolderTheUserHiveLivesInTheUsersConfigurationFolder)
{
    const EnvironmentOverride noRegistryDir("ORVANE_REGISTRY_DIR", std::nullopt);
    {
        const EnvironmentOverride config("XDG_CONFIG_HOME", folder.Path() + "/config");
        ASSERT_TRUE(StoreValue(Hive::CurrentUser, keyPath, "UseEumetsat", DwordData(1)));
        EXPECT_TRUE(FileExists(folder.Path() + "/config/orvane/HKEY_CURRENT_USER.reg"));
    }
    {
        const EnvironmentOverride relativeConfig("XDG_CONFIG_HOME", "relative");
        const EnvironmentOverride home("HOME", folder.Path() + "/home");
        ASSERT_TRUE(StoreValue(Hive::CurrentUser, keyPath, "UseEumetsat", DwordData(1)));
        EXPECT_TRUE(FileExists(folder.Path() + "/home/.config/orvane/HKEY_CURRENT_USER.reg"));
        EXPECT_FALSE(FileExists("relative"));
    }
}

TEST_F(RegistryStoreTest, AUserWhoMayNotWriteTheHiveMayReadItButNotOpenItForFullAccess)
{
    const std::string machineKey = "Software\\Quillanor\\haldorin";
    ASSERT_TRUE(StoreValue(Hive::LocalMachine, machineKey, "UseEumetsat", DwordData(1)));
    const std::string file = folder.HiveFile(Hive::LocalMachine);
    const std::string before = ReadBytes(file);
    // Refuses writing for a user who is not root; the child gives up root rights for the rest.
    fs::permissions(folder.Path(), fs::perms::owner_write, fs::perm_options::remove);

    const int result = RunInChild(
        [&] {
            if (!registry::KeyExists(Hive::LocalMachine, machineKey))
                return 1;
            if (registry::OpenKey(Hive::LocalMachine, machineKey))
                return 2;
            if (registry::CreateKey(Hive::LocalMachine, machineKey))
                return 3;
            if (registry::CreateKey(Hive::LocalMachine, "Software\\Other"))
                return 4;
            return 0;
        },
        ChildRights::Unprivileged);
    fs::permissions(folder.Path(), fs::perms::owner_write, fs::perm_options::add);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(file), before);
}

} // namespace
} // namespace orvane::test
