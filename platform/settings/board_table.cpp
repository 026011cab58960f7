#include "platform/settings/board_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <unistd.h>

#include <stdexcept>

#include "core/params/meas_limits.h"
#include "core/units/unit_conversion.h"
#include "host/codepage.h"
#include "platform/base/logger.h"
#include "platform/format/format_settings.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

const k2210::MeasPlaceRecord& BoardPlaceRecord::Defaults() {
    static const k2210::MeasPlaceRecord record = [] {
        k2210::MeasPlaceRecord r;
        r.trigger.runupMinSpeedHz = 0.0f;
        return r;
    }();
    return record;
}

BoardEntry::BoardEntry() { measPlace = BoardPlaceRecord::Defaults(); }

Instrument::~Instrument() = default;

Instrument::Instrument() {
    // The current-analysis module's sensors: three current clamps and an
    // accelerometer.
    for (int i = 0; i < 3; ++i) {
        mcaSensors[i].unit = k2210::Unit(23, k2210::kPrefixNone);
        mcaSensors[i].sensitivity = 10.0f;
        mcaSensors[i].icp = 0;
    }
    mcaSensors[3].unit = k2210::Unit(8, k2210::kPrefixNone);
    mcaSensors[3].sensitivity = 100.0f;
    mcaSensors[3].icp = 1;
}

void Instrument::InitCnt(int groups, int boardsWanted) {
    const int a = std::max(1, groups);
    const int b = std::max(0, boardsWanted);
    main_log().Log(-1, L"Instrument::InitCnt %d %d", a, b);
    format_settings::set_board_counts(b, a);
    if (a == groupCount && b == boardCount && boards.size() == static_cast<std::size_t>(b)) {
        main_log().Log(-1, L"Instrument::InitCnt same as before");
        return;
    }
    // What served the old table's boards (the networked units' pool) ends.
    if (resource_) resource_->TableRebuilt();
    groupCount = a;
    boardCount = b;
    acChannelsPerBoard = dcChannelsPerBoard = BoardEntry::kInputs;
    boards.assign(static_cast<std::size_t>(b), BoardEntry{});
    for (int j = 0; j < b; ++j) {
        BoardEntry& e = boards[static_cast<std::size_t>(j)];
        e.index = j;
        e.id = j % a;
        e.position = j / a;
    }
    InitChannelsCnt(BoardEntry::kInputs, BoardEntry::kInputs);
    const MeasSettingsBlock defaults = MeasSettingsBlock::From(BoardPlaceRecord::Defaults());
    for (BoardEntry& e : boards) defaults.StoreInto(e.measPlace);
}

void Instrument::InitChannelsCnt(int ac, int dc) {
    main_log().Log(-1, L"InitChannelsCnt::InitCnt %d %d", ac, dc);
    acChannelsPerBoard = dcChannelsPerBoard = BoardEntry::kInputs;
    int d = BoardEntry::kInputs;
    if (boardCount == 1) {
        if (ac >= 1 && ac <= 3) acChannelsPerBoard = d = ac;
        if (dc >= 1 && dc <= 3) dcChannelsPerBoard = dc;
    }
    const bool muxed = settings_records().multiplexer.dcAndTachoMultiplexed;
    const int inputs = muxed ? boardCount : groupCount;
    k2210::MeasLimits& limits = k2210::meas_limits();
    limits.acInputs = static_cast<std::uint8_t>(boardCount * d);
    limits.dcInputs = static_cast<std::uint8_t>(inputs * dcChannelsPerBoard);
    limits.instrumentCount = static_cast<std::uint8_t>(inputs);
    for (BoardEntry& e : boards) e.InitChannels(ac, dc);
}

int Instrument::DcInputCount() const {
    return dcChannelsPerBoard * (settings_records().multiplexer.dcAndTachoMultiplexed ? boardCount : groupCount);
}

int Instrument::TachoInputCount() const {
    return settings_records().multiplexer.dcAndTachoMultiplexed ? boardCount : groupCount;
}

BoardEntry& Instrument::GetBoardEntry(int board) {
    if (boards.empty()) {
        emptyTableEntry_ = BoardEntry{};
        return emptyTableEntry_;
    }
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
    return &boards[b].measPlace.sensors[i];
}

const k2210::DcSensor* Instrument::GetDcSensor(int index) const {
    int b = 0, i = 0;
    if (!Locate(index, dcChannelsPerBoard, b, i)) return nullptr;
    return &boards[b].measPlace.dcSensors[i];
}

const k2210::TachoSensor* Instrument::GetTachoSensor(int index) const {
    if (index < 0 || index >= boardCount || static_cast<std::size_t>(index) >= boards.size()) return nullptr;
    return &boards[index].measPlace.tacho;
}

const k2210::BearingGeometry* Instrument::GetBearing(int index) const {
    int b = 0, i = 0;
    if (!Locate(index, acChannelsPerBoard, b, i)) return nullptr;
    return &boards[b].measPlace.bearings[i];
}

const MachineSettings* Instrument::GetMachineSettings(unsigned index) const {
    int b = 0, i = 0;
    if (!Locate(static_cast<int>(index), acChannelsPerBoard, b, i)) return nullptr;
    return &boards[b].measPlace.channelFlags[i];
}

void Instrument::SetSensor(int index, const k2210::Sensor* record) {
    int b = 0, i = 0;
    if (record && Locate(index, acChannelsPerBoard, b, i)) boards[b].measPlace.sensors[i] = *record;
}

void Instrument::SetDcSensor(int index, const k2210::DcSensor* record) {
    int b = 0, i = 0;
    if (record && Locate(index, dcChannelsPerBoard, b, i)) boards[b].measPlace.dcSensors[i] = *record;
}

void Instrument::SetTachoSensor(int index, const k2210::TachoSensor* record) {
    if (record && index >= 0 && index < boardCount && static_cast<std::size_t>(index) < boards.size())
        boards[index].measPlace.tacho = *record;
}

void Instrument::SetBearing(int index, const k2210::BearingGeometry* record) {
    int b = 0, i = 0;
    if (record && Locate(index, acChannelsPerBoard, b, i)) boards[b].measPlace.bearings[i] = *record;
}

void Instrument::SetMachineSettings(unsigned index, const MachineSettings* record) {
    int b = 0, i = 0;
    if (record && Locate(static_cast<int>(index), acChannelsPerBoard, b, i)) boards[b].measPlace.channelFlags[i] = *record;
}

bool Instrument::HasRecordBoard() const {
    return std::any_of(boards.begin(), boards.end(), [](const BoardEntry& e) { return e.type == BoardEntry::kRecord; });
}

std::wstring Instrument::FirstRecordBoardName() const {
    for (const BoardEntry& e : boards)
        if (e.type == BoardEntry::kRecord) return e.recordName;
    return std::wstring();
}

bool Instrument::SetBrand(std::uint8_t value) {
    if (value == brand || value < 1 || value > 6) return false;
    brand = value;
    return true;
}

void Instrument::BoardsChanged() {
    if (resource_) resource_->BoardsChanged(*this);
}

Instrument& instrument() {
    static Instrument table;
    return table;
}

k2210::RecordPlayback* Instrument::FirstRecordReader() const {
    for (const BoardEntry& e : boards)
        if (e.type == BoardEntry::kRecord && e.recordReader) return e.recordReader.get();
    return nullptr;
}

BoardEntry* Instrument::FindPreviewSource() {
    for (BoardEntry& e : boards)
        if (e.type == BoardEntry::kRecord && e.recordReader) return &e;
    return nullptr;
}

// ------------------------------------------------------------- board entries

MeasSettingsBlock MeasSettingsBlock::From(const k2210::MeasPlaceRecord& r) {
    const k2210::TriggerSettings& t = r.trigger;
    MeasSettingsBlock b;
    b.trigMode = static_cast<std::int32_t>(t.trigMode);
    b.trig = static_cast<std::int32_t>(t.trig);
    b.pretrig = t.pretrig;
    b.thresholdLevel = t.tresholdLevel;
    b.thresholdChannel = t.tresholdChannel;
    b.runupMode = static_cast<std::int32_t>(t.runupMode);
    b.runupSpeed = t.runupSpeed;
    b.runupTime = t.runupTime;
    b.amplTacho = t.useAmplTacho != 0;
    b.amplTachoHysteresis = t.amplTachoHysteresis;
    b.runupMinSpeedHz = t.runupMinSpeedHz;
    b.runupMaxSpeedHz = t.runupMaxSpeedHz;
    b.negAveraging = t.negAveraging != 0;
    return b;
}

void MeasSettingsBlock::StoreInto(k2210::MeasPlaceRecord& r) const {
    k2210::TriggerSettings& t = r.trigger;
    t.trigMode = static_cast<std::uint32_t>(trigMode);
    t.trig = static_cast<std::uint32_t>(trig);
    t.pretrig = pretrig;
    t.tresholdLevel = thresholdLevel;
    t.tresholdChannel = thresholdChannel;
    t.runupMode = static_cast<std::uint32_t>(runupMode);
    t.runupSpeed = runupSpeed;
    t.runupTime = runupTime;
    t.useAmplTacho = amplTacho ? 1 : 0;
    t.amplTachoHysteresis = amplTachoHysteresis;
    t.runupMinSpeedHz = runupMinSpeedHz;
    t.runupMaxSpeedHz = runupMaxSpeedHz;
    t.negAveraging = negAveraging ? 1 : 0;
}

void BoardEntry::InitChannels(int ac, int dc) {
    acUsed = ac;
    dcUsed = dc;
    for (int c = std::max(0, ac); c < kInputs; ++c) measPlace.sensors[c].icp = 0;
}

void BoardEntry::ReleaseSource() {
    recordName.clear();
    recordReader.reset();
    wavFile.reset();
}

void BoardEntry::SetRecord(std::shared_ptr<k2210::RecordPlayback> reader) {
    SetKind(kRecord, reader ? reader->PlaybackName() : std::wstring());
    recordReader = std::move(reader);
}

void BoardEntry::SetWav(std::shared_ptr<k2210::RecordPlayback> file) {
    SetKind(kWav);
    wavFile = std::move(file);
}

void BoardEntry::SetKind(Type kind, const std::wstring& text) {
    ReleaseSource();
    type = kind;
    if (kind == kRecord) recordName = text;
    else if (kind == kDemo || kind == kGenerator) name = text;
}

bool BoardEntry::HasInternalSensor() const {
    return std::any_of(std::begin(measPlace.sensors), std::end(measPlace.sensors), [](const k2210::Sensor& s) { return s.IsWireless(); });
}

bool BoardEntry::EffectiveIcp(int ch) const {
    const k2210::Sensor& s = measPlace.sensors[ch >= 0 && ch < kInputs ? ch : 0];
    return !s.IsWireless() && s.icp != 0;
}

void BoardEntry::TakeIcpSnapshot() {
    std::array<std::uint8_t, 4> snap{};
    for (int c = 0; c < kInputs; ++c) snap[c] = EffectiveIcp(c) ? 1 : 0;
    icpSnapshot = snap;
}

bool BoardEntry::ChannelsChanged() const {
    if (!icpSnapshot) return true;
    for (int c = 0; c < kInputs; ++c)
        if ((*icpSnapshot)[c] != (EffectiveIcp(c) ? 1 : 0)) return true;
    return false;
}

static int own_index(int ch) { return ch >= 0 && ch < BoardEntry::kInputs ? ch : 0; }
static bool from_file(std::int32_t type) { return type == BoardEntry::kRecord || type == BoardEntry::kWav; }

k2210::RecordPlayback* BoardEntry::SourceFile() const {
    if (type == kRecord) return recordReader.get();
    if (type == kWav) return wavFile.get();
    return nullptr;
}

k2210::Sensor* BoardEntry::Channel(int ch) {
    if (from_file(type)) return SourceFile() ? SourceFile()->GetSensor(ch) : nullptr;
    return &measPlace.sensors[own_index(ch)];
}
k2210::DcSensor* BoardEntry::ChannelCalib(int ch) {
    if (from_file(type)) return SourceFile() ? SourceFile()->GetDcSensor(ch) : nullptr;
    return &measPlace.dcSensors[own_index(ch)];
}
k2210::TachoSensor* BoardEntry::Tacho(int i) {
    if (from_file(type)) return SourceFile() ? SourceFile()->GetTachoParams(i) : nullptr;
    return &measPlace.tacho;
}

void BoardEntry::SetChannel(int ch, const k2210::Sensor* s) {
    if (!s) return;
    if (from_file(type)) {
        if (SourceFile()) SourceFile()->SetSensor(ch, *s);
    } else if (ch >= 0 && ch < kInputs) {
        measPlace.sensors[ch] = *s;
    }
}
void BoardEntry::SetChannelCalib(int ch, const k2210::DcSensor* s) {
    if (!s) return;
    if (from_file(type)) {
        if (SourceFile()) SourceFile()->SetDcSensor(ch, *s);
    } else if (ch >= 0 && ch < kInputs) {
        measPlace.dcSensors[ch] = *s;
    }
}
void BoardEntry::SetTacho(int i, const k2210::TachoSensor* t) {
    if (!t) return;
    if (from_file(type)) {
        if (SourceFile()) SourceFile()->SetTachoParams(i, *t);
    } else if (i == 0) {
        measPlace.tacho = *t;
    }
}

bool BoardEntry::ChannelPresent(int ch) const {
    if (ch < 0 || ch >= kInputs) return false;
    if (!from_file(type)) return true;
    return SourceFile() && SourceFile()->PlaybackSetup().GetAcFlag(ch);
}
bool BoardEntry::ChannelFlagB(int ch) const {
    if (ch < 0 || ch >= kInputs) return false;
    if (!from_file(type)) return true;
    return SourceFile() && SourceFile()->PlaybackSetup().GetDcFlag(ch);
}

void BoardEntry::SetOwnSensor(int ch, const k2210::Sensor* s) {
    if (s && ch >= 0 && ch < kInputs) measPlace.sensors[ch] = *s;
}
void BoardEntry::SetOwnDcSensor(int ch, const k2210::DcSensor* s) {
    if (s && ch >= 0 && ch < kInputs) measPlace.dcSensors[ch] = *s;
}
void BoardEntry::SetOwnTacho(int i, const k2210::TachoSensor* t) {
    if (t && i == 0) measPlace.tacho = *t;
}
void BoardEntry::SetMachineSettings(int ch, const MachineSettings* value) {
    if (value && ch >= 0 && ch < kInputs) measPlace.channelFlags[ch] = *value;
}
void BoardEntry::SetChannelBearing(int ch, const k2210::BearingGeometry* value) {
    if (value && ch >= 0 && ch < kInputs) measPlace.bearings[ch] = *value;
}

void BoardEntry::IcpFlags(std::uint8_t out[4]) const {
    for (int c = 0; c < kInputs; ++c) {
        const k2210::Sensor* s = from_file(type) ? (SourceFile() ? SourceFile()->GetSensor(c) : nullptr) : &measPlace.sensors[c];
        out[c] = s ? s->icp : 0;
    }
}

std::pair<bool, std::uint32_t> BoardEntry::SourceIdentity(const std::vector<int>& channels) const {
    if (type != kHardware) return {false, 0};
    for (int ch : channels) {
        if (ch < 0 || ch >= kInputs) continue;
        if (measPlace.sensors[ch].IsWireless()) return {true, static_cast<std::uint32_t>(measPlace.sensors[ch].sourceSn)};
    }
    return {false, 0};
}

bool BoardEntry::TachoPprInvalid() const {
    const k2210::TachoSensor* t = from_file(type) ? (SourceFile() ? SourceFile()->GetTachoParams(0) : nullptr) : &measPlace.tacho;
    if (t == nullptr) return false;
    const double p = t->pulsesPerRotation;
    return !(p >= 0.0) || p != std::floor(p);
}

// ------------------------------------------------------------- board access

BoardEntry* Instrument::BoardAt(int i) {
    return i >= 0 && static_cast<std::size_t>(i) < boards.size() ? &boards[static_cast<std::size_t>(i)] : nullptr;
}
const BoardEntry* Instrument::BoardAt(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < boards.size() ? &boards[static_cast<std::size_t>(i)] : nullptr;
}

k2210::MeasPlaceRecord& Instrument::MeasPlaceOf(int i) { return GetBoardEntry(i).measPlace; }
k2210::MeasPlaceRecord* Instrument::MeasPlaceAt(int i) {
    BoardEntry* e = BoardAt(i);
    return e ? &e->measPlace : nullptr;
}
MeasSettingsBlock Instrument::MeasSettingsBlockOf(int i) { return MeasSettingsBlock::From(MeasPlaceOf(i)); }

std::int32_t* Instrument::RunModeOf(int i) {
    BoardEntry* e = BoardAt(i);
    return e ? &e->runMode : nullptr;
}
MeasSettingsBlock* Instrument::WorkingSettingsOf(int i) {
    BoardEntry* e = BoardAt(i);
    return e ? &e->working : nullptr;
}
std::int32_t* Instrument::WorkingTriggerOf(int i) {
    BoardEntry* e = BoardAt(i);
    return e ? &e->working.trig : nullptr;
}
void Instrument::SetBoardEntry(int i, const k2210::MeasPlaceRecord& record) {
    BoardEntry* e = BoardAt(i);
    if (!e) return;
    e->measPlace = record;
    // A board holds one group of four channels.
    e->measPlace.SetGroupCount(1);
}
void Instrument::SetDeviceId(int i, std::int32_t value) {
    if (BoardEntry* e = BoardAt(i)) e->deviceId = value;
}

// Clamped: a board beyond the table is board 0, the channel the remainder.
static BoardEntry& clamped(Instrument& t, int g, int perBoard, int& ch) {
    const int per = std::max(1, perBoard);
    const int b = g >= 0 ? g / per : 0;
    ch = g >= 0 ? g % per : 0;
    return t.GetBoardEntry(b);
}

k2210::Sensor* Instrument::ChannelSettings(int g) {
    int ch = 0;
    return clamped(*this, g, acChannelsPerBoard, ch).Channel(ch);
}
k2210::DcSensor* Instrument::DcChannelSettings(int g) {
    int ch = 0;
    return clamped(*this, g, dcChannelsPerBoard, ch).ChannelCalib(ch);
}
k2210::TachoSensor* Instrument::TachoFor(int board) { return GetBoardEntry(board).Tacho(0); }

k2210::BearingGeometry* Instrument::ChannelItem(int g) {
    int b = 0, i = 0;
    return Locate(g, acChannelsPerBoard, b, i) ? &boards[b].measPlace.bearings[i] : nullptr;
}
MachineSettings* Instrument::MachineSettingsFor(int g) {
    int b = 0, i = 0;
    return Locate(g, acChannelsPerBoard, b, i) ? &boards[b].measPlace.channelFlags[i] : nullptr;
}
k2210::Sensor& Instrument::OwnSensorFor(int g) {
    int ch = 0;
    return clamped(*this, g, acChannelsPerBoard, ch).OwnSensor(ch);
}
k2210::DcSensor& Instrument::OwnDcSensorFor(int g) {
    int ch = 0;
    return clamped(*this, g, dcChannelsPerBoard, ch).OwnDcSensor(ch);
}
k2210::TachoSensor& Instrument::OwnTachoFor(int board) { return GetBoardEntry(board).OwnTacho(0); }
// A sensor that is no longer a networked unit's may leave the pool unused.
void Instrument::SetOwnSensorFor(int g, const k2210::Sensor* s) {
    int b = 0, i = 0;
    if (!Locate(g, acChannelsPerBoard, b, i)) return;
    boards[b].SetOwnSensor(i, s);
    BoardsChanged();
}
void Instrument::SetOwnDcSensorFor(int g, const k2210::DcSensor* s) {
    int b = 0, i = 0;
    if (!Locate(g, dcChannelsPerBoard, b, i)) return;
    boards[b].SetOwnDcSensor(i, s);
    BoardsChanged();
}
void Instrument::SetOwnTachoFor(int board, const k2210::TachoSensor* t) {
    BoardEntry* e = BoardAt(board);
    if (!e) return;
    e->SetOwnTacho(0, t);
    BoardsChanged();
}
void Instrument::SetMachineSettingsFor(int g, const MachineSettings* value) {
    int b = 0, i = 0;
    if (Locate(g, acChannelsPerBoard, b, i)) boards[b].SetMachineSettings(i, value);
}
void Instrument::SetChannelBearing(int g, const k2210::BearingGeometry* value) {
    int b = 0, i = 0;
    if (Locate(g, acChannelsPerBoard, b, i)) boards[b].SetChannelBearing(i, value);
}
void Instrument::SetChannelSettings(int g, const k2210::Sensor* s) {
    int b = 0, i = 0;
    if (!Locate(g, acChannelsPerBoard, b, i)) return;
    boards[b].SetChannel(i, s);
    BoardsChanged();
}
void Instrument::SetDcChannelSettings(int g, const k2210::DcSensor* s) {
    int b = 0, i = 0;
    if (!Locate(g, dcChannelsPerBoard, b, i)) return;
    boards[b].SetChannelCalib(i, s);
    BoardsChanged();
}
void Instrument::SetTachoFor(int board, const k2210::TachoSensor* t) {
    BoardEntry* e = BoardAt(board);
    if (!e) return;
    e->SetTacho(0, t);
    BoardsChanged();
}
void Instrument::SetSensorForAll(const k2210::Sensor* s) {
    if (!s) return;
    for (BoardEntry& e : boards)
        for (int c = 0; c < acChannelsPerBoard; ++c) {
            e.SetChannel(c, s);
            BoardsChanged();
        }
}
bool Instrument::ChannelAvailable(int g) {
    int b = 0, i = 0;
    return Locate(g, acChannelsPerBoard, b, i) && boards[b].ChannelPresent(i);
}

bool Instrument::IsCurrentChannel(int g) {
    const k2210::Sensor* s = ChannelSettings(g);
    const k2210::Unit ampere(23, k2210::kPrefixNone);
    return s && k2210::units_compatible(&s->unit, &ampere, false, false);
}

bool Instrument::ChannelVelocityOrDisplacement(int g, int& which, std::int32_t& order) {
    const k2210::Sensor* s = ChannelSettings(g);
    if (!s) return false;
    const k2210::Unit targets[2] = {k2210::Unit(5, 5), k2210::Unit(2, 6)};  // mm/s, µm
    for (int i = 0; i < 2; ++i) {
        double factor = 1.0, offset = 0.0;
        std::int32_t o = 0;
        if (k2210::unit_conversion_ex(s->unit, targets[i], factor, offset, o) && o >= 0) {
            which = i;
            order = o;
            return true;
        }
    }
    return false;
}

int Instrument::PreferredChannel(int g) {
    const std::vector<int> channels = ChannelsOfBoardOf(g);
    const k2210::Unit targets[2] = {k2210::Unit(5, 5), k2210::Unit(2, 6)};
    for (const k2210::Unit& target : targets) {
        for (int c : channels) {
            const k2210::Sensor* s = ChannelAvailable(c) ? ChannelSettings(c) : nullptr;
            double factor = 1.0, offset = 0.0;
            std::int32_t o = 0;
            if (s && k2210::unit_conversion_ex(s->unit, target, factor, offset, o) && o >= 0) return c;
        }
    }
    throw std::runtime_error("no channel converts to velocity or displacement");
}

std::vector<int> Instrument::ChannelsOfBoard(int board) const {
    std::vector<int> list;
    for (int c = 0; c < acChannelsPerBoard; ++c) list.push_back(board * acChannelsPerBoard + c);
    return list;
}
std::vector<int> Instrument::ChannelsOfBoardOf(int g) const {
    return ChannelsOfBoard(g >= 0 ? g / std::max(1, acChannelsPerBoard) : 0);
}

std::vector<k2210::Sensor*> Instrument::AllSensors() {
    std::vector<k2210::Sensor*> list;
    for (int g = 0; g < boardCount * acChannelsPerBoard; ++g) list.push_back(ChannelSettings(g));
    return list;
}
std::vector<k2210::DcSensor*> Instrument::AllDcSensors() {
    std::vector<k2210::DcSensor*> list;
    for (int g = 0; g < DcInputCount(); ++g) list.push_back(DcChannelSettings(g));
    return list;
}
std::vector<k2210::TachoSensor*> Instrument::AllTachos() {
    std::vector<k2210::TachoSensor*> list;
    for (int b = 0; b < TachoInputCount(); ++b) list.push_back(TachoFor(b));
    return list;
}
template <class T>
static T* first_of(const std::vector<T*>& list) {
    for (T* p : list)
        if (p) return p;
    return nullptr;
}
k2210::Sensor* Instrument::FirstSensor() { return first_of(AllSensors()); }
k2210::DcSensor* Instrument::FirstDcSensor() { return first_of(AllDcSensors()); }
k2210::TachoSensor* Instrument::FirstTacho() { return first_of(AllTachos()); }

// ------------------------------------------------------------ kinds of boards

void Instrument::SetAllKind(BoardEntry::Type kind, const std::wstring& text) {
    for (BoardEntry& e : boards) e.SetKind(kind, text);
    // Demo, generator, math and sound-card boards are no networked units;
    // a record's boards keep the pool until its opening is decided.
    if (kind == BoardEntry::kDemo || kind == BoardEntry::kGenerator || kind == BoardEntry::kMath ||
        kind == BoardEntry::kSoundCard)
        BoardsChanged();
}

std::pair<bool, int> Instrument::HasHardwareBoard() const {
    for (const BoardEntry& e : boards)
        if (e.type == BoardEntry::kHardware) return {true, e.index};
    return {false, boardCount};
}
bool Instrument::HasNetworkedBoard() const {
    return std::any_of(boards.begin(), boards.end(),
                       [](const BoardEntry& e) { return e.type == BoardEntry::kHardware && e.HasInternalSensor(); });
}
bool Instrument::HasPlainHardwareBoard() const {
    return std::any_of(boards.begin(), boards.end(),
                       [](const BoardEntry& e) { return e.type == BoardEntry::kHardware && !e.HasInternalSensor(); });
}
bool Instrument::AnyIcpOn() {
    for (k2210::Sensor* s : AllSensors())
        if (s && s->icp) return true;
    return false;
}
bool Instrument::AnyTachoPprInvalid() const {
    return std::any_of(boards.begin(), boards.end(), [](const BoardEntry& e) { return e.TachoPprInvalid(); });
}

CString Instrument::SourceName() const {
    for (const BoardEntry& e : boards)
        if (e.type == BoardEntry::kRecord && !e.recordName.empty()) return e.recordName.c_str();
    if (boards.empty()) return L"???";
    const BoardEntry& e = boards[0];
    switch (e.type) {
        case BoardEntry::kHardware: return k2210::signal_source_texts().Live;
        case BoardEntry::kDemo:
        case BoardEntry::kGenerator: return e.name.c_str();
        case BoardEntry::kSoundCard: return L"Sound Card";
        case BoardEntry::kMath: return L"Math";
        default: return L"???";
    }
}

std::vector<int> Instrument::GetOfferedModules() const {
    std::vector<int> list = {1, 3, 5, 4};
    // The advanced balancer's screens need the large display.
    if (std::max(0, window_geometry().layoutType) >= 2) list.push_back(19);
    for (int m : {8, 7, 9, 11, 12}) list.push_back(m);
    return list;
}

CString Instrument::ComputerName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return CString();
    std::wstring wide = host::from_utf8(name);
    if (wide.size() > 15) wide.resize(15);
    return wide.c_str();
}

bool Instrument::DcInputInMa() const { return settings_records().instrumentIo.dcInputInMa; }

k2210::Unit Instrument::DcInputUnit() const {
    return DcInputInMa() ? k2210::Unit(23, 5) : k2210::Unit(12, 5);  // mA or mV
}

// ------------------------------------------------ project measuring places

std::vector<k2210::MeasPlaceRecord> Instrument::MeasPlaceRecords() const {
    std::vector<k2210::MeasPlaceRecord> list;
    for (const BoardEntry& e : boards) list.push_back(e.measPlace);
    return list;
}

void Instrument::CopyBoardConfig(k2210::MeasPlaceRecord& record) const {
    record = k2210::MeasPlaceRecord();
    const std::vector<k2210::MeasPlaceRecord> list = MeasPlaceRecords();
    if (!list.empty()) record.AssignGroups(list);
}
