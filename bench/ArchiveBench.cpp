// The historic step over archives of 10,000 satellites with 200 element sets each and of 1,000
// satellites with 6,000 (five years at three runs a day) and 200, when nothing is newer and when
// every file gets a set appended, beside the time the least work that gives the same result
// takes: copying or reading the files, appending a pair to each and syncing, reading the last
// 4 KB of each. The ratios of the medians end the output.
#include "BenchArchive.h"
#include "archive/HistoricArchive.h"
#include "elements/CatalogueIndex.h"
#include "utils/UserInterface.h"

#include <benchmark/benchmark.h>

#include <cstdint>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace orvane::bench;

// Counts log lines without keeping them, so that the log does not grow over the iterations.
class CountingUserInterface : public orvane::UserInterface {
public:
    void AddToLog(const std::string&) override { ++logLines; }
    void LogFailure(const std::string&) override { ++logLines; }
    void SetStatusText(const std::string&, bool) override {}
    void SetStatusHint(const std::string&) override {}
    void ShowProgress(const std::string&, std::size_t, std::size_t) override {}
    void Notify(const std::string&, const std::string&) override {}

    long logLines = 0;
};

Archive& ManySmallFiles()
{
    static Archive archive(10'000, 200);
    return archive;
}

Archive& FiveYearsOld()
{
    static Archive archive(1'000, 6'000);
    return archive;
}

Archive& TwoMonthsOld()
{
    static Archive archive(1'000, 200);
    return archive;
}

// Each benchmark is repeated; the medians are compared.
constexpr int Repetitions = 3;

// Runs the step over the archive; newer tells whether each file gets a later set than the
// iteration before appended, or is offered nothing newer.
void RunHistoricStep(benchmark::State& state, Archive& archive, bool newer)
{
    CountingUserInterface ui;
    for (auto _ : state) {
        state.PauseTiming();
        orvane::CatalogueIndex index =
            archive.IndexAt(archive.NewestEpochOnDisk() +
                            (newer ? 1.0 + static_cast<double>(archive.iteration++) : 0.0));
        state.ResumeTiming();
        orvane::UpdateHistoricData(archive.Folder(), index, {false, "", "", "", {}}, ui);
    }
    if (ui.logLines != state.iterations() * archive.FileCount())
        state.SkipWithError("not every file was visited");
    state.SetItemsProcessed(state.iterations() * archive.FileCount());
}

#define ORVANE_STEP_BENCHMARK(name, archive, newer)                                                \
    void name(benchmark::State& state)                                                             \
    {                                                                                              \
        RunHistoricStep(state, archive(), newer);                                                  \
    }                                                                                              \
    BENCHMARK(name)                                                                                \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()                                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(Repetitions)

// Nothing newer comes first: a run that appends leaves later epochs on the disk.
ORVANE_STEP_BENCHMARK(BM_HistoricStepNothingNewer, ManySmallFiles, false);
ORVANE_STEP_BENCHMARK(BM_HistoricStepEveryFileNewer, ManySmallFiles, true);
ORVANE_STEP_BENCHMARK(BM_FiveYearsNothingNewer, FiveYearsOld, false);
ORVANE_STEP_BENCHMARK(BM_FiveYearsEveryFileNewer, FiveYearsOld, true);
ORVANE_STEP_BENCHMARK(BM_TwoMonthsEveryFileNewer, TwoMonthsOld, true);

// The least the step has to do when nothing is newer: the last 4 KB of each file.
void BM_FiveYearsReadLast4KB(benchmark::State& state)
{
    const Archive& archive = FiveYearsOld();
    std::string buffer(4096, '\0');
    for (auto _ : state) {
        for (const std::string& path : archive.Files()) {
            const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat status {};
            if (file < 0 || fstat(file, &status) != 0 ||
                pread(file, buffer.data(), buffer.size(), status.st_size - 4096) != 4096)
                state.SkipWithError("cannot read the archive");
            close(file);
        }
    }
    state.SetItemsProcessed(state.iterations() * archive.FileCount());
}
BENCHMARK(BM_FiveYearsReadLast4KB)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(Repetitions);

// The least the step has to do when every file is newer: one pair added to each file, made
// durable.
void BM_FiveYearsAppendAndSync(benchmark::State& state)
{
    Archive& archive = FiveYearsOld();
    for (auto _ : state) {
        // Later than anything the step appended, so that the archive stays in order.
        const double epoch =
            archive.NewestEpochOnDisk() + 1.0 + static_cast<double>(archive.iteration++);
        if (!AppendPairToEachAndSync(archive.Files(), epoch))
            state.SkipWithError("cannot append to the archive");
    }
    state.SetItemsProcessed(state.iterations() * archive.FileCount());
}
BENCHMARK(BM_FiveYearsAppendAndSync)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(Repetitions);

void RunCommand(benchmark::State& state, const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        state.SkipWithError(("failed: " + command).c_str());
}

void BM_CatEveryFile(benchmark::State& state)
{
    const Archive& archive = ManySmallFiles();
    const std::string command = "cat '" + archive.Path().string() + "'/*.txt >/dev/null";
    for (auto _ : state)
        RunCommand(state, command);
    state.SetItemsProcessed(state.iterations() * archive.FileCount());
}
BENCHMARK(BM_CatEveryFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(Repetitions);

// Copies the whole archive with cp, followed by afterwards (a shell command list, may be empty),
// and removes the copy outside the timing.
void CopyArchiveWithCp(benchmark::State& state, const std::string& afterwards)
{
    const Archive& archive = ManySmallFiles();
    const fs::path copy = archive.Path().string() + "-copy";
    const std::string command =
        "cp -r '" + archive.Path().string() + "' '" + copy.string() + "'" + afterwards;
    for (auto _ : state) {
        RunCommand(state, command);
        state.PauseTiming();
        fs::remove_all(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * archive.FileCount());
}

void BM_CopyArchiveWithCp(benchmark::State& state)
{
    CopyArchiveWithCp(state, "");
}
BENCHMARK(BM_CopyArchiveWithCp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(Repetitions);

// The copy made durable, as each rewrite of a historic file is.
void BM_CopyArchiveWithCpAndSync(benchmark::State& state)
{
    CopyArchiveWithCp(state, " && sync");
}
BENCHMARK(BM_CopyArchiveWithCpAndSync)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(Repetitions);

// The goals: the historic step at most (or, for atLeast, at least) this many times its reference.
struct Comparison {
    const char* work;
    const char* step;
    const char* reference;
    double goal;
    bool atLeast = false;
};

constexpr Comparison Comparisons[] = {
    {"10,000 x 200, every file newer vs cp -r + sync", "BM_HistoricStepEveryFileNewer",
     "BM_CopyArchiveWithCpAndSync", 3.0},
    {"10,000 x 200, nothing newer vs cat of every file", "BM_HistoricStepNothingNewer",
     "BM_CatEveryFile", 1.5},
    {"1,000 x 6,000, every file newer vs append + sync", "BM_FiveYearsEveryFileNewer",
     "BM_FiveYearsAppendAndSync", 10.0},
    {"1,000 x 200 vs 1,000 x 6,000, every file newer", "BM_TwoMonthsEveryFileNewer",
     "BM_FiveYearsEveryFileNewer", 0.8, true},
    {"1,000 x 6,000, nothing newer vs last 4 KB", "BM_FiveYearsNothingNewer",
     "BM_FiveYearsReadLast4KB", 5.0},
};

// The console output, then the median times of the step and its reference and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                mediansMs_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nHistoric step, medians of %d runs:\n", Repetitions);
        for (const Comparison& c : Comparisons) {
            const auto step = mediansMs_.find(c.step);
            const auto reference = mediansMs_.find(c.reference);
            if (step == mediansMs_.end() || reference == mediansMs_.end())
                continue;
            const double ratio = step->second / reference->second;
            const bool met = c.atLeast ? ratio >= c.goal : ratio <= c.goal;
            std::printf("  %-50s %9.1f ms vs %9.1f ms: %5.2fx (goal %s %.1fx) %s\n", c.work,
                        step->second, reference->second, ratio, c.atLeast ? ">=" : "<=", c.goal,
                        met ? "met" : "NOT MET");
        }
    }

private:
    std::map<std::string, double> mediansMs_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
