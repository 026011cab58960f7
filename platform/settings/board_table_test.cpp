#include "platform/settings/board_table.h"

#include <gtest/gtest.h>

#include "core/datafile/record_playback_test_util.h"
#include "core/params/meas_limits.h"
#include "platform/base/log_test_util.h"
#include "platform/settings/module_settings.h"

namespace {
class BoardTable : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings_records();
        table_ = Instrument();
    }
    void TearDown() override { reset_settings_records(); }
    Instrument table_;
};
}  // namespace

TEST_F(BoardTable, IdsPositionsAndGlobalChannels) {
    log_testing::MainLogCapture log;
    table_.InitCnt(2, 4);  // four boards in groups of two
    ASSERT_EQ(table_.boards.size(), 4u);
    const int ids[] = {0, 1, 0, 1}, positions[] = {0, 0, 1, 1};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(table_.boards[j].index, j);
        EXPECT_EQ(table_.boards[j].id, ids[j]);
        EXPECT_EQ(table_.boards[j].position, positions[j]);
    }
    table_.boards[3].name = L"kept";
    table_.InitCnt(2, 4);
    EXPECT_EQ(log.Texts().back(), "Instrument::InitCnt same as before");
    EXPECT_EQ(table_.boards[3].name, L"kept");
    // Global AC channel 6 is channel 2 of board 1.
    EXPECT_EQ(table_.ChannelSettings(6), &table_.boards[1].measPlace.sensors[2]);
    EXPECT_EQ(table_.ChannelsOfBoardOf(6), (std::vector<int>{4, 5, 6, 7}));
    // Beyond the table: clamped getters use board 0, guarded ones give null.
    EXPECT_EQ(table_.ChannelSettings(17), &table_.boards[0].measPlace.sensors[1]);
    EXPECT_EQ(table_.ChannelItem(17), nullptr);
    EXPECT_EQ(table_.BoardAt(4), nullptr);
    // DC and tacho inputs follow the multiplexer's "dc and tacho multiplexed".
    settings_records().multiplexer.dcAndTachoMultiplexed = true;
    EXPECT_EQ(table_.TachoInputCount(), 4);
    EXPECT_EQ(table_.DcInputCount(), 16);
    settings_records().multiplexer.dcAndTachoMultiplexed = false;
    EXPECT_EQ(table_.TachoInputCount(), 2);
    EXPECT_EQ(table_.DcInputCount(), 8);
}

TEST_F(BoardTable, ChannelCounts) {
    table_.InitCnt(1, 1);
    for (auto& s : table_.boards[0].measPlace.sensors) s.icp = 1;
    table_.InitChannelsCnt(2, 5);
    EXPECT_EQ(table_.acChannelsPerBoard, 2);
    EXPECT_EQ(table_.dcChannelsPerBoard, 4);
    // The input counts go where the definitions' channel checks read them.
    EXPECT_EQ(k2210::meas_limits().acInputs, 2);
    EXPECT_EQ(k2210::meas_limits().dcInputs, 4);
    EXPECT_EQ(k2210::meas_limits().instrumentCount, 1);
    EXPECT_EQ(table_.boards[0].measPlace.sensors[1].icp, 1);
    EXPECT_EQ(table_.boards[0].measPlace.sensors[2].icp, 0);
    EXPECT_EQ(table_.boards[0].measPlace.sensors[3].icp, 0);
    table_.InitCnt(2, 2);
    table_.InitChannelsCnt(2, 2);
    EXPECT_EQ(table_.acChannelsPerBoard, 4);
    EXPECT_EQ(table_.dcChannelsPerBoard, 4);
    settings_records().multiplexer.dcAndTachoMultiplexed = false;
    table_.InitCnt(2, 6);  // three positions of two boards
    EXPECT_EQ(k2210::meas_limits().acInputs, 24);
    EXPECT_EQ(k2210::meas_limits().dcInputs, 8);  // DC and tacho inputs per group
    EXPECT_EQ(k2210::meas_limits().instrumentCount, 2);
    table_.InitCnt(1, 1);
}

TEST_F(BoardTable, EmptyTableNeverGrows) {
    table_.InitCnt(1, 0);
    EXPECT_TRUE(table_.boards.empty());
    table_.GetBoardEntry(3).measPlace.sensors[0].sensitivity = 5.0f;
    EXPECT_TRUE(table_.boards.empty());
    EXPECT_NE(table_.ChannelSettings(0), nullptr);
    EXPECT_EQ(table_.ChannelSettings(0)->sensitivity, k2210::Sensor().sensitivity);  // answered fresh each time
    EXPECT_EQ(table_.MeasPlaceAt(0), nullptr);
    EXPECT_EQ(Instrument().brand, 0);
}

TEST_F(BoardTable, OwnRecordSettersWhateverTheKind) {
    table_.InitCnt(1, 2);
    table_.boards[1].SetRecord(L"rec");  // its channels come from the record
    k2210::Sensor s;
    s.sensitivity = 33.0f;
    table_.SetChannelSettings(5, &s);
    EXPECT_NE(table_.boards[1].measPlace.sensors[1].sensitivity, 33.0f);
    table_.SetOwnSensorFor(5, &s);
    EXPECT_EQ(table_.OwnSensorFor(5).sensitivity, 33.0f);
    table_.SetOwnSensorFor(8, &s);  // beyond the table: nothing
    table_.SetOwnSensorFor(4, nullptr);
    EXPECT_NE(table_.boards[1].measPlace.sensors[0].sensitivity, 33.0f);
    k2210::DcSensor dc;
    dc.offset = 7.0f;
    table_.SetOwnDcSensorFor(6, &dc);
    EXPECT_EQ(table_.OwnDcSensorFor(6).offset, 7.0f);
    k2210::TachoSensor t;
    t.pulsesPerRotation = 4.0;
    table_.SetOwnTachoFor(1, &t);
    EXPECT_EQ(table_.OwnTachoFor(1).pulsesPerRotation, 4.0);
    EXPECT_EQ(table_.TachoFor(1), nullptr);  // kind-dispatched: the record's
    EXPECT_EQ(&table_.OwnTachoFor(9), &table_.boards[0].measPlace.tacho);  // clamped
    EXPECT_FALSE(table_.boards[1].ChannelFlagB(1));
    EXPECT_TRUE(table_.boards[0].ChannelFlagB(1));
    EXPECT_FALSE(table_.boards[0].ChannelFlagB(4));

    MachineSettings m;
    m.flagA = 3;
    table_.SetMachineSettingsFor(6, &m);
    EXPECT_EQ(table_.MachineSettingsFor(6)->flagA, 3);
    table_.SetMachineSettingsFor(6, nullptr);
    EXPECT_EQ(table_.MachineSettingsFor(6)->flagA, 3);
    k2210::BearingGeometry b;
    b.rotOut = 1;
    table_.SetChannelBearing(7, &b);
    EXPECT_EQ(table_.ChannelItem(7)->rotOut, 1);
    table_.boards[0].SetChannelBearing(4, &b);  // channel 4 or more: nothing
    EXPECT_NE(table_.boards[0].measPlace.bearings[0].rotOut, 1);
}

TEST_F(BoardTable, SourceKindsAndTheirChannels) {
    table_.InitCnt(2, 2);
    table_.SetAllKind(BoardEntry::kDemo, L"demo.txt");
    EXPECT_EQ(table_.FirstBoardType(), BoardEntry::kDemo);
    EXPECT_EQ(table_.SourceName(), CString(L"demo.txt"));
    table_.SetAllKind(BoardEntry::kMath);
    EXPECT_EQ(table_.SourceName(), CString(L"Math"));
    table_.boards[1].SetKind(BoardEntry::kWav);
    EXPECT_EQ(table_.boards[1].Channel(2), nullptr);  // a WAV board without its file
    table_.SetAllKind(BoardEntry::kHardware);
    EXPECT_EQ(table_.SourceName(), CString(L"Live"));
    EXPECT_EQ(table_.boards[1].Channel(2), &table_.boards[1].measPlace.sensors[2]);
    EXPECT_EQ(table_.HasHardwareBoard(), std::make_pair(true, 0));
    EXPECT_FALSE(table_.HasNetworkedBoard());
    table_.boards[1].measPlace.sensors[3].sourceType = k2210::SourceWireless;
    table_.boards[1].measPlace.sensors[3].sourceSn = 4711;
    EXPECT_TRUE(table_.HasNetworkedBoard());
    EXPECT_TRUE(table_.HasPlainHardwareBoard());
    EXPECT_EQ(table_.boards[1].SourceIdentity({0, 3}), std::make_pair(true, 4711u));
    EXPECT_EQ(table_.boards[1].SourceIdentity({0, 9}), std::make_pair(false, 0u));
    EXPECT_FALSE(table_.boards[1].EffectiveIcp(3));  // internal sensors have no ICP supply
}

// A fresh instrument has no board table until InitCnt builds one; the
// accessors answer for the empty table without inventing a board.
TEST_F(BoardTable, FreshInstrumentHasNoBoards) {
    Instrument fresh;
    EXPECT_TRUE(fresh.boards.empty());
    EXPECT_EQ(fresh.boardCount, 0);
    EXPECT_EQ(fresh.groupCount, 0);
    EXPECT_EQ(fresh.FirstBoardType(), 0);
    EXPECT_EQ(fresh.GetBoardEntry(0).index, 0);  // a scratch entry, not a board
    EXPECT_TRUE(fresh.boards.empty());
    EXPECT_EQ(fresh.SourceName(), CString(L"???"));
    fresh.InitCnt(1, 1);
    EXPECT_EQ(fresh.boards.size(), 1u);
    EXPECT_EQ(fresh.groupCount, 1);
}

TEST_F(BoardTable, EachKindKeepsItsTextWhereItReadsIt) {
    table_.InitCnt(1, 1);
    BoardEntry& e = table_.boards[0];
    e.SetKind(BoardEntry::kRecord, L"rec1");
    EXPECT_EQ(e.recordName, L"rec1");
    EXPECT_EQ(table_.FirstRecordBoardName(), L"rec1");
    EXPECT_EQ(table_.SourceName(), CString(L"rec1"));
    e.SetKind(BoardEntry::kGenerator, L"gen");
    EXPECT_EQ(e.name, L"gen");
    EXPECT_TRUE(e.recordName.empty());  // the record is released
    EXPECT_FALSE(table_.HasRecordBoard());
    e.SetKind(BoardEntry::kSoundCard, L"unused");
    EXPECT_EQ(e.name, L"gen");  // a kind that plays nothing named keeps the old name
    EXPECT_EQ(table_.SourceName(), CString(L"Sound Card"));
}

TEST_F(BoardTable, PreviewSourceIsTheFirstRecordBoardWithItsFile) {
    table_.InitCnt(3, 3);
    EXPECT_EQ(table_.FindPreviewSource(), nullptr);
    table_.boards[0].SetKind(BoardEntry::kRecord, L"no file");
    table_.boards[1].SetKind(BoardEntry::kWav, L"sound");
    table_.boards[1].recordReader = std::make_shared<record_playback_testing::MemoryRecord>(4);
    EXPECT_EQ(table_.FindPreviewSource(), nullptr);  // a WAV file has no preview
    table_.boards[2].SetKind(BoardEntry::kRecord, L"rec");
    table_.boards[2].recordReader = std::make_shared<record_playback_testing::MemoryRecord>(4);
    EXPECT_EQ(table_.FindPreviewSource(), &table_.boards[2]);
}

TEST_F(BoardTable, IcpSnapshots) {
    table_.InitCnt(1, 1);
    BoardEntry& e = table_.boards[0];
    EXPECT_TRUE(e.ChannelsChanged());
    e.TakeIcpSnapshot();
    EXPECT_FALSE(e.ChannelsChanged());
    e.measPlace.sensors[2].icp = e.measPlace.sensors[2].icp ? 0 : 1;
    EXPECT_TRUE(e.ChannelsChanged());
    e.DropIcpSnapshot();
    EXPECT_TRUE(e.ChannelsChanged());
    e.measPlace.tacho.pulsesPerRotation = 1.5;
    EXPECT_TRUE(table_.AnyTachoPprInvalid());
}

TEST_F(BoardTable, ChannelQuantities) {
    table_.InitCnt(2, 2);
    EXPECT_EQ(table_.mcaSensors[0].unit.id, 23);
    EXPECT_EQ(table_.mcaSensors[3].icp, 1);
    table_.boards[1].measPlace.sensors[0].unit = k2210::Unit(23, k2210::kPrefixNone);  // ampere
    EXPECT_TRUE(table_.IsCurrentChannel(4));
    EXPECT_FALSE(table_.IsCurrentChannel(5));
    int which = -1;
    std::int32_t order = -1;
    EXPECT_TRUE(table_.ChannelVelocityOrDisplacement(5, which, order));  // g integrates to mm/s
    EXPECT_EQ(which, 0);
    EXPECT_EQ(order, 1);
    EXPECT_FALSE(table_.ChannelVelocityOrDisplacement(4, which, order));
    EXPECT_EQ(table_.PreferredChannel(4), 5);
    for (auto& s : table_.boards[1].measPlace.sensors) s.unit = k2210::Unit(23, k2210::kPrefixNone);
    EXPECT_THROW(table_.PreferredChannel(4), std::runtime_error);
}

TEST_F(BoardTable, ProjectPlaceRecordsRoundTrip) {
    table_.InitCnt(1, 2);
    table_.boards[1].measPlace.sensors[2].sensitivity = 42.0f;
    table_.boards[1].measPlace.trigger.pretrig = 9;
    table_.boards[1].measPlace.trigger.trig = 3;
    table_.boards[1].MachineSettingsOf(1).flagA = 4;  // machine group
    k2210::MeasPlaceRecord chain;
    table_.CopyBoardConfig(chain);
    ASSERT_EQ(chain.GetGroupCount(), 2);
    EXPECT_EQ(chain.GetSensor(6)->sensitivity, 42.0f);
    EXPECT_EQ(chain.GetGroup(1)->trigger.pretrig, 9);
    EXPECT_EQ(chain.GetGroup(1)->channelFlags[1].flagA, 4);
    Instrument other;
    other.InitCnt(1, 2);
    other.SetBoardEntry(0, *chain.GetGroup(1));
    EXPECT_EQ(other.boards[0].measPlace.sensors[2].sensitivity, 42.0f);
    EXPECT_EQ(other.boards[0].measPlace.trigger, chain.GetGroup(1)->trigger);
    EXPECT_EQ(other.GetMachineSettings(1)->flagA, 4);
    // A whole chain given to one board leaves the board with one group.
    other.SetBoardEntry(1, chain);
    EXPECT_EQ(other.boards[1].measPlace.GetGroupCount(), 1);
    k2210::MeasPlaceRecord first = chain;
    first.SetGroupCount(1);
    EXPECT_EQ(other.MeasPlaceRecords()[1], first);
}

TEST_F(BoardTable, CopiedEntriesKeepTheirOwnChannels) {
    table_.InitCnt(1, 1);
    BoardEntry copy = table_.boards[0];
    copy.measPlace.sensors[0].sensitivity = 7.0f;
    copy.measPlace.trigger.trigMode = 0;
    copy.measPlace.tacho.pulsesPerRotation = 3.0;
    EXPECT_NE(table_.boards[0].measPlace.sensors[0].sensitivity, 7.0f);
    EXPECT_EQ(table_.boards[0].measPlace.trigger.trigMode, 1u);
    EXPECT_EQ(copy.measPlace.trigger.trigMode, 0u);
    EXPECT_EQ(copy.measPlace.tacho.pulsesPerRotation, 3.0);
    table_.boards.push_back(copy);  // moves the entries
    table_.boards[1].measPlace.mpxInterval = 12;
    EXPECT_EQ(table_.MeasPlaceRecords()[1].mpxInterval, 12u);
    EXPECT_EQ(table_.boards[1].measPlace.sensors[0].sensitivity, 7.0f);
    table_.boards.pop_back();
    // A fresh board starts the run-up range at 0 Hz, as the settings file does.
    EXPECT_EQ(table_.boards[0].measPlace.trigger.runupMinSpeedHz, 0.0f);
}

TEST_F(BoardTable, DefinitionQueries) {
    table_.InitCnt(1, 2);
    k2210::DataCellTypeParam d;  // overall value in mm/s on one AC channel
    d.params.stat.channel = 5;   // board 1, channel 1
    EXPECT_EQ(Instrument::BoardIndexOf(d), 1);
    EXPECT_EQ(table_.BoardOfDefinition(d), &table_.boards[1]);
    EXPECT_EQ(table_.MachineSettingsOfDefinition(d), &table_.boards[1].measPlace.channelFlags[1]);
    EXPECT_EQ(table_.ChannelCountFor(d), 8);

    // Sensor g needs one integration to mm/s, mm/s none, µm one derivation.
    const struct {
        k2210::Unit sensor;
        std::int32_t order;
    } orders[] = {{k2210::units::G, 1}, {k2210::units::MmPerS, 0}, {k2210::units::Um, -1}};
    for (const auto& o : orders) {
        table_.boards[1].measPlace.sensors[1].unit = o.sensor;
        const std::vector<k2210::Unit> units = table_.ChannelsFor(d);
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(units[0], o.sensor);
        EXPECT_EQ(table_.MaxIntegrationOrder(d), o.order);
    }

    // A channel beyond the table names no board.
    d.params.stat.channel = 9;
    EXPECT_EQ(table_.BoardOfDefinition(d), nullptr);
    EXPECT_EQ(table_.MachineSettingsOfDefinition(d), nullptr);

    // Speed: Hz per speed channel, no selectable unit, one tacho input per group.
    k2210::DataCellTypeParam speed;
    speed.type = k2210::DataTypeSpeed;
    speed.ResetParamBlock(k2210::DataTypeSpeed);
    EXPECT_EQ(table_.ChannelCountFor(speed), table_.TachoInputCount());
    const std::vector<k2210::Unit> hz = table_.ChannelsFor(speed);
    ASSERT_EQ(hz.size(), speed.GetSpeedChannels().size());
    for (const k2210::Unit& u : hz) EXPECT_TRUE(u.Is(13, k2210::kPrefixNone));
    k2210::DataCellTypeParam dc;
    dc.type = k2210::DataTypeDc;
    dc.ResetParamBlock(k2210::DataTypeDc);
    EXPECT_EQ(table_.ChannelCountFor(dc), table_.DcInputCount());

    // The networked unit serving a definition's channel.
    k2210::DataCellTypeParam first;
    first.params.stat.channel = 2;
    table_.boards[0].measPlace.sensors[2].sourceType = k2210::SourceWireless;
    table_.boards[0].measPlace.sensors[2].sourceSn = 812;
    EXPECT_EQ(table_.boards[0].SourceIdentity(first), std::make_pair(true, 812u));
    first.params.stat.channel = 1;
    EXPECT_EQ(table_.boards[0].SourceIdentity(first), std::make_pair(false, 0u));
}
