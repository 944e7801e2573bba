// Loading and indexing the Active List from a fresh cache file of 2 MB and of 16 MB, beside the
// time it takes only to read the same file into memory, and the memory a loaded list takes.
//
// The machine may be busy with other work, so each iteration reads the file and then loads it,
// and the ratio of their processor times (counter "ratio", goal at most 5) compares two figures
// taken under the same conditions. "PeakMemory" loads the list in a child process and sets the
// rise of its resident memory against the list's size ("ratio", goal at most 1.5).
#include "service/ActiveList.h"
#include "elements/CatalogueIndex.h"
#include "service/HttpClient.h"
#include "platform/Files.h"
#include "support/PeakMemory.h"
#include "support/RecordingUserInterface.h"
#include "support/SyntheticElementSets.h"
#include "support/TempDir.h"
#include "utils/DateTime.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>

namespace orvane::test {
namespace {

constexpr std::size_t Megabyte = 1'000'000;

// A folder with an Active List cache of the given size, written once per size.
const TempDir& CacheFolder(std::size_t bytes)
{
    static std::map<std::size_t, std::unique_ptr<TempDir>> folders;
    auto& folder = folders[bytes];
    if (!folder) {
        folder = std::make_unique<TempDir>();
        WriteBytes(folder->File(ActiveListCacheName), SyntheticActiveList(bytes));
    }
    return *folder;
}

// Loads the fresh cache in folder as a run does at start-up.
void LoadActiveListFrom(const TempDir& folder, std::size_t bytes)
{
    HttpClient http; // never used: the cache is fresh
    RecordingUserInterface ui;
    CatalogueIndex index;
    RunContext ctx{ui, index, http, "unused.invalid", "", NowUTC, folder.Path(), ""};
    ServiceGuard service;
    if (!LoadActiveList(ctx, service) || index.Count() != SyntheticActiveListSets(bytes))
        throw std::logic_error("the cache was not indexed");
    benchmark::DoNotOptimize(index);
}

double Milliseconds(std::clock_t ticks)
{
    return 1000.0 * static_cast<double>(ticks) / CLOCKS_PER_SEC;
}

void LoadFromCache(benchmark::State& state)
{
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * Megabyte;
    const TempDir& folder = CacheFolder(bytes);
    const std::string path = folder.File(ActiveListCacheName);
    std::clock_t readTicks = 0, loadTicks = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        benchmark::DoNotOptimize(platform::ReadWholeFile(path));
        const std::clock_t read = std::clock();
        LoadActiveListFrom(folder, bytes);
        const std::clock_t loaded = std::clock();
        readTicks += read - start;
        loadTicks += loaded - read;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["load_ms"] = Milliseconds(loadTicks) / iterations;
    state.counters["read_ms"] = Milliseconds(readTicks) / iterations;
    state.counters["ratio"] = static_cast<double>(loadTicks) / static_cast<double>(readTicks);
}

void PeakMemory(benchmark::State& state)
{
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * Megabyte;
    const TempDir& folder = CacheFolder(bytes);
    std::int64_t rise = -1;
    for (auto _ : state) {
        rise = PeakMemoryOfWork([&] { LoadActiveListFrom(folder, bytes); });
        if (rise < 0)
            state.SkipWithError("the child's peak memory could not be measured");
    }
    state.counters["list_MB"] = static_cast<double>(bytes) / Megabyte;
    state.counters["peak_MB"] = static_cast<double>(rise) / Megabyte;
    state.counters["ratio"] = static_cast<double>(rise) / static_cast<double>(bytes);
}

BENCHMARK(LoadFromCache)->Arg(2)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(PeakMemory)->Arg(16)->Arg(191)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvane::test
