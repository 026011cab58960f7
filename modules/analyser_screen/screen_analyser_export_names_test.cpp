#include "modules/analyser_screen/screen_analyser_export_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/time_buffers.h"
#include "core/datafile/record_header.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/time.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/screens/screen_test_util.h"
#include "services/ui/user_dialogs_test_util.h"

namespace {

namespace ae = analyser_exports;

std::uint64_t time_of(int year, int month, int day, int hour, int minute, int second, int ms) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    st.wMilliseconds = static_cast<WORD>(ms);
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return host::filetime_to_u64(ft);
}

using screen_analyser_testing::Answers;
using screen_analyser_testing::U;

class AnalyserExportNames : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        dir_ = std::filesystem::path(::testing::TempDir()) / "analyser_export_names";
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    // A named waveform whose samples run from -0.5 to `peak`, recorded at `time`.
    k2210::DataBuffer* Waveform(const char* name, double peak, std::uint64_t time) {
        const std::uint32_t n = 100;
        holder_.Create(k2210::make_waveform_definition(n, 1000.0f), 1);
        auto* t = dynamic_cast<k2210::DataBufferTime*>(holder_.Get());
        t->Resize(n);
        for (std::uint32_t i = 0; i < n; ++i) t->GetData()[i] = -0.5 + (peak + 0.5) * i / (n - 1);
        k2210::RecordHeader h;
        h.SetValueCount(static_cast<std::int32_t>(n));
        h.SetTime(time);
        t->BeginRecord(h, false, false);
        t->Refresh();
        t->SetNode(name, 65001);
        return t;
    }
    ae::ExportTargets In(const char* extension = "") {
        return [this, ext = std::string(extension)](const CString& name) {
            const std::wstring path = (dir_ / host::native_path(name.GetString())).wstring();
            return std::optional<std::vector<std::wstring>>({path + host::from_utf8(ext)});
        };
    }

    std::filesystem::path dir_;
    k2210::DataBufferHolder holder_;
};

TEST_F(AnalyserExportNames, ProposalsCarryTheMeasurementGraphAndTime) {
    StartScreen();
    const std::uint64_t time = time_of(2026, 12, 19, 8, 30, 5, 250);
    k2210::DataBuffer* b = Waveform("Pump/DE", 0.73, time);
    EXPECT_EQ(U(ae::measurement_name(*b)), "Pump/DE");
    // Characters a file name cannot hold leave the proposals.
    EXPECT_EQ(U(ae::current_data_name(*b, 2)), "PumpDE_2_2026_12_19_08_30_05_250");
    EXPECT_EQ(U(ae::all_records_name(*b, 2)), "PumpDE_002");
}

TEST_F(AnalyserExportNames, WavFullScaleRoundsUpToTheSeries) {
    StartScreen();
    EXPECT_DOUBLE_EQ(ae::wav_full_scale_proposal(Waveform("w", 0.73, 0)), 0.8);
    EXPECT_DOUBLE_EQ(ae::wav_full_scale_proposal(Waveform("w", 3.2, 0)), 4.0);
    EXPECT_DOUBLE_EQ(ae::wav_full_scale_proposal(Waveform("w", 10.0, 0)), 10.0);
    EXPECT_DOUBLE_EQ(ae::wav_full_scale_proposal(nullptr), 0.0);
}

TEST_F(AnalyserExportNames, CsvAllFilesStartWithTheComputerAndChannels) {
    StartScreen();
    const k2210::DataCellTypeParam one = k2210::make_spectrum_definition(400, 1000.0f, 0);
    EXPECT_EQ(U(ae::csv_all_file_name(L"bench-pc", one, L"Motor", 1)), "bench-pc_001_Motor_001");
    k2210::DataCellTypeParam orbit = k2210::make_definition(k2210::DataTypeOrbit);
    *orbit.Channel1Field() = 2;
    *orbit.Channel2Field() = 3;
    EXPECT_EQ(U(ae::csv_all_file_name(L"pc", orbit, L"Orbit", 12)), "pc_003and004_Orbit_012");
}

TEST_F(AnalyserExportNames, NameQuestionRefusesInvalidNamesAndSelectsTheStem) {
    StartScreen();
    CString name = L"Motor_1_stamp.wav";
    std::wstring path;
    {
        Answers answers;
        answers.typed = {L"a?b.csv", L"good.csv"};
        ASSERT_TRUE(ae::ask_export_name(L"Enter the wav name", name, ae::NameKind::kFile, In(), path));
        ASSERT_EQ(answers.seen.size(), 3u);
        EXPECT_EQ(answers.seen[0], "entry Enter the wav name|Motor_1_stamp.wav|0-13");
        EXPECT_EQ(answers.seen[1], "box Error|Invalid name.");
        EXPECT_EQ(answers.seen[2], "entry Enter the wav name|a?b.csv|0-3");
        EXPECT_EQ(U(name), "good.csv");
        EXPECT_EQ(path, (dir_ / "good.csv").wstring());
    }

    // A folder name holds no period; cancelling ends the question.
    Answers folder;
    folder.typed = {L"all.records"};
    name = L"Motor_001";
    EXPECT_FALSE(ae::ask_export_name(L"Enter the uff file name", name, ae::NameKind::kFolder, In(), path));
    ASSERT_EQ(folder.seen.size(), 3u);
    EXPECT_EQ(folder.seen[0], "entry Enter the uff file name|Motor_001|0-9");
    EXPECT_EQ(folder.seen[1], "box Error|Invalid name.");
}

TEST_F(AnalyserExportNames, AnExistingTargetIsReplacedOnlyAfterYes) {
    StartScreen();
    std::ofstream(dir_ / "taken.csv") << "x";
    std::filesystem::create_directories(dir_ / "folder");
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    dialogs->answers = {msg_buttons::kNo, msg_buttons::kYes};
    CString name = L"proposal";
    std::wstring path;
    // No to the file asks again; the folder (checked beside the file) is asked about too.
    const ae::ExportTargets targets = [this](const CString& n) {
        const std::wstring base = (dir_ / host::native_path(n.GetString())).wstring();
        return std::optional<std::vector<std::wstring>>({base, base + L".csv"});
    };
    {
        Answers answers;
        answers.typed = {L"taken", L"folder"};
        ASSERT_TRUE(
            ae::ask_export_name(L"Enter the csv file name", name, ae::NameKind::kFile, targets, path));
        EXPECT_EQ(U(name), "folder");
        EXPECT_EQ(path, (dir_ / "folder").wstring());
        ASSERT_EQ(dialogs->Messages().size(), 2u);
        EXPECT_EQ(U(dialogs->Messages()[0].text), "Overwrite taken?");
        EXPECT_EQ(dialogs->Messages()[0].buttons, msg_buttons::kYes | msg_buttons::kNo);
        EXPECT_EQ(U(dialogs->Messages()[1].text), "Overwrite folder?");
        EXPECT_EQ(answers.seen.size(), 2u);
    }

    // A fresh name asks nothing; targets that end the export end the question.
    dialogs->asked.clear();
    Answers fresh;
    fresh.typed = {L"fresh", L"other"};
    ASSERT_TRUE(ae::ask_export_name(L"t", name, ae::NameKind::kFile, targets, path));
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_FALSE(ae::ask_export_name(
        L"t", name, ae::NameKind::kFile,
        [](const CString&) { return std::optional<std::vector<std::wstring>>(); }, path));
}

}  // namespace
