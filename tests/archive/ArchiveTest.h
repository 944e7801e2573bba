#pragma once

#include "archive/HistoricArchive.h"
#include "elements/CatalogueIndex.h"
#include "elements/HttpClient.h"
#include "elements/RunContext.h"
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

inline const std::string Noaa20History =
    "derived_history_noaa20_43013_2026-06_from_git_snapshots.txt";

// A historic folder, a current directory and a program folder (without curl) of their own, and a
// run context over an empty catalogue index with the secondary source switched off.
class ArchiveTest : public ::testing::Test {
protected:
    ArchiveTest();

    // The historic folder with a trailing delimiter, as the run passes it.
    std::string Folder() const;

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
    HttpClient http;
    RunContext ctx;
    HistoricUpdates updates{ui};
};

} // namespace orvane::test
