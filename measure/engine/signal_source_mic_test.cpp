// The sound-card source: frames repacked from captured buffers, the timing
// it accepts, and a capture through SDL's disk driver.
#include "measure/sources/sound/signal_source_mic.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/frame_format.h"
#include "platform/settings/board_table_test_util.h"
#include "testsupport/source_dir.h"

namespace {

SignalSource::TimingRecord channels(std::initializer_list<int> ac) {
    SignalSource::TimingRecord t;
    t.rate = 65536;
    for (int c = 0; c < 4; ++c) t.acChannels[c] = 0;
    for (int c : ac) t.acChannels[c] = 1;
    return t;
}

TEST(SignalSourceMic, TwoChannelFrameCopiesSamplesAndEndsInAValidHeader) {
    SignalSourceMic s;
    s.SetTiming(channels({0, 3}));
    EXPECT_EQ(s.EnabledChannels(), 2);
    EXPECT_EQ(s.FrameBytes(), 49u * 1024 + 16);
    std::vector<std::uint8_t> buffer(s.BufferBytes());
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::vector<std::uint8_t> frame(s.FrameBytes());
    s.BuildFrame(buffer.data(), frame.data(), 5);
    for (std::uint32_t g = 0; g < 1024; ++g) {
        ASSERT_EQ(std::memcmp(&frame[g * 49], &buffer[g * 48], 48), 0) << g;
        ASSERT_EQ(frame[g * 49 + 48], 0) << g;
    }
    const std::uint8_t* h = &frame[1024 * 49];
    EXPECT_TRUE(frames::is_valid_frame_header(h));
    EXPECT_EQ(h[3], 5);
}

TEST(SignalSourceMic, TimingAndRates) {
    SignalSourceMic s;
    SignalSource::TimingRecord t = channels({0});
    EXPECT_TRUE(s.CheckTiming(t));
    t.dcChannels[1] = 1;
    EXPECT_FALSE(s.CheckTiming(t));
    t = channels({0});
    t.extraChannel = 1;
    EXPECT_FALSE(s.CheckTiming(t));
    EXPECT_TRUE(s.Facts().CanDeriveRate(32768));
    EXPECT_FALSE(s.Facts().CanDeriveRate(196608));
    EXPECT_FALSE(s.Facts().AcceptsRate(32768));
    EXPECT_TRUE(s.Facts().AcceptsRate(65536));
    EXPECT_FALSE(s.Setup());  // no board entry
}

TEST(SignalSourceMic, DiskDriverFramesCarryTheFileSamplesAndStopResetsAndClosesOnce) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("k2mic_" + std::to_string(::getpid()) + ".raw");
    // Two frames' worth of one channel, 32-bit samples whose low byte is dropped.
    std::vector<std::int32_t> samples(2 * 8 * 1024);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int32_t>((i * 2654435761u) & 0xFFFFFF00u);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "5", 1);

    BoardEntry entry;
    entry.SetSoundCard();
    SignalSourceMic s;
    auto status = std::make_shared<InstrumentStatus>();
    s.SetStatus(status);
    ASSERT_TRUE(s.SetSettings(&entry));
    s.SetTiming(channels({1}));
    ASSERT_TRUE(s.Setup());
    ASSERT_TRUE(s.StartTransfer(0));
    for (int f = 0; f < 2; ++f) {
        const std::uint8_t* data = nullptr;
        std::uint32_t length = 0;
        ASSERT_TRUE(s.ReadBlock(data, length));
        ASSERT_EQ(length, 25u * 1024 + 16);
        EXPECT_TRUE(frames::is_valid_frame_header(data + length - 16));
        EXPECT_EQ(data[length - 13], f);
        for (std::uint32_t g = 0; g < 1024; ++g)
            for (int k = 0; k < 8; ++k) {
                const std::uint32_t v = static_cast<std::uint32_t>(samples[f * 8192 + g * 8 + k]) >> 8;
                const std::uint8_t* p = data + g * 25 + 3 * k;
                ASSERT_EQ(static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)), v) << f << " " << g << " " << k;
            }
    }
    s.StopTransfer();
    s.StopReading();
    EXPECT_EQ(s.ResetCount(), 1);
    EXPECT_EQ(s.CloseCount(), 1);
    EXPECT_EQ(status->ErrorCode(), 0);
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILEIN");
    ::unsetenv("SDL_DISKAUDIODELAY");
    std::filesystem::remove(file);
}

// The sound-card board measured by the engine: a 100 Hz sine of 100 mV RMS
// read through a 100 mV per mm/s sensor gives 1 mm/s.
class SignalSourceMicEngine : public board_table_testing::BoardTableTest {};

TEST_F(SignalSourceMicEngine, SineMeasuresItsRmsThroughTheEngine) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("k2microad_" + std::to_string(::getpid()) + ".raw");
    {
        const double k = frames::kAcMvPerCount;
        std::vector<std::int32_t> samples(8 * 65536);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double mv = 100.0 * std::sqrt(2.0) * std::sin(2.0 * M_PI * 100.0 * static_cast<double>(i) / 65536.0);
            samples[i] = static_cast<std::int32_t>(std::lround(mv / k)) * 256;
        }
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    }
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "20", 1);

    Instrument& table = instrument();
    table.InitCnt(1, 1);
    BoardEntry& board = table.boards[0];
    board.deviceId = -1;
    board.SetSoundCard();
    board.runMode = 0;
    board.working = MeasSettingsBlock{};
    k2210::Sensor& sensor = board.OwnSensor(0);
    sensor.icp = 0;
    sensor.sensitivity = 100.0f;
    sensor.unit = k2210::units::MmPerS;

    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_overall_definition(0), 1);
    {
        MeasEngine e;
        e.SetCoefFolder(testsupport::coef_dir().wstring());
        std::vector<CString> errors;
        ASSERT_TRUE(e.Open(errors, L"test"));
        std::int32_t status = -1;
        ASSERT_TRUE(e.AddMeas(holder.Get(), &status, errors)) << (errors.empty() ? CString() : errors.back()).GetString();
        ASSERT_TRUE(e.EndInitialisation(errors));
        ASSERT_TRUE(e.Start());
        auto* value = dynamic_cast<k2210::DataBufferStatic*>(holder.Get());
        ASSERT_NE(value, nullptr);
        engine_testing::run_until(e, [&] { return value->HasValue(); }, 60.0);
        EXPECT_EQ(e.Moduls()[0]->Status()->ErrorCode(), 0);
        e.Stop(0, false);
        engine_testing::wait_end(e, 30.0);
        ASSERT_TRUE(value->HasValue());
        EXPECT_NEAR(value->GetValue(0), 1.0, 2e-3);
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILEIN");
    ::unsetenv("SDL_DISKAUDIODELAY");
    std::filesystem::remove(file);
}

}  // namespace
