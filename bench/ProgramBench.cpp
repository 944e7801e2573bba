// The historic step end to end, as a user runs it: "Orvane /AUTO", window and all, over an archive
// of 1,000 satellites with 6,000 element sets each (five years at three runs a day) and one with
// 200, every file getting a newer set. The step's time is the run's minus that of the same run
// with an empty historic folder, so that the start, the Active List and the wait before closing
// drop out. It is set beside appending one pair to each file of a copy of the archive and
// syncing, and the 200-set archive beside the 6,000-set one. The ratios of the medians end the
// output.
#include "BenchArchive.h"

#include "support/ShellQuoted.h"
#include "support/SyntheticElementSets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using orvane::bench::Archive;
using orvane::test::ShellQuoted;

constexpr int Repetitions = 5;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Seconds(const std::chrono::steady_clock::duration& duration)
{
    return std::chrono::duration<double>(duration).count();
}

void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// The processor time the finished children of this process have taken, user and system, in
// seconds.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct RunTimes {
    double wall;
    double cpu;
};

// A station of its own: settings, working folder, group folder, an empty historic folder.
class Station {
public:
    Station()
    {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("orvane-program-bench-" + std::to_string(random()));
        for (const char* name : {"registry", "work", "empty"})
            fs::create_directories(folder_ / name);
        Command("--set Groups= MyFavourites= UseEumetsat=0 ElementsHost=127.0.0.1:9 "
                "SaveGroupPath=" +
                ShellQuoted((folder_ / "work" / "").string()));
    }
    ~Station()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string EmptyFolder() const { return (folder_ / "empty" / "").string(); }

    // The Active List as last fetched, fresh, with the archive's satellites at epoch first.
    void CacheActiveList(const Archive& archive, double epoch) const
    {
        std::ofstream out(folder_ / "work" / "ActiveSatellites.List", std::ios::binary);
        out << archive.ActiveListAt(epoch) << orvane::test::SyntheticActiveList(1'000'001);
        if (!out)
            Fail("cannot write the Active List's cache");
    }

    // The time of "Orvane /AUTO" over the historic folder, on the clock and of the processor, in
    // seconds.
    RunTimes TimeRun(const std::string& historicFolder) const
    {
        Command("--set HistoricPath=" + ShellQuoted(historicFolder));
        const double cpu = ChildrenCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        Command("/AUTO", (folder_ / "work").string());
        return {Seconds(std::chrono::steady_clock::now() - start), ChildrenCpuSeconds() - cpu};
    }

private:
    // The program with the station's settings and no display, in folder (the current one when
    // empty); a failing command ends the benchmark.
    void Command(const std::string& arguments, const std::string& folder = {}) const
    {
        const std::string command =
            (folder.empty() ? "" : "cd " + ShellQuoted(folder) + " && ") +
            "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen ORVANE_REGISTRY_DIR=" +
            ShellQuoted((folder_ / "registry").string()) + " " + ShellQuoted(ORVANE_PROGRAM) + " " +
            arguments + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            Fail("failed: " + command);
    }

    fs::path folder_;
};

// The step's time over the archive, every file newer at each run: the median of the runs over
// it minus the median of the same runs over an empty folder, run by turns.
double StepSeconds(const Station& station, Archive& archive, const char* label)
{
    std::vector<double> full, empty, fullCpu, emptyCpu;
    double epoch = 0;
    for (int i = 0; i < Repetitions; ++i) {
        epoch = archive.NewestEpochOnDisk() + 1.0 + static_cast<double>(archive.iteration++);
        station.CacheActiveList(archive, epoch);
        const RunTimes over = station.TimeRun(archive.Folder());
        const RunTimes overNone = station.TimeRun(station.EmptyFolder());
        full.push_back(over.wall);
        fullCpu.push_back(over.cpu);
        empty.push_back(overNone.wall);
        emptyCpu.push_back(overNone.cpu);
    }
    // The runs did append: the last file ends with the last run's set.
    std::ifstream last(archive.Files().back(), std::ios::binary | std::ios::ate);
    std::string end(200, '\0');
    last.seekg(-200, std::ios::end);
    last.read(end.data(), 200);
    if (end.find(orvane::bench::EpochField(epoch)) == std::string::npos)
        Fail("the runs did not append to " + archive.Files().back());
    // On a busy machine the runs wait for the processor; their own processor time tells how much
    // of the difference is the step's work.
    std::printf("  over %s: %.3f s, over none: %.3f s; processor time %.3f s and %.3f s\n", label,
                Median(full), Median(empty), Median(fullCpu), Median(emptyCpu));
    return Median(full) - Median(empty);
}

// Appending one pair to each file of a copy of the archive and syncing, in seconds.
double AppendAndSyncSeconds(const Archive& archive)
{
    const fs::path copy = archive.Path().string() + "-copy";
    fs::copy(archive.Path(), copy);
    std::vector<std::string> paths;
    for (const std::string& path : archive.Files())
        paths.push_back((copy / fs::path(path).filename()).string());
    std::vector<double> times;
    for (int i = 0; i < Repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!orvane::bench::AppendPairToEachAndSync(paths, archive.NewestEpochOnDisk() + 100.0 +
                                                               static_cast<double>(i)))
            Fail("cannot append to the copy of the archive");
        times.push_back(Seconds(std::chrono::steady_clock::now() - start));
    }
    fs::remove_all(copy);
    return Median(times);
}

void Report(const char* work, double step, double reference, double goal, bool atLeast)
{
    const double ratio = step / reference;
    const bool met = atLeast ? ratio >= goal : ratio <= goal;
    std::printf("  %-58s %7.1f ms vs %7.1f ms: %5.2fx (goal %s %.1fx) %s\n", work, step * 1000,
                reference * 1000, ratio, atLeast ? ">=" : "<=", goal, met ? "met" : "NOT MET");
}

} // namespace

int main()
{
    std::printf("Writing the archives (about 0.9 GB in the temporary folder)...\n");
    Archive fiveYears(1'000, 6'000);
    Archive twoMonths(1'000, 200);
    const Station station;

    std::printf("Orvane /AUTO, medians of %d runs:\n", Repetitions);
    const double fiveYearsStep = StepSeconds(station, fiveYears, "1,000 x 6,000");
    const double twoMonthsStep = StepSeconds(station, twoMonths, "1,000 x 200");
    const double appendAndSync = AppendAndSyncSeconds(fiveYears);

    std::printf("\nHistoric step of Orvane /AUTO, medians of %d runs:\n", Repetitions);
    Report("1,000 x 6,000, every file newer vs append + sync of a copy", fiveYearsStep,
           appendAndSync, 3.0, false);
    Report("1,000 x 200 vs 1,000 x 6,000, every file newer", twoMonthsStep, fiveYearsStep, 0.8,
           true);
    return 0;
}
