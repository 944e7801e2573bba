#include "FuzzTargets.h"

#include "support/RealTestData.h"
#include "support/TempDir.h"
#include "support/TleAsOmmCsv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Under AddressSanitizer the whole program may take no more than this much memory: a check that
// kept many times its input would end it, where the fuzzer would be killed by the system.
extern "C" const char* __asan_default_options()
{
    return "hard_rss_limit_mb=1024";
}

namespace orvane {
namespace {

std::vector<std::string> RealDataNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(test::RealTestDataPath(""))) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(".") && !name.ends_with(".md"))
            names.push_back(name);
    }
    return names;
}

// The CSV target's promises, kept on every real file: the CSV answers as they are and cut short
// anywhere, the TLE files as they are (no CSV answer) and the smaller ones turned into the CSV
// form.
TEST(OmmCsvFuzzTarget, KeepsItsPromisesOnTheRealData)
{
    const std::vector<std::string> names = RealDataNames();
    for (const std::string& name : names) {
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
    EXPECT_GE(names.size(), 14u);
}

class FuzzTargetTest : public ::testing::TestWithParam<fuzz::FuzzTarget> {
protected:
    std::string SeedsFolder() const
    {
        return std::string(ORVANE_FUZZ_SEEDS_DIR) + "/" + GetParam().name;
    }
};

// Every target keeps its promises on every real file as it is.
TEST_P(FuzzTargetTest, KeepsItsPromisesOnTheRealData)
{
    for (const std::string& name : RealDataNames())
        EXPECT_EQ(GetParam().problem(test::ReadRealTestData(name)), "") << name;
}

// The seeds a target's fuzzing starts from keep its promises too, cut short anywhere.
TEST_P(FuzzTargetTest, KeepsItsPromisesOnItsSeedsCutAnywhere)
{
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SeedsFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("."))
            continue;
        ++seeds;
        const std::string bytes = test::ReadBytes(entry.path().string());
        ASSERT_FALSE(bytes.empty()) << name;
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut)
            ASSERT_EQ(GetParam().problem(bytes.substr(0, cut)), "") << name << " " << cut;
    }
    EXPECT_GE(seeds, 3u);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzTargetTest, ::testing::ValuesIn(fuzz::FuzzTargets),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvane
