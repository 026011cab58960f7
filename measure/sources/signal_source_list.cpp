#include "measure/sources/signal_source_list.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/sources/playback/board_playback.h"
#include "platform/base/logger.h"
#include "platform/files/record_wav.h"
#include "platform/format/module_text.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

const char* const kBrandNames[kBrandCount] = {"None", "Tarvel", "QJ", "RKT", "TarvelEx", "Merida", "MeridaEx"};

std::wstring recorder_folder() { return app_paths().recorder_projects_dir; }

void apply_source(Instrument& table, int f, std::int32_t type, const std::wstring& name, std::int32_t id) {
    BoardEntry& entry = table.boards[static_cast<std::size_t>(f)];
    switch (type) {
    case BoardEntry::kHardware:
        entry.SetHardware();
        break;
    case BoardEntry::kRecord:
        BoardPlayback(table).OpenRecordSource(recorder_folder(), name, true);
        break;
    case BoardEntry::kDemo:
        entry.SetDemo(name);
        break;
    case BoardEntry::kGenerator:
        entry.SetGenerator(name);
        break;
    case BoardEntry::kWav:
        if (std::shared_ptr<RecordWav> wav = open_wav_record(name)) BoardPlayback(table).OpenWavSource(wav);
        break;
    case BoardEntry::kSoundCard:
        entry.deviceId = id;
        entry.SetSoundCard();
        break;
    case BoardEntry::kMath:
        entry.SetMath();
        break;
    default:
        // An unknown kind leaves the board as it is.
        break;
    }
}

}  // namespace

bool load_signal_sources(Instrument& table) {
    for (BoardEntry& entry : table.boards) entry.SetHardware();
    const InstrumentGlobals& globals = instrument_globals();
    if (!globals.commandLineRecord.empty())
        return BoardPlayback(table).OpenRecordSource(recorder_folder(), globals.commandLineRecord, true);
    AppSettings& settings = app_settings();
    for (int f = 0; f < table.boardCount && f < static_cast<int>(table.boards.size()); ++f) {
        wchar_t section[32];
        std::swprintf(section, 32, L"SIGNAL SOURCE %d", f);
        const std::int32_t type = settings.GetInt(section, L"type", 0);
        const std::wstring name = settings.GetString(section, L"name", L"");
        const std::int32_t id = settings.GetInt(section, L"id", 0);
        apply_source(table, f, type, name, id);
    }
    if (!table.virtualUnit) return table.boardCount > 0;
    for (const BoardEntry& entry : table.boards)
        if (entry.type != BoardEntry::kHardware || entry.HasInternalSensor()) return table.boardCount > 0;
    if (globals.recordName != L"live" && BoardPlayback(table).OpenRecordSource(recorder_folder(), globals.recordName, true))
        return true;
    std::vector<k2210::FindData> files;
    k2210::list_dir(files, recorder_folder(), L"*");
    for (const k2210::FindData& file : files)
        if (BoardPlayback(table).OpenRecordSource(recorder_folder(), file.cFileName, true)) return true;
    return false;
}

std::string brand_name(std::uint8_t code) { return code < kBrandCount ? kBrandNames[code] : std::string(); }

std::wstring brand_name_text(std::uint8_t code) {
    if (code == 0 || code >= kBrandCount) return std::wstring();
    return host::from_utf8(kBrandNames[code]);
}

std::uint8_t brand_code_of(const std::string& name) {
    for (int i = 0; i < kBrandCount; ++i)
        if (name == kBrandNames[i]) return static_cast<std::uint8_t>(i);
    return 0;
}

std::uint8_t set_brand(Instrument& table, std::uint8_t code) {
    if (code == table.brand || code >= kBrandCount) return table.brand;
    table.brand = code;
    main_log().Log(0, L"Instruemnt: brand: %hs", kBrandNames[code]);
    return code;
}

void set_brand_by_name(Instrument& table, const std::string& name) { set_brand(table, brand_code_of(name)); }

void load_brand(Instrument& table) {
    main_log().Log(-1, L"Instruemnt: Loading brand...");
    const std::wstring path = k2210::join_path(app_paths().data_dir, L"brand.txt");
    std::ifstream in(host::native_path(path));
    if (!in) return;
    std::string word;
    in >> word;
    set_brand_by_name(table, word);
}

bool change_brand(Instrument& table, std::uint8_t code) {
    if (code == 0 || code >= kBrandCount || code == table.brand) return false;
    set_brand(table, code);
    instrument_globals().anglesCounting = table.IsOemBrand();
    app_settings().SaveGlobals();
    return true;
}

std::string unit_type_name(const Instrument& table) {
    if (instrument_globals().RunsAsInstrument()) {
        if (table.unitGeneration == 0) return "QM7";
        if (table.unitGeneration == 1) return "QM7 II";
        return "QM8";
    }
    return table.groupCount == 1 && settings_records().multiplexer.port >= 0 ? "K1700" : "K1630";
}

void set_program_version(int major, int minor, int build, int revision) {
    program_version_text() = host::from_utf8(make_version_text(major, minor, build, revision));
}

std::vector<std::string> offered_module_names(const Instrument& table) {
    std::vector<std::string> names;
    for (int id : table.GetOfferedModules()) names.push_back(module_key(id));
    return names;
}

void fill_description(const Instrument& table, k2210::InfoRecord& record) {
    record = k2210::InfoRecord{};
    record.type = unit_type_name(table);
    record.firmware = host::to_utf8(program_version_text());
    record.serialNumber = table.serialNumber;
    record.acChannelsOnBoard = table.acChannelsPerBoard;
    record.dcChannelsOnBoard = table.dcChannelsPerBoard;
    record.boards = table.groupCount;
    record.mpx = table.groupCount > 0 ? table.boardCount / table.groupCount : 0;
    record.cpu = host::to_utf8(std::wstring(table.processorText.GetString()));
    record.hwVersion = host::to_utf8(std::wstring(table.hardwareRevisionText.GetString()));
    record.charger = host::to_utf8(std::wstring(table.chargerText.GetString()));
    record.modules = offered_module_names(table);
}
