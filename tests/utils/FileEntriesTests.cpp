#include "utils/FileEntries.h"

#include "platform/Files.h"
#include "platform/IoError.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Sets the process's time zone for the length of a test, so that a conversion to local time
// would show.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        Set(zone);
    }
    ~TimeZone() { Set(old_ ? old_->c_str() : nullptr); }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    static void Set(const char* zone)
    {
#ifdef _WIN32
        _putenv_s("TZ", zone ? zone : "");
        _tzset();
#else
        if (zone)
            setenv("TZ", zone, 1);
        else
            unsetenv("TZ");
        tzset();
#endif
    }
    std::optional<std::string> old_;
};

void SetLastWriteTime(const std::string& path, sys_time<milliseconds> time)
{
    fs::last_write_time(path, file_clock::from_sys(time));
}

TEST(FileTimeUTC, IsTheLastWriteTimeInUtcWhateverTheLocalZone)
{
#ifdef _WIN32
    TimeZone zone("NZST-12NZDT");
#else
    TimeZone zone("Pacific/Auckland");
#endif
    test::TempDir dir;
    const std::string file = dir.File("weather.tle");
    test::WriteBytes(file, "x");

    SetLastWriteTime(file, sys_days{2024y / 1 / 1} + 12h);
    EXPECT_EQ(FileTimeUTC(file), 45292.5);
    SetLastWriteTime(file, sys_days{2024y / 1 / 1} + 12h + 250ms);
    if (file_clock::to_sys(fs::last_write_time(file)) != sys_days{2024y / 1 / 1} + 12h + 250ms)
        GTEST_SKIP() << "std::filesystem sets whole seconds only here";
    EXPECT_DOUBLE_EQ(FileTimeUTC(file), 45292.5 + 250.0 / 86'400'000);
}

TEST(FileTimeUTC, IsZeroForAMissingPathAndAFolder)
{
    test::TempDir dir;
    EXPECT_EQ(FileTimeUTC(dir.File("missing.List")), 0.0);
    EXPECT_EQ(FileTimeUTC(dir.Path()), 0.0);
}

TEST(FileSizeOf, CountsBytesAndRaisesForAMissingFile)
{
    test::TempDir dir;
    test::WriteBytes(dir.File("empty"), "");
    test::WriteBytes(dir.File("five"), "12345");
    EXPECT_EQ(FileSizeOf(dir.File("empty")), 0);
    EXPECT_EQ(FileSizeOf(dir.File("five")), 5);
    try {
        FileSizeOf(dir.File("missing.List"));
        FAIL() << "no IoError";
    } catch (const IoError& error) {
        EXPECT_NE(std::string(error.what()).find("missing.List"), std::string::npos)
            << error.what();
    }
}

TEST(ListFiles, AppendsEveryMatchingEntryBehindTheListsContent)
{
    test::TempDir dir;
    for (const char* name : {"a.txt", "NOAA 19.TXT", ".x.txt", "c.tle", "a.txt.bak"})
        test::WriteBytes(dir.File(name), "");
    fs::create_directory(dir.File("b.txt"));

    // The folder part is kept as it was written.
    const std::string folder =
        dir.Path() + platform::PathDelimiter() + "." + platform::PathDelimiter();
    std::vector<std::string> list = {"earlier"};
    ListFiles(folder + "*.txt", list);

    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), "earlier");
    std::sort(list.begin() + 1, list.end());
    EXPECT_EQ(list, (std::vector<std::string>{"earlier", folder + ".x.txt", folder + "NOAA 19.TXT",
                                              folder + "a.txt", folder + "b.txt"}));

    ListFiles(dir.File("missing") + platform::PathDelimiter() + "*.txt", list);
    ListFiles(folder + "*.none", list);
    EXPECT_EQ(list.size(), 5u);
}

} // namespace
} // namespace orvane
