#include "platform/Process.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <stop_token>
#include <thread>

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
    const std::vector<std::string> arguments = {"record", record,       "two words", "a;b",
                                                "$HOME",  "\"quoted\"", "*"};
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

// The window's Stop ends a running program at once, as the time-out would.
TEST(RunAndWait, AStopEndsTheProgramAtOnceAndGivesMinusOne)
{
    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(milliseconds(300));
        stop.request_stop();
    });
    const auto start = Clock::now();
    EXPECT_EQ(RunAndWait(Child, {"sleep", "60000"}, ShowHidden, 60000, {}, stop.get_token()), -1);
    stopper.join();
    EXPECT_LT(Clock::now() - start, milliseconds(300 + 200));
}

// The output comes through a pipe and is bounded however much the program writes.
TEST(RunForOutput, GivesWhatTheProgramWroteUpToTheLimit)
{
    constexpr std::size_t limit = 64 * 1024;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::size_t bytes;
        bool cut;
    };
    const Case cases[] = {
        {"a little", {"write", "1000"}, 0, 1000, false},
        {"nothing", {"write", "0"}, 0, 0, false},
        {"just the limit", {"write", std::to_string(limit)}, 0, limit, false},
        {"one byte more", {"write", std::to_string(limit + 1)}, -1, limit, true},
        {"without end", {"flood"}, -1, limit, true},
        {"past the time-out", {"sleep", "60000"}, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = Clock::now();
        const ProgramOutput run = RunForOutput(Child, c.arguments, 1000, limit);
        EXPECT_LT(Clock::now() - start, milliseconds(5000));
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.output, std::string(c.bytes, 'x'));
        EXPECT_EQ(run.outputCut, c.cut);
        // A program that wrote too much may have ended by itself before it was ended.
        if (!c.cut) {
            EXPECT_EQ(run.exitCode, c.exitCode);
        }
    }
    test::TempDir dir;
    EXPECT_FALSE(RunForOutput(dir.File("no-such-program"), {}, 1000, limit).started);
}

// What the program leaves behind may keep the output open: that must not hold the caller up.
TEST(RunForOutput, EndsWhenTheProgramEndsThoughWhatItLeftHoldsTheOutput)
{
    test::TempDir dir;
    const auto start = Clock::now();
    const ProgramOutput run =
        RunForOutput(Child, {"leave", dir.File("late.txt"), "30000", "write", "6"}, 10000, 1024);
    EXPECT_LT(Clock::now() - start, milliseconds(3000));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "xxxxxx");
}

// A program that starts another and leaves it behind: however the run ends, the one left behind
// must not write its file after the call has returned.
TEST(RunAndWait, WhatTheProgramLeavesRunningEndsWithIt)
{
    struct Case {
        const char* name;
        std::vector<std::string> afterStart; // what the program does once the other runs
        int timeoutMs;
        bool stop;
    };
    const Case cases[] = {
        {"ends by itself", {"exit", "0"}, 10000, false},
        {"times out", {"sleep", "60000"}, 300, false},
        {"is stopped", {"sleep", "60000"}, 10000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string late = dir.File("late.txt");
        std::stop_source stop;
        std::vector<std::string> arguments = {"leave", late, "1000"};
        arguments.insert(arguments.end(), c.afterStart.begin(), c.afterStart.end());
        std::thread stopper([&] {
            if (!c.stop)
                return;
            std::this_thread::sleep_for(milliseconds(300));
            stop.request_stop();
        });
        RunAndWait(Child, arguments, ShowHidden, c.timeoutMs, {}, stop.get_token());
        stopper.join();
        // As long again as the one left behind waits, and more.
        std::this_thread::sleep_for(milliseconds(1500));
        EXPECT_FALSE(std::filesystem::exists(late));
    }
}

#ifndef _WIN32
TEST(RunAndWait, ProgramKilledBySignalGivesMinusOne)
{
    EXPECT_EQ(RunAndWait("/bin/sh", {"-c", "kill -9 $$"}, ShowHidden, 10000), -1);
}
#endif

} // namespace
} // namespace orvane::platform
