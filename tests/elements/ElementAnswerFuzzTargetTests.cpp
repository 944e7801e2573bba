#include "ElementAnswerFuzzTarget.h"

#include "elements/ElementAnswer.h"
#include "support/RealTestData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane {
namespace {

// The judgement's promises, kept on every real file as it is; every answer of the service passes.
TEST(ElementAnswerFuzzTarget, KeepsItsPromisesOnTheRealData)
{
    for (const auto& entry : std::filesystem::directory_iterator(test::RealTestDataPath(""))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || name.ends_with(".md"))
            continue;
        const std::string bytes = test::ReadRealTestData(name);
        EXPECT_EQ(fuzz::ElementAnswerProblem(bytes), "") << name;
        if (name.starts_with("celestrak_")) {
            EXPECT_EQ(JudgeElementAnswer(bytes).problem, "") << name;
        }
    }
}

// The seeds the fuzzer starts from, real answers in both forms and a login page, keep them cut
// short at every byte: no cut but one after a whole set or row passes for a list.
TEST(ElementAnswerFuzzTarget, KeepsItsPromisesOnItsSeedsCutAnywhere)
{
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ORVANE_ANSWER_SEEDS_DIR)) {
        ++seeds;
        const std::string name = entry.path().filename().string();
        const std::string bytes = test::ReadBytes(entry.path().string());
        ASSERT_FALSE(bytes.empty()) << name;
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut)
            ASSERT_EQ(fuzz::ElementAnswerProblem(bytes.substr(0, cut)), "") << name << " " << cut;
    }
    EXPECT_GE(seeds, 4u);
}

} // namespace
} // namespace orvane
