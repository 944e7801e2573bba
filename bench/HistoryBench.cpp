// The history view's work against the second a user waits at most: listing a folder of 1,000
// historic files of 6,000 pairs each (about 850 MB, read only at their ends), and reading one such
// file's series with its steps, then drawing it offscreen. Counter "ratio": the time of one
// iteration over one second, goal at most 1.
#include "HistoryChart.h"
#include "HeadlessPlatform.h"
#include "history/HistoryLines.h"
#include "history/HistoryListing.h"
#include "history/HistorySeries.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

constexpr int FileCount = 1000;
constexpr int PairsPerFile = 6000;

// A slowly decaying orbit with a small wobble, as real histories have.
std::string History(const std::string& number)
{
    return orvane::test::HistoryText(
        number, PairsPerFile, [](int i) { return 15.5 + i * 1e-5 + 1e-4 * std::sin(i * 0.7); },
        [](int i) { return 51.64 + 1e-4 * std::cos(i * 0.3); });
}

// One folder for every benchmark of the run: writing it takes longer than they do.
const orvane::test::TempDir& Folder()
{
    static const orvane::test::TempDir folder;
    static const bool written = [] {
        const std::string text = History("25544");
        for (int i = 0; i < FileCount; ++i)
            orvane::test::WriteBytes(folder.File("history" + std::to_string(i) + ".txt"), text);
        return true;
    }();
    (void)written;
    return folder;
}

// Runs work once per iteration and reports its mean time over a second as "ratio".
template <typename Work>
void AgainstOneSecond(benchmark::State& state, Work work)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio"] = seconds / static_cast<double>(state.iterations());
}

void BM_ListThousandHistoricFiles(benchmark::State& state)
{
    const std::string folder = Folder().Path() + "/";
    AgainstOneSecond(state, [&] {
        const auto files = orvane::ListHistoricFiles(folder);
        if (files.size() != FileCount || files.front().sets != PairsPerFile)
            state.SkipWithError("the folder was not listed whole");
        benchmark::DoNotOptimize(files.data());
    });
}
BENCHMARK(BM_ListThousandHistoricFiles)->Unit(benchmark::kMillisecond);

void BM_ReadAndDrawOneSeries(benchmark::State& state)
{
    const std::string file = Folder().File("history0.txt");
    HistoryChart chart;
    chart.resize(1000, 500);
    AgainstOneSecond(state, [&] {
        const auto series = orvane::ReadHistorySeries(file);
        if (!series || series->sets.size() != PairsPerFile)
            state.SkipWithError("the series was not read whole");
        chart.Show(*series);
        const QPixmap picture = chart.grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    });
}
BENCHMARK(BM_ReadAndDrawOneSeries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    if (WithoutDisplay())
        UseOffscreenPlatform();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
