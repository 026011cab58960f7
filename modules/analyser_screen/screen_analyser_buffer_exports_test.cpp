#include "modules/analyser_screen/screen_analyser_buffer_exports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/time_buffers.h"
#include "core/datafile/record_header.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_wnd.h"
#include "host/file_io.h"
#include "modules/analyser_screen/screen_analyser_export_names.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/screens/screen_test_util.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "services/ui/user_dialogs_test_util.h"

namespace {

namespace fs = std::filesystem;
namespace ae = analyser_exports;
using screen_analyser_testing::Answers;
using screen_analyser_testing::U;

class AnalyserBufferExports : public screen_analyser_testing::WorkFolderTest {
protected:
    void SetUp() override {
        WorkFolderTest::SetUp();
        disk_ = fs::path(host::native_path(k2210::data_disk_path()));
        StartScreen();
    }
    void TearDown() override {
        graphs_.reset();
        WorkFolderTest::TearDown();
    }
    // A measured waveform on `channel` from -0.5 up to `peak`, named `name`.
    k2210::DataBuffer* Waveform(k2210::DataBufferHolder& holder, const char* name, std::uint8_t channel,
                                double peak) {
        const std::uint32_t n = 64;
        holder.Create(k2210::make_waveform_definition(n, 1000.0f, channel), channel + 1u);
        auto* t = dynamic_cast<k2210::DataBufferTime*>(holder.Get());
        t->Resize(n);
        for (std::uint32_t i = 0; i < n; ++i) t->GetData()[i] = -0.5 + (peak + 0.5) * i / (n - 1);
        k2210::RecordHeader h;
        h.SetValueCount(static_cast<std::int32_t>(n));
        h.SetTime(133800000000000000ull);
        t->BeginRecord(h, false, false);
        t->Refresh();
        t->SetNode(name, 65001);
        t->GetMeasRecord().valid = 1;
        return t;
    }
    ae::GraphExport Show(const std::vector<k2210::DataBuffer*>& buffers, bool trend = false) {
        graphs_ = CGraphWnd::ForBuffers(screen.get(), CRect(0, 40, 1280, 760), &screen->statusBar, buffers);
        ae::GraphExport what;
        what.graphs = graphs_.get();
        what.trendView = trend;
        what.note = "note";
        what.folderProposal = L"Line A";
        return what;
    }
    static std::vector<std::string> Files(const fs::path& dir) {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path disk_;
    k2210::DataBufferHolder first_, second_;
    std::unique_ptr<CGraphWnd> graphs_;
};

TEST_F(AnalyserBufferExports, WavAsksNameAndFullScaleAndWritesTheFile) {
    ae::GraphExport what = Show({Waveform(first_, "Motor", 0, 0.73)});
    const std::string proposal = U(ae::current_data_name(*first_.Get(), 1)) + ".wav";
    {
        Answers answers;
        answers.typed = {L"motor.wav", L"abc", L"0", L"-0.8"};
        ASSERT_TRUE(ae::export_wav(what));
        ASSERT_EQ(answers.seen.size(), 6u);
        EXPECT_EQ(answers.seen[0],
                  "entry Enter the wav name|" + proposal + "|0-" + std::to_string(proposal.size() - 4));
        EXPECT_EQ(answers.seen[1].rfind("entry Enter the wav full scale value [", 0), 0u) << answers.seen[1];
        EXPECT_NE(answers.seen[1].find("]|0.8|"), std::string::npos) << answers.seen[1];
        EXPECT_EQ(answers.seen[2], "box Error|Enter the wav full scale value: invalid value");
        EXPECT_EQ(answers.seen[4], "box Error|Enter the wav full scale value: must be greater than 0");
        EXPECT_TRUE(fs::is_regular_file(disk_ / "wav" / "motor.wav"));
    }

    // The same name again: No to "Overwrite motor.wav?" asks the name again; leaving ends it.
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    dialogs->answers = {msg_buttons::kNo};
    Answers again;
    again.typed = {L"motor.wav"};
    EXPECT_FALSE(ae::export_wav(what));
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_EQ(U(dialogs->Messages()[0].text), "Overwrite motor.wav?");
    EXPECT_EQ(again.seen.size(), 2u);
}

TEST_F(AnalyserBufferExports, CsvOfTheActiveGraphGoesToTheCsvFolder) {
    ae::GraphExport what = Show({Waveform(first_, "Motor", 0, 1.0), Waveform(second_, "Fan", 1, 2.0)});
    ASSERT_TRUE(graphs_->SelectGraph(1));
    Answers answers;
    answers.typed = {L"fan"};
    ASSERT_TRUE(ae::export_csv(what));
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].rfind("entry Enter the csv file name|Fan_2_", 0), 0u) << answers.seen[0];
    std::ifstream in(disk_ / "csv" / "fan.csv");
    std::string first;
    std::getline(in, first);
    EXPECT_FALSE(first.empty());
}

TEST_F(AnalyserBufferExports, CsvOfAllGraphsNamesEachFileByComputerChannelAndGraph) {
    ae::GraphExport what = Show({Waveform(first_, "Motor", 0, 1.0), Waveform(second_, "Fan", 1, 2.0)});
    EXPECT_TRUE(ae::can_export_csv_all_now(what));
    // A stale file in the folder goes with the folder once Yes was answered.
    fs::create_directories(disk_ / "csv" / "Line A");
    std::ofstream(disk_ / "csv" / "Line A" / "old.csv") << "x";
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    dialogs->answers = {msg_buttons::kYes};
    Answers answers;
    answers.typed = {L"Line A"};
    ASSERT_TRUE(ae::export_csv_all(what));
    EXPECT_EQ(answers.seen.at(0), "entry Enter the name.|Line A|0-6");
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_EQ(U(dialogs->Messages()[0].text), "Overwrite Line A?");
    const std::string host = U(Instrument::ComputerName());
    EXPECT_EQ(Files(disk_ / "csv" / "Line A"),
              (std::vector<std::string>{host + "_001_Motor_001.csv", host + "_002_Fan_002.csv"}));
}

TEST_F(AnalyserBufferExports, UffInTheTrendViewAsksAllOrOne) {
    ae::GraphExport what = Show({Waveform(first_, "Motor", 0, 1.0)}, true);
    {
        // All without stored records: "No Data", nothing asked or written.
        Answers answers;
        answers.pressed = {msg_flags::kExportAll};
        EXPECT_FALSE(ae::export_uff(what));
        ASSERT_EQ(answers.seen.size(), 2u);
        EXPECT_EQ(answers.seen[0], "box |Export (All/One)?");
        EXPECT_EQ(answers.seen[1], "box Error|No Data");
        EXPECT_FALSE(fs::exists(disk_ / "uff"));
    }
    {
        Answers answers;
        answers.pressed = {msg_flags::kExportOne};
        answers.typed = {L"one.uff"};
        EXPECT_TRUE(ae::export_uff(what));
        ASSERT_EQ(answers.seen.size(), 2u);
        EXPECT_NE(answers.seen[1].find(".uff|"), std::string::npos) << answers.seen[1];
        EXPECT_TRUE(fs::is_regular_file(disk_ / "uff" / "one.uff"));
    }
    {
        // Escape ends it.
        Answers answers;
        answers.pressed = {msg_flags::kCancel};
        EXPECT_FALSE(ae::export_uff(what));
        EXPECT_EQ(answers.seen.size(), 1u);
    }
}

TEST_F(AnalyserBufferExports, NothingToExportAsksNothing) {
    Answers answers;
    ae::GraphExport none;
    EXPECT_FALSE(ae::export_csv(none));
    EXPECT_FALSE(ae::export_csv_all(none));
    EXPECT_FALSE(ae::export_uff(none));
    EXPECT_FALSE(ae::export_wav(none));
    EXPECT_FALSE(ae::can_export_csv_now(none));
    EXPECT_FALSE(ae::can_export_csv_all_now(none));
    EXPECT_TRUE(answers.seen.empty());
}

}  // namespace
