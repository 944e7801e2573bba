/*
 * Checks that SaveFavourites writes the chosen satellites' element sets from the catalogue index
 * to a TLE file, and what it logs on the way. The index is filled first, by hand-made entries, a
 * CSV list or a full LoadActiveList, and then the file's exact bytes and the log lines are
 * compared. Sets come out in the order of the favourites, not of the index. An empty index leaves
 * the old file alone, while a filled one without a match empties it.
 */
#include "RetrievalFixture.h"

#include "service/ActiveList.h"
#include "service/Favourites.h"
#include "support/SyntheticElementSets.h"
#include "support/TleAsOmmCsv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// The two Index overloads append entries directly, so a test can hold names and lines that a list
// loaded from a file might not let through.
class SaveFavouritesTest : public RetrievalFixture {
protected:
    void Index(const std::string& key, const std::string& name, const std::string& line1,
               const std::string& line2)
    {
        index.Append(CatalogueIndex::MakeEntry(key, name, line1, line2));
    }

    // Fills in valid synthetic lines for the key, for tests in which only the name or the key
    // matters.
    void Index(const std::string& key, const std::string& name)
    {
        Index(key, name, SyntheticLine1(key), SyntheticLine2(key));
    }

    std::string File() const { return dir.File("MyFavourites.tle"); }
};

TEST_F(SaveFavouritesTest, WritesTheListedSetsFoundInListOrder)
{
    Index("25544", "ISS (ZARYA)            ");
    Index("43689", "A|B");                                         // a bar in the name
    Index("33591", "NOAA 19", "0 33591", SyntheticLine2("33591")); // line 1 not "1..."
    Index("00905", "VANGUARD 1");

    EXPECT_TRUE(SaveFavourites(ctx, {"00905", "43689", "33591", "99999", "5", "25544"}, File()));

    EXPECT_EQ(ReadBytes(File()), "VANGUARD 1\r\n" + SyntheticLine1("00905") + "\r\n" +
                                     SyntheticLine2("00905") + "\r\nA|B\r\n" +
                                     SyntheticLine1("43689") + "\r\n" + SyntheticLine2("43689") +
                                     "\r\nISS (ZARYA)\r\n" + SyntheticLine1("25544") + "\r\n" +
                                     SyntheticLine2("25544") + "\r\n");
    EXPECT_THAT(ui.LogLines(), ElementsAre("Get your favourites", "Favourites saved"));
}

// From a CSV list, as the list's numbers stand: a six-digit favourite is written with its Alpha-5
// number and a long name cut at 24 characters and trimmed, as the service's TLE name line is.
TEST_F(SaveFavouritesTest, WritesSixDigitSatellitesFromACsvListInAlpha5)
{
    // In Alpha-5 the letter stands for the first two digits: A is 10, so A1357 is 101357. The
    // index is asked for the full number, while the written lines keep the letter.
    ASSERT_TRUE(index.LoadCsvList(OmmCsvOfElementSets({
        {"STARLINK-34567 (VERY LONG NAME)", SyntheticLine1("A1357"), SyntheticLine2("A1357")},
        {"ISS (ZARYA)", SyntheticLine1("25544"), SyntheticLine2("25544")},
    })));
    const auto sixDigit = index.Find(101357);
    const auto fiveDigit = index.Find(25544);
    ASSERT_TRUE(sixDigit && fiveDigit);

    // 340000 is one past the largest Alpha-5 number, Z9999 or 339999. It is not in the list and is
    // passed over.
    EXPECT_TRUE(SaveFavourites(ctx, {"25544", "101357", "340000"}, File()));

    EXPECT_EQ(ReadBytes(File()), "ISS (ZARYA)\r\n" + fiveDigit->line1 + "\r\n" + fiveDigit->line2 +
                                     "\r\nSTARLINK-34567 (VERY LON\r\n" + sixDigit->line1 + "\r\n" +
                                     sixDigit->line2 + "\r\n");
    EXPECT_THAT(sixDigit->line1, StartsWith("1 A1357U "));
    EXPECT_THAT(sixDigit->line2, StartsWith("2 A1357 "));
}

// A name of a TLE answer is cleaned as one of a CSV answer is: an escape sequence or a bell in it
// must not reach the favourites file, nor the terminal of whoever looks at it.
TEST_F(SaveFavouritesTest, ControlCharactersInANameOfATleAnswerBecomeBlanks)
{
    // The set with the odd name is put before a list of 1,000,001 bytes, since a smaller download
    // would be dropped.
    server.Serve("/NORAD/elements/gp.php?GROUP=active&FORMAT=tle",
                 SyntheticElementSet("25544", "\x1b[31mISS\x1b[0m (ZARYA)\x07") +
                     SyntheticActiveList(1'000'001));
    ASSERT_TRUE(LoadActiveList(ctx, service));

    EXPECT_TRUE(SaveFavourites(ctx, {"25544"}, File()));

    // The escape at the start and the bell at the end became blanks and were trimmed away. The
    // escape in the middle remains as the blank before "[0m".
    EXPECT_EQ(ReadBytes(File()), "[31mISS [0m (ZARYA)\r\n" + SyntheticLine1("25544") + "\r\n" +
                                     SyntheticLine2("25544") + "\r\n");
}

// The CSV text with the field of the given column replaced in the row that begins with name.
std::string WithField(std::string csv, const std::string& name, std::size_t column,
                      const std::string& value)
{
    // Finds the row's start, then steps past one comma per column, so column 0 is the name and 2
    // the epoch. The name must occur in a row, no earlier field may contain a comma, and the
    // column must not be the last one, as the field is taken to end at the next comma.
    std::size_t start = csv.find("\n" + name + ",") + 1;
    for (std::size_t i = 0; i < column; ++i)
        start = csv.find(',', start) + 1;
    return csv.replace(start, csv.find(',', start) - start, value);
}

// A satellite the list holds but whose set has no TLE form must not vanish from the file unsaid.
TEST_F(SaveFavouritesTest, NamesAFavouriteInTheListWhoseSetCannotBeWritten)
{
    std::string csv = OmmCsvOfElementSets({
        {"ISS (ZARYA)", SyntheticLine1("25544"), SyntheticLine2("25544")},
        {"FAR FUTURE", SyntheticLine1("33591"), SyntheticLine2("33591")},
        {"NO MOTION", SyntheticLine1("43689"), SyntheticLine2("43689")},
    });
    csv = WithField(csv, "FAR FUTURE", 2, "9999-06-29T12:00:00.000000"); // EPOCH
    csv = WithField(csv, "NO MOTION", 3, "NaN");                         // MEAN_MOTION
    // The load accepts both spoilt rows, so the values are found unusable only when the set's
    // lines are needed.
    ASSERT_TRUE(index.LoadCsvList(csv));
    const auto iss = index.Find(25544);
    ASSERT_TRUE(iss);

    // The result is still true. 00005 is not in the list and is passed over without a message,
    // unlike the two that are listed but cannot be written.
    EXPECT_TRUE(SaveFavourites(ctx, {"33591", "25544", "43689", "00005"}, File()));

    EXPECT_EQ(ReadBytes(File()), "ISS (ZARYA)\r\n" + iss->line1 + "\r\n" + iss->line2 + "\r\n");
    EXPECT_THAT(ui.LogLines(),
                ElementsAre("Get your favourites",
                            "*** Favourite 33591: its element set cannot be written (a value does "
                            "not fit the element lines)",
                            "*** Favourite 43689: its element set cannot be written (MEAN_MOTION "
                            "\"NaN\" cannot be read)",
                            "Favourites saved"));
}

// The index holds a satellite, so the empty result is a real answer and yesterday's sets must not
// linger in the file.
TEST_F(SaveFavouritesTest, RewritesTheFileWhenNoneIsFound)
{
    Index("43689", "METOP-C");
    WriteBytes(File(), "yesterday's sets\r\n");

    EXPECT_TRUE(SaveFavourites(ctx, {"25544"}, File()));

    EXPECT_EQ(ReadBytes(File()), "");
    EXPECT_THAT(ui.LogLines(), ElementsAre("Get your favourites", "Favourites saved"));
}

// With nothing in the index there is no telling whether the favourites still exist, so the file is
// kept and the call gives false.
TEST_F(SaveFavouritesTest, KeepsTheFileWhenThereIsNoActiveList)
{
    WriteBytes(File(), "yesterday's sets\r\n");

    EXPECT_FALSE(SaveFavourites(ctx, {"25544"}, File()));

    EXPECT_EQ(ReadBytes(File()), "yesterday's sets\r\n");
    EXPECT_THAT(ui.LogLines(), ElementsAre("Get your favourites",
                                           "*** Favourites not saved: the Active List is empty"));
}

// A target relative to the test folder, with the system's error text expected for it.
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
    // Makes the second target an existing directory, which cannot be opened for writing as a file.
    // The first target fails because its parent folder is absent.
    std::filesystem::create_directory(dir.File("folder"));
    const std::string target = dir.File(GetParam().target);

    EXPECT_FALSE(SaveFavourites(ctx, {"25544"}, target));

    EXPECT_THAT(ui.LogLines(), ElementsAre("Get your favourites", "*** Cannot write " + target +
                                                                      ": " + GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(Targets, FailedFavouritesWriteTest,
                         ::testing::Values(FailedWriteCase{"missing/MyFavourites.tle",
                                                           "No such file or directory"},
                                           FailedWriteCase{"folder", "Is a directory"}));

} // namespace
} // namespace orvane::test
