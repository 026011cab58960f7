#include "project/recorder/recorder_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/buffers/recording_buffer.h"
#include "core/defs/definition_builders.h"
#include "core/records/cell_names.h"
#include "measure/processors/processor_record.h"
#include "measure/processors/processor_test_util.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;

namespace {

class RecorderLinkTest : public testsupport::TempDirTest {
protected:
    void TearDown() override {
        set_recorder_maker(nullptr);
        set_buffer_recorder_lookup(nullptr);
        shared_record_folder().Empty();
        TempDirTest::TearDown();
    }
    // One AC input and the speed: 25 bytes a frame, 4 bytes of speed and 8 of AC a preview row.
    static raw::RecordFormat OneInput() {
        raw::RecordFormat f;
        f.rate = 1024;
        f.extraChannel = 1;
        return f;
    }
};

}  // namespace

TEST_F(RecorderLinkTest, WritesARecordingTheRecorderProjectReadsBack) {
    RecorderProject link;
    EXPECT_EQ(link.CreateRecordFolder(P(), L"rec"), NoError);
    EXPECT_EQ(link.CreateRecordFolder(P(), L"rec"), ItemExists);
    EXPECT_FALSE(link.Open(P(), L"missing"));
    ASSERT_TRUE(link.Open(P(), L"rec"));
    raw::RecordSettings trigger;
    trigger.recordLength = 2.5f;
    trigger.startOfRecord = 2;
    link.SetRecordSettings(OneInput(), trigger);
    std::vector<std::uint8_t> block(4 * 25 + 16, 0x11);
    EXPECT_FALSE(link.WriteData(block.data(), block.size()));  // not begun
    const std::uint64_t start = 133'000'000'000'000'000ull;
    ASSERT_TRUE(link.Begin(start));

    const std::uint8_t row[12] = {};
    ASSERT_TRUE(link.WriteData(block.data(), block.size()));  // fixes 4 frames a block
    ASSERT_TRUE(link.WritePreview(row, sizeof row));
    ASSERT_TRUE(link.WriteData(block.data(), block.size()));
    ASSERT_TRUE(link.WritePreview(row, sizeof row));
    EXPECT_FALSE(link.WriteData(block.data(), block.size() - 1));  // out of step with the header
    EXPECT_FALSE(link.WritePreview(row, 8));
    std::uint8_t status[32] = {};
    status[4] = 7;
    status[17] = 1;  // first AC status group, input 1
    status[26] = 2;  // DC status group, input 2
    ASSERT_TRUE(link.WriteTail(status, sizeof status));
    link.Close();

    ProjectRecorder back;
    ASSERT_EQ(back.Open(P(), L"rec"), NoError);
    EXPECT_EQ(back.format.setup.blockLength, 4u);
    EXPECT_EQ(back.format.setup.blockHeaderBytes, 16u);
    EXPECT_EQ(back.format.setup.format, OneInput());
    EXPECT_EQ(back.format.format, OneInput());
    EXPECT_EQ(back.format.settings, trigger);
    EXPECT_EQ(back.format.startSettings, trigger);
    EXPECT_EQ(back.format.setup.startTime, start);
    EXPECT_EQ(back.GetBlockCount(), 2u);
    EXPECT_EQ(back.GetPreviewCount(), 2u);
    EXPECT_EQ(back.tail.status, 7);
    EXPECT_EQ(back.tail.acStatus1[0], 1);
    EXPECT_EQ(back.tail.dcStatus[1], 2);
    EXPECT_EQ(back.tail.acStatus2[0], 0);
}

// A run's record processor writes through the installed recorder project; a
// record buffer that points to one is written into instead of a new one.
TEST_F(RecorderLinkTest, TheRecordProcessorWritesARealRecording) {
    install_recorder_project();
    shared_record_folder() = CString(P().c_str());
    processor_testing::Rig rig;
    rig.Sine(100.0, 1.0);
    k2210::DataCellTypeParam def = k2210::make_definition(k2210::DataTypeRecord);
    def.params.record.format.rate = processor_testing::Rig::kRate;
    def.params.record.format.acChannels[0] = 1;
    def.params.record.format.acChannels[1] = 1;
    def.params.record.format.extraChannel = 0;
    def.params.record.tacho.recordLength = 0.01f;  // 0.6 s
    int frames = 0;
    {
        DataProcessorRecord p;
        ASSERT_TRUE(rig.Bind(p, def));
        rig.Run({&p}, 2.0);
        EXPECT_TRUE(p.IsFinishedWithData());
        const double step = rig.stepLength * 1e7 / processor_testing::Rig::kRate;
        frames = static_cast<int>(std::ceil(def.params.record.tacho.GetRecordLengthTicks() / step));
    }
    const std::wstring records = RecordsDir(P(), 1);
    std::vector<std::wstring> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(records)))
        names.push_back(e.path().filename().wstring());
    ASSERT_EQ(names.size(), 1u);
    ProjectRecorder back;
    ASSERT_EQ(back.Open(records, names[0]), NoError);
    EXPECT_EQ(back.format.setup.blockLength, static_cast<std::uint32_t>(rig.stepLength / 8));
    EXPECT_EQ(back.GetBlockBytes(), static_cast<std::uint64_t>(rig.stepLength / 8 * 49 + 16));
    EXPECT_EQ(back.GetBlockCount(), static_cast<std::uint64_t>(frames));
    EXPECT_EQ(back.GetPreviewCount(), static_cast<std::uint64_t>(frames));
    EXPECT_EQ(back.format.startSettings, def.params.record.tacho);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(records) / names[0] / "tail"));

    RecorderProject own;
    DataBufferRecord buffer;
    EXPECT_EQ(buffer_recorder(buffer), nullptr);
    buffer.project = &own;
    EXPECT_EQ(buffer_recorder(buffer), &own);
    EXPECT_NE(make_recorder(), nullptr);
}

// The record settings given to the recorder are what it gives back.
TEST_F(RecorderLinkTest, RecordSettingsReadBack) {
    RecorderProject link;
    raw::RecordSettings trigger;
    trigger.startOfRecord = 2;
    trigger.trigChannel = 3;
    trigger.recordLength = 1.5f;
    link.SetRecordSettings(OneInput(), trigger);
    raw::RecordFormat format;
    raw::RecordSettings settings;
    link.GetRecordSettings(format, settings);
    EXPECT_EQ(format, OneInput());
    EXPECT_EQ(settings, trigger);
}
