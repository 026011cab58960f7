#include "dsp/speed/speed_detection_member.h"

#include <gtest/gtest.h>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/data_buffer.h"

namespace {

// A spectrum of 1 Hz lines (fmax 400 Hz) holding one peak near 30 Hz.
std::unique_ptr<k2210::DataBufferHolder> spectrum_buffer() {
    k2210::DataCellTypeParam d;
    d.type = k2210::DataTypeSpec;
    d.ResetParamBlock(k2210::DataTypeSpec);
    d.params.spec.lines = 400;
    d.params.spec.fmax = 400.0f;
    auto h = std::make_unique<k2210::DataBufferHolder>();
    h->Create(d, 1);
    k2210::DataBuffer* b = h->Get();
    b->Resize(static_cast<std::uint32_t>(d.GetValueCount()));
    double* lines = b->GetData();
    lines[29] = 1.0;
    lines[30] = 4.0;
    lines[31] = 1.0;
    k2210::RecordHeader& header = b->GetHeader();
    header.SetValueCount(d.GetValueCount());
    header.SetSpeed(29.0);
    header.SetAverages(1);
    b->MarkNewRecord();
    return h;
}

}  // namespace

// The member reads the record's speed, count, alarm state and spectrum; the
// group finds the peak near the recorded speed, divided by the speed factor.
TEST(BufferSpeedDetectionMember, GroupSearchesTheBufferSpectrum) {
    auto holder = spectrum_buffer();
    k2210::DataBuffer* b = holder->Get();
    b->GetMeasRecord().speedCoefficient = 2.0;
    auto member = std::make_shared<SignalAnalysis::BufferSpeedDetectionMember>(b, false);
    SignalAnalysis::SpeedDetectionView seen;
    member->Visit([&](const SignalAnalysis::SpeedDetectionView& v) { seen = v; });
    EXPECT_EQ(seen.speed, 29.0);
    EXPECT_TRUE(seen.valid);
    EXPECT_EQ(seen.valueCount, 1);
    EXPECT_FALSE(seen.alarm);
    EXPECT_EQ(seen.lineCount, b->GetDefinition().GetValueCount());
    EXPECT_DOUBLE_EQ(seen.df, 1.0);
    EXPECT_EQ(seen.speedFactor, 2.0);

    SignalAnalysis::SpeedDetectionGroup group(4, false);
    group.AddMember(member);
    group.BeginStep();
    EXPECT_NEAR(group.Speed(2.0), 29.6 / 2.0, 1e-9);

    // An ICP fault is an alarm unless ignored: the recorded speed stands.
    b->GetHeader().SetStatus(0x4);
    group.BeginStep();
    EXPECT_EQ(group.Speed(2.0), 29.0);
    SignalAnalysis::BufferSpeedDetectionMember ignoring(b, true);
    ignoring.Visit([&](const SignalAnalysis::SpeedDetectionView& v) { seen = v; });
    EXPECT_FALSE(seen.alarm);
}
