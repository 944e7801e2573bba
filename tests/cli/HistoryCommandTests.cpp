#include "cli/CommandLine.h"
#include "history/ExpectedOrbits.h"
#include "support/RealTestData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

struct Answer {
    int status;
    std::string out;
    std::string err;
};

Answer History(const std::string& path)
{
    std::ostringstream out, err;
    const int status = RunCommand({"--history", path}, out, err);
    return {status, out.str(), err.str()};
}

// The CSV read back as a spreadsheet would: rows of fields.
std::vector<std::vector<std::string>> CsvRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string field; std::getline(cells, field, ',');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

TEST(HistoryCommand, PrintsEverySetOfARealHistoryAsCsv)
{
    TempDir dir;
    for (const ExpectedOrbit& expected : ExpectedOrbits) {
        // The published GPS history ends with an empty line, which makes it no historic file.
        std::string bytes = ReadRealTestData(expected.file);
        while (bytes.ends_with("\r\n\r\n"))
            bytes.resize(bytes.size() - 2);
        WriteBytes(dir.File(expected.file), bytes);
        const Answer answer = History(dir.File(expected.file));
        SCOPED_TRACE(std::string(expected.file) + " pair " + std::to_string(expected.pair));
        ASSERT_EQ(answer.status, 0) << answer.err;
        EXPECT_EQ(answer.err, "");
        const auto rows = CsvRows(answer.out);
        ASSERT_GT(rows.size(), expected.pair + 1);
        EXPECT_EQ(rows[0],
                  (std::vector<std::string>{"epoch", "catalogue_number", "mean_motion_rev_per_day",
                                            "eccentricity", "inclination_deg", "perigee_km",
                                            "apogee_km", "period_min", "step"}));
        const auto& row = rows[expected.pair + 1];
        ASSERT_EQ(row.size(), 9u);
        EXPECT_EQ(row[0], expected.iso);
        // The file names carry the number between underscores.
        EXPECT_NE(std::string(expected.file).find("_" + row[1] + "_"), std::string::npos);
        EXPECT_NEAR(std::stod(row[2]), expected.meanMotion, 1e-8);
        EXPECT_NEAR(std::stod(row[3]), expected.eccentricity, 1e-7);
        EXPECT_NEAR(std::stod(row[4]), expected.inclination, 1e-4);
        EXPECT_NEAR(std::stod(row[5]), expected.perigeeKm, 1e-3);
        EXPECT_NEAR(std::stod(row[6]), expected.apogeeKm, 1e-3);
        EXPECT_NEAR(std::stod(row[7]), 1440 / expected.meanMotion, 1e-4);
    }
    const auto iss = CsvRows(History(dir.File("history_iss_25544_2024-12.txt")).out);
    EXPECT_EQ(iss.size(), 1 + 1186u);
    // Pair 177 follows the reboost of 12 January 2025; the one before it is plain decay.
    EXPECT_EQ(iss[177 + 1][8], "1");
    EXPECT_EQ(iss[176 + 1][8], "0");
}

TEST(HistoryCommand, RefusesWhatIsNoHistoricFileInOneLine)
{
    TempDir dir;
    for (const std::string& path : {RealTestDataPath("celestrak_stations_2026-05_crlf.tle"),
                                    dir.File("missing.txt"), dir.Path()}) {
        const Answer answer = History(path);
        EXPECT_EQ(answer.status, 2) << path;
        EXPECT_EQ(answer.out, "") << path;
        EXPECT_EQ(std::count(answer.err.begin(), answer.err.end(), '\n'), 1) << answer.err;
        EXPECT_NE(answer.err.find(path), std::string::npos) << answer.err;
    }
    std::ostringstream out, err;
    EXPECT_EQ(RunCommand({"--history"}, out, err), 2);
    EXPECT_EQ(err.str(), "Orvane: --history takes one file (Orvane --help)\n");
}

// Takes the first 200 bytes, then fails, as a file on a disk that fills up does.
class FillingUp : public std::streambuf {
    int overflow(int c) override { return taken_++ < 200 ? c : traits_type::eof(); }
    int taken_ = 0;
};

TEST(HistoryCommand, AnOutputThatFailsEndsWithItsOwnExitStatus)
{
    FillingUp disk;
    std::ostream out(&disk);
    std::ostringstream err;
    const std::string path = RealTestDataPath("history_iss_25544_2024-12.txt");
    EXPECT_EQ(RunCommand({"--history", path}, out, err), 1);
    EXPECT_EQ(err.str(), "Orvane: the CSV of " + path + " could not be written whole\n");
}

} // namespace
} // namespace orvane::test
