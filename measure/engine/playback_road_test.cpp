// A WAV file measured through the whole road: opened as a record, made the
// board's source through the board table and the source registry; the run
// ends once the reading is stored.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/io/stream.h"
#include "core/wav/wav_header.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/sources/playback/board_playback.h"
#include "platform/files/record_wav.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"

namespace {

using engine_testing::coef_folder;

// A one-channel 24-bit WAV of a 100 Hz sine of `rms` mm/s, stored as
// millivolts of a 100 mV per mm/s sensor.
std::filesystem::path write_sine_wav(const std::string& name, double seconds, double rms) {
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
    const std::uint32_t rate = 65536;
    const auto n = static_cast<std::uint32_t>(seconds * rate);
    k2210::WavSampleCoder coder;
    k2210::WavHeader h;
    h.Build(rate, n * 3, {k2210::WavChannelInfo(13800.0, 100.0, k2210::units::MmPerS)}, coder);
    std::vector<std::uint8_t> bytes;
    k2210::StreamMem s;
    s.AttachVector(&bytes);
    h.Write(s);
    const std::size_t start = bytes.size();
    bytes.resize(start + n * 3);
    bool clipped = false;
    for (std::uint32_t i = 0; i < n; ++i)
        coder.Encode(100.0 * rms * std::sqrt(2.0) * std::sin(2.0 * M_PI * 100.0 * i / rate), &bytes[start + 3 * i], clipped);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return path;
}

class PlaybackRoad : public board_table_testing::BoardTableTest {};

TEST_F(PlaybackRoad, WavFileMeasuresItsSine) {
    const std::filesystem::path path = write_sine_wav("k2road_" + std::to_string(::getpid()) + ".wav", 3.0, 1.0);
    auto wav = std::make_shared<RecordWav>();
    wav->Load(path.wstring(), L"sine.wav");
    Instrument& table = instrument();
    instrument_globals().recPlaySpeed = 0;
    table.InitCnt(1, 1);
    ASSERT_TRUE(BoardPlayback(table).OpenWavSource(wav));
    table.boards[0].runMode = 0;
    table.boards[0].working = MeasSettingsBlock{};

    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_overall_definition(0), 1);
    {
        MeasEngine e;
        e.SetCoefFolder(coef_folder());
        std::vector<CString> errors;
        ASSERT_TRUE(e.Open(errors, L"test"));
        std::int32_t status = -1;
        ASSERT_TRUE(e.AddMeas(holder.Get(), &status, errors)) << (errors.empty() ? CString() : errors.back()).GetString();
        ASSERT_TRUE(e.EndInitialisation(errors));
        EXPECT_EQ(e.Moduls()[0]->Rate(), 65536u);
        ASSERT_TRUE(e.Start());
        engine_testing::wait_end(e, 60.0);
        ASSERT_FALSE(e.IsThreadAlive());
        EXPECT_EQ(e.Moduls()[0]->Status()->ErrorCode(), 0);
        auto* value = dynamic_cast<k2210::DataBufferStatic*>(holder.Get());
        ASSERT_TRUE(value && value->HasValue());
        EXPECT_NEAR(value->GetValue(0), 1.0, 6e-3);
    }
    std::filesystem::remove(path);
}

}  // namespace
