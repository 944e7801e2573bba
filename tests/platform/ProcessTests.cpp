#include "platform/Process.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#ifndef _WIN32
#include <cerrno>
#include <sys/wait.h>
#endif

namespace orvane::platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string Child = ORVANE_TEST_CHILD;

TEST(RunAndWait, MissingProgramGivesMinusOneWithoutWaiting)
{
    test::TempDir dir;
    const auto start = Clock::now();
    EXPECT_EQ(RunAndWait(dir.File("no-such-program"), {}, ShowHidden, 5000), -1);
    EXPECT_LT(Clock::now() - start, milliseconds(2000));
}

TEST(RunAndWait, PassesTheExitCodeBack)
{
    EXPECT_EQ(RunAndWait(Child, {"exit", "0"}, ShowHidden, 10000), 0);
    EXPECT_EQ(RunAndWait(Child, {"exit", "7"}, ShowHidden, 10000), 7);
    EXPECT_EQ(RunAndWait(Child, {"sleep", "50"}, ShowNormal, 10000), 0);
}

TEST(RunAndWait, ArgumentsArriveUnchangedWithoutAShell)
{
    test::TempDir dir;
    const std::string record = dir.File("args.txt");
    const std::vector<std::string> arguments = {"record", record, "two words", "a;b", "$HOME",
                                                "\"quoted\"", "*"};
    ASSERT_EQ(RunAndWait(Child, arguments, ShowHidden, 10000), 0);
    EXPECT_EQ(test::ReadBytes(record), "two words\na;b\n$HOME\n\"quoted\"\n*\n");
}

// A changed variable must replace the inherited one, not follow it: a program reads the first.
// Windows ignores the case of names, so there a change in other letters replaces it too.
TEST(RunAndWait, TheProgramGetsTheEnvironmentChangesOnTopOfOurs)
{
#ifdef _WIN32
    const std::string replaced = "orvane_test_replaced";
#else
    const std::string replaced = "ORVANE_TEST_REPLACED";
#endif
    const test::ScopedVariable kept("ORVANE_TEST_KEPT", "inherited");
    const test::ScopedVariable replacedHere("ORVANE_TEST_REPLACED", "inherited");
    test::TempDir dir;
    const std::string record = dir.File("environment.txt");

    ASSERT_EQ(RunAndWait(Child,
                         {"environment", record, "ORVANE_TEST_KEPT", "ORVANE_TEST_REPLACED",
                          "ORVANE_TEST_ADDED"},
                         ShowHidden, 10000,
                         {{replaced, "changed"}, {"ORVANE_TEST_ADDED", "user:p@ss word"}}),
              0);

    EXPECT_EQ(test::ReadBytes(record), "inherited\nchanged\nuser:p@ss word\n");
    EXPECT_STREQ(std::getenv("ORVANE_TEST_REPLACED"), "inherited");
    EXPECT_EQ(std::getenv("ORVANE_TEST_ADDED"), nullptr);
}

TEST(RunAndWait, ProgramOutlivingTheTimeOutIsStoppedAndGivesMinusOne)
{
    const auto start = Clock::now();
    EXPECT_EQ(RunAndWait(Child, {"sleep", "60000"}, ShowHidden, 300), -1);
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, milliseconds(300));
    EXPECT_LT(elapsed, milliseconds(30000));
#ifndef _WIN32
    // Killed and reaped: this process has no child left, not even a zombie.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
#endif
}

#ifndef _WIN32
TEST(RunAndWait, ProgramKilledBySignalGivesMinusOne)
{
    EXPECT_EQ(RunAndWait("/bin/sh", {"-c", "kill -9 $$"}, ShowHidden, 10000), -1);
}
#endif

} // namespace
} // namespace orvane::platform
