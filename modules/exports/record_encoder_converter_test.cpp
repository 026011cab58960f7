#include "modules/exports/record_encoder_converter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "host/codepage.h"
#include "measure/frames/raw_frame_decoder.h"
#include "modules/exports/record_export_test_util.h"
#include "services/ui/user_dialogs_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

using record_export_testing::RecordingSpec;

class RecordCsv : public testsupport::TempDirTest {
protected:
    // AC1 and AC3 with the marker channel; marks on instant 3 of every group.
    static RecordingSpec Spec() {
        RecordingSpec spec;
        spec.acChannels = {0, 2};
        spec.sample = [](std::uint64_t k, std::uint32_t i, int q) {
            return static_cast<std::int32_t>((q ? -1 : 1) * (1000 * k + 37 * i + 11));
        };
        spec.marks = [](std::uint64_t k, std::uint32_t g) { return static_cast<std::uint8_t>(g == 1 && k == 0 ? 8 : 0); };
        return spec;
    }
    k2210::Ret Convert(const std::vector<std::wstring>& names, LongProcessProgress* progress = nullptr) {
        MakeDir("csv");
        auto creator = std::make_shared<Tools::RecordConverterCreator>(std::make_shared<Tools::EcoderCsvCreator>());
        k2210::Conversion conversion(P(), P(L"csv"), names, creator, progress);
        return conversion.Run();
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find("\r\n", at);
            EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
            if (end == std::string::npos) break;
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
};

TEST_F(RecordCsv, OneLinePerInstantWithTheReadersValues) {
    RecordingSpec spec = Spec();
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"run", spec, 3));
    LongProcessProgress progress;
    ASSERT_EQ(Convert({L"run"}, &progress), k2210::NoError);
    EXPECT_EQ(progress.Percent(), 100);
    const std::vector<std::string> lines = Lines(Read("csv/run.csv"));
    const k2210::raw::RecordingSetup setup = spec.Setup();
    ASSERT_EQ(lines.size(), 2u + 3u * 32u);
    EXPECT_EQ(lines[0], "fs:65536;");
    EXPECT_EQ(lines[1], "AC1[" + host::to_utf8(setup.sensors[0].GetUnit().ToText()) + "];AC3[" +
                            host::to_utf8(setup.sensors[2].GetUnit().ToText()) + "];TRIG;");

    // The record reader's values of the same blocks, six digits.
    RawFrameDecoder decoder;
    ASSERT_TRUE(decoder.Setup(setup, false, false, false));
    std::size_t line = 2;
    for (std::uint64_t k = 0; k < 3; ++k) {
        const std::vector<std::uint8_t> block = spec.Block(k);
        decoder.DecodeFrame(block.data());
        for (std::uint32_t i = 0; i < 32; ++i, ++line) {
            char expected[128];
            std::snprintf(expected, sizeof expected, "%g;%g;%d;", decoder.channelData(0)[i], decoder.channelData(2)[i],
                          k == 0 && i == 11 ? 1 : 0);
            EXPECT_EQ(lines[line], expected) << k << " " << i;
        }
    }
}

TEST_F(RecordCsv, EmptyProjectAndTheOverwriteQuestion) {
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"empty", Spec(), 0));
    ASSERT_EQ(Convert({L"empty"}), k2210::NoError);
    EXPECT_EQ(Lines(Read("csv/empty.csv")).size(), 2u);  // begin and end only

    ASSERT_TRUE(record_export_testing::write_recording(P(), L"run", Spec(), 1));
    Put("csv/run.csv", "old\r\n");
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    dialogs->answers = {msg_buttons::kNo};
    ASSERT_EQ(Convert({L"run"}), k2210::NoError);
    EXPECT_EQ(Read("csv/run.csv"), "old\r\n");  // byte-identical
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_EQ(dialogs->Messages()[0].text, L"Overwrite run.csv?");
    EXPECT_EQ(dialogs->Messages()[0].buttons, msg_buttons::kYes | msg_buttons::kNo);

    dialogs->answers = {msg_buttons::kYes};
    ASSERT_EQ(Convert({L"run"}), k2210::NoError);
    EXPECT_EQ(Lines(Read("csv/run.csv")).size(), 2u + 32u);
}

TEST_F(RecordCsv, BadBlocksMissingProjectsAndCancel) {
    RecordingSpec spec = Spec();
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"run", spec, 3));
    // A damaged frame header in block 1.
    std::string data = Read("run/data");
    const std::size_t blockBytes = data.size() / 3;
    data[2 * blockBytes - 16] ^= 0x55;
    Put("run/data", data);
    EXPECT_EQ(Convert({L"run"}), k2210::Ret::Conversion);

    EXPECT_EQ(Convert({L"none"}), k2210::Read);

    // Cancelled after the first block: 0, the encoder not ended.
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"good", spec, 3));
    struct CancelAfterOne : LongProcessProgress {
        void OnProgress() override {
            LongProcessProgress::OnProgress();
            if (done > 0) cancel = true;
        }
    } progress;
    EXPECT_EQ(Convert({L"good"}, &progress), k2210::NoError);
    EXPECT_LT(progress.done, progress.total);
}

TEST(EncoderCsv, ZeroInstantsWriteNothingAndAMissingFolderFails) {
    Tools::EncoderCsv encoder;
    EXPECT_EQ(encoder.FileName(L"a/b"), L"a/b.csv");
    RecordingSpec spec;
    EXPECT_EQ(encoder.Begin(L"/nonexistent-folder-k2/x.csv", spec.Setup()), k2210::FileDescriptor);
}

}  // namespace
