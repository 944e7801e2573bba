#include "elements/OmmCsvReader.h"
#include "elements/TleRendering.h"
#include "support/RealTestData.h"
#include "support/TleAsOmmCsv.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

enum class Names { Padded, Trimmed, None };

// The file as it would have been written with zero written " 00000+0", the service's form since
// 2025, instead of the older " 00000-0"; each change takes one minus sign from the checksum.
std::string WithTodaysZeroForm(std::string bytes)
{
    std::size_t lineStart = 0;
    while (lineStart + 69 <= bytes.size()) {
        if (bytes.compare(lineStart, 2, "1 ") == 0) {
            int changes = 0;
            for (std::size_t first : {44, 53}) {
                if (bytes.compare(lineStart + first, 8, " 00000-0") == 0) {
                    bytes[lineStart + first + 6] = '+';
                    ++changes;
                }
            }
            char& checksum = bytes[lineStart + 68];
            checksum = static_cast<char>('0' + (checksum - '0' + 10 - changes) % 10);
        }
        const std::size_t lineEnd = bytes.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            break;
        lineStart = lineEnd + 1;
    }
    return bytes;
}

// A real TLE file turned into the service's CSV answer and written back from it.
std::string WrittenBackFromCsv(const std::string& bytes, Names names)
{
    const auto sets = test::ElementSetsOfTleText(bytes, names != Names::None);
    const auto answer = ReadOmmCsv(test::OmmCsvOfElementSets(sets));
    EXPECT_TRUE(answer);
    if (!answer)
        return {};
    EXPECT_EQ(answer->unreadableRows, 0u);
    EXPECT_EQ(answer->records.size(), sets.size());

    const std::string lineEnd = bytes.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string text;
    for (const OmmRecord& record : answer->records) {
        const auto set = RenderTle(record);
        if (!set) {
            ADD_FAILURE() << "No TLE form for " << record.catalogueNumber;
            continue;
        }
        if (names == Names::Padded)
            text += set->name + lineEnd;
        else if (names == Names::Trimmed)
            text += set->name.substr(0, set->name.find_last_not_of(' ') + 1) + lineEnd;
        text += set->line1 + lineEnd + set->line2 + lineEnd;
    }
    if (!bytes.ends_with('\n'))
        text.resize(text.size() - lineEnd.size());
    return text;
}

TEST(TleRoundTrip, RealTleFilesComeBackByteForByteFromTheirCsvForm)
{
    // Files written before 2025 write a zero second derivative or BSTAR the older way; the CSV
    // form cannot tell the two apart. The Space-Track-style catalogue is not the service's writing
    // (blanks for leading zeros, "+" signs) and stays out.
    const struct {
        const char* file;
        Names names;
        bool olderZeroForm;
    } files[] = {
        {"celestrak_active_2026-06_crlf.tle", Names::Padded, false},
        {"celestrak_active_2026-03.txt", Names::Trimmed, false},
        {"celestrak_stations_2026-05_crlf.tle", Names::Padded, false},
        {"celestrak_weather_2026-05_crlf.tle", Names::Padded, false},
        {"celestrak_weather_2026-06-14_crlf.tle", Names::Padded, false},
        {"celestrak_glo-ops_2022-02.txt", Names::Padded, false},
        {"derived_history_noaa20_43013_2026-06_from_git_snapshots.txt", Names::None, false},
        {"celestrak_glo-ops_2014-09_crlf.txt", Names::Padded, true},
        {"history_iss_25544_2024-12.txt", Names::None, true},
        {"history_gps_24876_2018_crlf.txt", Names::None, true},
        {"twoline_noname_iss_25544_2024-09_nofinalnewline.txt", Names::None, false},
    };
    for (const auto& [file, names, olderZeroForm] : files) {
        std::string bytes = test::ReadRealTestData(file);
        ASSERT_FALSE(bytes.empty()) << file;
        if (olderZeroForm) {
            const std::string today = WithTodaysZeroForm(bytes);
            EXPECT_NE(today, bytes) << file;
            bytes = today;
        }
        const std::string written = WrittenBackFromCsv(bytes, names);
        // A file that ends with empty lines keeps them; they are no part of an element set.
        const std::string tail = bytes.substr(std::min(written.size(), bytes.size()));
        EXPECT_EQ(tail.find_first_not_of("\r\n"), std::string::npos) << file;
        if (written != bytes.substr(0, written.size())) {
            // Show the first line that differs rather than two files.
            std::size_t at = 0;
            while (at < written.size() && written[at] == bytes[at])
                ++at;
            const std::size_t lineStart = bytes.rfind('\n', at) + 1;
            ADD_FAILURE() << file << ": written back\n"
                          << written.substr(lineStart, written.find('\n', at) - lineStart)
                          << "\nin the file\n"
                          << bytes.substr(lineStart, bytes.find('\n', at) - lineStart);
        }
    }
}

} // namespace
} // namespace orvane
