#include "platform/settings/app_settings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "core/defs/definition.h"
#include "platform/format/channel_description.h"
#include "platform/format/frequency_text.h"
#include "platform/format/numeric_text.h"
#include "platform/settings/config_access.h"
#include "platform/settings/settings_test_util.h"

using settings_testing::Sections;
using settings_testing::SettingsTest;

namespace {

class AppSettingsTest : public SettingsTest {};

}  // namespace

// The first load builds the board table from "num hw boards" (one board
// when the setting is missing or below 1); a later load keeps the table.
TEST_F(AppSettingsTest, FirstLoadBuildsTheBoardTable) {
    struct Case {
        const wchar_t* file;
        std::size_t boards;
    } cases[] = {{L"", 1}, {L"[globals]\r\nnum hw boards=3\r\n", 3}, {L"[globals]\r\nnum hw boards=0\r\n", 1}};
    for (const Case& c : cases) {
        instrument() = Instrument();
        PutCfg("QM7.cfg", c.file);
        Start();
        ASSERT_TRUE(instrument().boards.empty());
        store().LoadAll(true);
        EXPECT_EQ(instrument().boards.size(), c.boards) << host::to_utf8(c.file);
        instrument().boards[0].recordName = L"kept";
        store().LoadAll(true);
        EXPECT_EQ(instrument().boards[0].recordName, L"kept");
        app_settings().ResetForTests();
    }
}

TEST_F(AppSettingsTest, FirstStartWritesFactoryDefaultsAndSecondSaveChangesNothing) {
    Start();
    EXPECT_EQ(Read("QM7.cfg"), "\xFF\xFE");
    store().LoadAll(true);
    BatteryLevels::Load();
    store().SaveAll();

    const Sections file = ReadCfg("QM7.cfg");
    struct Expect {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    } table[] = {
        {L"PROFILE", L"name", L""},
        {L"BATTERY LEVELS", L"critical", L""},
        {L"BATTERY LEVELS", L"shutdown", L""},
        {L"globals", L"language", L"ENG"},
        {L"globals", L"cascade spectra", L"32"},
        {L"globals", L"frequency unit", L"13"},
        {L"globals", L"speed unit", L"13"},
        {L"globals", L"turn off display after [minutes]", L"5"},
        {L"globals", L"rec play speed", L"1"},
        {L"globals", L"band hz", L"2.000000"},
        {L"globals", L"pascal ref", L"0.000020"},
        {L"globals", L"button text color", L"255;255;255"},
        {L"globals", L"angles counting", L"off"},
        {L"globals", L"csv extension", L"csv"},
        {L"globals", L"record", L"live"},
        {L"globals", L"screen x", L"0"},
        {L"SPEC EVALUATION", L"num harms", L"10"},
        {L"SPEC EVALUATION", L"bear median mask half size [Hz]", L"500.000000"},
        {L"LOG", L"log loops lines", L"1000000"},
        {L"INSTRUMENT", L"dc input resistor[ohm]", L"250.000000"},
        {L"sensor1", L"sensitivity", L"100.000000"},
        {L"sensor1", L"ICP", L"on"},
        {L"sensor1", L"angle", L"340282346638528859811704183484516925440.000000"},
        {L"sensor1", L"UnitId", L"8"},
        {L"sensorDC1", L"Prefix", L"5"},
        {L"tacho sensor1", L"min speed [hz]", L"0.500000"},
        {L"meas settings", L"TrigMode", L"1"},
        {L"meas settings", L"speed source", L""},
        {L"MACHINE SETTINGS4", L"group", L"0"},
        {L"BEARING1", L"source", L"2"},
        {L"SPEC SETTINGS", L"detect", L"3"},
        {L"RUNUP GLOBALS", L"max readings", L"-1"},
        {L"MULTIPLEXER", L"port", L"-1"},
        {L"MULTIPLEXER", L"dc and tacho multiplexed", L"on"},
        {L"SPEED CHECK", L"use", L"0"},
        {L"Wav Export", L"ac4", L"1.000000"},
        {L"Ultrasound Sensor", L"sensitivity", L"200.000000"},
        {L"Ultrasound Sensor", L"UnitId", L"20"},
        {L"IR CAMERA", L"unit", L"10"},
        {L"SHORTCUTS", L"1", L"26"},
        {L"SHORTCUTS", L"8", L"16"},
        {L"MCA", L"3 ch", L"1"},
        {L"MCA SENSOR 4", L"sensitivity", L"100.000000"},
    };
    for (const Expect& e : table) {
        ASSERT_TRUE(file.count(e.section)) << std::string(e.section, e.section + wcslen(e.section));
        const auto& keys = file.at(e.section);
        const auto it = keys.find(e.key);
        ASSERT_NE(it, keys.end()) << std::string(e.key, e.key + wcslen(e.key));
        EXPECT_EQ(it->second, e.value) << std::string(e.key, e.key + wcslen(e.key));
    }
    // Read-only keys and sections are not written.
    EXPECT_FALSE(file.at(L"globals").count(L"current time in records"));
    EXPECT_FALSE(file.at(L"globals").count(L"num hw boards"));
    EXPECT_FALSE(file.at(L"globals").count(L"rec preview height"));
    EXPECT_FALSE(file.at(L"LOG").count(L"log density"));
    EXPECT_FALSE(file.count(L"LONG TERM AVG"));
    EXPECT_FALSE(file.count(L"meas settings1"));

    const std::string bytes = Read("QM7.cfg");
    const auto mtime = std::filesystem::last_write_time(N("QM7.cfg"));
    store().SaveAll();
    EXPECT_TRUE(store().WriteThrough());
    // A fresh start on this file reads back every value as written.
    Restart();
    store().LoadAll(true);
    BatteryLevels::Load();
    store().SaveAll();
    EXPECT_EQ(Read("QM7.cfg"), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(N("QM7.cfg")), mtime);
    EXPECT_EQ(instrument().GetSensor(0)->angle, FLT_MAX);
}

TEST_F(AppSettingsTest, LoadCorrections) {
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* stored;
        std::function<long long()> read;
        long long expected;
    } cases[] = {
        {L"globals", L"cascade spectra", L"-1", [] { return instrument_globals().cascadeSpectra; }, 32},
        {L"globals", L"cascade spectra", L"0", [] { return instrument_globals().cascadeSpectra; }, 0},
        {L"globals", L"frequency unit", L"14", [] { return instrument_globals().frequencyUnit; }, 14},
        {L"globals", L"frequency unit", L"5", [] { return instrument_globals().frequencyUnit; }, 13},
        {L"globals", L"frequency unit", L"500", [] { return instrument_globals().frequencyUnit; }, 13},
        {L"globals", L"speed unit", L"5", [] { return instrument_globals().speedUnit; }, 13},
        {L"globals", L"rec play start", L"4", [] { return instrument_globals().recPlayStart; }, 0},
        {L"globals", L"color scheme", L"-1", [] { return instrument_globals().colorScheme; }, 0},
        {L"globals", L"obsolete project space", L"5", [] { return instrument_globals().obsoleteProjectSpace; }, 10},
        {L"globals", L"obsolete project space", L"95", [] { return instrument_globals().obsoleteProjectSpace; }, 90},
        {L"globals", L"obsolete project days", L"0", [] { return instrument_globals().obsoleteProjectDays; }, 5},
        {L"globals", L"modul offset", L"257", [] { return instrument_globals().modulOffset; }, 1},
        {L"globals", L"modul offset", L"-1", [] { return instrument_globals().modulOffset; }, 255},
        {L"globals", L"band lines", L"12abc", [] { return instrument_globals().bandLines; }, 12},
        // Digit counts stay within what the formatters can show.
        {L"globals", L"precision graph", L"1000000000", [] { return instrument_globals().precisionGraph; }, 15},
        {L"globals", L"precision graph", L"7", [] { return instrument_globals().precisionGraph; }, 7},
        {L"globals", L"precision status", L"-5", [] { return instrument_globals().precisionStatus; }, 1},
        {L"globals", L"precision params", L"0", [] { return instrument_globals().precisionParams; }, 1},
        {L"globals", L"precision params", L"16", [] { return instrument_globals().precisionParams; }, 15},
        {L"globals", L"band lines", L"abc", [] { return instrument_globals().bandLines; }, 3},
        {L"globals", L"num hw boards", L"3", [] { return instrument_globals().numHwBoards; }, 3},
        {L"SPEC SETTINGS", L"detect", L"2", [] { return instrument_globals().DetectType(); }, 2},
        {L"SPEC SETTINGS", L"use peak list", L"300", [] { return instrument_globals().graphProperties.usePeaksList; }, 0},
        {L"SPEC SETTINGS", L"periodic lines", L"5", [] { return instrument_globals().graphProperties.periodicLines; }, 5},
        {L"globals", L"num hw boards", L"x", [] { return instrument_globals().numHwBoards; }, -1},
        {L"MACHINE SETTINGS3", L"group", L"5", [] { return instrument().GetMachineSettings(2)->flagA; }, 0},
        {L"MACHINE SETTINGS3", L"foundation", L"1", [] { return instrument().GetMachineSettings(2)->flagB; }, 1},
        {L"SHORTCUTS", L"1", L"40", [] { return instrument_globals().shortcuts[0]; }, 31},
        {L"SHORTCUTS", L"1", L"-3", [] { return instrument_globals().shortcuts[0]; }, 31},
        {L"SHORTCUTS", L"8", L"abc", [] { return instrument_globals().shortcuts[7]; }, 16},
        {L"RUNUP GLOBALS", L"time unit", L"3", [] { return settings_records().runup.timeUnit; }, 0},
        {L"sensor1", L"gap channel", L"300", [] { return instrument().GetSensor(0)->gapChannel; }, 44},
        {L"sensor1", L"source type", L"5", [] { return instrument().GetSensor(0)->sourceType; }, 0},
        {L"tacho sensor1", L"trig_edge", L"-1", [] { return instrument().GetTachoSensor(0)->trigEdge; }, 0},
        {L"meas settings", L"treshold_chanel", L"300", [] { return instrument().boards[0].measPlace.trigger.tresholdChannel; }, 44},
        {L"MCA", L"ch1", L"300", [] { return settings_records().mca.channels[0]; }, 44},
        {L"BEARING1", L"source", L"7", [] { return instrument().GetBearing(0)->source; }, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        PutCfg("QM7.cfg", L"[" + std::wstring(c.section) + L"]\r\n" + c.key + L"=" + c.stored + L"\r\n");
        Start();
        store().LoadAll(true);
        EXPECT_EQ(c.read(), c.expected) << std::string(c.key, c.key + wcslen(c.key)) << " = "
                                        << std::string(c.stored, c.stored + wcslen(c.stored));
        TearDown();
    }
    SetUp();
}

TEST_F(AppSettingsTest, SpecialTextKeys) {
    PutCfg("QM7.cfg", L"[globals]\r\nupdate path=" + std::wstring(300, L'u') + L"\r\ndB refs= V : 1 ;;g:0.001;\r\n");
    Start();
    store().LoadAll(true);
    EXPECT_EQ(instrument_globals().updatePath, std::wstring(259, L'u'));
    EXPECT_DOUBLE_EQ(k2210::Unit(12, 4).GetDbReference(), 1.0);  // V
}

TEST_F(AppSettingsTest, ProfileFlow) {
    Start();
    store().LoadAll(true);
    instrument_globals().bandLines = 5;
    instrument().phaseShiftFrequencies = {50.0};
    store().SaveAll();

    ASSERT_TRUE(store().SaveProfileAs(L"p1"));
    EXPECT_EQ(store().CurrentPath(), MainFile());
    const Sections profile = ReadCfg("Profiles/p1.cfg");
    EXPECT_EQ(profile.at(L"globals").at(L"band lines"), L"5");
    EXPECT_FALSE(profile.count(L"PHASE SHIFT FREQUENCIES"));
    EXPECT_FALSE(profile.count(L"BEARING RECENTLY USED 1"));

    instrument_globals().bandLines = 9;
    settings_records().runup.maxMemorySize = 77;
    store().SaveAll();

    const std::wstring name = L"p1";
    ASSERT_TRUE(store().SelectProfile(&name));
    EXPECT_EQ(instrument_globals().bandLines, 5);
    EXPECT_EQ(settings_records().runup.maxMemorySize, 1000);
    EXPECT_EQ(instrument().phaseShiftFrequencies, std::vector<double>{50.0});
    Sections main = ReadCfg("QM7.cfg");
    EXPECT_EQ(main.at(L"globals").at(L"band lines"), L"5");
    EXPECT_EQ(main.at(L"PROFILE").at(L"name"), L"p1");
    EXPECT_EQ(main.at(L"PHASE SHIFT FREQUENCIES").at(L"1"), L"50.000000");
    EXPECT_EQ(store().ProfileName(), L"p1");

    // No profile: the factory settings.
    instrument_globals().bandLines = 9;
    ASSERT_TRUE(store().SelectProfile(nullptr));
    EXPECT_EQ(instrument_globals().bandLines, 3);
    main = ReadCfg("QM7.cfg");
    EXPECT_EQ(main.at(L"PROFILE").at(L"name"), L"");
    EXPECT_EQ(main.at(L"globals").at(L"band lines"), L"3");
}

TEST_F(AppSettingsTest, ProfileSavesReportFailures) {
    Start();
    store().LoadAll(true);
    EXPECT_FALSE(store().SaveProfile());  // no profile selected
    EXPECT_FALSE(store().SaveProfileAs(L""));
    EXPECT_EQ(store().ProfileFile(L""), P(L"Profiles") + L"\\.cfg");

    // A profile whose file cannot be made.
    Put("Profiles/blocked.cfg/x", "");
    EXPECT_FALSE(store().SaveProfileAs(L"blocked"));
    EXPECT_EQ(store().CurrentPath(), MainFile());
    store().SetProfileName(L"blocked");
    EXPECT_FALSE(store().SaveProfile());
    EXPECT_EQ(store().CurrentPath(), MainFile());

    // Without a usable settings file there are no profiles at all.
    store().ResetForTests();
    Put("dir.cfg/x", "");
    store().SetPaths(P(L"dir.cfg"), P(L"Profiles"));
    EXPECT_TRUE(store().MainPath().empty());
    EXPECT_TRUE(store().ProfileFile(L"p").empty());
    store().SaveAll();  // nothing to write, nothing to fail
}

TEST_F(AppSettingsTest, ProfileThatCannotBeOpenedKeepsTheCurrentSettings) {
    Start();
    store().LoadAll(true);
    instrument_globals().bandLines = 7;
    store().SaveAll();
    const std::string before = Read("QM7.cfg");

    // The profiles folder is gone: the profile file can be neither read nor made.
    std::filesystem::remove_all(N("Profiles"));
    const std::wstring name = L"p1";
    EXPECT_FALSE(store().SelectProfile(&name));
    EXPECT_EQ(instrument_globals().bandLines, 7);
    EXPECT_EQ(store().ProfileName(), L"");
    EXPECT_EQ(store().CurrentPath(), MainFile());
    store().SaveAll();
    EXPECT_TRUE(Read("QM7.cfg") == before);

    // Names that would lead out of the profiles folder are refused.
    MakeDir("Profiles");
    for (const wchar_t* bad : {L"../QM7", L"..", L"a/b", L"a\\b", L"x..y"}) {
        const std::wstring n = bad;
        EXPECT_TRUE(store().ProfileFile(n).empty()) << host::to_utf8(n);
        EXPECT_FALSE(store().SelectProfile(&n)) << host::to_utf8(n);
        EXPECT_FALSE(store().SaveProfileAs(n)) << host::to_utf8(n);
    }
    EXPECT_EQ(instrument_globals().bandLines, 7);
    EXPECT_TRUE(std::filesystem::is_empty(N("Profiles")));
    EXPECT_TRUE(Read("QM7.cfg") == before);
}

// A damaged settings file is set aside before anything writes over it, and
// what can be read of it is loaded; the next save writes it anew.
TEST_F(AppSettingsTest, DamagedSettingsFileIsKeptAndReadWhereReadable) {
    const std::string sound =
        "\xFF\xFE" + host::to_utf16le_bytes(L"[globals]\r\nband lines=7\r\n[LOG]\r\nloglevel=2\r\n");
    for (const std::string& damaged : {sound.substr(2), sound.substr(0, 2) + "\x01" + sound.substr(2)}) {
        std::filesystem::remove(N("QM7.cfg.damaged"));
        Put("QM7.cfg", damaged);
        store().ResetForTests();
        Start();
        store().LoadAll(true);
        EXPECT_EQ(instrument_globals().bandLines, 7);
        EXPECT_EQ(main_log().GetLevel(), 2);
        EXPECT_TRUE(Read("QM7.cfg.damaged") == damaged);
        store().SaveAll();
        const Sections file = ReadCfg("QM7.cfg");
        EXPECT_EQ(file.at(L"globals").at(L"band lines"), L"7");
        EXPECT_TRUE(Read("QM7.cfg.damaged") == damaged);

        // The legacy writers leave a damaged file that cannot be set aside alone.
        Put("other.cfg", damaged);
        MakeDir("other.cfg.damaged");
        for (int n = 2; n <= 9; ++n) MakeDir("other.cfg.damaged" + std::to_string(n));
        MakeDir("other.cfg.damaged9.tmp/x");
        EXPECT_FALSE(WritePrivateProfileStringW(L"LOG", nullptr, nullptr, P(L"other.cfg").c_str()));
        EXPECT_FALSE(WritePrivateProfileSectionW(L"LOG", nullptr, P(L"other.cfg").c_str()));
        EXPECT_FALSE(WritePrivateProfileStringW(L"LOG", L"loglevel", L"4", P(L"other.cfg").c_str()));
        EXPECT_TRUE(Read("other.cfg") == damaged);
        std::filesystem::remove_all(N("other.cfg.damaged9.tmp"));
    }
}

TEST_F(AppSettingsTest, ImportChangesOnlyTheKeysItHolds) {
    Start();
    store().LoadAll(true);
    store().SaveAll();
    const std::string before = Read("QM7.cfg");
    settings_records().runup.maxMemorySize = 55;
    main_log().SetLevel(1);

    PutCfg("qm7ex.cfg", L"[LOG]\r\nloglevel=4\r\n");
    store().ImportFile(P(L"qm7ex.cfg"), false);
    EXPECT_EQ(main_log().GetLevel(), 4);
    EXPECT_EQ(settings_records().runup.maxMemorySize, 55);
    EXPECT_EQ(store().CurrentPath(), MainFile());
    EXPECT_EQ(Read("QM7.cfg"), before);

    // An import file in another encoding is rewritten as UTF-16LE when opened.
    Put("scriptEx.cfg", "[LOG]\r\nlog alive=off\r\n");
    store().ImportFile(P(L"scriptEx.cfg"), false);
    EXPECT_FALSE(settings_records().log.logAlive);
    EXPECT_EQ(Read("scriptEx.cfg").substr(0, 2), "\xFF\xFE");

    store().ImportFile(P(L"missing.cfg"), false);
    EXPECT_EQ(store().CurrentPath(), MainFile());
    store().SaveAll();
    EXPECT_EQ(ReadCfg("QM7.cfg").at(L"LOG").at(L"loglevel"), L"4");
}

TEST_F(AppSettingsTest, GroupAccessors) {
    PutCfg("QM7.cfg", L"[s]\r\nseven=7\r\nempty=\r\ncolor=255;128;0\r\n");
    Start();
    EXPECT_EQ(store().GetEnum(L"s", L"seven", 1, 5), 0);
    EXPECT_EQ(store().GetEnum(L"s", L"missing", 2, 5), 2);
    EXPECT_EQ(store().GetEnum(L"s", L"missing", 9, 5), 0);
    EXPECT_EQ(store().GetString(L"s", L"empty", L"def"), L"");
    EXPECT_EQ(store().GetString(L"s", L"missing", L"def"), L"def");
    EXPECT_EQ(store().GetInt(L"s", L"empty", 3), 3);
    EXPECT_EQ(store().GetColor(L"s", L"color", 1), 0x80FFu);

    char buf[4];
    store().GetStringUtf8(L"s", L"color", buf, sizeof buf, "x");
    EXPECT_STREQ(buf, "255");
    store().GetStringUtf8(L"s", L"empty", buf, sizeof buf, "defaults");
    EXPECT_STREQ(buf, "def");

    store().SetBool(L"s", L"b", true);
    EXPECT_EQ(store().GetString(L"s", L"b"), L"on");
    EXPECT_TRUE(store().GetBool(L"s", L"b", false));
    store().SetDouble(L"s", L"tiny", 1e-7);
    EXPECT_EQ(store().GetString(L"s", L"tiny"), L"0.000000");
    store().SetDouble(L"s", L"huge", 1e300);
    EXPECT_EQ(store().GetDouble(L"s", L"huge", 0), 1e300);
    store().SetColor(L"s", L"c", 0x123456);
    EXPECT_EQ(store().GetString(L"s", L"c"), L"86;52;18");
}

TEST_F(AppSettingsTest, BrandChangeSavesAnglesCounting) {
    Start();
    store().LoadAll(true);
    EXPECT_FALSE(instrument_globals().anglesCounting);
    EXPECT_TRUE(store().SetBrand(2));
    EXPECT_TRUE(instrument_globals().anglesCounting);
    EXPECT_EQ(ReadCfg("QM7.cfg").at(L"globals").at(L"angles counting"), L"on");
    EXPECT_FALSE(store().SetBrand(2));
    EXPECT_FALSE(store().SetBrand(7));
    // The factory default follows the brand.
    EXPECT_TRUE(InstrumentGlobals().anglesCounting);
}

TEST_F(AppSettingsTest, LoadingHandsTheValuesToTheConsumers) {
    PutCfg("QM7.cfg", L"[globals]\r\nangles counting=on\r\ndB refs=V:2\r\n");
    Start();
    std::vector<std::string> calls;
    AppSettings::AddConsumer("test a", [&] { calls.push_back(instrument_globals().anglesCounting ? "a on" : "a off"); });
    AppSettings::AddConsumer("test b", [&] { calls.push_back("b"); });
    AppSettings::AddConsumer("test a", [&] { calls.push_back(instrument_globals().anglesCounting ? "A on" : "A off"); });
    store().LoadAll(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"A on", "b"}));  // replaced in place, after the load
    EXPECT_DOUBLE_EQ(k2210::units::V.GetDbReference(), 2.0);

    // An edited value reaches the consumers when it is saved.
    calls.clear();
    instrument_globals().anglesCounting = false;
    instrument_globals().dbRefs = L"";
    store().SaveGlobals();
    EXPECT_EQ(calls, (std::vector<std::string>{"A off", "b"}));
    EXPECT_DOUBLE_EQ(k2210::units::V.GetDbReference(), k2210::units::V.GetTableDbReference());
    AppSettings::AddConsumer("test a", nullptr);
    AppSettings::AddConsumer("test b", nullptr);
}

// The formatters sit below the store and read their own copies: a load hands
// them what it read, and the board table its counts.
TEST_F(AppSettingsTest, LoadingHandsTheValuesToTheFormatters) {
    PutCfg("QM7.cfg", L"[globals]\r\nfrequency unit=14\r\nspeed unit=14\r\nmodul offset=1\r\nunits type=1\r\n"
                      L"phase range=1\r\nvirtual use window=off\r\n"
                      L"[MULTIPLEXER]\r\ndc and tacho multiplexed=on\r\n"
                      L"[INSTRUMENT]\r\ndc input in mA=on\r\n"
                      L"[SPEC SETTINGS]\r\ndetect=1\r\n");
    install_formatter_settings();
    Start();
    EXPECT_EQ(format_band_frequency(12.5, false).str(), L"12.5");
    instrument().InitCnt(1, 2);
    store().LoadAll(true);

    EXPECT_EQ(format_band_frequency(12.5, false).str(), L"750");  // RPM
    EXPECT_EQ(format_settings::speed_symbol().str(), L"RPM");
    EXPECT_EQ(format_settings::modul_offset(), 1);
    EXPECT_EQ(format_settings::units_type(), 1);
    EXPECT_EQ(format_phase(-90).str(), L"+270.0");
    EXPECT_FALSE(format_settings::virtual_use_window());
    EXPECT_TRUE(format_settings::dc_input_in_ma());
    EXPECT_EQ(format_settings::default_detector(), 1);
    // Two boards in one group, DC and tacho inputs multiplexed over them.
    EXPECT_EQ(format_settings::board_count(), 2);
    EXPECT_EQ(format_settings::group_count(), 1);
    EXPECT_EQ(format_external_input_name(1).str(), L"Tacho / External C");  // B, one board further on

    // The next load of changed values replaces the copies.
    PutCfg("QM7.cfg", L"[globals]\r\nfrequency unit=13\r\n[MULTIPLEXER]\r\ndc and tacho multiplexed=off\r\n");
    Restart();
    store().LoadAll(true);
    EXPECT_EQ(format_band_frequency(12.5, false).str(), L"12.5");
    EXPECT_FALSE(format_settings::dc_and_tacho_multiplexed());
    EXPECT_EQ(format_settings::default_detector(), 3);
}

TEST_F(AppSettingsTest, TypeChangesTakeTheDefaultUnitFromTheChannelSensors) {
    Start();
    instrument().InitCnt(1, 1);
    store().LoadAll(true);
    k2210::DataCellTypeParam overall = k2210::default_definition;
    ASSERT_EQ(overall.type, 1);
    const std::vector<std::uint8_t> channels = overall.GetAcChannels();
    ASSERT_EQ(channels.size(), 1u);

    // The factory accelerometer integrates to displacement.
    k2210::DataCellTypeParam smax = overall;
    smax.ChangeType(17, k2210::SystemImperial, true);
    ASSERT_NE(smax.UnitField(), nullptr);
    EXPECT_EQ(*smax.UnitField(), k2210::units::Mil);

    // A microphone cannot give displacement: its own unit.
    k2210::Sensor microphone;
    microphone.unit = k2210::units::Pa;
    instrument().SetSensor(channels[0], &microphone);
    smax = overall;
    smax.ChangeType(17, k2210::SystemMetric, true);
    EXPECT_EQ(*smax.UnitField(), k2210::units::Pa);
    k2210::set_default_unit_rule(nullptr);
}
