// Building the catalogue index from an Active List and looking satellites up in it, at about
// six times the size of today's list; and loading the real Active List in the CSV form from its
// file, beside only reading that file (counter "ratio", goal at most 5).
#include "elements/CatalogueIndex.h"
#include "elements/ElementSet.h"
#include "platform/Files.h"
#include "support/RealTestData.h"
#include "support/SyntheticElementSets.h"
#include "support/TempDir.h"
#include "support/TleAsOmmCsv.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int SetCount = 100'000;
constexpr int LookUpCount = 100'000;

// A list as the service sends it, with every catalogue number from 00000 up.
std::string ActiveListText()
{
    std::string text;
    text.reserve(static_cast<std::size_t>(SetCount) * 170);
    for (int number = 0; number < SetCount; ++number)
        text += orvane::test::SyntheticElementSet(orvane::FormatCatalogueNumber(number),
                                                  "SATELLITE " + std::to_string(number));
    return text;
}

orvane::CatalogueIndex BuildIndex(const std::string& text)
{
    orvane::CatalogueIndex index;
    index.AppendActiveList(text);
    return index;
}

void BM_BuildIndexFromText(benchmark::State& state)
{
    const std::string text = ActiveListText();
    for (auto _ : state) {
        orvane::CatalogueIndex index = BuildIndex(text);
        benchmark::DoNotOptimize(index.Count());
    }
    state.SetItemsProcessed(state.iterations() * SetCount);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BuildIndexFromText)->Unit(benchmark::kMillisecond);

void BM_LookUp(benchmark::State& state)
{
    const orvane::CatalogueIndex index = BuildIndex(ActiveListText());
    std::mt19937 random(42);
    std::uniform_int_distribution<int> number(0, SetCount - 1);
    std::vector<std::string> keys;
    for (int i = 0; i < LookUpCount; ++i)
        keys.push_back(orvane::FormatCatalogueNumber(number(random)));

    for (auto _ : state) {
        std::size_t found = 0;
        for (const std::string& key : keys)
            found += !index.LookUp(key).empty();
        if (found != keys.size())
            state.SkipWithError("a look-up missed");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * LookUpCount);
}
BENCHMARK(BM_LookUp)->Unit(benchmark::kMillisecond);

// The CSV form of the real Active List of June 2026 (15,699 records, about 2 MB), as a file.
const orvane::test::TempDir& CsvListFolder()
{
    static const orvane::test::TempDir folder;
    static const bool written = [] {
        const auto sets = orvane::test::ElementSetsOfTleText(
            orvane::test::ReadRealTestData("celestrak_active_2026-06_crlf.tle"), true);
        orvane::test::WriteBytes(folder.File("active.csv"),
                                 orvane::test::OmmCsvOfElementSets(sets));
        return true;
    }();
    (void)written;
    return folder;
}

// The machine may be busy with other work, so each iteration reads the file and then loads it,
// and the ratio of their processor times compares two figures taken under the same conditions.
void BM_LoadCsvListFromFile(benchmark::State& state)
{
    const std::string path = CsvListFolder().File("active.csv");
    std::clock_t readTicks = 0, loadTicks = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        bytes = orvane::platform::ReadWholeFile(path).size();
        const std::clock_t read = std::clock();
        orvane::CatalogueIndex index;
        if (!index.LoadCsvList(orvane::platform::ReadWholeFile(path)) || index.Count() != 15699)
            state.SkipWithError("the list was not loaded");
        // One look-up, as a run makes a few: the sets it asks for are written then.
        benchmark::DoNotOptimize(index.Find(25544));
        const std::clock_t loaded = std::clock();
        readTicks += read - start;
        loadTicks += loaded - read;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["list_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["load_ms"] =
        1000.0 * static_cast<double>(loadTicks) / CLOCKS_PER_SEC / iterations;
    state.counters["read_ms"] =
        1000.0 * static_cast<double>(readTicks) / CLOCKS_PER_SEC / iterations;
    state.counters["ratio"] = static_cast<double>(loadTicks) / static_cast<double>(readTicks);
}
BENCHMARK(BM_LoadCsvListFromFile)->Unit(benchmark::kMillisecond);

} // namespace
