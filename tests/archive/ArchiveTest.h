#pragma once

#include "archive/HistoricArchive.h"
#include "archive/SecondarySource.h"
#include "elements/CatalogueIndex.h"
#include "support/RecordingUserInterface.h"
#include "support/SyntheticElementSets.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::test {

// Every line followed by CR LF, as the program writes files.
std::string CrLfText(const std::vector<std::string>& lines);

// The lines of a file of the real test data (its line breaks are LF or CR LF).
std::vector<std::string> RealLines(const std::string& name);

// A history of the number with pairs of epochs 24001.5, 24002.5, ...
std::vector<std::string> History(const std::string& number, int pairs);

// Every line followed by lineBreak.
std::string Joined(const std::vector<std::string>& lines, const std::string& lineBreak);

inline const std::string Noaa20History =
    "derived_history_noaa20_43013_2026-06_from_git_snapshots.txt";

// A historic folder, a current directory and a program folder (without curl) of their own, an
// empty catalogue index and the secondary source switched off.
class ArchiveTest : public ::testing::Test {
protected:
    ArchiveTest();

    // The historic folder with a trailing delimiter, as the run passes it.
    std::string Folder() const;

    // The historic step over folder with the secondary source and then the index.
    void RunStep(const std::string& folder);

    // Writes a historic file with CR LF line breaks and gives its path.
    std::string WriteHistoric(const std::string& name, const std::vector<std::string>& lines);

    void AddToIndex(const std::string& line1, const std::string& line2,
                    const std::string& name = "SATELLITE");

    // The file as the historic step reads it.
    static HistoricFile ReadHistoric(const std::string& path);

    TempDir historic;
    TempDir current;
    TempDir program;
    RecordingUserInterface ui;
    CatalogueIndex index;
    SecondarySourceSettings secondary;
    // The computer's clock as the step reads it: later than every set of the test data.
    TDateTime now = EncodeDateTime({2027, 1, 2, 12, 0, 0, 0});
    Clock clock = [this] { return now; };
    HistoricUpdates updates{ui, clock};
};

} // namespace orvane::test
