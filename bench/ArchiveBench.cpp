// The historic step over an archive of 10,000 satellites with 200 element sets each, once when
// nothing is newer and once when every file gets a set appended, beside the time the system's
// own tools take to read and to copy the same files; the ratios of the medians end the output.
#include "archive/HistoricArchive.h"
#include "elements/CatalogueIndex.h"
#include "elements/ElementSet.h"
#include "elements/HttpClient.h"
#include "elements/RunContext.h"
#include "support/SyntheticElementSets.h"
#include "utils/UserInterface.h"

#include <benchmark/benchmark.h>

#include <cstdint>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using orvane::test::SyntheticLine1;
using orvane::test::SyntheticLine2;

namespace {

constexpr int FileCount = 10'000;
constexpr int PairsPerFile = 200;
constexpr int FirstCatalogueNumber = 10'000;
constexpr double FirstEpoch = 24001.0;
constexpr double EpochStep = 0.25;

// The 14 characters of an epoch in a line 1.
std::string EpochField(double epoch)
{
    char field[32];
    std::snprintf(field, sizeof field, "%014.8f", epoch);
    return field;
}

double NewestEpochOnDisk()
{
    return FirstEpoch + (PairsPerFile - 1) * EpochStep;
}

// Counts log lines without keeping them, so that the log does not grow over the iterations.
class CountingUserInterface : public orvane::UserInterface {
public:
    void AddToLog(const std::string&) override { ++logLines; }
    void LogFailure(const std::string&) override { ++logLines; }
    void SetStatusText(const std::string&, bool) override {}
    void SetStatusHint(const std::string&) override {}
    void Notify(const std::string&, const std::string&) override {}
    bool UseEumetsat() const override { return false; }

    long logLines = 0;
};

// The archive in a temporary folder, written once for all benchmarks and removed at the end.
class Archive {
public:
    Archive()
    {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("orvane-archive-bench-" + std::to_string(random()));
        fs::create_directories(folder_);
        for (int i = 0; i < FileCount; ++i) {
            const int number = FirstCatalogueNumber + i;
            const std::string key = orvane::FormatCatalogueNumber(number);
            std::ofstream out(folder_ / ("sat " + std::to_string(number) + ".txt"),
                              std::ios::binary);
            for (int pair = 0; pair < PairsPerFile; ++pair)
                out << SyntheticLine1(key, EpochField(FirstEpoch + pair * EpochStep)) << "\r\n"
                    << SyntheticLine2(key) << "\r\n";
            if (!out)
                throw std::runtime_error("cannot write the benchmark archive");
        }
        // On the disk, as an archive kept for years is, so that the first run does not also
        // write what was just created.
        sync();
    }

    ~Archive()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The folder with a trailing delimiter, as the run passes it.
    std::string Folder() const { return (folder_ / "").string(); }
    const fs::path& Path() const { return folder_; }

private:
    fs::path folder_;
};

const Archive& TheArchive()
{
    static const Archive archive;
    return archive;
}

// An index with one set per satellite of the given epoch.
orvane::CatalogueIndex IndexAt(double epoch)
{
    orvane::CatalogueIndex index;
    for (int i = 0; i < FileCount; ++i) {
        const std::string key = orvane::FormatCatalogueNumber(FirstCatalogueNumber + i);
        index.Append(orvane::CatalogueIndex::MakeEntry(key, "SATELLITE",
                                                       SyntheticLine1(key, EpochField(epoch)),
                                                       SyntheticLine2(key)));
    }
    return index;
}

// Each benchmark is repeated; the medians are compared.
constexpr int Repetitions = 3;

void RunHistoricStep(benchmark::State& state, double (*indexEpoch)(std::int64_t iteration))
{
    const Archive& archive = TheArchive();
    CountingUserInterface ui;
    orvane::HttpClient http;
    // Counted across repetitions, so that every run of the step finds the epochs it expects.
    static std::int64_t iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        orvane::CatalogueIndex index = IndexAt(indexEpoch(iteration++));
        orvane::RunContext ctx{ui, index, http, "", "", {}, "", ""};
        state.ResumeTiming();
        orvane::UpdateHistoricData(ctx, archive.Folder());
    }
    if (ui.logLines != state.iterations() * FileCount)
        state.SkipWithError("not every file was visited");
    state.SetItemsProcessed(state.iterations() * FileCount);
}

void BM_HistoricStepNothingNewer(benchmark::State& state)
{
    RunHistoricStep(state, [](std::int64_t) { return NewestEpochOnDisk(); });
}
BENCHMARK(BM_HistoricStepNothingNewer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(Repetitions);

// Each iteration offers a set later than the one the iteration before appended.
void BM_HistoricStepEveryFileNewer(benchmark::State& state)
{
    RunHistoricStep(state, [](std::int64_t iteration) {
        return NewestEpochOnDisk() + 1.0 + static_cast<double>(iteration);
    });
}
BENCHMARK(BM_HistoricStepEveryFileNewer)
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
    const Archive& archive = TheArchive();
    const std::string command = "cat '" + archive.Path().string() + "'/*.txt >/dev/null";
    for (auto _ : state)
        RunCommand(state, command);
    state.SetItemsProcessed(state.iterations() * FileCount);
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
    const Archive& archive = TheArchive();
    const fs::path copy = archive.Path().string() + "-copy";
    const std::string command =
        "cp -r '" + archive.Path().string() + "' '" + copy.string() + "'" + afterwards;
    for (auto _ : state) {
        RunCommand(state, command);
        state.PauseTiming();
        fs::remove_all(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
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

// The goals: the historic step at most this many times its reference.
struct Comparison {
    const char* work;
    const char* step;
    const char* reference;
    double goal;
};

constexpr Comparison Comparisons[] = {
    {"every file newer vs cp -r + sync", "BM_HistoricStepEveryFileNewer",
     "BM_CopyArchiveWithCpAndSync", 3.0},
    {"nothing newer vs cat of every file", "BM_HistoricStepNothingNewer", "BM_CatEveryFile", 1.5},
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
            std::printf("  %-36s %9.0f ms vs %9.0f ms: %5.2fx (goal <= %.1fx) %s\n", c.work,
                        step->second, reference->second, ratio, c.goal,
                        ratio <= c.goal ? "met" : "NOT MET");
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
