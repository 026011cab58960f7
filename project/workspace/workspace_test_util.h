// Test helpers of the analyser workspace: a small tree project saved on disk
// whose measurements are overall values, and a record written into a buffer.
#pragma once

#include <cstdint>
#include <string>

#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "project/analyser/analyser_project_test_util.h"
#include "project/analyser/project_analyser.h"

namespace workspace_testing {

// The small tree (root, machine, place, two measurements) as overall values,
// saved as `name` in `parent`.
inline analyser_project_testing::SmallTree save_small_tree(const std::wstring& parent, const std::wstring& name) {
    k2210::ProjectAnalyser p;
    analyser_project_testing::SmallTree t = analyser_project_testing::build_small_tree(p, parent, name);
    for (std::uint32_t id : {t.m1, t.m2}) {
        k2210::CellRecord copy(*p.Find(id));
        copy.payload.measurement.definition = k2210::make_definition(1);
        p.UpdateItem(copy, true);
    }
    k2210::create_dir_tree(p.ProjectFolder());
    p.SaveTo(parent, name);
    return t;
}

// One reading of an overall-value buffer; saved into its open trend file, or
// pending for the next export.
inline bool put_reading(k2210::DataBuffer* b, std::uint64_t time, double value) {
    auto* s = dynamic_cast<k2210::DataBufferStatic*>(b);
    if (s == nullptr) return false;
    s->SetValue(0, value);
    k2210::RecordHeader h;
    h.SetCellId(static_cast<std::int32_t>(b->GetCellNumber()));
    h.SetTime(time);
    h.SetValueCount(1);
    return b->BeginRecord(h, true, false);
}

}  // namespace workspace_testing
