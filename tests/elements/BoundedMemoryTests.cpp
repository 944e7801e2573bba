// The readers of outside input keep no more than a bounded multiple of what they are given: a
// text of nothing but separators must not become a string for every empty field or line.
#include "elements/CatalogueIndex.h"
#include "elements/GroupTle.h"
#include "elements/OmmCsvReader.h"
#include "elements/OmmRowIndex.h"
#include "utils/TextFile.h"

#include "support/PeakMemory.h"
#include "support/RealTestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace orvane {
namespace {

constexpr std::size_t HostileBytes = 16 * 1024 * 1024;
// Room for a reader that takes its own copy of the bytes and for the sanitizers' bookkeeping; a
// string per field or line takes twenty times the text and more.
constexpr std::int64_t MostRise = 4 * static_cast<std::int64_t>(HostileBytes);

// AddressSanitizer keeps freed memory aside for a while (256 MB of it), which the peak then
// counts: where a reader frees much as it goes, its bound is checked in the ordinary build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizerKeepsFreedMemory = true;
#else
constexpr bool AddressSanitizerKeepsFreedMemory = false;
#endif

std::string ServiceHeader()
{
    const std::string answer = test::ReadRealTestData("celestrak_stations_2026-11-14_crlf.csv");
    return answer.substr(0, answer.find('\n') + 1);
}

std::string Utf16LineFeeds()
{
    std::string bytes = "\xFF\xFE";
    for (std::size_t i = 0; i < HostileBytes / 2; ++i)
        bytes.append("\n\0", 2);
    return bytes;
}

struct HostileText {
    const char* name;
    std::function<std::string()> bytes;
};

const HostileText HostileTexts[] = {
    {"a header of commas", [] { return std::string(HostileBytes, ','); }},
    {"a row of commas", [] { return ServiceHeader() + std::string(HostileBytes, ',') + "\r\n"; }},
    {"a row of commas after a quote",
     [] { return ServiceHeader() + "\"ISS\"" + std::string(HostileBytes, ',') + "\r\n"; }},
    {"line feeds", [] { return std::string(HostileBytes, '\n'); }},
    {"UTF-16 line feeds", Utf16LineFeeds},
};

struct Reader {
    const char* name;
    std::function<void(const std::string&)> read;
};

const Reader Readers[] = {
    {"ReadOmmCsv", [](const std::string& bytes) { ReadOmmCsv(bytes); }},
    {"StartsWithOmmCsvHeader", [](const std::string& bytes) { StartsWithOmmCsvHeader(bytes); }},
    {"OmmRowIndex", [](const std::string& bytes) { OmmRowIndex().Load(bytes); }},
    {"CatalogueIndex", [](const std::string& bytes) { CatalogueIndex().LoadActiveList(bytes); }},
    {"CountTextLines", [](const std::string& bytes) { CountTextLines(bytes); }},
};

TEST(BoundedMemory, EveryReaderKeepsAFewTimesTheTextWhateverItHolds)
{
    for (const HostileText& hostile : HostileTexts) {
        const std::string bytes = hostile.bytes();
        for (const Reader& reader : Readers) {
            const std::int64_t rise = test::PeakMemoryOfWork([&] { reader.read(bytes); });
            ASSERT_GE(rise, 0) << "the peak could not be measured";
            EXPECT_LT(rise, MostRise) << reader.name << " of " << hostile.name;
        }
    }
}

// What the readers make of those texts: no answer from a header of more columns than a header may
// have, one unreadable row with its fields counted in full, no list.
TEST(BoundedMemory, TextsOfSeparatorsAreRefusedOrCounted)
{
    EXPECT_EQ(ReadOmmCsv(std::string(HostileBytes, ',')), std::nullopt);
    const auto row = ReadOmmCsv(ServiceHeader() + std::string(HostileBytes, ',') + "\r\n");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->records.empty());
    EXPECT_EQ(row->firstUnreadable,
              "row 2: it has " + std::to_string(HostileBytes + 1) + " fields, the header 17");
    for (const HostileText& hostile : HostileTexts) {
        CatalogueIndex index;
        EXPECT_FALSE(OmmRowIndex().Load(hostile.bytes())) << hostile.name;
        index.LoadActiveList(hostile.bytes());
        EXPECT_EQ(index.Count(), 0u) << hostile.name;
    }
    EXPECT_EQ(CountTextLines(Utf16LineFeeds()), HostileBytes / 2);
}

// A record takes many times the bytes of a short row: a group answer of the shortest rows that
// read is written as TLE lines record by record, and keeps little more than those lines (about
// three and a half times the answer), where the records all read first took eighteen times it.
TEST(BoundedMemory, AGroupAnswerOfShortRowsKeepsLittleMoreThanItsTleLines)
{
    const std::string row = ",,2026-11-14T06:19:55,1,0,0,0,0,0,0,U,25544,1,1,0,0,0\r\n";
    std::string answer = ServiceHeader();
    const std::size_t rows = HostileBytes / row.size();
    answer.reserve(answer.size() + rows * row.size());
    for (std::size_t i = 0; i < rows; ++i)
        answer += row;

    const std::int64_t rise = test::PeakMemoryOfWork([&] { GroupTleOfCsv(answer, false); });
    ASSERT_GE(rise, 0) << "the peak could not be measured";
    if (!AddressSanitizerKeepsFreedMemory)
        EXPECT_LT(rise, 8 * static_cast<std::int64_t>(HostileBytes));
    const auto group = GroupTleOfCsv(answer, false);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->sets, rows);
    EXPECT_EQ(group->unreadableRows, 0u);
}

} // namespace
} // namespace orvane
