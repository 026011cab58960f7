// k2_station_example WORKDIR: completes a copy of examples/station into a work
// folder that both programs run, with the files that are binary and so are
// written here by the project's own writers (they stay in step with the
// formats):
//   data/script.k16                the station script: board 1 measures the
//                                  RMS overall value of its input 1 every second
//   data/QM7recorder/example       a 3 s recording of a 100 Hz sine of 1 mm/s
//                                  RMS on input 1 (sensor 100 mV per mm/s)
//   data/QM7analyser/example       an analyser project with one measuring place
//                                  and its RMS overall value, for the one-shot run
// A file or folder that already exists is kept. Prints what it made and the
// commands that use it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/datafile/raw_record.h"
#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "core/records/cell_record.h"
#include "core/script/script_data.h"
#include "core/units/unit.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/sources/frame_format.h"
#include "platform/paths/app_paths.h"
#include "project/analyser/project_analyser.h"
#include "project/recorder/project_recorder.h"

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kName = L"example";
// The script's measurement: its cell id is what clients ask for.
constexpr std::uint32_t kStationCellId = 7;
constexpr std::uint32_t kRate = 65536;
constexpr std::uint32_t kGroups = 16;  // 8 sample sets each: 128 samples a block
constexpr double kSeconds = 3.0;
constexpr double kToneHz = 100.0;
constexpr double kRmsMmPerS = 1.0;
constexpr float kSensitivity = 100.0f;  // mV per mm/s

bool exists(const std::wstring& path) {
    std::error_code ec;
    return fs::exists(fs::path(host::native_path(path)), ec);
}

std::string text(const std::wstring& path) { return host::native_path(path); }

bool write_script(const std::wstring& path) {
    k2210::ScriptData script;
    script.Resize(1, 0);
    script.name = L"example station";
    script.SetHeaderValue(1);  // a reading every second
    script.boards[0].sensorFlags[0] = 1;
    k2210::CellRecord cell;
    k2210::MakeDefaultMeasCell(cell);
    cell.id = kStationCellId;
    cell.SetName("overall", 1252);
    cell.payload.measurement.definition = k2210::make_overall_definition(0, 0);
    script.cells.push_back(cell);
    return script.WriteFile(path) == k2210::NoError;
}

// One block as the unit sends it: the groups of samples, each closed by its
// binary-input byte, then the frame header.
std::vector<std::uint8_t> sine_block(std::uint64_t k) {
    const double peakCounts = kRmsMmPerS * kSensitivity * std::sqrt(2.0) / frames::kAcMvPerCount;
    std::vector<std::uint8_t> b(frames::frame_size(1, kGroups), 0);
    std::uint8_t* p = b.data();
    for (std::uint32_t g = 0; g < kGroups; ++g) {
        for (std::uint32_t j = 0; j < 8; ++j, p += 3) {
            const double t = static_cast<double>(k * 8 * kGroups + 8 * g + j) / kRate;
            frames::put_sample24(p, static_cast<std::int32_t>(std::lround(peakCounts * std::sin(2.0 * M_PI * kToneHz * t))));
        }
        *p++ = 0;
    }
    const std::uint16_t words[4] = {0, 0, 0, 0};
    frames::build_header(b.data() + b.size() - frames::kHeaderSize, static_cast<std::uint8_t>(k), 0, words);
    return b;
}

bool write_recording(const std::wstring& folder) {
    k2210::raw::RecordingSetup setup = k2210::raw::default_recording_setup();
    setup.format.rate = kRate;
    for (int i = 0; i < 4; ++i) {
        setup.format.acChannels[i] = i == 0 ? 1 : 0;
        setup.format.dcChannels[i] = 0;
    }
    setup.format.extraChannel = 0;
    setup.blockLength = kGroups;
    setup.blockHeaderBytes = static_cast<std::uint32_t>(frames::kHeaderSize);
    setup.rateCode = 0;
    setup.sensors[0].unit = k2210::units::MmPerS;
    setup.sensors[0].sensitivity = kSensitivity;

    k2210::ProjectRecorder r;
    r.parentFolder = folder;
    r.name = kName;
    if (r.SaveHeader() != k2210::NoError || r.Open(folder, kName) != k2210::NoError) return false;
    if (r.CreateNow(setup) != k2210::NoError) return false;
    const auto blocks = static_cast<std::uint64_t>(kSeconds * kRate / (8 * kGroups));
    for (std::uint64_t k = 0; k < blocks; ++k) {
        const std::vector<std::uint8_t> b = sine_block(k);
        if (!r.WriteData(b.data(), static_cast<std::uint32_t>(b.size()))) return false;
    }
    r.WriteTail(k2210::RecordTail{});
    r.Close();
    return true;
}

// The place's id, 0 when the project could not be written.
std::uint32_t write_project(const std::wstring& parent) {
    k2210::ProjectAnalyser p;
    k2210::CellRecord root = k2210::CellRecord::Default();
    root.SetName("Example", 65001);
    p.NewEmpty(root);
    p.parentFolder = parent;
    p.name = kName;
    k2210::CellRecord* added = nullptr;
    if (p.AddItem(0, 0, "Machine", true, &added) != k2210::NoError || !added) return 0;
    const std::uint32_t machine = added->id;
    if (p.AddItem(machine, 0, "Place", true, &added) != k2210::NoError || !added) return 0;
    const std::uint32_t place = added->id;
    if (p.AddItem(place, 0, "Overall", true, &added) != k2210::NoError || !added) return 0;
    const std::uint32_t overall = added->id;

    // Input 1 is the velocity sensor the recording was made with.
    k2210::CellRecord placeItem(*p.Find(place));
    placeItem.payload.place.GetSensor(0)->unit = k2210::units::MmPerS;
    placeItem.payload.place.GetSensor(0)->sensitivity = kSensitivity;
    if (p.UpdateItem(placeItem, true) != k2210::NoError) return 0;
    k2210::CellRecord measurement(*p.Find(overall));
    measurement.payload.measurement.definition = k2210::make_overall_definition(0, 0);
    if (p.UpdateItem(measurement, true) != k2210::NoError) return 0;
    if (k2210::create_dir_tree(p.ProjectFolder()) != k2210::NoError) return 0;
    if (p.SaveTo(parent, kName) != k2210::NoError) return 0;
    return place;
}

// The place's id of a project written earlier by this program.
std::uint32_t place_of(const std::wstring& parent) {
    k2210::ProjectAnalyser p;
    if (p.Open(parent, kName, true) != k2210::NoError) return 0;
    for (const k2210::CellRecord* item : p.Items())
        if (item && item->payload.kind == k2210::MeasPlace) return item->id;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: k2_station_example WORKDIR\n"
                     "  completes a copy of examples/station: the station script, a recording and an analyser "
                     "project in WORKDIR/data\n");
        return 64;
    }
    std::error_code ec;
    const fs::path whole = fs::absolute(argv[1], ec).lexically_normal();
    const std::wstring work = host::wide_path((ec ? fs::path(argv[1]) : whole).string());
    init_paths(work);
    const AppPaths& paths = app_paths();
    bool ok = true;

    const std::wstring script = join_path(paths.data_dir, k2210::kScriptFileName);
    if (exists(script)) {
        std::printf("kept     %s\n", text(script).c_str());
    } else if (write_script(script)) {
        std::printf("written  %s\n", text(script).c_str());
    } else {
        std::fprintf(stderr, "k2_station_example: %s cannot be written\n", text(script).c_str());
        ok = false;
    }

    const std::wstring recording = join_path(paths.recorder_projects_dir, kName);
    if (exists(recording)) {
        std::printf("kept     %s\n", text(recording).c_str());
    } else if (write_recording(paths.recorder_projects_dir)) {
        std::printf("written  %s\n", text(recording).c_str());
    } else {
        std::fprintf(stderr, "k2_station_example: %s cannot be written\n", text(recording).c_str());
        ok = false;
    }

    const std::wstring project = join_path(paths.analyser_projects_dir, kName);
    std::uint32_t place = 0;
    if (exists(project)) {
        place = place_of(paths.analyser_projects_dir);
        std::printf("kept     %s\n", text(project).c_str());
    } else if ((place = write_project(paths.analyser_projects_dir)) != 0) {
        std::printf("written  %s\n", text(project).c_str());
    } else {
        std::fprintf(stderr, "k2_station_example: %s cannot be written\n", text(project).c_str());
        ok = false;
    }
    if (!ok) return 1;

    const std::string w = host::to_utf8(work);
    std::printf("station:  stationcore -workdir:%s\n", w.c_str());
    std::printf("client:   k2_station_client 37161 %u\n", kStationCellId);
    if (place != 0)
        std::printf("one-shot: lumendeck -workdir:%s -proj:%s -record:example -id:%u\n", w.c_str(),
                    text(project).c_str(), place);
    return 0;
}
