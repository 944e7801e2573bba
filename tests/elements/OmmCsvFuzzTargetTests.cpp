#include "OmmCsvFuzzTarget.h"

#include "support/RealTestData.h"
#include "support/TempDir.h"
#include "support/TleAsOmmCsv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane {
namespace {

// The fuzz target's promises, kept on every real file: the CSV answers as they are and cut short
// anywhere, the TLE files as they are (no CSV answer) and the smaller ones turned into the CSV
// form.
TEST(OmmCsvFuzzTarget, KeepsItsPromisesOnTheRealData)
{
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::RealTestDataPath(""))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || name.ends_with(".md"))
            continue;
        ++files;
        const std::string bytes = test::ReadRealTestData(name);
        EXPECT_EQ(fuzz::OmmCsvProblem(bytes), "") << name;
        if (name.ends_with(".csv")) {
            for (std::size_t cut = 0; cut < bytes.size(); cut += 37)
                ASSERT_EQ(fuzz::OmmCsvProblem(bytes.substr(0, cut)), "") << name << " " << cut;
        } else if (!name.starts_with("spacetrack") && bytes.size() < 1'000'000) {
            // The whole Active Lists take a minute under the sanitizers; the round trip of every
            // TLE file reads them.
            // Sets of three lines unless the file has no names (then of two).
            const bool withNames = !name.starts_with("history") && !name.starts_with("derived") &&
                                   !name.starts_with("twoline");
            const std::string csv =
                test::OmmCsvOfElementSets(test::ElementSetsOfTleText(bytes, withNames));
            EXPECT_EQ(fuzz::OmmCsvProblem(csv), "") << name;
        }
    }
    EXPECT_GE(files, 14u);
}

// The seeds the fuzzer starts from (a byte-order mark, columns in other orders, quoted fields)
// keep the promises too, cut short anywhere.
TEST(OmmCsvFuzzTarget, KeepsItsPromisesOnItsSeeds)
{
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ORVANE_FUZZ_SEEDS_DIR)) {
        ++seeds;
        const std::string name = entry.path().filename().string();
        const std::string bytes = test::ReadBytes(entry.path().string());
        ASSERT_FALSE(bytes.empty()) << name;
        for (std::size_t cut = 1; cut <= bytes.size(); ++cut)
            ASSERT_EQ(fuzz::OmmCsvProblem(bytes.substr(0, cut)), "") << name << " " << cut;
    }
    EXPECT_GE(seeds, 4u);
}

} // namespace
} // namespace orvane
