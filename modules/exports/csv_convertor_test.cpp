#include "modules/exports/csv_convertor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/frequency_response_buffers.h"
#include "core/defs/data_type.h"
#include "core/buffers/result_record_test_util.h"
#include "core/defs/definition_builders.h"
#include "host/ui/testing.h"
#include "platform/settings/instrument_globals.h"
#include "modules/exports/export_check_test_util.h"
#include "services/jobs/processors_dlg.h"
#include "services/ui/user_dialogs_test_util.h"
#include "testsupport/systemtime_builder.h"
#include "testsupport/temp_dir_test.h"

namespace {

using export_check_testing::split;

std::uint64_t ticks(const FILETIME& ft) { return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

// The plain views with one more, unitless signal and the point 1 hidden when asked.
class TwoViews : public BufferGraphViews {
public:
    bool GetAxisNotes(k2210::DataBuffer& buffer, AxisNotes& notes) override {
        const bool ok = BufferGraphViews::GetAxisNotes(buffer, notes);
        if (hideSecond && notes.Count() > 1) notes.shown[1] = 0;
        return ok;
    }
    std::vector<SignalView> GetSignalViews(k2210::DataBuffer& buffer, bool inViewUnits) override {
        std::vector<SignalView> v = BufferGraphViews::GetSignalViews(buffer, inViewUnits);
        if (!v.empty()) {
            v[0].name = L"Velocity";
            v[0].unit = L"mm/s";
            SignalView ratio{L"Ratio", L"", v[0].values};
            for (double& x : ratio.values) x *= 2.0;
            v.push_back(ratio);
        }
        return v;
    }
    bool hideSecond = false;
};

class CsvExport : public testsupport::TempDirTest {
protected:
    void RunJob(CsvConvertor& job) {
        job.SetClosingDelay(0);
        ProcessorsDlg dlg(L"Export", &job);
        dlg.RunModal();
    }
    std::vector<std::vector<std::string>> Rows(const std::string& file) {
        std::vector<std::string> lines;
        EXPECT_TRUE(reader.Run({N(file).string()}, lines)) << (lines.empty() ? "" : lines.back());
        std::vector<std::vector<std::string>> rows;
        for (const auto& l : lines) rows.push_back(split(l));
        return rows;
    }
    static CsvConvertor::Settings Settings(const wchar_t* extension, bool trendFiles) {
        CsvConvertor::Settings s;
        s.extension = extension;
        s.trendFiles = trendFiles;
        return s;
    }
    host::ui::testing::UiTestScope ui{200, 200};
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    export_check_testing::PythonReader reader{"csv_read.py"};
};

TEST_F(CsvExport, SpectrumOfThreeLinesInCurrentMode) {
    if (!reader.Available()) GTEST_SKIP() << "no python3";
    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_spectrum_definition(3, 300.0f), 1);
    k2210::DataBuffer* b = holder.Get();
    b->Resize(3);
    const double values[3] = {1.5, 0.0, 0.25};
    std::copy(values, values + 3, b->GetData());
    k2210::RecordHeader h;
    h.SetValueCount(3);
    h.SetSpeed(std::numeric_limits<double>::max());  // no speed
    h.SetTime(ticks(testsupport::make_filetime(2024, 3, 5, 14, 7, 9, 25)));
    b->BeginRecord(h, false, false);
    b->Refresh();
    ASSERT_TRUE(can_export_csv(b, true));

    CsvConvertor job(true, "");
    job.SetSettings(Settings(L"txt", false));
    auto views = std::make_shared<TwoViews>();
    job.SetViewSource(views);
    job.AddJob(b, P(L"m1"));
    RunJob(job);
    EXPECT_TRUE(dialogs->Messages().empty());
    ASSERT_TRUE(Exists("m1.txt"));
    const auto rows = Rows("m1.txt");
    ASSERT_EQ(rows.size(), 5u);
    const auto& head = rows[0];
    ASSERT_GE(head.size(), 1u);
    const std::string line = Read("m1.txt").substr(3, Read("m1.txt").find("\r\n") - 3);
    std::vector<std::string> items = split(line, ';');
    ASSERT_FALSE(items.empty());
    items.pop_back();  // after the last ';'
    std::vector<std::string> keys;
    for (const auto& item : items) keys.push_back(item.substr(0, item.find(':') + 1));
    // u, ch, n, d, eu (when the definition has a unit), t, s in this order, no note.
    std::vector<std::string> expected{"u:", "ch:", "n:", "d:"};
    if (b->GetDefinition().GetUnit() != nullptr) expected.push_back("eu:");
    expected.insert(expected.end(), {"t:", "s:"});
    keys.resize(std::min(keys.size(), expected.size()));
    EXPECT_EQ(keys, expected) << line;
    EXPECT_NE(line.find("n:3;"), std::string::npos);
    EXPECT_NE(line.find("t:2024-03-05 14:07:09.025;"), std::string::npos);
    EXPECT_NE(line.find("s:-;"), std::string::npos);
    EXPECT_EQ(line.find("note: "), std::string::npos);

    EXPECT_EQ(rows[1], (std::vector<std::string>{"f[Hz]", "Velocity[mm/s]", "Ratio", ""}));
    EXPECT_EQ(rows[2][1], "1.50000");
    EXPECT_EQ(rows[3][1], "0.00000");
    EXPECT_EQ(rows[4][2], "0.500000");

    // A hidden point leaves every row.
    views->hideSecond = true;
    CsvConvertor again(true, "check");
    again.SetSettings(Settings(L"csv", false));
    again.SetViewSource(views);
    again.AddJob(b, P(L"m2"));
    RunJob(again);
    const auto rows2 = Rows("m2.csv");
    ASSERT_EQ(rows2.size(), 4u);
    EXPECT_EQ(rows2[3][1], "0.250000");
    EXPECT_NE(Read("m2.csv").find("note: check;"), std::string::npos);
}

TEST_F(CsvExport, SpeedItemOfTheHeaderLine) {
    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_spectrum_definition(3, 300.0f), 1);
    k2210::DataBuffer* b = holder.Get();
    const struct {
        double speed;
        const char* item;
    } cases[] = {{25.0, "s:25;"}, {0.0, "s:-;"}, {-1.0, "s:-;"}, {std::numeric_limits<double>::max(), "s:-;"}};
    for (const auto& c : cases) {
        k2210::RecordHeader h;
        h.SetSpeed(c.speed);
        b->BeginRecord(h, false, false);
        {
            CsvConvertor job(true, "");
            job.SetSettings(Settings(L"csv", false));
            job.OpenFile(P(L"speed"));
            job.WriteHeaderLine(*b);
        }
        EXPECT_NE(Read("speed.csv").find(c.item), std::string::npos) << c.speed << ": " << Read("speed.csv");
    }
}

TEST_F(CsvExport, FrequencyResponseRowsFollowItsSignals) {
    if (!reader.Available()) GTEST_SKIP() << "no python3";
    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_definition(k2210::DataTypeFresp), 1);
    auto* frf = dynamic_cast<k2210::DataBufferFresp*>(holder.Get());
    ASSERT_NE(frf, nullptr);
    double* re = frf->PrepareRe(3);
    double* im = frf->PrepareIm(3);
    double* coh = frf->PrepareCoh(3);
    for (int i = 0; i < 3; ++i) {
        re[i] = 1.0 + i;
        im[i] = -0.5 * i;
        coh[i] = 0.25;
    }
    k2210::RecordHeader h;
    h.SetValueCount(3);
    frf->BeginRecord(h, false, false);
    CsvConvertor job(true, "");
    CsvConvertor::Settings s = Settings(L"csv", false);
    s.inViewUnit = false;
    job.SetSettings(s);
    job.AddJob(frf, P(L"frf"));
    RunJob(job);
    EXPECT_TRUE(dialogs->Messages().empty());
    const auto rows = Rows("frf.csv");
    const std::size_t signals = frf->GetSignals().size();
    ASSERT_GE(signals, 3u);
    ASSERT_EQ(rows.size(), 2u + 3u);  // header, labels, one row per line
    EXPECT_EQ(rows[1].size(), 1u + signals + 1u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(rows[2 + i].size(), 1u + signals + 1u);
        EXPECT_EQ(rows[2 + i][1], i == 0 ? "1.00000" : i == 1 ? "2.00000" : "3.00000");
    }
}

TEST_F(CsvExport, TrendOfSingleValuesOneRowPerSummaryEntry) {
    if (!reader.Available()) GTEST_SKIP() << "no python3";
    result_record_testing::MemRecords file(k2210::make_overall_definition(3));
    for (int r = 0; r < 3; ++r) {
        file.writer->GetData()[0] = 1.25 * (r + 1);
        ASSERT_TRUE(file.writer->BeginRecord(
            result_record_testing::reading(1, ticks(testsupport::make_filetime(2024, 3, 5, 14, 0, r, 0)), 1), true, true));
    }
    std::unique_ptr<k2210::DataBuffer> trend = file.Reader();
    ASSERT_NE(trend, nullptr);
    trend->ResetSummary(0);
    ASSERT_EQ(trend->GetSummaryCount(), 3u);
    ASSERT_TRUE(can_export_csv(trend.get(), false));
    CsvConvertor job(false, "");
    job.SetSettings(Settings(L"csv", false));
    job.AddJob(trend.get(), P(L"trend"));
    RunJob(job);
    EXPECT_TRUE(dialogs->Messages().empty());
    const auto rows = Rows("trend.csv");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], "date / time");
    ASSERT_GE(rows[0].size(), 3u);
    EXPECT_EQ(rows[3][0], "2024-03-05 14:00:02.000");
    EXPECT_EQ(rows[3][1], "3.75000");

    // The values are the graph's views, as their labels are.
    CsvConvertor viewed(false, "");
    viewed.SetSettings(Settings(L"csv", false));
    viewed.SetViewSource(std::make_shared<TwoViews>());
    viewed.AddJob(trend.get(), P(L"viewed"));
    RunJob(viewed);
    const auto rows2 = Rows("viewed.csv");
    ASSERT_EQ(rows2.size(), 4u);
    const auto ratio = std::find(rows2[0].begin(), rows2[0].end(), "Ratio");
    ASSERT_NE(ratio, rows2[0].end());
    const std::size_t column = static_cast<std::size_t>(ratio - rows2[0].begin());
    ASSERT_LT(column, rows2[3].size());
    EXPECT_EQ(rows2[3][column], "7.50000");
}

class CsvRecords : public CsvExport {
protected:
    void SetUp() override {
        CsvExport::SetUp();
        file_ = std::make_unique<result_record_testing::MemRecords>(k2210::make_spectrum_definition(2, 200.0f));
        for (int r = 0; r < 2; ++r) {
            file_->writer->Resize(2);
            file_->writer->GetData()[0] = r;
            file_->writer->GetData()[1] = 10.0 + r;
            ASSERT_TRUE(file_->writer->BeginRecord(
                result_record_testing::reading(1, ticks(testsupport::make_filetime(2024, 3, 5, 14, 7, r, 0)), 2), true,
                true));
        }
        buffer_ = file_->Reader();
        ASSERT_NE(buffer_, nullptr);
    }
    std::unique_ptr<result_record_testing::MemRecords> file_;
    std::unique_ptr<k2210::DataBuffer> buffer_;
};

TEST_F(CsvRecords, OneFileHoldsTheHeaderOnceAndEachRecordsRow) {
    if (!reader.Available()) GTEST_SKIP() << "no python3";
    ASSERT_TRUE(can_export_csv(buffer_.get(), false));
    for (const wchar_t* name : {L"all", L"all2"}) {
        CsvConvertor job(false, "");
        job.SetSettings(Settings(L"csv", false));
        job.AddJob(buffer_.get(), P(name));
        RunJob(job);
    }
    EXPECT_TRUE(dialogs->Messages().empty());
    for (const char* f : {"all.csv", "all2.csv"}) {
        const auto rows = Rows(f);
        ASSERT_EQ(rows.size(), 4u) << f;
        EXPECT_EQ(rows[1][0], "date / time");
        EXPECT_EQ(rows[1].size(), 2u + 2u + 1u);  // label, two points, the last empty field
        EXPECT_EQ(rows[2][0], "2024-03-05 14:07:00.000");
        EXPECT_EQ(rows[3][0], "2024-03-05 14:07:01.000");
        EXPECT_EQ(rows[3][3], "11.0000");
    }
}

TEST_F(CsvRecords, FolderModeWritesAFilePerRecordAndRefusesADotFolder) {
    if (!reader.Available()) GTEST_SKIP() << "no python3";
    Put("trend/old.csv", "old");
    CsvConvertor job(false, "");
    job.SetSettings(Settings(L"csv", true));
    job.AddJob(buffer_.get(), P(L"trend"));
    RunJob(job);
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_FALSE(Exists("trend/old.csv"));
    for (const char* f : {"trend/2024_03_05_14_07_00_000.csv", "trend/2024_03_05_14_07_01_000.csv"}) {
        const auto rows = Rows(f);
        ASSERT_EQ(rows.size(), 4u) << f;  // header, labels, two points
    }

    Put("keep/file.txt", "keep");
    for (const wchar_t* target : {L"keep/.", L"keep/..", L"keep/"}) {
        CsvConvertor dot(false, "");
        dot.SetSettings(Settings(L"csv", true));
        dot.AddJob(buffer_.get(), P(target));
        RunJob(dot);
    }
    ASSERT_EQ(dialogs->Messages().size(), 3u);
    EXPECT_EQ(dialogs->Messages()[0].text, L"Error while exporting csv");
    EXPECT_EQ(dialogs->Messages()[0].buttons, 0x20);
    EXPECT_EQ(Read("keep/file.txt"), "keep");
}

TEST_F(CsvRecords, AFileThatCannotBeOpenedIsOneReport) {
    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_spectrum_definition(2, 200.0f), 1);
    CsvConvertor job(false, "");
    job.SetSettings(Settings(L"csv", false));
    job.AddJob(buffer_.get(), P(L"missing/folder/x"));
    job.AddJob(buffer_.get(), P(L"second"));
    RunJob(job);
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_NE(CString(dialogs->Messages()[0].second).Find(L"Error while opening file"), -1);
    EXPECT_FALSE(Exists("second.csv"));  // the remaining jobs are not written
    EXPECT_FALSE(can_export_csv(holder.Get(), true));
    EXPECT_FALSE(can_export_csv(nullptr, false));
}

}  // namespace

TEST_F(CsvExport, FrequencyResponseInViewUnitsFollowsTheDisplaySettings) {
    if (!reader.Available()) GTEST_SKIP() << "no python3";
    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_definition(k2210::DataTypeFresp), 1);
    auto* frf = dynamic_cast<k2210::DataBufferFresp*>(holder.Get());
    ASSERT_NE(frf, nullptr);
    double* re = frf->PrepareRe(3);
    double* im = frf->PrepareIm(3);
    double* coh = frf->PrepareCoh(3);
    for (int i = 0; i < 3; ++i) {
        re[i] = 1.0 + i;
        im[i] = -1.0;  // a negative phase
        coh[i] = 0.25;
    }
    k2210::RecordHeader h;
    h.SetValueCount(3);
    frf->BeginRecord(h, false, false);
    // The phases shown from 0 to 360 degrees.
    InstrumentGlobals& globals = instrument_globals();
    const auto oldRange = globals.phaseRange;
    globals.phaseRange = 1;
    CsvConvertor job(true, "");
    job.SetSettings(Settings(L"csv", false));  // in view units
    job.AddJob(frf, P(L"view"));
    RunJob(job);
    globals.phaseRange = oldRange;
    EXPECT_TRUE(dialogs->Messages().empty());
    const auto rows = Rows("view.csv");
    const std::size_t signals = frf->GetViewSignals().size();
    ASSERT_EQ(rows.size(), 2u + 3u);
    ASSERT_EQ(rows[1].size(), 1u + signals + 1u);
    std::size_t phase = 0;
    for (std::size_t c = 1; c < rows[1].size(); ++c)
        if (rows[1][c].rfind("P", 0) == 0) phase = c;
    ASSERT_NE(phase, 0u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_LT(phase, rows[2 + i].size());
        const double degrees = std::stod(rows[2 + i][phase]);
        EXPECT_GT(degrees, 180.0) << rows[2 + i][phase];
        EXPECT_LT(degrees, 360.0) << rows[2 + i][phase];
    }
}
