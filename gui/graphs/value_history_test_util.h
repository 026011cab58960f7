// A history of value readings for the trend tests and shots: a small
// analyser project whose first measurement has the given definition, saved
// on disk; `count` readings saved by the workspace's trend saving on a clock
// stepped by one second, then opened again as the point history. `fill`
// puts reading k's values into the live buffer before it is recorded.
// The spectrum sibling is spectrum_history_test_util.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/buffers/interval_timer.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_views.h"
#include "project/analyser/analyser_project_test_util.h"
#include "project/workspace/analyzer_workspace.h"

namespace value_history {

// 2024-03-05 10:00:00 UTC in 100-ns units since 1601.
inline constexpr std::uint64_t kStart = 133541064000000000ull;
inline constexpr std::uint64_t kStep = 10000000ull;  // one second a reading

struct History {
    analyser_project_testing::SmallTree tree;
    k2210::IntervalTimer timer;
    k2210::AnalyzerWorkspace ws;
    k2210::DataBuffer* cell = nullptr;  // the history's cell of the definition
    std::uint64_t first = 0, last = 0;
};

// Reading k: its values set into the buffer; the header's speed and value count.
struct Reading {
    double speed = 25.0;
    std::int32_t valueCount = 1;
};
using Fill = std::function<Reading(k2210::DataBuffer& live, int k)>;

// Null when the project cannot be made, recorded or reopened.
inline std::unique_ptr<History> make_history(const std::wstring& folder, int count,
                                             const k2210::DataCellTypeParam& definition, const Fill& fill) {
    auto h = std::make_unique<History>();
    {
        k2210::ProjectAnalyser p;
        h->tree = analyser_project_testing::build_small_tree(p, folder, L"proj");
        k2210::CellRecord copy(*p.Find(h->tree.m1));
        copy.payload.measurement.definition = definition;
        p.UpdateItem(copy, true);
        k2210::create_dir_tree(p.ProjectFolder());
        p.SaveTo(folder, L"proj");
    }
    h->ws.SetTimer(h->timer);
    k2210::Ret code = k2210::Unknown;
    k2210::AnalyzerWorkspace::ErrorList errors;
    if (!h->ws.OpenProject(folder.c_str(), L"proj", code, errors) || !h->ws.OpenSet(h->tree.place)) return nullptr;
    h->timer.Setup(true, 1u << 30, 0, false);
    h->timer.Start(kStart);
    h->ws.StartContinuousSaving(false);
    k2210::DataBuffer* live = nullptr;
    for (k2210::DataBuffer* b : *h->ws.GetSetCells())
        if (b->GetCellNumber() == h->tree.m1) live = b;
    if (live == nullptr) return nullptr;
    const std::uint32_t cell = live->GetCellNumber();
    for (int k = 0; k < count; ++k) {
        const Reading r = fill(*live, k);
        k2210::RecordHeader header;
        header.SetCellId(static_cast<std::int32_t>(cell));
        header.SetTime(kStart + kStep * static_cast<std::uint64_t>(k));
        header.SetSpeed(r.speed);
        header.SetValueCount(r.valueCount);
        if (!live->BeginRecord(header, true, false)) return nullptr;
    }
    h->ws.StopContinuousSaving();
    if (!h->ws.OpenPointHistory()) return nullptr;
    for (k2210::DataBuffer* b : *h->ws.GetHistoryCells())
        if (b->GetCellNumber() == cell) h->cell = b;
    if (h->cell == nullptr) return nullptr;
    const auto& records = h->cell->GetRecords().records;
    if (records.empty()) return nullptr;
    h->first = records.front().GetTime();
    h->last = records.back().GetTime();
    return h;
}

// History mode over the stored readings, the history time on the newest one.
inline void enter_history(const History& h) {
    HistoryTime& t = history_time();
    t = HistoryTime{};
    t.mode = 1;
    t.start = t.defaultStart = static_cast<std::int64_t>(h.first);
    t.end = t.defaultEnd = static_cast<std::int64_t>(h.last);
    t.cursor = static_cast<std::int64_t>(h.last);
}

}  // namespace value_history
