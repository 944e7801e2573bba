// Loading and indexing the Active List from a fresh cache file of 2 MB and of 16 MB, beside the
// time it takes only to read the same file into memory.
#include "elements/ActiveList.h"
#include "elements/CatalogueIndex.h"
#include "elements/HttpClient.h"
#include "platform/Files.h"
#include "support/RecordingUserInterface.h"
#include "support/SyntheticElementSets.h"
#include "support/TempDir.h"
#include "utils/Utils.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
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

void LoadFromCache(benchmark::State& state)
{
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * Megabyte;
    const TempDir& folder = CacheFolder(bytes);
    HttpClient http; // never used: the cache is fresh
    for (auto _ : state) {
        RecordingUserInterface ui;
        CatalogueIndex index;
        RunContext ctx{ui, index, http, "unused.invalid", "", NowUTC, folder.Path(), ""};
        if (!LoadActiveList(ctx) || index.Count() != SyntheticActiveListSets(bytes))
            throw std::logic_error("the cache was not indexed");
        benchmark::DoNotOptimize(index);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void ReadOnly(benchmark::State& state)
{
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * Megabyte;
    const std::string path = CacheFolder(bytes).File(ActiveListCacheName);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ReadWholeFile(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

BENCHMARK(LoadFromCache)->Arg(2)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOnly)->Arg(2)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvane::test
