// The station's measurement script: what a monitoring station measures.
//
// `OnlineScript` loads "script.k16" from the data folder, merges the optional
// Talon monitoring script ("script.talon") into it, builds one place record
// per board of the board table, optionally applies those records and
// "scriptEx.cfg" to the instrument settings, and switches off every
// measurement whose input channels the script does not enable.
//
// Field roles of the stored script as the station reads them: the header
// value is the measuring interval, the header's flag byte the data-logger
// flag, the references the relay definitions, the loop outputs the 4-20 mA
// loops; in a board item the four sensor flags enable the AC channels, the
// four extra flags the DC inputs and the tacho flag the tacho input (an
// enable byte enables only when it is 1).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/records/meas_place_record.h"
#include "core/ret.h"
#include "core/script/script_data.h"
#include "core/talon/talon_script.h"
#include "host/cstring.h"

// The parsed Talon monitoring script: its name, its point cells (data type 52,
// each with its cell id), its sensor and tacho lists and the item tree the
// engine builds its monitoring value tree from.
struct TalonScript {
    std::wstring name;
    std::vector<k2210::CellRecord> cells;
    std::map<std::int32_t, k2210::Sensor> sensors;       // by channel (board x 4 + input)
    std::map<std::int32_t, k2210::TachoSensor> tachos;   // by board
    k2210::TalonTreeItem root;

    // Loads a whole document (its root node); replaces what was held.
    void LoadNode(const Json::Value& node);
    // The description the script merge takes (channel and board numbers that
    // do not fit in 8 bits are left out).
    k2210::TalonScriptDesc Description() const;
};

// Reads "script.talon" at `path` into `script`: 0, or the reader's code (26
// for a file that cannot be opened, the JSON reader's code for bad JSON).
k2210::Ret read_talon_script(const std::wstring& path, TalonScript& script);

// Id of every Talon point cell (the id the online cells look their name up
// by) mapped to the Talon script's name; handed to
// the engine, which shares it with its processors.
using TalonPointNames = std::map<std::uint32_t, CString>;

class OnlineScript {
public:
    using Texts = std::vector<CString>;

    static constexpr const wchar_t* kTalonFileName = L"script.talon";
    static constexpr const wchar_t* kScriptExFileName = L"scriptEx.cfg";

    OnlineScript();
    ~OnlineScript();
    OnlineScript(const OnlineScript&) = delete;
    OnlineScript& operator=(const OnlineScript&) = delete;

    // Loads the script of the data folder (app_paths().data_dir). With
    // `apply`, the board place records and "scriptEx.cfg" go into the
    // instrument settings and every input's set-up is logged. False with the
    // reason appended to `errors` (when given) and the script empty.
    bool Load(Texts* errors, bool apply);
    // The same from another folder (tests, tools).
    bool LoadFrom(const std::wstring& folder, Texts* errors, bool apply);
    void Clear();
    // Board i of the board table takes place record i.
    void ApplyBoardSettings();
    // False when the definition uses an input that the script does not
    // enable; a board without a script item counts as enabled.
    bool ChannelsEnabled(const k2210::DataCellTypeParam& definition) const;

    // Readers' views of the script's header.
    std::int32_t MeasuringInterval() const { return script.headerValue; }
    bool DataLoggerFlag() const { return script.GetFlag() != 0; }

    bool loaded = false;
    k2210::ScriptData script;
    std::vector<k2210::MeasPlaceRecord> placeRecords;
    CString talonName;
    std::shared_ptr<TalonPointNames> pointNames;
    std::unique_ptr<TalonScript> talonScript;

private:
    void BuildPlaceRecords();
    void LogChannelReport() const;
    void InvalidateDisabled();
};
