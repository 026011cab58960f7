// The math source end to end into the order analysis: its channel 3 (a
// 14.9 Hz sine) and its 14.9 Hz pulse train go through the frames, the
// decoder and the channel chain into DataProcessorOrda.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/defs/definition_builders.h"
#include "measure/frames/frame_assembler.h"
#include "measure/instrument/instrument_status.h"
#include "measure/processors/processor_orders.h"
#include "measure/processors/processor_test_util.h"
#include "measure/sources/signal_source_demo.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "testsupport/temp_dir_test.h"

namespace {

using processor_testing::Rig;

class MathSourceOrders : public testsupport::TempDirTest {};

TEST_F(MathSourceOrders, OrderOneOfChannel3IsItsRmsAtTheSpeedOf14_9Hz) {
    init_paths(P());
    std::filesystem::create_directories(std::filesystem::path(demo_dir()));
    BoardEntry entry;
    for (auto& sensor : entry.measPlace.sensors) {
        sensor.sensitivity = 1.0f;
        sensor.icp = 0;
    }
    SignalSourceMath source;
    ASSERT_TRUE(source.SetSettings(&entry));
    source.SetStatus(std::make_shared<InstrumentStatus>());
    SignalSource::TimingRecord timing;
    timing.rate = Rig::kRate;
    for (auto& f : timing.acChannels) f = 0;
    timing.acChannels[3] = 1;
    ASSERT_TRUE(source.SetTiming(timing));
    ASSERT_TRUE(source.Setup());
    ASSERT_TRUE(source.Connect());
    ASSERT_TRUE(source.StartTransfer(0));
    FrameAssembler frames;
    frames.Setup(source, nullptr, true);
    std::vector<double> samples;
    std::vector<std::uint8_t> pulses;
    std::uint8_t expected = 0;
    bool synced = false;
    while (samples.size() < static_cast<std::size_t>(3 * Rig::kRate)) {
        const std::uint8_t* d = nullptr;
        std::uint32_t l = 0;
        ASSERT_TRUE(source.ReadBlock(d, l));
        ASSERT_TRUE(frames.Feed(d, l));
        ASSERT_EQ(frames.CheckHeader(true, expected, synced), 0);
        frames.Decode();
        const double* x = frames.Decoder().channelData(3);
        const std::uint8_t* p = frames.Decoder().binary();
        samples.insert(samples.end(), x, x + frames.BlockLength());
        pulses.insert(pulses.end(), p, p + frames.BlockLength());
    }
    source.StopTransfer();
    source.StopReading();
    double sum = 0.0;
    for (double v : samples) sum += v * v;
    const double rms = std::sqrt(sum / static_cast<double>(samples.size()));

    Rig rig;
    rig.table.boards[0].measPlace.trigger.trigMode = 0;
    rig.signal = [&samples](int c, double t) {
        const std::size_t i = static_cast<std::size_t>(std::llround(t * Rig::kRate));
        return c == 3 && i < samples.size() ? samples[i] : 0.0;
    };
    rig.trigger = [&pulses](long long s) {
        return s >= 0 && static_cast<std::size_t>(s) < pulses.size() ? pulses[static_cast<std::size_t>(s)] : std::uint8_t{0};
    };
    k2210::DataCellTypeParam def = k2210::make_definition(k2210::DataTypeOrda);
    def.params.orda.unit = k2210::units::MmPerS;
    def.params.orda.channel = 3;
    def.params.orda.orders.highestOrder = 3;
    DataProcessorOrda p;
    ASSERT_TRUE(rig.Bind(p, def)) << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
    rig.Run({&p}, 0.4);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 2.4);
    auto* buf = dynamic_cast<k2210::DataBufferOrda*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    EXPECT_NEAR(buf->GetHeader().GetSpeed(), 14.9, 14.9 * 1e-3);
    const double channelRms = rms * p.AcScales()[0];
    EXPECT_NEAR(buf->GetAmplitudes()[1], channelRms, channelRms * 1e-2);
}

}  // namespace
