// System calls of the historic step made to fail for real, by strace's fault injection in a
// separate run of the step: a failing flush, rename or thread start, each with its lines, files
// and exit status.
#include "ArchiveTest.h"

#include "support/ShellQuoted.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace orvane::test {
namespace {

struct StepResult {
    std::vector<std::string> lines;
    int status = -1;
};

// Runs the step program under strace with the given fault injection.
StepResult RunStepWithFault(const std::string& folder, const std::string& list,
                            const std::string& injection)
{
    // LeakSanitizer cannot work in a traced process: in sanitizer builds it would end the run.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(ORVANE_TEST_STRACE) +
                                " -f -qq -o /dev/null " + injection + " " +
                                ShellQuoted(ORVANE_HISTORIC_STEP) + " " + ShellQuoted(folder) +
                                " " + ShellQuoted(list);
    StepResult result;
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr)
        return result;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, output) != nullptr) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        result.lines.push_back(line);
    }
    const int status = pclose(output);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

struct FaultCase {
    const char* what;
    const char* injection;
    // For each of the files a.txt (in the program's form, appended) and b.txt (LF line ends,
    // rewritten): whether it is written, and the line about it.
    bool aWritten;
    const char* aLine;
    bool bWritten;
    const char* bLine;
    int status;

    friend std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.what; }
};

class HistoricFaultTest : public ArchiveTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(HistoricFaultTest, FailureIsLoggedForItsFileAndTheRunEndsAsFailed)
{
    ASSERT_TRUE(FileExists(ORVANE_TEST_STRACE)) << "strace is missing (apt-get install strace)";
    const FaultCase& c = GetParam();
    const std::vector<std::string> aOld = {SyntheticLine1("25544", "24001.50000000"),
                                           SyntheticLine2("25544")};
    const std::vector<std::string> bOld = {SyntheticLine1("25545", "24001.50000000"),
                                           SyntheticLine2("25545")};
    const std::vector<std::string> aNew = {SyntheticLine1("25544", "25001.50000000"),
                                           SyntheticLine2("25544")};
    const std::vector<std::string> bNew = {SyntheticLine1("25545", "25001.50000000"),
                                           SyntheticLine2("25545")};
    const std::string a = WriteHistoric("a.txt", aOld);
    const std::string b = historic.File("b.txt");
    WriteBytes(b, bOld[0] + "\n" + bOld[1] + "\n");
    const std::string list = current.File("list.tle");
    WriteBytes(list, CrLfText({"A", aNew[0], aNew[1], "B", bNew[0], bNew[1]}));

    const StepResult result = RunStepWithFault(Folder(), list, c.injection);

    EXPECT_EQ(result.status, c.status);
    std::vector<std::string> sorted = result.lines;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected = {c.aLine, c.bLine};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(ReadBytes(a), c.aWritten ? CrLfText(aOld) + CrLfText(aNew) : CrLfText(aOld));
    EXPECT_EQ(ReadBytes(b),
              c.bWritten ? CrLfText(bOld) + CrLfText(bNew) : bOld[0] + "\n" + bOld[1] + "\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(historic.Path()), {}), 2)
        << "no temporary file may be left";
}

// A failing flush says nothing about what reached the disk: the appended pair stays (a torn one
// would be cut by the next run), the rewrite is not renamed. (A failing append: see the test with
// a file-size limit.)
INSTANTIATE_TEST_SUITE_P(
    Faults, HistoricFaultTest,
    ::testing::Values(
        FaultCase{"NoFault", "-e trace=none", true, "CelesTrak update a.txt", true,
                  "CelesTrak update b.txt", 0},
        FaultCase{"FlushFails",
                  "-e trace=syncfs,fsync -e inject=syncfs:error=EIO -e inject=fsync:error=EIO",
                  true, "*** Cannot write a.txt: Input/output error", false,
                  "*** Cannot write b.txt: Input/output error", 1},
        // After a flush of the whole file system each file is asked for its own error.
        FaultCase{"WriteBackFails", "-e trace=sync_file_range -e inject=sync_file_range:error=EIO",
                  true, "*** Cannot write a.txt: Input/output error", false,
                  "*** Cannot write b.txt: Input/output error", 1},
        // Its result may be another program's error: the files' own flushes decide.
        FaultCase{"OnlyTheFileSystemFlushFails", "-e trace=syncfs -e inject=syncfs:error=EIO", true,
                  "CelesTrak update a.txt", true, "CelesTrak update b.txt", 0},
        FaultCase{"RenameFails", "-e trace=rename -e inject=rename:error=EROFS", true,
                  "CelesTrak update a.txt", false, "*** Cannot write b.txt: Read-only file system",
                  1},
        FaultCase{
            "NoThreadStarts",
            "-e trace=clone,clone3 -e inject=clone3:error=EAGAIN -e inject=clone:error=EAGAIN",
            true, "CelesTrak update a.txt", true, "CelesTrak update b.txt", 0}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace orvane::test
