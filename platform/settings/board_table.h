// The board table the settings store and the engine share: one entry per
// board with its kind (source type) and its channels, kept in the project's
// measuring-place record, and the measuring-settings block of each board.
//
// A record board holds its opened record, a WAV board its opened WAV file
// (both as k2210::RecordPlayback); their channels are the file's. The table
// keeps its entries and finds their channels; what only some callers need
// lives beside it: bulk editing for the channel settings dialogs
// (board_table_edit.h), run preparation (measure/instrument/
// run_preparation.h), record and WAV opening (measure/sources/playback/
// board_playback.h) and the pool of networked units (measure/sources/nodra/
// nodra_pool_holder.h), which the table owns as its board resource.
#pragma once

#include <array>
#include <atomic>
#include <cfloat>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <cstdint>
#include <string>
#include <vector>

#include "core/datafile/record_playback.h"
#include "core/defs/definition.h"
#include "core/records/bearing.h"
#include "core/records/meas_place_record.h"
#include "core/sensors/sensor.h"
#include "core/sensors/speed_source.h"
#include "core/units/unit_value.h"
#include "host/cstring.h"

// Machine classification of a channel (ISO 10816-3), kept in the measuring
// place's channel flags: `flagA` is the group (0 undefined, 1..4), `flagB`
// the foundation (0 rigid, 1 flexible).
using MachineSettings = k2210::ChannelFlags;

// A board's measuring place: the project's record, one group of four
// channels.
struct BoardPlaceRecord : k2210::MeasPlaceRecord {
    BoardPlaceRecord& operator=(const k2210::MeasPlaceRecord& o) {
        k2210::MeasPlaceRecord::operator=(o);
        return *this;
    }
    // The board's start values: the default record with the run-up minimum
    // speed at 0 Hz, the value the settings file takes as its default.
    static const k2210::MeasPlaceRecord& Defaults();
};

// The 64-byte measurement-settings block of section "meas settings": kept
// inside the measuring-place record and copied per run as a working copy.
struct MeasSettingsBlock {
    // The trigger kind of a level trigger on a channel.
    static constexpr std::int32_t kLevelTrigger = 3;

    std::int32_t trigMode = 1;
    std::int32_t trig = 0;  // trigger kind
    std::int32_t pretrig = 0;
    float thresholdLevel = 1.0f;
    std::uint8_t thresholdChannel = 0;
    std::int32_t runupMode = 3;
    float runupSpeed = 1.0f;
    float runupTime = 1.0f;
    bool amplTacho = false;
    float amplTachoHysteresis = 1.0f;
    float runupMinSpeedHz = 0.0f;
    float runupMaxSpeedHz = FLT_MAX;
    bool negAveraging = false;

    static MeasSettingsBlock From(const k2210::MeasPlaceRecord& r);
    void StoreInto(k2210::MeasPlaceRecord& r) const;
    bool operator==(const MeasSettingsBlock&) const = default;
};

// The data of one board entry; `BoardEntry` adds the channel names.
struct BoardEntryFields {
    static constexpr int kInputs = 4;
    enum Type : std::int32_t { kHardware = 0, kRecord = 1, kDemo = 2, kGenerator = 3, kWav = 4, kSoundCard = 5, kMath = 6 };
    // Run modes (`runMode`): when a module starts its next reading, named as
    // the trigger-mode texts name them. Single: some processor finished, and
    // the run ends once every one finished; retrigger: some processor
    // finished; the others wait for every processor, then for nothing
    // (asap), the time step, the speed step, a start request (manual) or
    // either step; synchronized: some processor finished and a start was
    // requested (the module screens set it).
    enum RunMode : std::int32_t {
        kRunSingle = 0,
        kRunRetrigger = 1,
        kRunAsap = 2,
        kRunTime = 3,
        kRunSpeed = 4,
        kRunManual = 5,
        kRunSynchronized = 6,
        kRunTimeOrSpeed = 7,
    };

    std::int32_t type = kHardware;
    std::int32_t acUsed = 4;
    std::int32_t dcUsed = 4;
    std::int32_t id = 0;        // index modulo the group count
    std::int32_t position = 0;  // index divided by the group count (multiplexer position)
    std::int32_t index = 0;
    std::int32_t deviceId = -1;  // sound-card device
    std::wstring name;           // demo or generator name
    std::wstring recordName;     // the record played by a type-1 board
    // The opened record of a type-1 board (the entry's own: released with
    // the kind) and the opened WAV file of a type-4 board (shared).
    std::shared_ptr<k2210::RecordPlayback> recordReader;
    std::shared_ptr<k2210::RecordPlayback> wavFile;
    // Sensors, tacho, trigger settings, machine settings (channel flags),
    // bearings and the place's run settings.
    BoardPlaceRecord measPlace;
    std::uint64_t linkValue = 0;
    std::uint32_t placeReference[4] = {};
    double nominalSpeed = 0.0;
    // The fixed speed is meant for Pelto analyses only: other measurements of
    // the board take no fixed speed.
    bool nominalSpeedPeltoOnly = false;
    // The speed (Hz) a module screen's speed check found for the run: a reading
    // whose board has no fixed speed takes it; 0 when none was found.
    double screenSpeed = 0.0;
    std::int32_t runMode = 0;
    // The trigger mode a module screen sets for its run in place of the
    // place's own "TrigMode" (the balancer's 4); -1 keeps the place's. The
    // processors read it for their trigger checks and overlap; the place's
    // record, which the settings file keeps, is never changed for a run.
    std::int32_t modeValue = -1;
    MeasSettingsBlock working;
    std::optional<std::array<std::uint8_t, 4>> icpSnapshot;
    // The AC channels and DC inputs whose sensors an opened project has handed over since the
    // table was built: a project's sensor on a channel not yet in use is always announced.
    std::array<bool, 4> acInUse{}, dcInUse{};
};

struct BoardEntry : BoardEntryFields {
    BoardEntry();

    // Counts of the board's channels in use; the ICP flag of the sensors from
    // the AC count up to channel 3 is cleared.
    void InitChannels(int ac, int dc);

    // Releases the previous source data, then stores the kind. The text is
    // what the kind plays: the record of a record board, the demo profile of
    // a demo board, the generator of a generator board; other kinds take none.
    void ReleaseSource();
    void SetKind(Type kind, const std::wstring& text = {});
    void SetHardware() { SetKind(kHardware); }
    void SetRecord(const std::wstring& record) { SetKind(kRecord, record); }
    // A record board playing the opened record (none: a record board without reader).
    void SetRecord(std::shared_ptr<k2210::RecordPlayback> reader);
    void SetWav(std::shared_ptr<k2210::RecordPlayback> file);
    // The opened file of a record or WAV board; null for the other kinds.
    k2210::RecordPlayback* SourceFile() const;
    void SetDemo(const std::wstring& profile) { SetKind(kDemo, profile); }
    void SetGenerator(const std::wstring& generator) { SetKind(kGenerator, generator); }
    // The device id is set beforehand (Instrument::SetDeviceId).
    void SetSoundCard() { SetKind(kSoundCard); }
    void SetMath() { SetKind(kMath); }

    // An internal sensor (a networked unit's channel) on any of the four channels.
    bool HasInternalSensor() const;
    // The sensor's ICP flag; false for an internal sensor.
    bool EffectiveIcp(int ch) const;
    void TakeIcpSnapshot();
    bool ChannelsChanged() const;
    void DropIcpSnapshot() { icpSnapshot.reset(); }

    // Kind-dispatched channel objects. Record and WAV boards read theirs from
    // their file (null without one, or where the file has none); for the
    // other kinds a channel above 3 means channel 0.
    k2210::Sensor* Channel(int ch);
    k2210::DcSensor* ChannelCalib(int ch);
    k2210::TachoSensor* Tacho(int i);
    const k2210::Sensor* Channel(int ch) const { return const_cast<BoardEntry*>(this)->Channel(ch); }
    const k2210::DcSensor* ChannelCalib(int ch) const { return const_cast<BoardEntry*>(this)->ChannelCalib(ch); }
    const k2210::TachoSensor* Tacho(int i) const { return const_cast<BoardEntry*>(this)->Tacho(i); }
    void SetChannel(int ch, const k2210::Sensor* s);
    void SetChannelCalib(int ch, const k2210::DcSensor* s);
    void SetTacho(int i, const k2210::TachoSensor* t);
    bool ChannelPresent(int ch) const;
    // The per-channel flags of a record or WAV file: its AC channel flag
    // (present) and its DC channel flag (B); true for the kinds that measure
    // live, false for channel 4 or more or a board without its file.
    bool ChannelFlagB(int ch) const;
    void IcpFlags(std::uint8_t out[4]) const;
    // The entry's own record, whatever the kind (a channel above 3 means 0).
    k2210::Sensor& OwnSensor(int ch) { return measPlace.sensors[ch >= 0 && ch < kInputs ? ch : 0]; }
    k2210::DcSensor& OwnDcSensor(int ch) { return measPlace.dcSensors[ch >= 0 && ch < kInputs ? ch : 0]; }
    k2210::TachoSensor& OwnTacho(int) { return measPlace.tacho; }
    // Null or a channel above 3: nothing; the tacho only for input 0.
    void SetOwnSensor(int ch, const k2210::Sensor* s);
    void SetOwnDcSensor(int ch, const k2210::DcSensor* s);
    void SetOwnTacho(int i, const k2210::TachoSensor* t);
    MachineSettings& MachineSettingsOf(int ch) { return measPlace.channelFlags[ch >= 0 && ch < kInputs ? ch : 0]; }
    k2210::BearingGeometry& ChannelBearing(int ch) { return measPlace.bearings[ch >= 0 && ch < kInputs ? ch : 0]; }
    void SetMachineSettings(int ch, const MachineSettings* value);
    void SetChannelBearing(int ch, const k2210::BearingGeometry* value);
    // (true, source id) of the first listed channel whose own sensor is internal.
    std::pair<bool, std::uint32_t> SourceIdentity(const std::vector<int>& channels) const;
    std::pair<bool, std::uint32_t> SourceIdentity(std::initializer_list<int> channels) const {
        return SourceIdentity(std::vector<int>(channels));
    }
    // The same over the definition's AC channels.
    std::pair<bool, std::uint32_t> SourceIdentity(const k2210::DataCellTypeParam& definition) const;
    bool TachoPprInvalid() const;
};

namespace k2210 {
// One board's entry in the board table.
using SignalSourceSettings = ::BoardEntry;
}  // namespace k2210

class Instrument;

// A resource that boards of the table share, kept by a layer above (the pool
// of networked units): the table owns it, so that it ends with the table,
// and tells it when the table is rebuilt and when a board changed.
class BoardResource {
public:
    virtual ~BoardResource() = default;
    // InitCnt made a new table: what served the old boards ends.
    virtual void TableRebuilt() = 0;
    // A board's kind or sensors changed.
    virtual void BoardsChanged(const Instrument& table) = 0;
};

// The board table.
class Instrument {
public:
    static constexpr std::size_t kRecentBearingsCapacity = 10;
    static constexpr std::size_t kPhaseShiftCapacity = 5;

    Instrument();
    ~Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;
    // Taking another table over ends this one's board resource.
    Instrument(Instrument&&) = default;
    Instrument& operator=(Instrument&&) = default;

    // Rebuilds the board table for `boards` boards measured in groups of
    // `groups` (id = index mod groups, position = index / groups), with 4 AC
    // and 4 DC channels per board. The same counts as before keep the table.
    void InitCnt(int groups, int boards);
    // Channels per board: with one board 1..3 AC and 1..3 DC channels are
    // kept, otherwise 4; the entries get the counts as given. The numbers of
    // AC, DC and speed inputs go into the measurement limits table, where
    // the channel checks of the definitions read them.
    void InitChannelsCnt(int ac, int dc);
    int DcInputCount() const;
    int TachoInputCount() const;

    // No board table until InitCnt makes one (start-up does, from the
    // settings and the signal-source list).
    int boardCount = 0;
    int groupCount = 0;
    int acChannelsPerBoard = 4;
    int dcChannelsPerBoard = 4;
    std::vector<BoardEntry> boards;
    std::vector<k2210::BearingData> recentBearings;  // oldest first
    std::vector<double> phaseShiftFrequencies;       // most recent last
    k2210::Sensor mcaSensors[4];
    std::uint8_t brand = 0;
    // Odd frames carry the unit's supply voltage and temperatures instead of
    // DC values while this is on (unit statistics screens).
    std::uint8_t unitDiagnostics = 0;
    // A flag one thread sets while others read it; a copy takes its value.
    class SharedFlag {
    public:
        SharedFlag() = default;
        SharedFlag(const SharedFlag& other) : on_(other.on_.load()) {}
        SharedFlag& operator=(const SharedFlag& other) {
            on_ = other.on_.load();
            return *this;
        }
        SharedFlag& operator=(bool on) {
            on_ = on;
            return *this;
        }
        operator bool() const { return on_; }

    private:
        std::atomic<bool> on_{false};
    };
    // Set by the engine thread while the multiplexer does not answer; the
    // screens read it.
    SharedFlag multiplexerFailure;
    bool multiplexedRun = false;
    bool remoteSupport = false;
    bool virtualUnit = false;
    std::uint8_t unitIdentity[59] = {};
    std::uint8_t unitGeneration = 1;  // the description record's unit type
    CString processorText, computerModelText, hardwareRevisionText, chargerText;
    CString serialNumberText = L"-";
    std::string serialNumber;
    std::int32_t currentModuleId = 0;  // module screen open (0 = launcher)

    // Entry 0 for an index beyond the table; never grows the table (an empty
    // table answers a default entry of its own).
    BoardEntry& GetBoardEntry(int board);

    const k2210::Sensor* GetSensor(int index) const;
    const k2210::DcSensor* GetDcSensor(int index) const;
    const k2210::TachoSensor* GetTachoSensor(int index) const;
    const k2210::BearingGeometry* GetBearing(int index) const;
    const MachineSettings* GetMachineSettings(unsigned index) const;
    void SetSensor(int index, const k2210::Sensor* record);
    void SetDcSensor(int index, const k2210::DcSensor* record);
    void SetTachoSensor(int index, const k2210::TachoSensor* record);
    void SetBearing(int index, const k2210::BearingGeometry* record);
    void SetMachineSettings(unsigned index, const MachineSettings* record);

    // --- board access: guarded (null beyond the table) or clamped (board 0)
    BoardEntry* BoardAt(int i);
    const BoardEntry* BoardAt(int i) const;
    k2210::MeasPlaceRecord& MeasPlaceOf(int i);
    k2210::MeasPlaceRecord* MeasPlaceAt(int i);
    MeasSettingsBlock MeasSettingsBlockOf(int i);
    std::int32_t* RunModeOf(int i);
    MeasSettingsBlock* WorkingSettingsOf(int i);
    std::int32_t* WorkingTriggerOf(int i);
    // Entry i takes a copy of the record (its first group); nothing beyond the table.
    void SetBoardEntry(int i, const k2210::MeasPlaceRecord& record);
    std::vector<k2210::MeasPlaceRecord> MeasPlaceRecords() const;
    // A default record chained with one group per board.
    void CopyBoardConfig(k2210::MeasPlaceRecord& record) const;
    void SetDeviceId(int i, std::int32_t value);

    // --- channels by global index (AC numbering; DC numbering for DC sensors)
    k2210::Sensor* ChannelSettings(int g);
    k2210::DcSensor* DcChannelSettings(int g);
    k2210::TachoSensor* TachoFor(int board);
    k2210::BearingGeometry* ChannelItem(int g);
    MachineSettings* MachineSettingsFor(int g);
    k2210::Sensor& OwnSensorFor(int g);
    k2210::DcSensor& OwnDcSensorFor(int g);
    k2210::TachoSensor& OwnTachoFor(int board);
    void SetChannelSettings(int g, const k2210::Sensor* s);
    void SetDcChannelSettings(int g, const k2210::DcSensor* s);
    void SetTachoFor(int board, const k2210::TachoSensor* t);
    // The own record whatever the board's kind; for a valid g (board) only.
    void SetOwnSensorFor(int g, const k2210::Sensor* s);
    void SetOwnDcSensorFor(int g, const k2210::DcSensor* s);
    void SetOwnTachoFor(int board, const k2210::TachoSensor* t);
    void SetMachineSettingsFor(int g, const MachineSettings* value);
    void SetChannelBearing(int g, const k2210::BearingGeometry* value);
    void SetSensorForAll(const k2210::Sensor* s);
    bool ChannelAvailable(int g);
    // The sensor of g (clamped) measures a current.
    bool IsCurrentChannel(int g);
    // The sensor of g converts to mm/s (which = 0) or else to µm (which = 1)
    // by an integration order of 0 or more, given out too.
    bool ChannelVelocityOrDisplacement(int g, int& which, std::int32_t& order);
    // Among the channels of g's board: the first that converts to mm/s, else
    // the first that converts to µm; std::runtime_error when none does.
    int PreferredChannel(int g);
    std::vector<int> ChannelsOfBoard(int board) const;

    // --- what a measurement definition uses
    // The definition's board index (-1 when it names none) and its entry (null beyond the table).
    static int BoardIndexOf(const k2210::DataCellTypeParam& definition);
    BoardEntry* BoardOfDefinition(const k2210::DataCellTypeParam& definition);
    // Machine settings of the definition's first channel; null without one.
    MachineSettings* MachineSettingsOfDefinition(const k2210::DataCellTypeParam& definition);
    // The sensor unit of each AC channel that has a sensor, the DC sensor unit
    // of each DC channel that has one, then Hz once per speed channel.
    std::vector<k2210::Unit> ChannelsFor(const k2210::DataCellTypeParam& definition);
    // How many channels the definition's kind can choose from.
    int ChannelCountFor(const k2210::DataCellTypeParam& definition) const;
    // The greatest integration order from the channels' units to the
    // definition's unit; 0 when its unit cannot be chosen or it has no channel.
    std::int32_t MaxIntegrationOrder(const k2210::DataCellTypeParam& definition);
    std::vector<int> ChannelsOfBoardOf(int g) const;
    std::vector<k2210::Sensor*> AllSensors();
    std::vector<k2210::DcSensor*> AllDcSensors();
    std::vector<k2210::TachoSensor*> AllTachos();
    k2210::Sensor* FirstSensor();
    k2210::DcSensor* FirstDcSensor();
    k2210::TachoSensor* FirstTacho();

    // --- kinds of all boards
    // Every board takes the kind and its text (BoardEntry::SetKind).
    void SetAllKind(BoardEntry::Type kind, const std::wstring& text = {});
    void SetAllHardware() { SetAllKind(BoardEntry::kHardware); }
    void SetAllDemo(const std::wstring& profile) { SetAllKind(BoardEntry::kDemo, profile); }
    void SetAllGenerator(const std::wstring& generator) { SetAllKind(BoardEntry::kGenerator, generator); }
    void SetAllMath() { SetAllKind(BoardEntry::kMath); }
    void SetAllSoundCard() { SetAllKind(BoardEntry::kSoundCard); }
    std::pair<bool, int> HasHardwareBoard() const;
    bool HasNetworkedBoard() const;
    bool HasPlainHardwareBoard() const;
    bool AnyIcpOn();
    bool AnyTachoPprInvalid() const;
    int FirstBoardType() const { return boards.empty() ? 0 : boards[0].type; }
    CString SourceName() const;
    // The modules the launcher offers, in its order; the advanced balancer (19) only on a
    // display of type 2 or higher.
    std::vector<int> GetOfferedModules() const;

    // --- instrument-wide values
    static CString ComputerName();
    bool DcInputInMa() const;
    k2210::Unit DcInputUnit() const;

    // --- the board resource (one at a time; InitCnt tells it the table was
    // rebuilt, taking another table over ends it)
    BoardResource* Resource() const { return resource_.get(); }
    void SetResource(std::unique_ptr<BoardResource> resource) { resource_ = std::move(resource); }
    // Tells the resource that a board's kind or sensors changed; the table's
    // own setters do it themselves.
    void BoardsChanged();

    bool HasRecordBoard() const;
    std::wstring FirstRecordBoardName() const;
    // The record of the first record board that has one; null when none has.
    k2210::RecordPlayback* FirstRecordReader() const;
    // The first board that plays a recorder's record (a record board with
    // its file open), whose record a screen can show in miniature; null
    // when none does. A WAV board has no such preview.
    BoardEntry* FindPreviewSource();
    // Brand 1..6 different from the current one: stores it; true when it
    // changed. The settings store's AppSettings::SetBrand sets "angles
    // counting" in the globals from it and saves the change.
    bool SetBrand(std::uint8_t brand);
    // The OEM editions (brands 2 and 3) count angles the other way.
    bool IsOemBrand() const { return brand == 2 || brand == 3; }

private:
    // Board and input of a channel index, or false when out of the table.
    bool Locate(int index, int perBoard, int& board, int& input) const;

    // What clamped access answers while the table is empty.
    BoardEntry emptyTableEntry_;
    std::unique_ptr<BoardResource> resource_;
};

Instrument& instrument();
