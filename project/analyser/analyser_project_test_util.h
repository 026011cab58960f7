// Test helpers of the analyser project: a small tree (root, machine, place,
// two measurements) and data files for its measurements.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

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
