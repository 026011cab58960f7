// A history of stored spectra for the cascade tests, shots and benchmark: a
// small analyser project whose first measurement is a spectrum, saved on disk;
// `count` readings saved by the workspace's trend saving on a clock stepped by
// one second, then opened again as the point history. Reading k has its peak
// moving along the lines and its speed rising with k; with `withOverall` the
// second measurement (an overall value) is saved with every reading too.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/buffers/interval_timer.h"
#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_views.h"
#include "project/analyser/analyser_project_test_util.h"
#include "project/workspace/analyzer_workspace.h"

namespace spectrum_history {

// 2024-03-05 10:00:00 UTC in 100-ns units since 1601.
inline constexpr std::uint64_t kStart = 133541064000000000ull;
inline constexpr std::uint64_t kStep = 10000000ull;  // one second a reading

inline double line_value(int reading, int line, int lines) {
    const double peak = 5.0 + (reading * 7 % std::max(1, lines - 10));
    const double d = line - peak;
    return 0.02 + 0.002 * (line % 7) + 1.0 * std::exp(-d * d / 6.0) + 0.3 * std::exp(-(line - lines / 2.0) * (line - lines / 2.0) / 30.0);
}

inline double reading_speed(int reading) { return 20.0 + 0.05 * reading; }

inline double overall_value(int reading) { return 2.0 + 0.01 * reading + 0.4 * std::sin(reading * 0.3); }

struct History {
    analyser_project_testing::SmallTree tree;
    k2210::IntervalTimer timer;
    k2210::AnalyzerWorkspace ws;
    k2210::DataBufferSpec* spectrum = nullptr;  // the history's spectrum cell
    std::uint64_t first = 0, last = 0;
};

// Reading k at kStart + seconds(k) seconds with speed(k); without them one a second, speed rising.
struct Timing {
    double (*speed)(int reading) = reading_speed;
    std::uint64_t (*seconds)(int reading) = nullptr;
};

// Null when the project cannot be made or reopened.
inline std::unique_ptr<History> make_history(const std::wstring& folder, int count, int lines,
                                             bool withOverall = false, Timing timing = {}) {
    auto h = std::make_unique<History>();
    {
        k2210::ProjectAnalyser p;
        h->tree = analyser_project_testing::build_small_tree(p, folder, L"proj");
        k2210::CellRecord copy(*p.Find(h->tree.m1));
        copy.payload.measurement.definition = k2210::make_definition(k2210::DataTypeSpec);
        if (std::uint32_t* l = copy.payload.measurement.definition.LinesField()) *l = static_cast<std::uint32_t>(lines);
        p.UpdateItem(copy, true);
        copy = *p.Find(h->tree.m2);
        copy.payload.measurement.definition = k2210::make_definition(1);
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
    k2210::DataBufferSpec* live = nullptr;
    for (k2210::DataBuffer* b : *h->ws.GetSetCells())
        if (auto* s = dynamic_cast<k2210::DataBufferSpec*>(b)) live = s;
    if (live == nullptr) return nullptr;
    k2210::DataBufferStatic* overall = nullptr;
    if (withOverall)
        for (k2210::DataBuffer* b : *h->ws.GetSetCells())
            if (auto* v = dynamic_cast<k2210::DataBufferStatic*>(b)) overall = v;
    live->Resize(static_cast<std::uint32_t>(lines));
    for (int k = 0; k < count; ++k) {
        double* v = live->GetData();
        for (int i = 0; i < lines; ++i) v[i] = line_value(k, i, lines);
        k2210::RecordHeader header;
        header.SetCellId(static_cast<std::int32_t>(live->GetCellNumber()));
        const std::uint64_t second = timing.seconds ? timing.seconds(k) : static_cast<std::uint64_t>(k);
        header.SetTime(kStart + kStep * second);
        header.SetSpeed(timing.speed ? timing.speed(k) : reading_speed(k));
        header.SetValueCount(lines);
        if (!live->BeginRecord(header, true, false)) return nullptr;
        if (overall != nullptr) {
            overall->SetValue(0, overall_value(k));
            header.SetCellId(static_cast<std::int32_t>(overall->GetCellNumber()));
            header.SetValueCount(1);
            if (!overall->BeginRecord(header, true, false)) return nullptr;
        }
    }
    h->ws.StopContinuousSaving();
    if (!h->ws.OpenPointHistory()) return nullptr;
    for (k2210::DataBuffer* b : *h->ws.GetHistoryCells())
        if (auto* s = dynamic_cast<k2210::DataBufferSpec*>(b)) h->spectrum = s;
    if (h->spectrum == nullptr) return nullptr;
    const auto& records = h->spectrum->GetRecords().records;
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

}  // namespace spectrum_history
