// A small route for the route preview's and gallery's tests, pictures and
// benchmark: an analyser project (saved and opened again) with one machine,
// a place whose overall measurements hold two readings each (the newest of
// the second one at high speed) and the first a stored reference, a place
// with one measurement that was never measured but has a reference, and
// pictures drawn here for a node. Also the list panel rows of that tree.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/records/cell_names.h"
#include "core/refs/reference.h"
#include "core/refs/reference_file.h"
#include "gui/framework/list_box.h"
#include "host/codepage.h"
#include "host/ui/image.h"
#include "project/analyser/project_analyser.h"

namespace route_preview_testing {

struct Route {
    std::unique_ptr<k2210::ProjectAnalyser> project;
    std::uint32_t machine = 0, place = 0, quietPlace = 0, quiet = 0;
    std::vector<std::uint32_t> measurements;  // under `place`, in order
};

// The newest reading of measurement k (from 0) of `place`; the one before is 1 less.
inline double newest_value(std::size_t k) { return 2.5 + 0.5 * static_cast<double>(k); }
inline constexpr double kReference = 2.0;       // of the first measurement
inline constexpr double kQuietReference = 4.5;  // of the never-measured one
// The two readings' times, a week apart as a route is walked: 2026-03-07 and 2026-03-14, 09:30.
inline constexpr std::uint64_t kOlderReading = 134173494000000000ull;
inline constexpr std::uint64_t kNewerReading = 134179542000000000ull;

inline void append_reading(k2210::CellRecord node, const std::wstring& folder, std::uint64_t time, double value,
                           std::uint32_t status) {
    std::unique_ptr<k2210::DataBuffer> b = k2210::create_cell_buffer(&node, nullptr);
    auto* s = dynamic_cast<k2210::DataBufferStatic*>(b.get());
    if (s == nullptr || !b->OpenDataFileForAppend(k2210::ProjectDataDir(folder))) return;
    s->SetValue(0, value);
    k2210::RecordHeader h;
    h.SetCellId(static_cast<std::int32_t>(node.id));
    h.SetTime(time);
    h.SetValueCount(1);
    h.SetStatus(status);
    b->BeginRecord(h, true, false);
}

// The route "Route" in `parent` with `count` measurements under the first place.
inline Route make_route(const std::wstring& parent, std::size_t count) {
    Route r;
    const std::wstring name = L"Route";
    {
        k2210::ProjectAnalyser p;
        k2210::CellRecord root = k2210::CellRecord::Default();
        root.SetName("Route", 65001);
        p.NewEmpty(root);
        p.parentFolder = parent;
        p.name = name;
        k2210::CellRecord* added = nullptr;
        p.AddItem(0, 0, "Pump 1", true, &added);
        r.machine = added->id;
        p.AddItem(r.machine, 0, "Motor DE", true, &added);
        r.place = added->id;
        for (std::size_t k = 0; k < count; ++k) {
            const std::string m = "Overall " + std::to_string(k + 1);
            p.AddItem(r.place, r.measurements.empty() ? 0 : r.measurements.back(), m.c_str(), true, &added);
            r.measurements.push_back(added->id);
        }
        p.AddItem(r.machine, r.place, "Gearbox", true, &added);
        r.quietPlace = added->id;
        p.AddItem(r.quietPlace, 0, "Overall gear", true, &added);
        r.quiet = added->id;
        const std::wstring folder = p.ProjectFolder();
        k2210::create_dir_tree(folder);
        k2210::create_dir_tree(k2210::ProjectDataDir(folder));
        p.SaveTo(parent, name);
        for (std::size_t k = 0; k < count; ++k) {
            const k2210::CellRecord& node = *p.Find(r.measurements[k]);
            append_reading(node, folder, kOlderReading, newest_value(k) - 1.0, 0);
            append_reading(node, folder, kNewerReading, newest_value(k), k == 1 ? 0x100u : 0u);
        }
        k2210::ReferenceFile refs;
        if (refs.Create(k2210::join_path(folder, k2210::ReferenceFile::kFileName).c_str())) {
            const std::pair<std::uint32_t, double> stored[] = {{count > 0 ? r.measurements[0] : r.quiet, kReference},
                                                               {r.quiet, kQuietReference}};
            for (const auto& [id, value] : stored) {
                k2210::Stream* s = nullptr;
                if (refs.BeginRecord(static_cast<std::int32_t>(id), s))
                    k2210::write_reference_value(*s, value, FILETIME{}, 0.0,
                                                 &p.Find(id)->payload.measurement.definition);
            }
            refs.Finish();
        }
    }
    r.project = std::make_unique<k2210::ProjectAnalyser>();
    r.project->Open(parent, name, true);
    return r;
}

// The tree as list rows, indented by depth: machine, place, its measurements, the quiet place
// and its measurement.
inline void fill_route_list(MyListBox& list, const Route& r) {
    const auto row = [&](std::uint32_t id, const wchar_t* indent) {
        const k2210::CellRecord* c = r.project->Find(id);
        list.AddItem(CString(indent) + CString(host::from_utf8(c ? std::string_view(c->name, strnlen(c->name, sizeof c->name)) : std::string_view("?")).c_str()), id);
    };
    row(r.machine, L"");
    row(r.place, L"  ");
    for (std::uint32_t id : r.measurements) row(id, L"    ");
    row(r.quietPlace, L"  ");
    row(r.quiet, L"    ");
}

// `count` pictures "photo_1.png" ... in `folder`, each a frame with a number of bars.
inline void draw_pictures(const std::wstring& folder, int count, int w = 320, int h = 240) {
    k2210::create_dir_tree(folder);
    for (int n = 1; n <= count; ++n) {
        host::ui::Image img(w, h, 0xFF2E5E7Eu);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool frame = x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
                const bool bar = y > h / 3 && y < h - h / 5 && (x / (w / 8)) % 2 == 1 && x / (w / 8) <= 2 * n;
                if (frame) img.at(x, y) = 0xFFE0E0E0u;
                else if (bar) img.at(x, y) = 0xFFF0B030u;
            }
        host::ui::save_png(img, host::to_utf8(k2210::join_path(folder, L"photo_" + std::to_wstring(n) + L".png")));
    }
}

}  // namespace route_preview_testing
