#include "measure/station/online_script.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/json/json_helpers.h"
#include "core/files/paths.h"
#include "host/file_io.h"
#include "platform/base/logger.h"
#include "platform/format/channel_description.h"
#include "platform/format/channel_text.h"
#include "platform/format/module_text.h"
#include "platform/format/sensor_text.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"

namespace {

bool file_exists(const std::wstring& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(host::native_path(path)), ec);
}

CString wide_text(const std::wstring& text) { return CString(text.c_str()); }

// Enable bytes of a board item: AC channels, DC inputs, the tacho input.
std::uint8_t ac_enable(const k2210::ScriptBoard& item, int input) { return item.sensorFlags[input & 3]; }
std::uint8_t dc_enable(const k2210::ScriptBoard& item, int input) { return item.extraFlags[input & 3]; }

}  // namespace

// ---------------------------------------------------------------- Talon script

void TalonScript::LoadNode(const Json::Value& node) {
    name.clear();
    cells.clear();
    sensors.clear();
    tachos.clear();
    root = k2210::TalonTreeItem();
    k2210::TalonScriptReader reader(name, cells, sensors, tachos, &root);
    reader.Read(node);
}

k2210::TalonScriptDesc TalonScript::Description() const {
    k2210::TalonScriptDesc d;
    d.name = name;
    d.cells = cells;
    for (const auto& [channel, sensor] : sensors)
        if (channel >= 0 && channel <= 255) d.sensorsByChannel.emplace(static_cast<std::uint8_t>(channel), sensor);
    for (const auto& [board, tacho] : tachos)
        if (board >= 0 && board <= 255) d.tachoSensorsByBoard.emplace(static_cast<std::uint8_t>(board), tacho);
    return d;
}

k2210::Ret read_talon_script(const std::wstring& path, TalonScript& script) {
    std::string messages;
    Json::Value document;
    const k2210::Ret code = k2210::read_json_file(messages, path, document, true);
    if (code != 0) return code;
    script.LoadNode(document);
    return k2210::Ret(0);
}

// ---------------------------------------------------------------- OnlineScript

OnlineScript::OnlineScript() = default;

OnlineScript::~OnlineScript() {
    Clear();
    talonScript.reset();
    placeRecords.clear();
}

void OnlineScript::Clear() {
    loaded = false;
    // The header too: a failed load must not leave the last script's name,
    // conditions, relays or loops behind for the readers.
    static_cast<k2210::ScriptHeader&>(script) = k2210::ScriptHeader::Default();
    script.Clear();
    pointNames.reset();
}

bool OnlineScript::Load(Texts* errors, bool apply) { return LoadFrom(app_paths().data_dir, errors, apply); }

bool OnlineScript::LoadFrom(const std::wstring& folder, Texts* errors, bool apply) {
    Clear();

    int code = k2210::FileDescriptor;
    const std::wstring scriptPath = k2210::join_path(folder, k2210::kScriptFileName);
    if (file_exists(scriptPath)) code = script.LoadFromDir(folder);

    if (code == 0 || code == k2210::FileDescriptor) {
        const std::wstring talonPath = k2210::join_path(folder, kTalonFileName);
        if (file_exists(talonPath)) {
            main_log().Log(0, L"Talon: reading %s.", wide_text(talonPath));
            talonScript = std::make_unique<TalonScript>();
            const k2210::Ret talonCode = read_talon_script(talonPath, *talonScript);
            if (talonCode != 0) {
                talonScript.reset();
                main_log().Log(0, L"Talon: err while reading script - %s", k2210::ret_text(talonCode));
            } else {
                talonName = wide_text(talonScript->name);
                auto names = std::make_shared<TalonPointNames>();
                for (const k2210::CellRecord& cell : talonScript->cells) names->emplace(cell.id, talonName);
                pointNames = names;
                main_log().Log(0, L"Talon: succesfully read (%d meases)", static_cast<int>(talonScript->cells.size()));
                // New board items start from the board table's places.
                Instrument& table = instrument();
                std::vector<const k2210::MeasPlaceRecord*> places;
                for (int b = 0; b < table.boardCount && static_cast<std::size_t>(b) < table.boards.size(); ++b)
                    places.push_back(&table.boards[b].measPlace);
                script.Parse(talonScript->Description(), places);
            }
        } else {
            main_log().Log(0, L"Talon: %s not found.", wide_text(talonPath));
        }
    }

    if (code != 0) {
        const CString text = k2210::ret_text(code);
        if (errors != nullptr) errors->push_back(text);
        main_log().Log(0, L"Cannot load script %s (%s).", wide_text(scriptPath), text);
        Clear();
        return false;
    }

    BuildPlaceRecords();
    main_log().Log(0, L"Script loaded succesfully (%d meases).", static_cast<int>(script.cells.size()));
    if (apply) {
        ApplyBoardSettings();
        app_settings().ImportFile(k2210::join_path(folder, kScriptExFileName), false);
        LogChannelReport();
    }
    InvalidateDisabled();
    loaded = true;
    return true;
}

void OnlineScript::BuildPlaceRecords() {
    // No board items, no records: the last script's must not be applied again.
    placeRecords.clear();
    if (script.boards.empty()) return;
    Instrument& table = instrument();
    const float runupTime = static_cast<float>(std::max<std::int32_t>(1, MeasuringInterval()));
    std::vector<k2210::MeasPlaceRecord> records;
    for (int b = 0; b < table.boardCount && static_cast<std::size_t>(b) < table.boards.size(); ++b) {
        const BoardEntry& entry = table.boards[b];
        // A board beyond the script's items keeps its own place: it has no
        // item to take sensors from, and its channels count as enabled.
        k2210::MeasPlaceRecord record = static_cast<std::size_t>(b) < script.boards.size()
                                            ? script.boards[b].place
                                            : static_cast<const k2210::MeasPlaceRecord&>(entry.measPlace);
        for (int c = 0; c < k2210::kPlaceChannels; ++c) {
            record.bearings[c] = entry.measPlace.bearings[c];
            record.channelFlags[c] = entry.measPlace.channelFlags[c];
        }
        record.trigger.runupMode = 3;
        record.trigger.runupTime = runupTime;
        records.push_back(std::move(record));
    }
    placeRecords = std::move(records);
}

void OnlineScript::ApplyBoardSettings() {
    Instrument& table = instrument();
    for (std::size_t i = 0; i < placeRecords.size(); ++i) table.SetBoardEntry(static_cast<int>(i), placeRecords[i]);
}

void OnlineScript::LogChannelReport() const {
    Instrument& table = instrument();
    auto enabled = [this](int board, std::uint8_t (*byteOf)(const k2210::ScriptBoard&, int), int input) {
        if (board < 0 || static_cast<std::size_t>(board) >= script.boards.size()) return 1;
        return byteOf(script.boards[board], input) == 1 ? 1 : 0;
    };
    const int acCount = table.boardCount * table.acChannelsPerBoard;
    for (int k = 0; k < acCount; ++k) {
        const k2210::Sensor* sensor = table.ChannelSettings(k);
        main_log().Log(0, L"%s: %s , enbaled: %d", sensor ? format_sensor_summary(*sensor) : CString(L"???"),
                       format_channel_name(k), enabled(k / 4, ac_enable, k % 4));
    }
    const int dcCount = table.DcInputCount();
    for (int k = 0; k < dcCount; ++k) {
        const k2210::DcSensor* sensor = table.DcChannelSettings(k);
        main_log().Log(0, L"%s: %s , enbaled: %d", sensor ? format_dc_sensor_summary(*sensor) : CString(L"???"),
                       format_dc_channel_name(k), enabled(k / 4, dc_enable, k % 4));
    }
    const int tachoCount = table.TachoInputCount();
    for (int j = 0; j < tachoCount; ++j) {
        const k2210::TachoSensor* tacho = table.TachoFor(j);
        const int on = (j < 0 || static_cast<std::size_t>(j) >= script.boards.size()) ? 1
                                                                                        : (script.boards[j].tachoFlag == 1 ? 1 : 0);
        main_log().Log(0, L"%s: %s , enbaled: %d", tacho ? format_tacho_summary(*tacho) : CString(L"???"),
                       format_external_input_name(j), on);
    }
}

bool OnlineScript::ChannelsEnabled(const k2210::DataCellTypeParam& definition) const {
    const std::uint8_t* channels[2] = {definition.GetChannel(0), definition.GetChannel(1)};
    auto item = [this](int board) -> const k2210::ScriptBoard* {
        return static_cast<std::size_t>(board) < script.boards.size() ? &script.boards[board] : nullptr;
    };
    if (definition.IsAcType()) {
        for (const std::uint8_t* c : channels)
            if (c != nullptr)
                if (const k2210::ScriptBoard* b = item(*c / 4); b && b->sensorFlags[*c % 4] != 1) return false;
        return true;
    }
    if (definition.IsDc()) {
        for (const std::uint8_t* c : channels)
            if (c != nullptr)
                if (const k2210::ScriptBoard* b = item(*c / 4); b && b->extraFlags[*c % 4] != 1) return false;
        return true;
    }
    if (definition.IsSpeed()) {
        // A speed input is numbered by board: tacho input c is item c's.
        for (const std::uint8_t* c : channels)
            if (c != nullptr)
                if (const k2210::ScriptBoard* b = item(*c); b && b->tachoFlag != 1) return false;
        return true;
    }
    return true;
}

void OnlineScript::InvalidateDisabled() {
    auto check = [this](k2210::CellRecord& cell) {
        k2210::MeasRecord& m = cell.payload.measurement;
        if (ChannelsEnabled(m.definition)) return;
        main_log().Log(0, L"meas %s invalidated, channels are not enabled", format_name_opcname(&cell));
        m.valid = 0;
    };
    for (k2210::ConditionCell& condition : script.conditions) check(condition.cell);
    for (k2210::CellRecord& cell : script.cells) check(cell);
}
