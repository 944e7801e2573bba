#include "SettingsTest.h"

#include "settings/ServiceHosts.h"
#include "support/TempDir.h"

namespace orvane::test {
namespace {

using platform::registry::Hive;

using ServiceHostsTest = SettingsTest;

TEST_F(ServiceHostsTest, WithoutSettingsTheHostsAreThePublicServicesAndNothingIsCreated)
{
    const ServiceHosts hosts = ReadServiceHosts();
    EXPECT_EQ(hosts.elements, "celestrak.org");
    EXPECT_EQ(hosts.secondary, "service.eumetsat.int");
    EXPECT_EQ(hosts.proxy, "");
    EXPECT_EQ(hosts.elementsFormat, "csv");
    EXPECT_FALSE(FileExists(folder.HiveFile(Hive::CurrentUser)));
}

TEST_F(ServiceHostsTest, AHostIsTakenFromTheSettingsKeyOnlyWhenItIsNonEmptyText)
{
    ASSERT_TRUE(
        StoreValue(Hive::CurrentUser, settingsKey, "ElementsHost", TextData("127.0.0.1:8080")));
    ASSERT_TRUE(StoreValue(Hive::CurrentUser, settingsKey, "SecondaryHost", TextData("")));
    ASSERT_TRUE(
        StoreValue(Hive::CurrentUser, settingsKey, "Proxy", TextData("http://proxy.example:3128")));
    EXPECT_EQ(ReadServiceHosts().elements, "127.0.0.1:8080");
    EXPECT_EQ(ReadServiceHosts().proxy, "http://proxy.example:3128");
    EXPECT_EQ(ReadServiceHosts().secondary, "service.eumetsat.int");

    ASSERT_TRUE(StoreValue(Hive::CurrentUser, settingsKey, "SecondaryHost", DwordData(1)));
    EXPECT_EQ(ReadServiceHosts().secondary, "service.eumetsat.int");
}

TEST_F(ServiceHostsTest, TheFormAskedForIsTakenFromTheSettingsKeyAndNeverWritten)
{
    ASSERT_TRUE(StoreValue(Hive::CurrentUser, settingsKey, "ElementsFormat", TextData("tle")));
    const std::string before = ReadBytes(folder.HiveFile(Hive::CurrentUser));

    EXPECT_EQ(ReadServiceHosts().elementsFormat, "tle");
    EXPECT_EQ(ReadBytes(folder.HiveFile(Hive::CurrentUser)), before);
}

} // namespace
} // namespace orvane::test
