#include "platform/settings/instrument_stub.h"

#include <algorithm>

#include "platform/settings/app_settings.h"

InstrumentGlobals::InstrumentGlobals() : shortcuts(FactoryShortcuts()) {
    const std::uint8_t brand = instrument().brand;
    anglesCounting = brand == 2 || brand == 3;
}

const std::vector<std::int32_t>& InstrumentGlobals::FactoryShortcuts() {
    static const std::vector<std::int32_t> list = {26, 0, 0, 0, 0, 0, 0, 16, 0};
    return list;
}

InstrumentGlobals& instrument_globals() {
    static InstrumentGlobals globals;
    return globals;
}

std::wstring& program_version_text() {
    static std::wstring text = L"0.0.0.0";
    return text;
}

const MachineSettings& MachineSettings::Default() {
    static const MachineSettings record;
    return record;
}

MeasPlaceRecord::MeasPlaceRecord(const MeasPlaceRecord& other) { *this = other; }

MeasPlaceRecord& MeasPlaceRecord::operator=(const MeasPlaceRecord& other) {
    if (this == &other) return *this;
    trigMode = other.trigMode;
    trigSource = other.trigSource;
    pretrig = other.pretrig;
    thresholdLevel = other.thresholdLevel;
    thresholdChannel = other.thresholdChannel;
    runupMode = other.runupMode;
    runupSpeed = other.runupSpeed;
    runupTime = other.runupTime;
    amplTacho = other.amplTacho;
    amplTachoHysteresis = other.amplTachoHysteresis;
    runupMinSpeedHz = other.runupMinSpeedHz;
    runupMaxSpeedHz = other.runupMaxSpeedHz;
    negAveraging = other.negAveraging;
    settlingProlongation = other.settlingProlongation;
    speedSource = other.speedSource ? other.speedSource->Clone() : nullptr;
    saveStreamSpeed = other.saveStreamSpeed;
    routeTrigMode = other.routeTrigMode;
    mpxInterval = other.mpxInterval;
    mpxWaitTrigTimeout = other.mpxWaitTrigTimeout;
    diameter = other.diameter;
    waitTrigTimeout = other.waitTrigTimeout;
    return *this;
}

void Instrument::InitCnt(int boards_, int groups, int acPerBoard, int dcPerBoard) {
    boardCount = std::max(0, boards_);
    groupCount = std::max(1, groups);
    acChannelsPerBoard = std::clamp(acPerBoard, 1, BoardEntry::kInputs);
    dcChannelsPerBoard = std::clamp(dcPerBoard, 1, BoardEntry::kInputs);
    boards.assign(static_cast<std::size_t>(boardCount), BoardEntry{});
}

BoardEntry& Instrument::GetBoardEntry(int board) {
    if (boards.empty()) boards.resize(1);
    if (board < 0 || static_cast<std::size_t>(board) >= boards.size()) return boards[0];
    return boards[static_cast<std::size_t>(board)];
}

bool Instrument::Locate(int index, int perBoard, int& board, int& input) const {
    if (index < 0 || perBoard <= 0) return false;
    board = index / perBoard;
    input = index % perBoard;
    return board < boardCount && static_cast<std::size_t>(board) < boards.size() && input < BoardEntry::kInputs;
}

const k2210::Sensor* Instrument::GetSensor(int index) const {
    int b = 0, i = 0;
    if (!Locate(index, acChannelsPerBoard, b, i)) return nullptr;
    return &boards[b].sensors[i];
}

const k2210::DcSensor* Instrument::GetDcSensor(int index) const {
    int b = 0, i = 0;
    if (!Locate(index, dcChannelsPerBoard, b, i)) return nullptr;
    return &boards[b].dcSensors[i];
}

const k2210::TachoSensor* Instrument::GetTachoSensor(int index) const {
    if (index < 0 || index >= boardCount || static_cast<std::size_t>(index) >= boards.size()) return nullptr;
    return &boards[index].tacho;
}

const k2210::BearingGeometry* Instrument::GetBearing(int index) const {
    int b = 0, i = 0;
    if (!Locate(index, acChannelsPerBoard, b, i)) return nullptr;
    return &boards[b].bearings[i];
}

const MachineSettings* Instrument::GetMachineSettings(unsigned index) const {
    int b = 0, i = 0;
    if (!Locate(static_cast<int>(index), acChannelsPerBoard, b, i)) return nullptr;
    return &boards[b].machine[i];
}

void Instrument::SetSensor(int index, const k2210::Sensor* record) {
    int b = 0, i = 0;
    if (record && Locate(index, acChannelsPerBoard, b, i)) boards[b].sensors[i] = *record;
}

void Instrument::SetDcSensor(int index, const k2210::DcSensor* record) {
    int b = 0, i = 0;
    if (record && Locate(index, dcChannelsPerBoard, b, i)) boards[b].dcSensors[i] = *record;
}

void Instrument::SetTachoSensor(int index, const k2210::TachoSensor* record) {
    if (record && index >= 0 && index < boardCount && static_cast<std::size_t>(index) < boards.size())
        boards[index].tacho = *record;
}

void Instrument::SetBearing(int index, const k2210::BearingGeometry* record) {
    int b = 0, i = 0;
    if (record && Locate(index, acChannelsPerBoard, b, i)) boards[b].bearings[i] = *record;
}

void Instrument::SetMachineSettings(unsigned index, const MachineSettings* record) {
    int b = 0, i = 0;
    if (record && Locate(static_cast<int>(index), acChannelsPerBoard, b, i)) boards[b].machine[i] = *record;
}

bool Instrument::HasRecordBoard() const {
    return std::any_of(boards.begin(), boards.end(), [](const BoardEntry& e) { return e.type == 1; });
}

std::wstring Instrument::FirstRecordBoardName() const {
    for (const BoardEntry& e : boards)
        if (e.type == 1) return e.recordName;
    return std::wstring();
}

bool Instrument::SetBrand(std::uint8_t value) {
    if (value == brand || value < 1 || value > 6) return false;
    brand = value;
    instrument_globals().anglesCounting = value == 2 || value == 3;
    app_settings().SaveGlobals();
    return true;
}

Instrument& instrument() {
    static Instrument table;
    return table;
}
