#include "measure/frames/preview_record_builder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/buffers/recording_buffer.h"
#include "core/datafile/record_playback_test_util.h"
#include "measure/frames/raw_frame_decoder.h"

TEST(PreviewRecordBuilder, TachoThenDcThenAcMinMax) {
    record_playback_testing::MemoryRecord model(2, 32768, 2, 4);  // AC 1-2, DC 2
    model.MutableSetup().format.extraChannel = 1;
    model.MutableSetup().dcSensors[1].sensitivity = 2.0f;
    RawFrameDecoder decoder;
    ASSERT_TRUE(decoder.Setup(model.PlaybackSetup(), false, true, false));
    PreviewRecordBuilder builder;
    builder.Build(decoder);
    EXPECT_EQ(builder.FloatCount(), 6u);  // tacho, DC 2, AC 1 min/max, AC 2 min/max
    EXPECT_EQ(builder.ByteCount(), 24u);
    EXPECT_EQ(model.PlaybackSetup().GetPreviewValueCount(), 6);
    std::vector<std::uint8_t> frame = model.Frame(4);  // every sample code 5, DC words 0
    decoder.DecodeFrame(frame.data());
    builder.Fill();
    const double value = decoder.channelData(0)[0];
    EXPECT_GT(value, 0.0);
    EXPECT_FLOAT_EQ(builder.Record()[2], static_cast<float>(value));
    EXPECT_FLOAT_EQ(builder.Record()[3], static_cast<float>(value));
    EXPECT_FLOAT_EQ(builder.Record()[1], static_cast<float>(decoder.dcValue(1) / 2.0));
}

// Over the record writer's buffer: the used slots give the layout, their
// current values the record, in the same order as from a decoder.
TEST(PreviewRecordBuilder, OverTheRecordBufferItsUsedSlots) {
    k2210::DataBufferRecord buffer;
    buffer.tacho.used = 1;
    buffer.dc[2].used = 1;
    buffer.ac[1].used = 1;
    buffer.ac[3].used = 1;
    PreviewRecordBuilder builder;
    builder.Build(buffer);
    EXPECT_EQ(builder.FloatCount(), 6u);
    buffer.tacho.value = 12.5;
    buffer.dc[0].value = 99.0;  // not used: not in the record
    buffer.dc[2].value = -4.0;
    buffer.ac[1].minimum = -1.0;
    buffer.ac[1].maximum = 2.0;
    buffer.ac[3].minimum = -0.25;
    buffer.ac[3].maximum = 0.5;
    builder.Fill();
    EXPECT_EQ(builder.Record(), (std::vector<float>{12.5f, -4.0f, -1.0f, 2.0f, -0.25f, 0.5f}));
    float first = 0.0f;
    std::memcpy(&first, builder.Bytes(), 4);
    EXPECT_EQ(first, 12.5f);
}
