// The channel, board, bearing, instrument-wide and module sections.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/base/product_identity.h"
#include "platform/settings/settings_test_util.h"
#include "platform/settings/shared_memory_block.h"

using settings_testing::Sections;
using settings_testing::SettingsTest;

namespace {

class SettingsSectionsTest : public SettingsTest {};

}  // namespace

TEST_F(SettingsSectionsTest, ChannelAndBoardSectionNames) {
    instrument().InitCnt(1, 3);
    settings_records().multiplexer.dcAndTachoMultiplexed = false;
    PutCfg("QM7.cfg", L"[sensor5]\r\nsensitivity=55\r\n[meas settings3]\r\npretrig=7\r\n");
    Start();
    store().LoadAll(true);
    EXPECT_EQ(instrument().boards[1].measPlace.sensors[0].sensitivity, 55.0f);
    EXPECT_EQ(instrument().boards[2].measPlace.trigger.pretrig, 7);
    store().SaveAll();

    const Sections file = ReadCfg("QM7.cfg");
    for (const wchar_t* name : {L"sensor1", L"sensor12", L"meas settings", L"meas settings2", L"meas settings3",
                                L"tacho sensor1", L"sensorDC4", L"BEARING12", L"MACHINE SETTINGS12"})
        EXPECT_TRUE(file.count(name)) << std::string(name, name + wcslen(name));
    // One unit group: one tacho and one board's worth of DC sections.
    for (const wchar_t* name : {L"sensor13", L"meas settings1", L"tacho sensor2", L"sensorDC5"})
        EXPECT_FALSE(file.count(name)) << std::string(name, name + wcslen(name));

    // The multiplexer flag counts at the next load.
    settings_records().multiplexer.dcAndTachoMultiplexed = true;
    store().SaveAll();
    EXPECT_TRUE(ReadCfg("QM7.cfg").count(L"tacho sensor3"));
}

TEST_F(SettingsSectionsTest, SensorKeysAndUnits) {
    PutCfg("QM7.cfg",
           L"[sensor1]\r\nICP=OFF\r\nname=Motor \x00e9\r\nUnitId=1\r\nPrefix=4\r\nUserUnit Code Page=0\r\n"
           L"UserUnit=\x00e9\x00e9\x00e9\x00e9\x00e9\x00e9\x00e9\x00e9\x00e9\x00e9\x00e9\r\n"
           L"[sensor2]\r\nname=\r\n");
    Start();
    instrument().InitCnt(1, 1);
    k2210::Sensor named;
    named.SetName("kept");
    instrument().SetSensor(1, &named);
    store().LoadSensors(false);
    const k2210::Sensor& s = *instrument().GetSensor(0);
    EXPECT_EQ(s.icp, 0);
    EXPECT_STREQ(s.name, "Motor \xC3\xA9");
    EXPECT_EQ(s.unit.id, 1);
    EXPECT_EQ(std::strlen(s.unit.user), 19u);  // UTF-8 bytes, cut to the field
    EXPECT_STREQ(instrument().GetSensor(1)->name, "kept");

    store().SaveSensors();
    const Sections file = ReadCfg("QM7.cfg");
    EXPECT_EQ(file.at(L"sensor1").at(L"name"), L"Motor \x00e9");
    EXPECT_EQ(file.at(L"sensor1").at(L"ICP"), L"off");
    EXPECT_EQ(file.at(L"sensor1").at(L"UserUnit").substr(0, 9), std::wstring(9, L'\x00e9'));
    EXPECT_EQ(file.at(L"sensor1").at(L"UserUnit Code Page"), L"0");
}

TEST_F(SettingsSectionsTest, SpeedSourceAndDiameter) {
    instrument().InitCnt(1, 3);
    PutCfg("QM7.cfg",
           L"[meas settings]\r\nspeed source=2\r\nspeed source dc channel=3\r\n"
           L"diameter={\"value\": 0.25}\r\n"
           L"[meas settings2]\r\nspeed source= 7 \r\n"
           L"[meas settings3]\r\nspeed source={\"type\": \"unknown\"}\r\ndiameter=not json\r\n");
    Start();
    store().LoadAll(true);
    const auto& boards = instrument().boards;
    ASSERT_TRUE(boards[0].measPlace.speedSource);
    ASSERT_EQ(boards[0].measPlace.speedSource->GetKind(), k2210::SpeedSourceDc);
    EXPECT_EQ(static_cast<const k2210::SpeedSourceDcParam&>(*boards[0].measPlace.speedSource).channel, 3);
    EXPECT_EQ(boards[0].measPlace.diameter.GetValue(), 0.25);
    ASSERT_TRUE(boards[1].measPlace.speedSource);
    EXPECT_EQ(boards[1].measPlace.speedSource->GetKind(), k2210::SpeedSourceTacho);
    EXPECT_FALSE(boards[2].measPlace.speedSource);
    EXPECT_EQ(boards[2].measPlace.diameter.GetValue(), 0.0);

    // Saved as JSON (none as an empty text) and read back alike.
    store().SaveAll();
    const Sections file = ReadCfg("QM7.cfg");
    EXPECT_NE(file.at(L"meas settings").at(L"speed source").find(L"\"dc\""), std::wstring::npos);
    EXPECT_EQ(file.at(L"meas settings3").at(L"speed source"), L"");
    EXPECT_FALSE(file.at(L"meas settings").count(L"speed source dc channel") &&
                 file.at(L"meas settings2").count(L"speed source dc channel"));
    Restart();
    instrument() = Instrument();
    instrument().InitCnt(1, 3);
    store().LoadAll(true);
    ASSERT_TRUE(instrument().boards[0].measPlace.speedSource);
    EXPECT_EQ(static_cast<const k2210::SpeedSourceDcParam&>(*instrument().boards[0].measPlace.speedSource).channel, 3);
    EXPECT_EQ(instrument().boards[0].measPlace.diameter.GetValue(), 0.25);
    EXPECT_FALSE(instrument().boards[2].measPlace.speedSource);
}

TEST_F(SettingsSectionsTest, BearingsAndRecentList) {
    PutCfg("QM7.cfg",
           L"[BEARING1]\r\nident=4\r\n"
           L"[BEARING2]\r\nsource=1\r\ntype=" + std::wstring(70, L'b') + L"\r\nrot out=1\r\n"
           L"[BEARING RECENTLY USED 1]\r\ntype=A\r\nident=1\r\nflags=1\r\nNb=9\r\n"
           L"[BEARING RECENTLY USED 2]\r\ntype=B\r\n"
           L"[BEARING RECENTLY USED 3]\r\ntype=A\r\nident=1\r\nflags=0\r\nNb=9\r\n"
           L"[BEARING RECENTLY USED 4]\r\ntype=C\r\n"
           L"[BEARING RECENTLY USED 5]\r\ntype=D\r\n"
           L"[BEARING RECENTLY USED 11]\r\ntype=Z\r\n");
    Start();
    k2210::BearingGeometry held;
    held.source = k2210::BearingByGeometry;
    instrument().SetBearing(0, &held);
    store().LoadAll(false);
    EXPECT_EQ(instrument().GetBearing(0)->source, k2210::BearingNone);  // missing "source" means none
    EXPECT_EQ(instrument().GetBearing(0)->data.ident, 4);
    EXPECT_EQ(std::wcslen(instrument().GetBearing(1)->data.type), 63u);
    EXPECT_EQ(instrument().GetBearing(1)->rotOut, 1);

    const auto& list = instrument().recentBearings;
    ASSERT_EQ(list.size(), 4u);
    // The repeat of A moves the first A (with its flags) behind B.
    EXPECT_STREQ(list[0].type, L"B");
    EXPECT_STREQ(list[1].type, L"A");
    EXPECT_EQ(list[1].flags, 1);
    EXPECT_STREQ(list[2].type, L"C");
    EXPECT_STREQ(list[3].type, L"D");

    // Entries dropped from the list stay dropped, also after further saves.
    instrument().recentBearings.resize(2);
    store().SaveAll();
    store().SaveAll();
    Sections file = ReadCfg("QM7.cfg");
    EXPECT_EQ(file.at(L"BEARING RECENTLY USED 2").at(L"type"), L"A");
    // Gone with their headers, not left as empty sections.
    for (const wchar_t* gone : {L"BEARING RECENTLY USED 3", L"BEARING RECENTLY USED 4", L"BEARING RECENTLY USED 5"})
        EXPECT_FALSE(file.count(gone)) << gone;
    EXPECT_EQ(file.at(L"BEARING2").at(L"rot out"), L"1");
    Restart();
    store().LoadAll(true);
    EXPECT_EQ(instrument().recentBearings.size(), 2u);

    // An import never touches the list.
    PutCfg("imp.cfg", L"[BEARING RECENTLY USED 1]\r\ntype=X\r\n");
    store().ImportFile(P(L"imp.cfg"), false);
    EXPECT_EQ(instrument().recentBearings.size(), 2u);
}

TEST_F(SettingsSectionsTest, PhaseShiftFrequencies) {
    PutCfg("QM7.cfg", L"[PHASE SHIFT FREQUENCIES]\r\n1=50\r\n2=0\r\n3=60\r\n4=50\r\n5=70\r\n6=80\r\n");
    Start();
    store().LoadPhaseShiftFrequencies();
    EXPECT_EQ(instrument().phaseShiftFrequencies, (std::vector<double>{60, 50, 70}));

    instrument().phaseShiftFrequencies = {1.5, 2.5};
    store().SavePhaseShiftFrequencies();
    const Sections file = ReadCfg("QM7.cfg");
    EXPECT_EQ(file.at(L"PHASE SHIFT FREQUENCIES"),
              (std::map<std::wstring, std::wstring>{{L"1", L"1.500000"}, {L"2", L"2.500000"}}));
}

TEST_F(SettingsSectionsTest, LogRunupAndLongTermSections) {
    PutCfg("QM7.cfg",
           L"[LOG]\r\nlog density=on\r\nlog alive=off\r\n"
           L"[RUNUP GLOBALS]\r\nlength=5\r\n"
           L"[LONG TERM AVG]\r\ninterval2 [sec]=60\r\ncreate trend=1\r\n");
    Start();
    settings_records().runup.maxMemorySize = 10;
    settings_records().runup.maxReadings = 77;
    store().LoadAll(true);
    EXPECT_TRUE(settings_records().log.logDensity);
    EXPECT_FALSE(settings_records().log.logAlive);
    EXPECT_EQ(settings_records().runup.maxMemorySize, 1000);  // reset applies
    EXPECT_EQ(settings_records().runup.maxReadings, 77);      // never reset
    EXPECT_EQ(settings_records().runup.length, 5);
    EXPECT_EQ(settings_records().longTermAvg.intervalSec[1], 60u);
    EXPECT_TRUE(settings_records().longTermAvg.createTrend);

    settings_records().log.logDensity = false;
    store().SaveAll();
    const Sections file = ReadCfg("QM7.cfg");
    EXPECT_EQ(file.at(L"LOG").at(L"log density"), L"on");  // read only
    EXPECT_EQ(file.at(L"LONG TERM AVG").at(L"interval2 [sec]"), L"60");
    EXPECT_FALSE(file.at(L"LONG TERM AVG").count(L"report"));
}

TEST_F(SettingsSectionsTest, ModuleSections) {
    PutCfg("QM7.cfg",
           L"[MULTIPLEXER]\r\nbaud=9600\r\n"
           L"[BALANCER]\r\namplitude detect type=7\r\nmass UnitId=30\r\n"
           L"[Wav Export]\r\nac2=0.5\r\nac5=3\r\n"
           L"[SPEED CHECK]\r\nuse=on\r\n"
           L"[Ultrasound Sensor]\r\nICP=1\r\n");
    Start();
    settings_records().multiplexer.port = 3;
    store().LoadAll(true);
    EXPECT_EQ(settings_records().multiplexer.port, 3);  // no reset for the multiplexer
    EXPECT_EQ(settings_records().multiplexer.baud, 9600);
    EXPECT_EQ(settings_records().balancer.detection, 0u);  // never read
    EXPECT_EQ(settings_records().balancer.massUnit.id, 30);
    EXPECT_TRUE(settings_records().balancer.speedUnit.Is(0, 4));
    EXPECT_TRUE(settings_records().balancer.unbalanceUnit.Is(110, 4));
    EXPECT_EQ(settings_records().wavExport.acValues, (std::vector<double>{1, 0.5, 1, 1}));
    EXPECT_TRUE(settings_records().speedCheck.use);
    EXPECT_EQ(settings_records().ultrasound.sensor.icp, 1);
    EXPECT_EQ(settings_records().ultrasound.sensor.sensitivity, 200.0f);
    EXPECT_EQ(settings_records().mca.polePairs, 1);

    store().SaveAll();
    const Sections file = ReadCfg("QM7.cfg");
    EXPECT_EQ(file.at(L"SPEED CHECK").at(L"use"), L"1");
    EXPECT_EQ(file.at(L"MULTIPLEXER").at(L"set icp"), L"on");
    EXPECT_EQ(file.at(L"BALANCER").at(L"rotor mass UserUnit Code Page"), L"0");
    EXPECT_EQ(file.at(L"Wav Export").at(L"ac5"), L"3");  // kept, not read into the list
    EXPECT_FALSE(file.count(L"BUMP TEST"));

    store().LoadBumpTest(true);
    settings_records().bumpTest.hits = 9;
    store().SaveBumpTest();
    EXPECT_EQ(ReadCfg("QM7.cfg").at(L"BUMP TEST").at(L"hits"), L"9");
}

TEST_F(SettingsSectionsTest, LayoutKeys) {
    PutCfg("QM7.cfg", L"[globals]\r\nrec preview height=40\r\nkeyboard x=12\r\n");
    Start();
    store().InitLayout();
    ScreenGeometry& geo = settings_records().screen;
    EXPECT_EQ(geo.style, 2);
    EXPECT_FALSE(geo.rightButtons);
    store().SaveLayoutStyle(1, true);
    // On disk at once, before any other save.
    EXPECT_EQ(ReadCfg("QM7.cfg").at(L"globals").at(L"facelift"), L"1");
    store().SaveAll();
    Sections file = ReadCfg("QM7.cfg");
    EXPECT_EQ(file.at(L"globals").at(L"facelift"), L"1");
    EXPECT_EQ(file.at(L"globals").at(L"use right buttons"), L"1");
    EXPECT_EQ(file.at(L"globals").at(L"keyboard x"), L"12");
    EXPECT_EQ(file.at(L"globals").at(L"rec preview height"), L"40");
    store().LoadLayout(store().GetConfig());
    EXPECT_EQ(geo.style, 1);
    EXPECT_TRUE(geo.rightButtons);

    // The record name follows the record-playback board.
    instrument().InitCnt(1, 1);
    instrument().boards[0].type = 1;
    instrument().boards[0].recordName = L"rec7";
    store().SaveRecordName();
    EXPECT_EQ(ReadCfg("QM7.cfg").at(L"globals").at(L"record"), L"rec7");
}

// What the engine build reads and writes differently.
TEST_F(SettingsSectionsTest, EngineBuildLayoutStyleAndWatchdogKey) {
    struct Case {
        const wchar_t* facelift;  // null: no key
        int lumendeck, stationcore;
    };
    const Case cases[] = {{nullptr, 2, 1}, {L"-1", 2, 1}, {L"0", 0, 0}, {L"3", 3, 3}};
    for (const Case& c : cases) {
        for (ProductProgram program : {ProductProgram::Lumendeck, ProductProgram::Stationcore}) {
            ScopedProductProgram scoped(program);
            std::wstring text = L"[globals]\r\n";
            if (c.facelift) text += std::wstring(L"facelift=") + c.facelift + L"\r\n";
            PutCfg("QM7.cfg", text);
            Start();
            store().LoadLayout(store().GetConfig());
            EXPECT_EQ(settings_records().screen.style, program == ProductProgram::Lumendeck ? c.lumendeck : c.stationcore)
                << (c.facelift ? "set" : "missing");
        }
    }

    for (ProductProgram program : {ProductProgram::Lumendeck, ProductProgram::Stationcore}) {
        ScopedProductProgram scoped(program);
        const bool engine = program == ProductProgram::Stationcore;
        PutCfg("QM7.cfg", L"[ONLINE]\r\nalways disable wd=on\r\n");
        Start();
        store().LoadOptions(true);
        EXPECT_EQ(instrument_globals().alwaysDisableWd, engine);
        store().SaveAll();
        // The interactive program leaves the key as it found it.
        EXPECT_EQ(ReadCfg("QM7.cfg").at(L"ONLINE").at(L"always disable wd"), L"on");
        // A factory reset turns it off, and the engine build writes that back;
        // the interactive program never sets it.
        PutCfg("QM7.cfg", L"[globals]\r\n");
        Start();
        instrument_globals().alwaysDisableWd = engine;
        store().LoadOptions(true);
        EXPECT_FALSE(instrument_globals().alwaysDisableWd);
        store().SaveAll();
        const Sections file = ReadCfg("QM7.cfg");
        EXPECT_EQ(file.count(L"ONLINE") && file.at(L"ONLINE").count(L"always disable wd"), engine);
        if (engine) {
            EXPECT_EQ(file.at(L"ONLINE").at(L"always disable wd"), L"off");
        }
        instrument_globals().alwaysDisableWd = false;
    }
}

// [STATION] "shared memory group" opens the engine build's shared blocks to
// that group; an unknown group leaves them to the owner alone.
TEST_F(SettingsSectionsTest, EngineBuildSharedMemoryGroup) {
    ScopedProductProgram scoped(ProductProgram::Stationcore);
    const group* own = getgrgid(getgid());
    ASSERT_NE(own, nullptr);
    const auto mode_after = [&](const std::wstring& name) {
        PutCfg("QM7.cfg", L"[STATION]\r\nshared memory group=" + name + L"\r\n");
        Start();
        store().LoadOptions(true);
        const std::string id = "k2test-group-" + std::to_string(getpid());
        SharedMemoryBlock block(id);
        EXPECT_TRUE(block.Create(4));
        struct stat st {};
        const std::string path = "/dev/shm" + host::posix_shm_name("Global\\SharedTarvelData-" + id);
        const int mode = ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
        block.Invalidate();
        return mode;
    };
    EXPECT_EQ(mode_after(std::wstring(own->gr_name, own->gr_name + std::strlen(own->gr_name))), 0660);
    EXPECT_EQ(mode_after(L"no-such-group-k2210"), 0600);
    EXPECT_EQ(mode_after(L""), 0600);
}
