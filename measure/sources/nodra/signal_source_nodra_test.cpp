#include "measure/sources/nodra/signal_source_nodra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "measure/instrument/instrument_status.h"
#include "measure/sources/frame_format.h"
#include "measure/sources/nodra/nodra_test_util.h"
#include "measure/sources/source_registry.h"
#include "platform/base/log_test_util.h"
#include "testsupport/wait_until.h"

namespace {

using nodra_testing::kSerial;
using nodra_testing::NodraTest;

std::uint32_t word_at(const std::vector<std::uint8_t>& b, std::size_t i) {
    return b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16 | static_cast<std::uint32_t>(b[4 * i + 3]) << 24;
}

float float_at(const std::vector<std::uint8_t>& b, std::size_t i) {
    const std::uint32_t w = word_at(b, i);
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

bool logged(const log_testing::MainLogCapture& log, const std::string& part) {
    const auto texts = log.Texts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// Points into `list`: a temporary list would leave it dangling.
const sim::ReceivedPacket* packet_of(std::vector<sim::ReceivedPacket>&& list, std::uint32_t command) = delete;
const sim::ReceivedPacket* packet_of(const std::vector<sim::ReceivedPacket>& list, std::uint32_t command) {
    for (const auto& p : list)
        if (p.command == command) return &p;
    return nullptr;
}
bool has_packet(const std::vector<sim::ReceivedPacket>& list, std::uint32_t command) {
    return packet_of(list, command) != nullptr;
}

TEST_F(NodraTest, FactsOfTheKind) {
    StartUnit();
    entry->measPlace.sensors[3].sourceType = k2210::SourceWired;
    const SignalSourceNodra s(kSerial, entry);
    const SourceFacts& f = s.Facts();
    EXPECT_EQ(f.name, CString(L"NODRA"));
    EXPECT_EQ(f.BoardText(), CString(L"Nodra_4711"));
    EXPECT_EQ(f.SerialText(), CString(L"Wireless 4711"));
    EXPECT_TRUE(f.hardware && f.networked && !f.live && !f.playback && !f.headerFirst && !f.needsSettling);
    EXPECT_EQ(s.SourceIdentity(), (std::pair<bool, std::uint32_t>{true, kSerial}));
    EXPECT_TRUE(s.IsPending());
    EXPECT_EQ(s.LogName(), CString(L"Nodra 4711"));
    EXPECT_TRUE(f.AcceptsRate(131072));
    EXPECT_FALSE(f.AcceptsRate(196608));
    EXPECT_TRUE(f.CanDeriveRate(65536));
    EXPECT_TRUE(f.CanDeriveRate(1024));
    EXPECT_FALSE(f.CanDeriveRate(48000));
    EXPECT_TRUE(f.AcChannelUsable(0) && f.AcChannelUsable(2));
    EXPECT_FALSE(f.AcChannelUsable(3));  // a wired sensor
    EXPECT_FALSE(f.WantsHighPass(0));
    EXPECT_TRUE(f.WantsHighPass(1) && f.WantsHighPass(2));

    // A DC channel or the marker channel makes the timing fail.
    SignalSourceNodra t(kSerial, entry);
    t.SetSettings(entry);
    auto timing = FourChannels();
    timing.acChannels[3] = 0;
    EXPECT_TRUE(t.SetTiming(timing));
    timing.dcChannels[0] = 1;
    EXPECT_FALSE(t.SetTiming(timing));
    timing.dcChannels[0] = 0;
    timing.extraChannel = 1;
    EXPECT_FALSE(t.SetTiming(timing));
}

TEST_F(NodraTest, TheRegistryMakesTheKindOnlyForANetworkedHardwareBoard) {
    BoardEntry e;
    const SourceKindMaker make = find_source_kind(BoardEntry::kHardware);
    ASSERT_NE(make, nullptr);
    EXPECT_EQ(make(SourceRequest{e, false, 0}), nullptr);
    EXPECT_EQ(make(SourceRequest{e, true, 0}), nullptr);
    const auto s = make(SourceRequest{e, true, 99});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Facts().name, CString(L"NODRA"));
}

TEST_F(NodraTest, SetupAsTheUnitSawIt) {
    log_testing::MainLogCapture log;
    auto cfg = nodra_testing::unit_config();
    cfg.channelCount = 3;  // unit channel 3 does not exist on this unit
    StartUnit(cfg);
    entry->measPlace.sensors[1].sourceType = k2210::SourceWired;  // not the unit's
    auto source = MakeSource();
    auto status = std::make_shared<InstrumentStatus>();
    source->SetStatus(status);
    auto timing = FourChannels();
    timing.acChannels[1] = 0;
    ASSERT_TRUE(ConnectWithin(*source, 5.0));
    EXPECT_FALSE(source->SetTiming(FourChannels()));  // channel 1 is not the unit's
    ASSERT_TRUE(source->SetTiming(timing));
    ASSERT_TRUE(source->Setup());

    const auto received = unit->Received();
    const sim::ReceivedPacket* json = packet_of(received, 5);
    ASSERT_NE(json, nullptr);
    const std::string expected =
        "{\n    \"Device\": [\n        {\n            \"Name_rw\": \"NODRA\",\n"
        "            \"FirmwareVersion_rw\": \"001.005\",\n            \"SerialNumber_rw\": 4711,\n"
        "            \"Password_w\": \"s3cr\\\"et\",\n            \"WiFiPowerSaving_rw\": true,\n"
        "\t\t\t\"MonitorState_rw\": 0,\n\t\t\t\"PreciseAccelerometer_rw\": true,\n"
        "\t\t\t\"HighPassFilter_rw\": true,\n        }\n    ]\n}";
    EXPECT_EQ(std::string(json->payload.begin(), json->payload.end()), expected);
    EXPECT_EQ(json->length, expected.size());
    EXPECT_EQ(json->key, k2210::kNodraConfigKey);

    // Channel 1 is off and unit channel 3 does not exist: channels 0 and 2 stream.
    const sim::ReceivedPacket* config = packet_of(received, 2);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->key, k2210::kNodraPacketKey);
    EXPECT_EQ(config->parameter, 2u);
    ASSERT_EQ(config->length, 48u + 32u * 2);
    ASSERT_EQ(config->payload.size(), config->length);
    const auto& p = config->payload;
    EXPECT_EQ(word_at(p, 0), 640u);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(word_at(p, i), 0u);
    EXPECT_EQ(word_at(p, 7), 1u);
    EXPECT_EQ(word_at(p, 8), 32768u);
    EXPECT_EQ(word_at(p, 9), 0u);
    EXPECT_EQ(word_at(p, 10), 2u);
    EXPECT_EQ(word_at(p, 11), 0u);
    EXPECT_EQ(word_at(p, 12), 2u);
    const float fourth[] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 2; ++i) EXPECT_EQ(float_at(p, 13 + 2 * k + i), fourth[k]);
    for (int i = 23; i < 27; ++i) EXPECT_EQ(word_at(p, i), 0u);
    EXPECT_EQ(word_at(p, 27), 1u);
    EXPECT_FALSE(source->Settings().GetAcFlag(1));
    EXPECT_FALSE(source->Settings().GetAcFlag(3));
    EXPECT_NEAR(source->ScaleFactor(0), 0.01 / (13584.3766 / 489.0), 1e-9);
    EXPECT_NEAR(source->ScaleFactor(2), 0.04f / (13584.3766 / 154.0), 1e-9);
    EXPECT_EQ(source->ScaleFactor(3), 1.0);

    // The configuration read: 144 bytes with a length word of 0.
    const sim::ReceivedPacket* read = packet_of(received, 6);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->wireBytes, 144u);
    EXPECT_EQ(read->length, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read->payload.data())), "s3cr\"et");

    const sim::ReceivedPacket* battery = packet_of(received, 13);
    ASSERT_NE(battery, nullptr);
    EXPECT_EQ(battery->parameter, 6u);
    EXPECT_EQ(source->BatteryWord(0), 1005u);
    EXPECT_EQ(status->BatteryLevel(), 87);

    EXPECT_TRUE(logged(log, "cmdBatteryStatusDone: cmdBatteryStatusDone: _CmdParam = 6 (no power down), "
                            "firmwareVersion = 1005, cellVoltage = 0, "));
    EXPECT_TRUE(logged(log, "remainingRelativeCap = 87.6, "));
    EXPECT_TRUE(logged(log, "cmdGetCfgToJsonDone: WiFiPowerSaving_rw disabled"));
    EXPECT_TRUE(logged(log, "cmdGetCfgToJsonDone: PreciseAccelerometer_rw 1"));
    EXPECT_TRUE(logged(log, "cmdGetCfgToJsonDone: HighPassFilter_rw 0"));
    EXPECT_TRUE(logged(log, "cmdGetCfgToJsonDone: MonitorState_rw 0"));
    EXPECT_FALSE(logged(log, "password error"));
    // The password never reaches the log.
    EXPECT_TRUE(logged(log, "\"Password_w\": \"********\","));
    EXPECT_FALSE(logged(log, "s3cr"));
    source->Disconnect();
}

TEST_F(NodraTest, UnsetPasswordIsWarnedSentEmptyAndTheRefusalTolerated) {
    log_testing::MainLogCapture log;
    auto cfg = nodra_testing::unit_config();
    cfg.configJson = "{\"Device\": [{\"WiFiPowerSaving_rw\": 3, \"HighPassFilter_rw\": true}]}";
    cfg.setJsonParam = 1;
    cfg.setJsonText = "bad file";
    cfg.battery[0] = 1234567;  // a major version beyond three digits is written whole
    StartUnit(cfg);
    instrument_globals().nodraPassword.clear();
    auto source = MakeSource();
    ASSERT_TRUE(ConnectWithin(*source, 5.0));
    ASSERT_TRUE(source->SetTiming(FourChannels()));
    ASSERT_TRUE(source->Setup());
    EXPECT_TRUE(logged(log, "no unit password set"));
    EXPECT_TRUE(logged(log, "\"Password_w\": \"\","));
    EXPECT_TRUE(logged(log, "cmdSetCfgFromJsonDone: file validation error"));
    EXPECT_TRUE(logged(log, "cmdSetCfgFromJsonDone: bad file"));
    EXPECT_TRUE(logged(log, "cmdGetCfgToJsonDone: password error"));
    EXPECT_TRUE(logged(log, "WiFiPowerSaving_rw not bool (1)"));
    EXPECT_TRUE(logged(log, "PreciseAccelerometer_rw not bool (0)"));
    EXPECT_TRUE(logged(log, "MonitorState_rw not int (0)"));
    const auto received = unit->Received();
    const sim::ReceivedPacket* json = packet_of(received, 5);
    ASSERT_NE(json, nullptr);
    EXPECT_NE(std::string(json->payload.begin(), json->payload.end()).find("\"FirmwareVersion_rw\": \"1234.567\","),
              std::string::npos);
    const sim::ReceivedPacket* read = packet_of(received, 6);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->payload, std::vector<std::uint8_t>(128, 0));
}

TEST_F(NodraTest, AnswerThatIsNoJsonIsLoggedMasked) {
    log_testing::MainLogCapture log;
    auto cfg = nodra_testing::unit_config();
    cfg.configJson = "{ not json s3cr\"et";
    StartUnit(cfg);
    auto source = MakeSource();
    ASSERT_TRUE(ConnectWithin(*source, 5.0));
    ASSERT_TRUE(source->SetTiming(FourChannels()));
    ASSERT_TRUE(source->Setup());
    EXPECT_TRUE(logged(log, "cmdGetCfgToJsonDone: error while parsing json"));
    EXPECT_FALSE(logged(log, "s3cr"));
}

TEST(NodraJson, FirmwareZeroAndPasswordEscaping) {
    SignalSourceNodra s(7, nullptr);
    const std::string text = s.BuildJsonConfig("a\\b\"c\n");
    EXPECT_NE(text.find("\"FirmwareVersion_rw\": \"000.000\","), std::string::npos);
    EXPECT_NE(text.find("\"SerialNumber_rw\": 7,"), std::string::npos);
    EXPECT_NE(text.find("\"Password_w\": \"a\\\\b\\\"c\\u000a\","), std::string::npos);
    EXPECT_EQ(text.back(), '}');
}

TEST(NodraSettings, APasswordOver127BytesIsRefused) {
    InstrumentGlobals g;
    EXPECT_TRUE(g.SetNodraPassword(std::wstring(127, L'x')));
    EXPECT_FALSE(g.SetNodraPassword(std::wstring(128, L'y')));
    EXPECT_EQ(g.nodraPassword, std::wstring(127, L'x'));
    EXPECT_FALSE(g.SetNodraPassword(std::wstring(64, L'\u00e9')));  // 128 UTF-8 bytes
    EXPECT_FALSE(g.SetNodraDiscoveryPort(0));
    EXPECT_TRUE(g.SetNodraDiscoveryPort(6000));
    EXPECT_EQ(g.nodraDiscoveryPort, 6000);
}

// Ten seconds of four channels at 32 768 Hz, streamed faster than real time.
TEST_F(NodraTest, TenSecondsOfFourChannelsBecomeFramesOfTheUsbLayout) {
    auto cfg = nodra_testing::unit_config();
    cfg.firstCounter = 0x1F0;
    // 32 frames a second: the reader may stall for 300 ms on a busy machine
    // before the ring overflows.
    cfg.realTimeFactor = 8;
    StartUnit(cfg);
    auto source = MakeSource();
    ASSERT_TRUE(ConnectWithin(*source, 5.0));
    ASSERT_TRUE(source->SetTiming(FourChannels()));
    ASSERT_TRUE(source->Setup());
    ASSERT_TRUE(source->StartTransfer(0));
    EXPECT_EQ(source->BlockLength(), 99344u);
    EXPECT_EQ(source->RtMin(), 5u * 99344u);
    EXPECT_EQ(source->RtMax(), 10u * 99344u);
    const double step = 13800.0 / 8388607.0;
    const double k = 2.0 * 3.14159265358979323846 * cfg.sineFrequency / 32768.0;
    std::uint64_t n = 0;
    for (int frame = 0; frame < 40; ++frame) {  // 40 frames of 8192 samples: 10 s
        const std::uint8_t* data = nullptr;
        std::uint32_t length = 0;
        ASSERT_TRUE(source->ReadBlock(data, length)) << frame;
        ASSERT_EQ(length, 99344u);
        const std::uint8_t* header = data + length - 16;
        ASSERT_EQ(frames::check_frame_header(header), 0) << frame;
        EXPECT_EQ(header[3], static_cast<std::uint8_t>((0x1F0 + frame) & 0xFF));
        for (int b = 4; b < 15; ++b) EXPECT_EQ(header[b], 0);
        std::uint32_t at = 0;
        for (int g = 0; g < 1024; ++g) {
            for (int s = 0; s < 8; ++s, ++n) {
                const double phase = k * static_cast<double>(n);
                for (int c = 0; c < 4; ++c) {
                    const float v = static_cast<float>(cfg.amplitude[c] * std::sin(phase));
                    const double expected = std::round(static_cast<double>(v) / source->ScaleFactor(c) / step);
                    if (frames::get_sample24(data + at) != static_cast<std::int32_t>(expected)) {
                        ADD_FAILURE() << "frame " << frame << " group " << g << " channel " << c;
                        return;
                    }
                    at += 3;
                }
            }
            ASSERT_EQ(data[at++], 0);
        }
        ASSERT_EQ(at, length - 16);
    }
    source->StopTransfer();
    source->Disconnect();
    EXPECT_FALSE(source->HasSocket());
    // The stop reached the unit (the wait is long for loaded sanitizer runs).
    EXPECT_TRUE(testsupport::wait_until([&] { return has_packet(unit->Received(), 4); }, 10.0));
}

TEST_F(NodraTest, WrongKeyFailsSetupAndTheUnitIsSoughtAgain) {
    log_testing::MainLogCapture log;
    auto cfg = nodra_testing::unit_config();
    cfg.wrongKeyOn = 13;
    StartUnit(cfg);
    auto source = MakeSource();
    ASSERT_TRUE(ConnectWithin(*source, 5.0));
    ASSERT_TRUE(source->SetTiming(FourChannels()));
    unit->Update([](sim::NodraUnitConfig& c) { c.silentDiscovery = true; });
    const int before = unit->DiscoveryRequests();
    EXPECT_FALSE(source->Setup());
    EXPECT_TRUE(logged(log, "Nodra 4711: CheckPacket CMD_BATTERY_STATUS_DONE: wrong key 0x"));
    EXPECT_TRUE(logged(log, "SignalSourceNodra Nodra 4711: ReceivePacket CMD_BATTERY_STATUS_DONE: error"));
    EXPECT_TRUE(logged(log, "NodraPool: device 4711 reseted"));
    source->Disconnect();
    // Silent: the unit is not found again, however often it is asked for.
    NodraUnitRecord record;
    std::int32_t status = -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < until) {
        EXPECT_FALSE(NodraPoolHolder::Of(instrument()).GetNodraDevice(kSerial, record, status));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(unit->DiscoveryRequests(), before);
    // Its next answer makes it found again.
    unit->Update([](sim::NodraUnitConfig& c) {
        c.silentDiscovery = false;
        c.wrongKeyOn = 0;
    });
    ASSERT_TRUE(ConnectWithin(*source, 5.0));
    EXPECT_TRUE(source->Setup());
}

TEST_F(NodraTest, AnUnansweredCommandFailsAfterTwoSeconds) {
    auto cfg = nodra_testing::unit_config();
    cfg.silentOn = 13;
    StartUnit(cfg);
    auto source = MakeSource();
    ASSERT_TRUE(ConnectWithin(*source, 5.0));
    ASSERT_TRUE(source->SetTiming(FourChannels()));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(source->Setup());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NEAR(seconds, 2.0, 0.3);
}

TEST_F(NodraTest, AHugeLengthWordIsAProtocolErrorWithoutAllocation) {
    log_testing::MainLogCapture log;
    auto cfg = nodra_testing::unit_config();
    cfg.hugeLengthOn = 5;
    StartUnit(cfg);
    auto source = MakeSource();
    ASSERT_TRUE(ConnectWithin(*source, 5.0));
    ASSERT_TRUE(source->SetTiming(FourChannels()));
    EXPECT_FALSE(source->Setup());
    EXPECT_TRUE(logged(log, "CheckPacket CMD_SET_CFG_FROM_JSON_DONE: wrong length 2147483648 (at most 65536)"));
    EXPECT_TRUE(logged(log, "NodraPool: device 4711 reseted"));

    // The caller's payload buffer is neither grown nor touched.
    source->Disconnect();
    unit->Update([](sim::NodraUnitConfig& c) { c.hugeLengthOn = 13; });
    ASSERT_TRUE(ConnectWithin(*source, 5.0));
    std::vector<BYTE> read;
    append_nodra_header(read, k2210::kNodraPacketKey, nodra::CMD_BATTERY_STATUS_READ, 6, 0);
    ASSERT_TRUE(source->SendPacket(read, L"CMD_BATTERY_STATUS_READ"));
    NodraPacketBuffer payload(8);
    payload.Data()[0] = 0x5A;
    EXPECT_FALSE(source->ReceivePacket(payload, L"CMD_BATTERY_STATUS_DONE", k2210::kNodraPacketKey,
                                       nodra::CMD_BATTERY_STATUS_DONE, nullptr, nullptr, true));
    EXPECT_EQ(payload.Size(), 8u);
    EXPECT_EQ(payload.Data()[0], 0x5A);
}

TEST_F(NodraTest, ATextAnswerEndsWithAZeroEvenInALongerBuffer) {
    auto cfg = nodra_testing::unit_config();
    cfg.setJsonText = "ok";
    StartUnit(cfg);
    auto source = MakeSource();
    ASSERT_TRUE(ConnectWithin(*source, 5.0));
    std::vector<BYTE> out;
    append_nodra_header(out, k2210::kNodraConfigKey, nodra::CMD_SET_CFG_FROM_JSON, 0, 2);
    append_bytes(out, "{}", 2);
    ASSERT_TRUE(source->SendPacket(out, L"CMD_SET_CFG_FROM_JSON"));
    NodraPacketBuffer answer(16);
    std::memset(answer.Data(), 'x', 16);
    std::uint32_t length = 0;
    ASSERT_TRUE(source->ReceivePacket(answer, L"CMD_SET_CFG_FROM_JSON_DONE", k2210::kNodraConfigKey,
                                      nodra::CMD_SET_CFG_FROM_JSON_DONE, nullptr, &length, true));
    EXPECT_EQ(length, 2u);
    ASSERT_EQ(answer.Size(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer.Data()), 2), "ok");
    EXPECT_EQ(answer.Data()[2], 0);
}

TEST_F(NodraTest, ACloseInTheMiddleOfAPacketEndsTheStreamAtOnce) {
    auto cfg = nodra_testing::unit_config();
    cfg.closeMidPacketAfter = 2;
    StartUnit(cfg);
    auto source = MakeSource();
    ASSERT_TRUE(ConnectWithin(*source, 5.0));
    ASSERT_TRUE(source->SetTiming(FourChannels()));
    ASSERT_TRUE(source->Setup());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(source->StartTransfer(0));
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    int blocks = 0;
    while (source->ReadBlock(data, length)) ++blocks;
    EXPECT_EQ(blocks, 2);
    // Far below the 2 s receive time-out.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.5);
    EXPECT_FALSE(source->ReadingActive());
    source->Disconnect();
    EXPECT_EQ(NodraPoolHolder::Of(instrument()).NodraPoolOf()->FoundCount(), 0u);
}

TEST_F(NodraTest, TwentyConnectMeasureStopCyclesLeaveNothingBehind) {
    auto cfg = nodra_testing::unit_config();
    cfg.realTimeFactor = 20;
    StartUnit(cfg);
    const auto entries = [](const char* folder) {
        const std::filesystem::directory_iterator it(folder);
        return std::distance(std::filesystem::begin(it), std::filesystem::end(it));
    };
    std::ptrdiff_t fdsAfterFirst = 0, threadsAfterFirst = 0;
    for (int cycle = 0; cycle < 20; ++cycle) {
        auto source = MakeSource();
        ASSERT_TRUE(ConnectWithin(*source, 5.0)) << cycle;
        ASSERT_TRUE(source->SetTiming(FourChannels()));
        ASSERT_TRUE(source->Setup()) << cycle;
        ASSERT_TRUE(source->StartTransfer(0));
        const std::uint8_t* data = nullptr;
        std::uint32_t length = 0;
        ASSERT_TRUE(source->ReadBlock(data, length)) << cycle;
        const auto stop = std::chrono::steady_clock::now();
        source->StopTransfer();
        source->Disconnect();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count(), 2.3);
        EXPECT_FALSE(source->ReadingActive());
        EXPECT_FALSE(source->HasSocket());
        source.reset();
        if (cycle == 0) {
            fdsAfterFirst = entries("/proc/self/fd");
            threadsAfterFirst = entries("/proc/self/task");
        }
    }
    // Nothing grows from cycle to cycle (the pool may hold its discovery socket at one count only).
    EXPECT_LE(entries("/proc/self/fd"), fdsAfterFirst + 1);
    EXPECT_LE(entries("/proc/self/task"), threadsAfterFirst + 1);
    // Each cycle's connection was closed before the next began.
    EXPECT_TRUE(testsupport::wait_until([&] { return !unit->Connected(); }, 2.0));
    EXPECT_EQ(unit->Connections(), 20);
}

TEST_F(NodraTest, WithoutAPoolConnectReportsTheStoppedStatus) {
    StartUnit();
    NodraPoolHolder::Of(instrument()).DeleteNodraPool();
    auto source = MakeSource();
    auto status = std::make_shared<InstrumentStatus>();
    source->SetStatus(status);
    EXPECT_FALSE(source->Connect());
    std::int32_t state = 0;
    std::int64_t a = 0, b = 0, c = 0;
    status->GetProgress(state, a, b, c);
    EXPECT_EQ(state, 10);
    EXPECT_TRUE(source->Disconnect());
}

}  // namespace
