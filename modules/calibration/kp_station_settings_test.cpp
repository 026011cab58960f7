#include "modules/calibration/kp_station_settings.h"

#include <gtest/gtest.h>

TEST(KpStationSettingsTest, AlarmTypeWords) {
    const std::pair<const wchar_t*, KpAlarmType> cases[] = {
        {L"manual", KpAlarmManual}, {L"  manual more", KpAlarmManual}, {L"Manual", KpAlarmUnknown},
        {L"qm7", KpAlarmQm7},       {L"pulsor", KpAlarmPulsor},        {L"", KpAlarmUnknown},
        {L"sensor", KpAlarmSensor}, {L"2", KpAlarmUnknown},
    };
    for (const auto& [text, type] : cases) {
        KpAlarmType t = KpAlarmQm7;
        parse_kp_value(text, t);
        EXPECT_EQ(t, type) << text;
    }
    EXPECT_EQ(kp_value_text(KpAlarmUnknown), L"???");
    EXPECT_EQ(kp_value_text(KpAlarmManual), L"manual");
    EXPECT_EQ(kp_value_text(static_cast<KpAlarmType>(9)), L"???");
}

TEST(KpStationSettingsTest, SharedDeviceSectionAndOverrides) {
    KpStationSettings s;
    ReadKpStationSettings(L"device:board.fsc=65536;ethalon&device:board.fsc=32768,board.channel=3,"
                          L"sensor.unit=g;options:delay=12;pulsor:measCnt=7,screen=main;signal:maxIterations=4,"
                          L"freq=159.2;qm7:view=1;output:unit=m/s2;ethalon",
                          s);
    EXPECT_EQ(s.device.board.fsc, 65536);
    EXPECT_EQ(s.ethalon.board.fsc, 32768);
    EXPECT_EQ(s.device.board.channel, 3);
    EXPECT_EQ(s.ethalon.board.channel, 3);
    EXPECT_EQ(s.ethalon.sensor.unit, L"g");
    EXPECT_EQ(s.delay, 12);
    EXPECT_EQ(s.screen.measCnt, 7);
    EXPECT_EQ(s.screen.screen, "main");
    EXPECT_EQ(s.signal.maxIterations, 4u);
    EXPECT_EQ(s.signal.freq, 159.2);
    EXPECT_EQ(s.view.view, 1);
    EXPECT_EQ(s.output.unit, L"m/s2");

    // A group without ":" is a section with no items.
    KpStationSettings t;
    ReadKpStationSettings(L"device;;options", t);
    EXPECT_EQ(t.device.board.fsc, 32768);
    EXPECT_EQ(t.delay, 0);
}

TEST(KpStationSettingsTest, WrittenSectionsReadBack) {
    KpComSettings com;
    com.com = -3;
    com.normalCommand = "N";
    com.low = 0.5;
    com.highCommand = "H";
    KpSignalLimits limits;
    limits.unit = L"mm/s";
    limits.initAmplMaxExceeded = 1e-7;
    limits.confirmValue = 1;
    KpAlarmSettings alarm;
    alarm.type = KpAlarmPulsor;
    alarm.alarmFinished = 4000000000u;

    KpLines lines;
    WriteKpComSettings(lines, L"com", L"=", com);
    WriteKpSignalLimits(lines, L"limits", L"=", limits);
    WriteKpAlarmSettings(lines, L"alarm", L"=", alarm);
    WriteKpDelay(lines, L"", L"=", 25);
    EXPECT_EQ(lines.size(), 8u + 14u + 4u + 1u);
    EXPECT_EQ(lines[0], L"com.com=-3");
    EXPECT_EQ(lines[22], L"alarm.type=pulsor");

    const KpKeyValueMap map = parse_key_value_lines(lines);
    KpComSettings com2;
    KpSignalLimits limits2;
    KpAlarmSettings alarm2;
    std::int32_t delay = 0;
    ReadKpComSettings(map, L"com", com2);
    ReadKpSignalLimits(map, L"limits", limits2);
    ReadKpAlarmSettings(map, L"alarm", alarm2);
    ReadKpDelay(map, L"", delay);
    EXPECT_EQ(com2.com, -3);
    EXPECT_EQ(com2.normalCommand, "N");
    EXPECT_EQ(com2.low, 0.5);
    EXPECT_EQ(com2.highCommand, "H");
    EXPECT_EQ(limits2.unit, L"mm/s");
    EXPECT_EQ(limits2.initAmplMaxExceeded, 1e-7);
    EXPECT_EQ(limits2.confirmValue, 1);
    EXPECT_EQ(alarm2.type, KpAlarmPulsor);
    EXPECT_EQ(alarm2.alarmFinished, 4000000000u);
    EXPECT_EQ(delay, 25);
}

// The station sections' keys, in their written order, with the records'
// defaults: the text a station reads must not change.
TEST(KpStationSettingsTest, WrittenKeysInOrder) {
    KpComSettings com;
    com.lowCommand = "L";
    KpSignalLimits limits;
    limits.type = "sine";
    limits.confirmTurnOn = 1;
    KpSignalSettings signal;
    signal.ampl = 9.81;
    signal.unit = L"m/s2";
    KpScreenSettings screen;
    screen.measCnt = 3;
    KpLines lines;
    WriteKpComSettings(lines, L"c", L"=", com);
    WriteKpSignalLimits(lines, L"", L":", limits);
    WriteKpAlarmSettings(lines, L"a.b", L"=", KpAlarmSettings{});
    WriteKpDelay(lines, L"options", L"=", -1);
    WriteKpSignalSettings(lines, L"signal", L"=", signal);
    WriteKpScreenSettings(lines, L"pulsor", L"=", screen);
    const KpLines expected = {
        L"c.com=0",
        L"c.normalCommand=",
        L"c.low=0",
        L"c.lowCoef=0",
        L"c.lowCommand=L",
        L"c.high=0",
        L"c.highCoef=0",
        L"c.highCommand=",
        L"type:sine",
        L"unit:",
        L"minAmpl:0",
        L"minFreq:0",
        L"maxAmpl:0",
        L"maxFreq:0",
        L"initAmpl:0",
        L"initFreq:0",
        L"finishAmpl:0",
        L"finishFreq:0",
        L"initAmplMinExceeded:0",
        L"initAmplMaxExceeded:0",
        L"confirmTurnOn:1",
        L"confirmValue:0",
        L"a.b.type=???",
        L"a.b.alarmEntry=0",
        L"a.b.alarmError=0",
        L"a.b.alarmFinished=0",
        L"options.delay=-1",
        L"signal.ampl=9.81",
        L"signal.freq=0",
        L"signal.unit=m/s2",
        L"signal.tolerance=0",
        L"signal.maxIterations=0",
        L"signal.coef=0",
        L"signal.maxDvt=0",
        L"pulsor.screen=",
        L"pulsor.type=",
        L"pulsor.measCnt=3",
        L"pulsor.calib=",
    };
    EXPECT_EQ(lines, expected);

    // Read into fresh records and written again, the lines come back.
    KpKeyValueMap map = parse_key_value_lines(lines);
    for (const std::wstring& line : lines)
        if (line.find(L':') != std::wstring::npos) map.insert(split_key_value(line, L":"));
    KpComSettings com2;
    KpSignalLimits limits2;
    KpAlarmSettings alarm2;
    std::int32_t delay = 0;
    KpSignalSettings signal2;
    KpScreenSettings screen2;
    ReadKpComSettings(map, L"c", com2);
    ReadKpSignalLimits(map, L"", limits2);
    ReadKpAlarmSettings(map, L"a.b", alarm2);
    ReadKpDelay(map, L"options", delay);
    ReadKpSignalSettings(map, L"signal", signal2);
    ReadKpScreenSettings(map, L"pulsor", screen2);
    KpLines again;
    WriteKpComSettings(again, L"c", L"=", com2);
    WriteKpSignalLimits(again, L"", L":", limits2);
    WriteKpAlarmSettings(again, L"a.b", L"=", alarm2);
    WriteKpDelay(again, L"options", L"=", delay);
    WriteKpSignalSettings(again, L"signal", L"=", signal2);
    WriteKpScreenSettings(again, L"pulsor", L"=", screen2);
    EXPECT_EQ(again, lines);
}

TEST(KpStationSettingsTest, PortText) {
    KpPortText port;
    port.baud = 1;
    read_kp_port_text(L"USB Serial Converter;9600", port);
    EXPECT_EQ(port.description, L"USB Serial Converter");
    EXPECT_EQ(port.baud, 9600u);
    read_kp_port_text(L"Other", port);
    EXPECT_EQ(port.description, L"Other");
    EXPECT_EQ(port.baud, 9600u);
}
