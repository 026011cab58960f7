// Putting an analyser project's item list into tree order: a chain of
// 1 000 000 items (each the child of the one before) stored leaf first, so
// the pass reorders every item. Goal: one pass under a second (the
// benchmark's real time per iteration).
//
// What it measures, with its goal and the figures measured so far:
// putting a reversed chain of 1 000 000 project items into tree order (goal: under a second per
// pass)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/records/item_tree_sorter.h"

using namespace k2210;

namespace {

struct Item {
    std::int32_t id;
    std::int32_t parentId;
};

void BM_ReversedChain(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::vector<Item> store(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t id = n - 1 - i;
        store[static_cast<std::size_t>(i)] = {id, id == 0 ? 0 : id - 1};
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Item*> items;
        items.reserve(store.size());
        ItemIndexMap index;
        for (std::int32_t i = 0; i < n; ++i) {
            items.push_back(&store[static_cast<std::size_t>(i)]);
            index.emplace_hint(index.end(), static_cast<std::int32_t>(i), static_cast<std::uint32_t>(n - 1 - i));
        }
        state.ResumeTiming();
        BasicItemTreeSorter<Item> sorter(items, index);
        if (sorter.Sort() != NoError) state.SkipWithError("not sorted");
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = n;
}
BENCHMARK(BM_ReversedChain)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
