#include "RetrievalFixture.h"

#include "elements/Favourites.h"
#include "support/SyntheticElementSets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

struct NormaliseCase {
    const char* name;
    Lines lines;
    Lines normalised;
};

void PrintTo(const NormaliseCase& c, std::ostream* out)
{
    *out << c.name;
}

class NormaliseFavouritesTest : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliseFavouritesTest, KeepsDistinctFiveDigitNumbersInOrder)
{
    EXPECT_EQ(NormaliseFavourites(GetParam().lines), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, NormaliseFavouritesTest,
    ::testing::Values(
        NormaliseCase{"Mixed",
                      {"25544", "  5 \t", "25544", "899", "100000", "ISS", "43689"},
                      {"25544", "43689"}},
        NormaliseCase{"RangeEnds", {"99999", "900", "899", "100000"}, {"00900", "99999"}},
        NormaliseCase{"WordAfterNumber", {"25544 ISS"}, {}},
        NormaliseCase{"SignAndLeadingZero", {"+25544", "025544"}, {"25544"}},
        NormaliseCase{"Empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class SaveFavouritesTest : public RetrievalFixture {
protected:
    void Index(const std::string& key, const std::string& name, const std::string& line1,
               const std::string& line2)
    {
        index.Append(CatalogueIndex::MakeEntry(key, name, line1, line2));
    }

    void Index(const std::string& key, const std::string& name)
    {
        Index(key, name, SyntheticLine1(key), SyntheticLine2(key));
    }

    std::string File() const { return dir.File("MyFavourites.tle"); }
};

TEST_F(SaveFavouritesTest, WritesTheListedSetsFoundInListOrder)
{
    Index("25544", "ISS (ZARYA)            ");
    Index("43689", "A|B");                                   // four fields
    Index("33591", "NOAA 19", "0 33591", SyntheticLine2("33591")); // line 1 not "1..."
    Index("00005", "VANGUARD 1");

    EXPECT_TRUE(SaveFavourites(ctx, {"00005", "43689", "33591", "99999", "5", "25544"}, File()));

    EXPECT_EQ(ReadBytes(File()), "VANGUARD 1\r\n" + SyntheticLine1("00005") + "\r\n" +
                                     SyntheticLine2("00005") + "\r\nISS (ZARYA)\r\n" +
                                     SyntheticLine1("25544") + "\r\n" + SyntheticLine2("25544") +
                                     "\r\n");
    EXPECT_THAT(ui.LogLines(), ElementsAre("Get your favourites", "Favourites saved"));
}

TEST_F(SaveFavouritesTest, RewritesTheFileWhenNoneIsFound)
{
    Index("43689", "METOP-C");
    WriteBytes(File(), "yesterday's sets\r\n");

    EXPECT_TRUE(SaveFavourites(ctx, {"25544"}, File()));

    EXPECT_EQ(ReadBytes(File()), "");
    EXPECT_THAT(ui.LogLines(), ElementsAre("Get your favourites", "Favourites saved"));
}

TEST_F(SaveFavouritesTest, KeepsTheFileWhenThereIsNoActiveList)
{
    WriteBytes(File(), "yesterday's sets\r\n");

    EXPECT_FALSE(SaveFavourites(ctx, {"25544"}, File()));

    EXPECT_EQ(ReadBytes(File()), "yesterday's sets\r\n");
    EXPECT_THAT(ui.LogLines(),
                ElementsAre("Get your favourites",
                            "*** Favourites not saved: the Active List is empty"));
}

struct FailedWriteCase {
    const char* target;
    const char* reason;
};

void PrintTo(const FailedWriteCase& c, std::ostream* out)
{
    *out << c.target;
}

class FailedFavouritesWriteTest : public SaveFavouritesTest,
                                  public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedFavouritesWriteTest, GivesFalseAndLogsTheReason)
{
    Index("25544", "ISS (ZARYA)");
    std::filesystem::create_directory(dir.File("folder"));
    const std::string target = dir.File(GetParam().target);

    EXPECT_FALSE(SaveFavourites(ctx, {"25544"}, target));

    EXPECT_THAT(ui.LogLines(),
                ElementsAre("Get your favourites",
                            "*** Cannot write " + target + ": " + GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FailedFavouritesWriteTest,
    ::testing::Values(FailedWriteCase{"missing/MyFavourites.tle", "No such file or directory"},
                      FailedWriteCase{"folder", "Is a directory"}));

} // namespace
} // namespace orvane::test
