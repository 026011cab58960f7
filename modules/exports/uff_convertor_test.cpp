#include "modules/exports/uff_convertor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/frequency_response_buffers.h"
#include "core/buffers/result_record_test_util.h"
#include "core/buffers/time_buffers.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "host/ui/testing.h"
#include "modules/exports/export_check_test_util.h"
#include "services/jobs/processors_dlg.h"
#include "services/ui/user_dialogs_test_util.h"
#include "testsupport/kill_test.h"
#include "testsupport/systemtime_builder.h"
#include "testsupport/temp_dir_test.h"

namespace {

using export_check_testing::split;

std::uint64_t ticks(const FILETIME& ft) { return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

// The value E13.5 keeps.
double e135(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%13.5E", v);
    return std::strtod(text, nullptr);
}

class UffExport : public testsupport::TempDirTest {
protected:
    // Runs the job in the progress dialog; its reports go to the scripted dialogs.
    void RunJob(UffConvertor& job) {
        job.SetClosingDelay(0);
        ProcessorsDlg dlg(L"Export", &job);
        dlg.RunModal();
    }
    std::vector<std::string> Parse(const std::vector<std::string>& files) {
        std::vector<std::string> paths, lines;
        for (const auto& f : files) paths.push_back(N(f).string());
        EXPECT_TRUE(reader.Run(paths, lines)) << (lines.empty() ? "" : lines.back());
        return lines;
    }
    host::ui::testing::UiTestScope ui{200, 200};
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    export_check_testing::PythonReader reader{"uff58_read.py"};
};

TEST_F(UffExport, WaveformOfEightSamples) {
    if (!reader.Available()) GTEST_SKIP() << "no python3";
    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_waveform_definition(8, 1000.0f), 1);
    auto* t = dynamic_cast<k2210::DataBufferTime*>(holder.Get());
    ASSERT_NE(t, nullptr);
    t->Resize(8);
    for (int i = 0; i < 8; ++i) t->GetData()[i] = i == 0 ? 1.0 : -0.125 * i;
    k2210::RecordHeader h;
    h.SetValueCount(8);
    h.SetTime(ticks(testsupport::make_filetime(2024, 3, 5, 14, 7, 9, 250)));
    t->BeginRecord(h, false, false);
    t->Refresh();
    ASSERT_TRUE(can_export_uff(t));

    UffConvertor job;
    job.Setup(t, P(L"wave.uff"));
    RunJob(job);
    EXPECT_TRUE(dialogs->Messages().empty());
    const auto lines = Parse({"wave.uff"});
    ASSERT_EQ(lines.size(), 1u);
    const auto f = split(lines[0]);
    ASSERT_EQ(f.size(), 11u);
    EXPECT_EQ(f[0].rfind("TIME WAVEFORM ch:1 B:", 0), 0u) << f[0];
    EXPECT_EQ(f[1], "24-Mar-05 14:07:09");
    EXPECT_EQ(f[2], "1");   // time response
    EXPECT_EQ(f[3], "2");   // real
    EXPECT_EQ(f[4], "8");
    EXPECT_EQ(std::stod(f[6]), e135(t->GetDefinition().GetAbscissaStep()));
    EXPECT_EQ(split(f[7], ';')[0], "17,Time,Seconds");
    EXPECT_EQ(split(f[7], ';')[2], "0,NONE,NONE");
    EXPECT_EQ(f[8], "2");  // six values, then two
    EXPECT_LE(std::stoi(f[9]), 80);
    const auto values = split(f[10], ';');
    ASSERT_EQ(values.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(std::stod(values[i]), t->GetData()[i]) << i;
    const std::string file = Read("wave.uff");
    EXPECT_NE(file.find("  1.00000E+00"), std::string::npos);
}

TEST_F(UffExport, FrequencyResponseAndItsCoherence) {
    if (!reader.Available()) GTEST_SKIP() << "no python3";
    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_definition(k2210::DataTypeFresp), 1);
    auto* frf = dynamic_cast<k2210::DataBufferFresp*>(holder.Get());
    ASSERT_NE(frf, nullptr);
    const int n = 401;
    double* re = frf->PrepareRe(n);
    double* im = frf->PrepareIm(n);
    double* coh = frf->PrepareCoh(n);
    for (int i = 0; i < n; ++i) {
        re[i] = std::sin(0.1 * i) * 3.3333333;
        im[i] = -std::cos(0.07 * i) / 7.0;
        coh[i] = 1.0 / (1.0 + i);
    }
    k2210::RecordHeader h;
    h.SetValueCount(n);
    frf->BeginRecord(h, false, false);

    UffConvertor job;
    job.Setup(frf, P(L"resp"));  // no '.': "_coh" appended
    RunJob(job);
    EXPECT_TRUE(dialogs->Messages().empty());
    const auto lines = Parse({"resp", "resp_coh"});
    ASSERT_EQ(lines.size(), 2u);
    const auto a = split(lines[0]), b = split(lines[1]);
    EXPECT_EQ(a[0].rfind("FRF ch:", 0), 0u) << a[0];
    EXPECT_EQ(b[0].rfind("COHERENCE ch:", 0), 0u) << b[0];
    EXPECT_EQ(a[2], "4");
    EXPECT_EQ(a[3], "5");
    EXPECT_EQ(b[2], "6");
    EXPECT_EQ(split(b[7], ';')[1], "1,Coherence,/");
    EXPECT_EQ(a[8], "134");  // ceil(401 / 3)
    EXPECT_EQ(b[8], "67");   // ceil(401 / 6)
    EXPECT_LE(std::stoi(a[9]), 80);
    const auto pairs = split(a[10], ';'), cohs = split(b[10], ';');
    ASSERT_EQ(pairs.size(), 2u * n);
    ASSERT_EQ(cohs.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(std::stod(pairs[2 * i]), e135(re[i])) << i;
        EXPECT_EQ(std::stod(pairs[2 * i + 1]), e135(im[i])) << i;
        EXPECT_EQ(std::stod(cohs[i]), e135(coh[i])) << i;
    }
}

TEST_F(UffExport, AllRecordsReplaceTheFolderAndRefuseADotFolder) {
    if (!reader.Available()) GTEST_SKIP() << "no python3";
    const k2210::DataCellTypeParam d = k2210::make_spectrum_definition(12, 1000.0f);
    result_record_testing::MemRecords file(d);
    const FILETIME times[2] = {testsupport::make_filetime(2024, 3, 5, 14, 7, 9, 5),
                               testsupport::make_filetime(2024, 3, 5, 14, 8, 0, 0)};
    for (int r = 0; r < 2; ++r) {
        file.writer->Resize(12);
        for (int i = 0; i < 12; ++i) file.writer->GetData()[i] = r + 0.5 * i;
        ASSERT_TRUE(file.writer->BeginRecord(result_record_testing::reading(1, ticks(times[r]), 12), true, true));
    }
    std::unique_ptr<k2210::DataBuffer> buffer = file.Reader();
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->GetRecordCount(), 2);
    Put("out/old.txt", "old");

    UffConvertor job;
    job.Setup(buffer.get(), P(L"out"));
    job.SetCurrentMode(false);
    RunJob(job);
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_FALSE(Exists("out/old.txt"));
    const auto lines = Parse({"out/2024_03_05_14_07_09_005.uff", "out/2024_03_05_14_08_00_000.uff"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(split(lines[1])[2], "12");  // spectrum
    EXPECT_EQ(split(split(lines[1])[10], ';')[3], "2.5");

    // A folder whose last part is "." is refused with one report, nothing deleted.
    Put("keep/file.txt", "keep");
    UffConvertor dot;
    dot.Setup(buffer.get(), P(L"keep/."));
    dot.SetCurrentMode(false);
    RunJob(dot);
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_EQ(dialogs->Messages()[0].buttons, 0x21);
    EXPECT_EQ(Read("keep/file.txt"), "keep");
}

// An export over an existing file killed at random moments: the file is
// always a whole export, the one before or the new one.
TEST_F(UffExport, KilledExportsLeaveAWholeFile) {
    const int n = 20000;
    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_waveform_definition(n, 1000.0f), 1);
    auto* t = dynamic_cast<k2210::DataBufferTime*>(holder.Get());
    ASSERT_NE(t, nullptr);
    auto load = [&](double base) {
        t->Resize(n);
        for (int i = 0; i < n; ++i) t->GetData()[i] = base + 0.001 * i;
        k2210::RecordHeader h;
        h.SetValueCount(n);
        t->BeginRecord(h, false, false);
        t->Refresh();
    };
    auto export_once = [&] {
        UffConvertor job;
        job.Setup(t, P(L"wave.uff"));
        RunJob(job);
    };
    load(1.0);
    export_once();
    const std::string a = Read("wave.uff");
    load(2.0);
    export_once();
    const std::string b = Read("wave.uff");
    ASSERT_NE(a, b);
    std::mt19937 rng(23);
    const int rounds = testsupport::kill_rounds(60);
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(testsupport::run_repeated_and_kill(
            [&](int k) {
                load(k % 2 ? 1.0 : 2.0);
                export_once();
            },
            rng, 30000))
            << round;
        const std::string now = Read("wave.uff");
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
}

// The export of all records over an existing folder killed at random
// moments: the folder always holds one whole export.
TEST_F(UffExport, KilledFolderExportsLeaveAWholeFolder) {
    const k2210::DataCellTypeParam d = k2210::make_spectrum_definition(400, 1000.0f);
    auto records_of = [&](double base) {
        auto file = std::make_unique<result_record_testing::MemRecords>(d);
        for (int r = 0; r < 20; ++r) {
            file->writer->Resize(400);
            for (int i = 0; i < 400; ++i) file->writer->GetData()[i] = base + r + 0.5 * i;
            EXPECT_TRUE(file->writer->BeginRecord(result_record_testing::reading(1, 10000000ull * (r + 1), 400), true, true));
        }
        return file;
    };
    auto a = records_of(1.0), b = records_of(2.0);
    std::unique_ptr<k2210::DataBuffer> bufferA = a->Reader(), bufferB = b->Reader();
    ASSERT_TRUE(bufferA && bufferB);
    auto export_once = [&](k2210::DataBuffer* buffer) {
        UffConvertor job;
        job.Setup(buffer, P(L"out"));
        job.SetCurrentMode(false);
        RunJob(job);
    };
    auto contents = [&] {
        std::map<std::string, std::string> files;
        if (std::filesystem::is_directory(N("out")))
            for (const auto& e : std::filesystem::directory_iterator(N("out")))
                files[e.path().filename().string()] = Read("out/" + e.path().filename().string());
        return files;
    };
    export_once(bufferA.get());
    const auto first = contents();
    export_once(bufferB.get());
    const auto second = contents();
    ASSERT_EQ(first.size(), 20u);
    ASSERT_NE(first, second);
    std::mt19937 rng(24);
    const int rounds = testsupport::kill_rounds(40);
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(testsupport::run_repeated_and_kill(
            [&](int k) { export_once(k % 2 ? bufferA.get() : bufferB.get()); }, rng, 100000))
            << round;
        const auto now = contents();
        ASSERT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " files";
    }
}

TEST_F(UffExport, FailedDatasetEndsTheWalkWithOneReport) {
    const k2210::DataCellTypeParam d = k2210::make_spectrum_definition(4, 1000.0f);
    result_record_testing::MemRecords file(d);
    for (int r = 0; r < 3; ++r) {
        file.writer->Resize(4);
        ASSERT_TRUE(file.writer->BeginRecord(result_record_testing::reading(1, 10000000ull * (r + 1), 4), true, true));
    }
    std::unique_ptr<k2210::DataBuffer> buffer = file.Reader();
    ASSERT_NE(buffer, nullptr);
    // A folder that can be made but whose files' paths are too long to open.
    std::wstring folder = P();
    while (folder.size() + 200 < 4070) folder += L"/" + std::wstring(199, L'd');
    folder += L"/" + std::wstring(4070 - folder.size() - 1, L'e');
    // The folder of an earlier export, which must outlive a failed one.
    std::filesystem::create_directories(std::filesystem::path(folder));
    std::ofstream(std::filesystem::path(folder) / "old.uff") << "old";
    UffConvertor job;
    job.Setup(buffer.get(), folder);
    job.SetCurrentMode(false);
    RunJob(job);
    ASSERT_EQ(dialogs->Messages().size(), 1u);  // not one per record
    EXPECT_EQ(dialogs->Messages()[0].buttons, 0x21);
    // A walk that broke off replaces nothing and leaves nothing beside it.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(folder)))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"old.uff"});
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder + L".tmp")));
    EXPECT_FALSE(is_uff_type(k2210::DataTypeStat));
    EXPECT_TRUE(is_uff_type(k2210::DataTypeVfdBearingSpec));
}

}  // namespace

TEST(UffTitle, BandsComeFromTheFieldsOfEachType) {
    using k2210::DataCellTypeParam;
    const auto with_band = [](std::int32_t type, float lower, float upper) {
        DataCellTypeParam d = k2210::make_definition(type);
        *d.Channel1Field() = 2;
        if (float* p = d.FminField()) *p = lower;
        if (float* p = d.FmaxField()) *p = upper;
        if (float* p = d.DemodFilterField()) *p = lower;
        if (float* p = d.DemodFloat2Field()) *p = upper;
        return d;
    };
    const struct {
        DataCellTypeParam definition;
        int dataset;
        const char* title;
    } cases[] = {
        {with_band(k2210::DataTypeTime, 10, 1000), 0, "TIME WAVEFORM ch:3 B:10-1000Hz"},
        {with_band(k2210::DataTypeEtime, 500, 5000), 0, "DEMOD TIME WAVEFORM ch:3 B:500-5000Hz"},
        {with_band(k2210::DataTypeEspec, 500, 5000), 0, "DEMOD SPECTRUM ch:3 B:500-5000Hz"},
        {with_band(k2210::DataTypeFresp, 0, 2000), 1, nullptr},
    };
    UffConvertor job;
    for (const auto& c : cases) {
        const std::string title = job.MakeTitle(c.definition, c.dataset);
        if (c.title != nullptr) EXPECT_EQ(title, c.title);
        else EXPECT_EQ(title.rfind("COHERENCE ch:3,", 0), 0u) << title;
    }
}
