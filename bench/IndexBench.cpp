// Building the catalogue index from an Active List and looking satellites up in it, at about
// six times the size of today's list.
#include "elements/CatalogueIndex.h"
#include "elements/ElementSet.h"
#include "support/SyntheticElementSets.h"

#include <benchmark/benchmark.h>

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

} // namespace
