#include "platform/Process.h"
#include "platform/Registry.h"
#include "support/RegistryValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orvane::platform::registry {
namespace {

using test::DwordData;

const std::string TestKey = "Software\\OrvaneTest";

// Windows' own registry tool, to set up and check the registry independently of the code under
// test.
int Reg(const std::vector<std::string>& arguments)
{
    const char* systemRoot = std::getenv("SystemRoot");
    return RunAndWait(std::string(systemRoot ? systemRoot : "C:\\Windows") + "\\system32\\reg.exe",
                      arguments, ShowHidden, 30000);
}

std::string HiveName(Hive hive)
{
    return hive == Hive::LocalMachine ? "HKLM\\" : "HKCU\\";
}

// HKEY_LOCAL_MACHINE has a 32-bit and a 64-bit view: the test key is removed from both.
void DeleteTestKey(Hive hive)
{
    if (hive == Hive::LocalMachine) {
        Reg({"delete", HiveName(hive) + TestKey, "/f", "/reg:32"});
        Reg({"delete", HiveName(hive) + TestKey, "/f", "/reg:64"});
    } else {
        Reg({"delete", HiveName(hive) + TestKey, "/f"});
    }
}

Value Text(std::u16string_view text, std::uint32_t type = TypeString)
{
    Value value{type, {}};
    for (const char16_t unit : std::u16string(text) + u'\0') {
        value.data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        value.data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return value;
}

class WindowsRegistry : public ::testing::Test {
protected:
    void SetUp() override { DeleteTestKey(Hive::CurrentUser); }
    void TearDown() override { DeleteTestKey(Hive::CurrentUser); }
};

TEST_F(WindowsRegistry, MissingKeysAndValuesFailAndTheProbeCreatesNothing)
{
    EXPECT_FALSE(KeyExists(Hive::CurrentUser, TestKey));
    EXPECT_EQ(OpenKey(Hive::CurrentUser, TestKey), nullptr);
    EXPECT_FALSE(KeyExists(Hive::CurrentUser, TestKey));
    EXPECT_NE(Reg({"query", "HKCU\\" + TestKey}), 0);

    ASSERT_NE(CreateKey(Hive::CurrentUser, TestKey + "\\Corvath\\Deeper"), nullptr);
    EXPECT_TRUE(KeyExists(Hive::CurrentUser, TestKey + "\\Corvath"));
    auto key = OpenKey(Hive::CurrentUser, TestKey);
    ASSERT_NE(key, nullptr);
    Value value;
    EXPECT_FALSE(key->QueryValue("Missing", value));
}

TEST_F(WindowsRegistry, ValuesRoundTripThroughANewHandleWithTypeAndBytesIntact)
{
    const std::vector<std::pair<std::string, Value>> cases = {
        {"Text", Text(u"C:\\Satelliten\\Zürich ✓")},
        {"EmptyText", Text(u"")},
        {"NulInside", Text(std::u16string_view(u"before\0after", 12))},
        {"Expand", Text(u"%APPDATA%\\Orvane", TypeExpandString)},
        {"Flag", DwordData(2)},
        {"NoData", Value{TypeString, {}}},
        {"Large", Value{TypeBinary, std::vector<std::uint8_t>(100000, 0xA5)}},
    };
    {
        auto key = CreateKey(Hive::CurrentUser, TestKey);
        ASSERT_NE(key, nullptr);
        for (const auto& [name, value] : cases)
            EXPECT_TRUE(key->SetValue(name, value)) << name;
    }
    auto key = OpenKey(Hive::CurrentUser, TestKey);
    ASSERT_NE(key, nullptr);
    for (const auto& [name, expected] : cases) {
        Value read;
        ASSERT_TRUE(key->QueryValue(name, read)) << name;
        EXPECT_EQ(read.type, expected.type) << name;
        EXPECT_EQ(read.data, expected.data) << name;
    }
}

TEST_F(WindowsRegistry, WritingReplacesAValueOfAnotherType)
{
    auto key = CreateKey(Hive::CurrentUser, TestKey);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->SetValue("UseEumetsat", Text(u"1")));
    ASSERT_TRUE(key->SetValue("UseEumetsat", DwordData(1)));
    Value read;
    ASSERT_TRUE(key->QueryValue("UseEumetsat", read));
    EXPECT_EQ(read.type, TypeDword);
    EXPECT_EQ(read.data, DwordData(1).data);
}

TEST_F(WindowsRegistry, PathsIgnoreALeadingBackslashAndLetterCase)
{
    ASSERT_NE(CreateKey(Hive::CurrentUser, "\\" + TestKey), nullptr);
    ASSERT_TRUE(CreateKey(Hive::CurrentUser, TestKey)->SetValue("MyFavourites", Text(u"25544")));
    auto key = OpenKey(Hive::CurrentUser, "\\SOFTWARE\\orvanetest");
    ASSERT_NE(key, nullptr);
    Value read;
    ASSERT_TRUE(key->QueryValue("myfavourites", read));
    EXPECT_EQ(read.data, Text(u"25544").data);
}

// The layer and Windows' own tool must agree on where values live and what they hold.
TEST_F(WindowsRegistry, AgreesWithTheRegistryTool)
{
    ASSERT_EQ(Reg({"add", "HKCU\\" + TestKey + "\\Lunderby", "/v", "HistoricDataPath", "/t",
                   "REG_EXPAND_SZ", "/d", "%TEMP%\\Historic", "/f"}),
              0);
    auto lunderby = OpenKey(Hive::CurrentUser, TestKey + "\\Lunderby");
    ASSERT_NE(lunderby, nullptr);
    Value read;
    ASSERT_TRUE(lunderby->QueryValue("HistoricDataPath", read));
    EXPECT_EQ(read.type, TypeExpandString);
    EXPECT_EQ(read.data, Text(u"%TEMP%\\Historic", TypeExpandString).data);

    ASSERT_TRUE(lunderby->SetValue("MyFavourites", Text(u"25544,43689")));
    EXPECT_EQ(Reg({"query", "HKCU\\" + TestKey + "\\Lunderby", "/v", "MyFavourites"}), 0);
    EXPECT_NE(Reg({"query", "HKCU\\" + TestKey + "\\Lunderby", "/v", "Missing"}), 0);
}

TEST_F(WindowsRegistry, LocalMachineIsASeparateHive)
{
    DeleteTestKey(Hive::LocalMachine);
    auto key = CreateKey(Hive::LocalMachine, TestKey);
    if (!key)
        GTEST_SKIP() << "this account may not write to HKEY_LOCAL_MACHINE";
    ASSERT_TRUE(key->SetValue("Orvane", Text(u"C:\\Tools\\Orvane.exe")));
    key.reset();

    EXPECT_TRUE(KeyExists(Hive::LocalMachine, TestKey));
    EXPECT_FALSE(KeyExists(Hive::CurrentUser, TestKey));
    Value read;
    ASSERT_TRUE(OpenKey(Hive::LocalMachine, TestKey)->QueryValue("Orvane", read));
    EXPECT_EQ(read.data, Text(u"C:\\Tools\\Orvane.exe").data);
    DeleteTestKey(Hive::LocalMachine);
}

// A 64-bit build must see the machine-wide keys of the 32-bit program and its installer.
TEST_F(WindowsRegistry, LocalMachineIsThe32BitView)
{
    DeleteTestKey(Hive::LocalMachine);
    const std::string machineKey = HiveName(Hive::LocalMachine) + TestKey;
    if (Reg({"add", machineKey, "/v", "Only32", "/d", "32-bit view", "/f", "/reg:32"}) != 0)
        GTEST_SKIP() << "this account may not write to HKEY_LOCAL_MACHINE";
    ASSERT_EQ(Reg({"add", machineKey, "/v", "Only64", "/d", "64-bit view", "/f", "/reg:64"}), 0);
    ASSERT_EQ(Reg({"add", machineKey + "\\Native", "/f", "/reg:64"}), 0);

    auto key = OpenKey(Hive::LocalMachine, TestKey);
    ASSERT_NE(key, nullptr);
    Value read;
    ASSERT_TRUE(key->QueryValue("Only32", read));
    EXPECT_EQ(read.data, Text(u"32-bit view").data);
    EXPECT_FALSE(key->QueryValue("Only64", read));
    EXPECT_FALSE(KeyExists(Hive::LocalMachine, TestKey + "\\Native"));

    ASSERT_TRUE(
        CreateKey(Hive::LocalMachine, TestKey + "\\Written")->SetValue("Orvane", Text(u"x")));
    EXPECT_EQ(Reg({"query", machineKey + "\\Written", "/v", "Orvane", "/reg:32"}), 0);
    EXPECT_NE(Reg({"query", machineKey + "\\Written", "/reg:64"}), 0);
    DeleteTestKey(Hive::LocalMachine);
}

} // namespace
} // namespace orvane::platform::registry
