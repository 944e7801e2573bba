#include "elements/OmmCsvReader.h"
#include "elements/TleRendering.h"
#include "support/RealTestData.h"
#include "support/ShellQuoted.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace orvane {
namespace {

// Reads the element sets of a file with python-sgp4 (Debian's python3-sgp4), an element-set
// reader of its own: one line "satnum epochyr epochdays" for each set.
const char* const Sgp4Reader = R"(
import sys
from sgp4.api import Satrec
lines = open(sys.argv[1]).read().splitlines()
for i in range(0, len(lines), 3):
    satellite = Satrec.twoline2rv(lines[i + 1], lines[i + 2])
    print(satellite.satnum, satellite.epochyr, '%.8f' % satellite.epochdays)
)";

std::string RunSgp4Reader(const test::TempDir& folder, const std::string& tleText)
{
    test::WriteBytes(folder.File("sets.tle"), tleText);
    test::WriteBytes(folder.File("read.py"), Sgp4Reader);
    const std::string command = test::ShellQuoted(ORVANE_SGP4_PYTHON) + " " +
                                test::ShellQuoted(folder.File("read.py")) + " " +
                                test::ShellQuoted(folder.File("sets.tle")) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    EXPECT_EQ(status, 0) << ORVANE_SGP4_PYTHON " with sgp4 (Debian's python3-sgp4, installed by "
                                               "scripts/install-deps.sh) could not read the sets:\n"
                         << output;
    return output;
}

TEST(Alpha5Reader, AnotherReaderFindsTheNumbersAndEpochsWritten)
{
    std::string csv = test::ReadRealTestData("celestrak_stations_2026-11-14_crlf.csv");
    // The first and the last Alpha-5 number, and one of each kind around them.
    const std::string iss = csv.substr(csv.find("ISS (ZARYA)"));
    const std::string issRow = iss.substr(0, iss.find("\r\n"));
    for (const char* number : {"99999", "100000", "270449", "339999"}) {
        std::string row = issRow;
        row.replace(row.find(",25544,"), 7, std::string(",") + number + ",");
        csv += "NUMBER " + std::string(number) + row.substr(row.find(',')) + "\r\n";
    }
    const auto answer = ReadOmmCsv(csv);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->records.size(), 22u);

    std::string tleText;
    std::string expected;
    for (const OmmRecord& record : answer->records) {
        const auto set = RenderTle(record);
        ASSERT_TRUE(set) << record.catalogueNumber;
        tleText += set->name + "\n" + set->line1 + "\n" + set->line2 + "\n";
        expected += std::to_string(record.catalogueNumber) + " " + set->line1.substr(18, 2) + " " +
                    set->line1.substr(20, 12) + "\n";
    }
    const test::TempDir folder;
    std::string read = RunSgp4Reader(folder, tleText);
    // The reader gives the year without a leading zero.
    std::string normalised;
    std::istringstream lines(read);
    for (std::string number, year, days; lines >> number >> year >> days;) {
        if (year.size() == 1)
            year = "0" + year;
        if (days.size() < 12)
            days = std::string(12 - days.size(), '0') + days;
        normalised += number + " " + year + " " + days + "\n";
    }
    EXPECT_EQ(normalised, expected) << read;
}

} // namespace
} // namespace orvane
