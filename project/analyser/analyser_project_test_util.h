// Test helpers of the analyser project: a small tree (root, machine, place,
// two measurements) and data files for its measurements.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/records/cell_names.h"
#include "project/analyser/project_analyser.h"

namespace analyser_project_testing {

struct SmallTree {
    std::uint32_t root = 0;
    std::uint32_t machine = 0;
    std::uint32_t place = 0;
    std::uint32_t m1 = 0;
    std::uint32_t m2 = 0;
};

// A tree project (root of kind 0, id 0) with one machine, one place and two
// measurements, not yet saved; the project takes the folder and name.
inline SmallTree build_small_tree(k2210::ProjectAnalyser& p, const std::wstring& parent = L"",
                                  const std::wstring& name = L"") {
    k2210::CellRecord root = k2210::CellRecord::Default();
    root.SetName("Root", 65001);
    p.NewEmpty(root);
    p.parentFolder = parent;
    p.name = name;
    SmallTree t;
    k2210::CellRecord* added = nullptr;
    p.AddItem(0, 0, "Machine", true, &added);
    t.machine = added->id;
    p.AddItem(t.machine, 0, "Place", true, &added);
    t.place = added->id;
    p.AddItem(t.place, 0, "M1", true, &added);
    t.m1 = added->id;
    p.AddItem(t.place, 0, "M2", true, &added);
    t.m2 = added->id;
    return t;
}

// The small tree saved as parent/name with both measurements temporary
// overall values: the engine has nothing it may measure in it.
inline SmallTree save_tree_with_nothing_to_measure(const std::wstring& parent, const std::wstring& name) {
    k2210::ProjectAnalyser p;
    const SmallTree tree = build_small_tree(p, parent, name);
    for (std::uint32_t id : {tree.m1, tree.m2}) {
        k2210::CellRecord copy(*p.Find(id));
        copy.payload.measurement.definition = k2210::make_definition(1);
        copy.payload.measurement.valid = 0;
        p.UpdateItem(copy, true);
    }
    k2210::create_dir_tree(p.ProjectFolder());
    p.SaveTo(parent, name);
    return tree;
}

// Sets the status flags of a measurement (1 measured, 3 measured in alarm).
inline void set_status(k2210::ProjectAnalyser& p, std::uint32_t id, std::uint8_t flags) {
    k2210::CellRecord copy(*p.Find(id));
    copy.payload.measurement.flags = flags;
    p.UpdateItem(copy, false);
}

inline void make_temporary(k2210::ProjectAnalyser& p, std::uint32_t id) {
    k2210::CellRecord copy(*p.Find(id));
    copy.payload.measurement.valid = 0;
    p.UpdateItem(copy, true);
}

// A non-empty data file for the measurement.
inline void put_data_file(const k2210::ProjectAnalyser& p, std::uint32_t id) {
    const std::wstring folder = p.ProjectFolder();
    k2210::ensure_dir(k2210::ProjectDataDir(folder));
    k2210::StreamFileBuffered f;
    f.Create(k2210::DataFileInDataDir(folder, id).c_str());
    const char bytes[4] = {1, 2, 3, 4};
    f.Write(bytes, 4);
    f.Close();
}

}  // namespace analyser_project_testing
