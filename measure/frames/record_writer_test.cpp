// The record frame writer on a hand-fed hub: the recording limit, the
// pre-trigger rings and the frame header.
#include "measure/frames/record_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "measure/sources/frame_format.h"

namespace {

// Keeps the first sample code of every frame written.
class Recorder : public RecorderLink {
public:
    std::int32_t CreateRecordFolder(const std::wstring&, const std::wstring&) override { return 0; }
    bool Open(const std::wstring&, const std::wstring&) override { return true; }
    void SetRecordSettings(const k2210::raw::RecordFormat&, const k2210::raw::RecordSettings&) override {}
    void GetRecordSettings(k2210::raw::RecordFormat&, k2210::raw::RecordSettings&) const override {}
    bool Begin(std::uint64_t start) override {
        began = start;
        return true;
    }
    bool WriteData(const std::uint8_t* bytes, std::size_t count) override {
        firstCodes.push_back(frames::get_sample24(bytes));
        lastHeader.assign(bytes + count - 16, bytes + count);
        return true;
    }
    bool WritePreview(const std::uint8_t* bytes, std::size_t count) override {
        ++previews;
        lastPreview.assign(count / 4, 0.0f);
        if (count >= 4) std::memcpy(lastPreview.data(), bytes, lastPreview.size() * 4);
        return true;
    }
    bool WriteTail(const std::uint8_t* bytes, std::size_t count) override {
        tail += count;
        tailBytes.assign(bytes, bytes + count);
        return true;
    }
    void Close() override {}

    std::uint64_t began = 0;
    std::vector<std::int32_t> firstCodes;
    std::vector<std::uint8_t> lastHeader;
    int previews = 0;
    std::vector<float> lastPreview;
    std::size_t tail = 0;
    std::vector<std::uint8_t> tailBytes;
};

class RecordWriterTest : public ::testing::Test {
protected:
    static constexpr int kLength = 1024;
    static constexpr int kRate = 10240;  // blocks of 0.1 s
    static constexpr std::int64_t kBlock = 1000000;

    void SetUp() override {
        samples_.assign(kLength, 0.0);
        marks_.assign(kLength, 0);
        SignalAnalysis::ModuleStepData d;
        d.stepLength = kLength;
        d.rate = kRate;
        d.samples[0] = samples_.data();
        d.triggerFlags[0] = marks_.data();
        hub_.Setup(d, SignalAnalysis::ModuleSetup{}, 0, 0);
        format_.acChannels[0] = 1;
    }
    // Block k carries the code k in every sample.
    void Step(RecordWriter& w, int k, std::uint64_t time, const RecordChannelFlags* flags = nullptr) {
        for (double& x : samples_) x = k * frames::kAcMvPerCount;
        w.WriteStep(time, 0, flags);
    }

    std::vector<double> samples_;
    std::vector<std::uint8_t> marks_;
    SignalAnalysis::ChannelHub hub_;
    k2210::DataBufferRecord buffer_;
    k2210::raw::RecordFormat format_;
    Recorder recorder_;
};

TEST_F(RecordWriterTest, FourBlockLimitWritesFourFramesAndTheTail) {
    k2210::raw::RecordSettings s;
    s.recordLength = static_cast<float>(4.0 * kBlock / 600000000.0);
    RecordWriter w;
    w.Setup(&buffer_, &hub_, format_, s);
    w.SetRecorder(&recorder_);
    for (int k = 0; k < 10 && !w.done; ++k) {
        Step(w, k, 1000);
        // The buffer holds the limit, the speed flag and whether this block was the last.
        EXPECT_EQ(buffer_.maxDuration, 4 * kBlock) << k;
        EXPECT_EQ(buffer_.finished, k == 3 ? 1 : 0) << k;
        EXPECT_EQ(buffer_.speedFlag, k == 2 ? 1 : 0) << k;
        w.speedFlag = k == 1;
    }
    w.Close();
    EXPECT_EQ(recorder_.firstCodes.size(), 4u);
    EXPECT_EQ(recorder_.previews, 4);
    // The preview of the last block: minimum and maximum of its one AC input.
    EXPECT_EQ(w.PreviewBytes(), 8u);
    ASSERT_EQ(recorder_.lastPreview.size(), 2u);
    EXPECT_FLOAT_EQ(recorder_.lastPreview[0], static_cast<float>(3 * frames::kAcMvPerCount));
    EXPECT_FLOAT_EQ(recorder_.lastPreview[1], static_cast<float>(3 * frames::kAcMvPerCount));
    EXPECT_EQ(recorder_.tail, 32u);
    // A header of the board's format: magic, counter, checksum.
    ASSERT_EQ(recorder_.lastHeader.size(), 16u);
    EXPECT_TRUE(frames::is_valid_frame_header(recorder_.lastHeader.data()));
    EXPECT_EQ(recorder_.lastHeader[3], 3);
}

TEST_F(RecordWriterTest, PreTriggerWritesTheLatestBlocksFirstOldestFirst) {
    k2210::raw::RecordSettings s;
    s.startOfRecord = 1;  // a tacho mark starts the record
    s.pretrigger = 0.5f;  // 300 blocks of 0.1 s
    RecordWriter w;
    w.Setup(&buffer_, &hub_, format_, s);
    w.SetRecorder(&recorder_);
    EXPECT_EQ(w.RingBlocks(), 300u);
    const std::uint64_t t0 = 100000000000ull;
    for (int k = 0; k < 1000; ++k) Step(w, k, t0 + static_cast<std::uint64_t>(k) * kBlock);
    EXPECT_TRUE(recorder_.firstCodes.empty());
    EXPECT_EQ(w.RingTime(), 300 * kBlock);
    EXPECT_EQ(buffer_.startByte, 1);  // waiting for the start
    EXPECT_EQ(buffer_.maxDuration, 0);
    EXPECT_EQ(buffer_.finished, 1);  // no limit: every block counts as the last
    marks_[10] = 1;
    Step(w, 1000, t0 + 1000ull * kBlock);
    ASSERT_EQ(recorder_.firstCodes.size(), 301u);
    for (int i = 0; i < 301; ++i) ASSERT_EQ(recorder_.firstCodes[static_cast<std::size_t>(i)], 700 + i) << i;
    EXPECT_EQ(recorder_.began, t0 + 700ull * kBlock);
    EXPECT_EQ(recorder_.previews, 301);
}

TEST_F(RecordWriterTest, RestartMarksItsFirstFrame) {
    k2210::raw::RecordSettings s;
    RecordWriter w;
    w.Setup(&buffer_, &hub_, format_, s);
    w.SetRecorder(&recorder_);
    Step(w, 1, 0);
    EXPECT_EQ(recorder_.lastHeader[0], 'Q');
    w.Close();
    w.Setup(&buffer_, &hub_, format_, s);
    Step(w, 2, 0);
    EXPECT_EQ(recorder_.lastHeader[0], 0);
    EXPECT_EQ(recorder_.lastHeader[3], 0);
    Step(w, 3, 0);
    EXPECT_EQ(recorder_.lastHeader[0], 'Q');
    EXPECT_EQ(recorder_.lastHeader[3], 1);
}

}  // namespace

TEST_F(RecordWriterTest, ChannelFlagsAreShownAndTheSetOnesLatchedIntoTheTail) {
    std::vector<double> dc(4, 0.0);
    SignalAnalysis::ModuleStepData d;
    d.stepLength = kLength;
    d.rate = kRate;
    d.samples[0] = samples_.data();
    d.samples[2] = samples_.data();
    d.triggerFlags[0] = marks_.data();
    d.dcValues = dc.data();
    hub_.Setup(d, SignalAnalysis::ModuleSetup{}, 0, 0);
    format_.acChannels[2] = 1;
    format_.dcChannels[1] = 1;
    RecordWriter w;
    w.Setup(&buffer_, &hub_, format_, k2210::raw::RecordSettings{});
    w.SetRecorder(&recorder_);
    RecordChannelFlags flags;
    flags.ac[2][1] = 1;  // a sensor fault on channel 2
    flags.dc[1] = 1;
    flags.ac[3][0] = 1;  // channel 3 is not recorded
    Step(w, 1, 0, &flags);
    EXPECT_EQ(buffer_.ac[2].flags[1], 1);
    Step(w, 2, 0, nullptr);
    flags = RecordChannelFlags{};
    flags.ac[0][0] = 1;
    Step(w, 3, 0, &flags);
    EXPECT_EQ(buffer_.ac[2].flags[1], 0);  // the current flag follows the board
    w.Close();
    ASSERT_EQ(recorder_.tailBytes.size(), 32u);
    std::vector<std::uint8_t> expected(32, 0);
    expected[17 + 0] = 1;  // AC 1, first flag
    expected[21 + 2] = 1;  // AC 3, second flag
    expected[25 + 1] = 1;  // DC 2
    EXPECT_EQ(recorder_.tailBytes, expected);
}

TEST_F(RecordWriterTest, DcWordsCarryTheInputsMillivoltsWhateverTheSensor) {
    // 1000 mV on DC input 2 of a sensor with an offset and a sensitivity: the frame keeps the
    // 1000 mV the board measured, so a reader of the record applies the sensor once.
    std::vector<double> dc = {0.0, 1000.0, 0.0, 0.0};
    k2210::DcSensor sensors[4];
    sensors[1].offset = 50.0f;
    sensors[1].sensitivity = 2.0f;
    SignalAnalysis::ModuleStepData d;
    d.stepLength = kLength;
    d.rate = kRate;
    d.samples[0] = samples_.data();
    d.triggerFlags[0] = marks_.data();
    d.dcValues = dc.data();
    d.dcSensors = sensors;
    hub_.Setup(d, SignalAnalysis::ModuleSetup{}, 0, 0);
    format_.dcChannels[1] = 1;
    RecordWriter w;
    w.Setup(&buffer_, &hub_, format_, k2210::raw::RecordSettings{});
    w.SetRecorder(&recorder_);
    Step(w, 1, 0);
    ASSERT_EQ(recorder_.lastHeader.size(), 16u);
    EXPECT_EQ(buffer_.dc[1].value, 1000.0);
    EXPECT_EQ(buffer_.dc[1].settings[0], 50.0);
    EXPECT_EQ(buffer_.dc[1].settings[1], 2.0);
    const std::uint16_t word = static_cast<std::uint16_t>((recorder_.lastHeader[9] << 8) | recorder_.lastHeader[10]);
    bool overload = false;
    EXPECT_NEAR(frames::decode_dc_word(word, &overload), 1000.0, 1.0);
    EXPECT_FALSE(overload);
    w.Close();
}
