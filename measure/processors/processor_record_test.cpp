#include "measure/processors/processor_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "core/records/cell_names.h"
#include "host/time.h"
#include "platform/paths/trend_folder_name.h"
#include "measure/processors/processor_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

using processor_testing::Rig;

// A recorder project that makes real record folders and counts what it is
// given.
class FakeRecorder : public RecorderLink {
public:
    std::int32_t CreateRecordFolder(const std::wstring& folder, const std::wstring& name) override {
        const std::filesystem::path p = std::filesystem::path(folder) / name;
        if (std::filesystem::exists(p)) return 9;
        std::error_code ec;
        return std::filesystem::create_directories(p, ec) ? 0 : 14;
    }
    bool Open(const std::wstring& folder, const std::wstring& name) override {
        opened = std::filesystem::path(folder) / name;
        return openResult;
    }
    void SetRecordSettings(const k2210::raw::RecordFormat& f, const k2210::raw::RecordSettings& s) override {
        format = f;
        trigger = s;
        ++settings;
    }
    void GetRecordSettings(k2210::raw::RecordFormat& f, k2210::raw::RecordSettings& s) const override {
        f = format;
        s = trigger;
    }
    bool Begin(std::uint64_t start) override {
        began = start;
        return true;
    }
    bool WriteData(const std::uint8_t*, std::size_t count) override {
        data += count;
        ++frames;
        return true;
    }
    bool WritePreview(const std::uint8_t*, std::size_t count) override {
        preview += count;
        return true;
    }
    bool WriteTail(const std::uint8_t*, std::size_t count) override {
        tail += count;
        return true;
    }
    void Close() override { ++closed; }

    bool openResult = true;
    k2210::raw::RecordFormat format;
    k2210::raw::RecordSettings trigger;
    std::filesystem::path opened;
    int settings = 0, frames = 0, closed = 0;
    std::uint64_t began = 0;
    std::size_t data = 0, preview = 0, tail = 0;
};

// Every recorder made in a test is kept here (the processor owns it).
struct Recorders {
    static FakeRecorder*& Last() {
        static FakeRecorder* last = nullptr;
        return last;
    }
    static bool& OpenResult() {
        static bool ok = true;
        return ok;
    }
};

class RecordProcessor : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        Recorders::OpenResult() = true;
        set_recorder_maker([] {
            auto r = std::make_unique<FakeRecorder>();
            r->openResult = Recorders::OpenResult();
            Recorders::Last() = r.get();
            return r;
        });
        shared_record_folder() = CString(P().c_str());
        shared_record_name().Empty();
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        // 2024-03-05 07:08:09.010
        SYSTEMTIME st{};
        st.wYear = 2024;
        st.wMonth = 3;
        st.wDay = 5;
        st.wHour = 7;
        st.wMinute = 8;
        st.wSecond = 9;
        st.wMilliseconds = 10;
        FILETIME ft;
        SystemTimeToFileTime(&st, &ft);
        start = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
        rig.modul.time = start;
    }
    void TearDown() override {
        set_recorder_maker(nullptr);
        shared_record_folder().Empty();
        Recorders::Last() = nullptr;
        TempDirTest::TearDown();
    }
    static k2210::DataCellTypeParam definition(float minutes = 0.0f) {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeRecord);
        d.params.record.format.acChannels[0] = 1;
        d.params.record.format.acChannels[1] = 1;
        d.params.record.tacho.recordLength = minutes;
        return d;
    }
    std::filesystem::path RecordsFolder(std::uint32_t cell = 1) const {
        return std::filesystem::path(k2210::RecordsDir(P(), cell));
    }
    Rig rig;
    std::uint64_t start = 0;
};

// The record folder is named after the start time; when that one exists,
// the time moves on by 1 ms.
TEST_F(RecordProcessor, RecordFoldersAreNamedAfterTheStartTime) {
    for (const char* expected : {"2024_03_05_07_08_09_010", "2024_03_05_07_08_09_011"}) {
        DataProcessorRecord p;
        ASSERT_TRUE(rig.Bind(p, definition())) << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
        rig.modul.time = start;
        rig.Step({&p});
        EXPECT_EQ(std::wstring(p.RecordName()), std::filesystem::path(expected).wstring());
        EXPECT_TRUE(std::filesystem::is_directory(RecordsFolder() / expected)) << expected;
        ASSERT_NE(Recorders::Last(), nullptr);
        EXPECT_EQ(Recorders::Last()->opened, RecordsFolder() / expected);
        EXPECT_EQ(Recorders::Last()->settings, 1);
        EXPECT_FALSE(p.IsFinished());
        EXPECT_FALSE(p.IsIdle());
        EXPECT_TRUE(p.IsExcludedFromCompletion());
    }
}

// A given record name is used as it is.
TEST_F(RecordProcessor, TheRunsRecordNameIsUsed) {
    shared_record_name() = L"bearing run";
    DataProcessorRecord p;
    ASSERT_TRUE(rig.Bind(p, definition()));
    rig.Step({&p});
    EXPECT_TRUE(std::filesystem::is_directory(RecordsFolder() / "bearing run"));
    shared_record_name().Empty();
}

// A missing, absent or unusable record folder refuses the measurement with
// its text (when it is added to the module, and again at Prepare).
TEST_F(RecordProcessor, PrepareRefusesBadRecordFolders) {
    Put("a_file", "x");
    struct Case {
        std::wstring folder;
        std::wstring text;
    };
    const Case cases[] = {
        {L"", L"rec dir not specified"},
        {P(L"missing"), P(L"missing") + L" not exists"},
        {P(L"a_file"), k2210::RecordsDir(P(L"a_file"), 1) + L" not created"},
    };
    for (const Case& c : cases) {
        shared_record_folder() = CString(c.folder.c_str());
        DataProcessorRecord p;
        rig.errors.clear();
        EXPECT_FALSE(rig.Bind(p, definition()));
        ASSERT_FALSE(rig.errors.empty());
        EXPECT_EQ(std::wstring(rig.errors.back().GetString()), c.text);
        std::vector<CString> errors;
        EXPECT_FALSE(p.Prepare(&errors));
    }
}

// A recorder that cannot be opened is reported and the processor finishes:
// nothing is written.
TEST_F(RecordProcessor, ARecorderThatCannotBeOpenedEndsTheRecording) {
    Recorders::OpenResult() = false;
    DataProcessorRecord p;
    ASSERT_TRUE(rig.Bind(p, definition()));
    rig.Step({&p});
    rig.Step({&p});
    EXPECT_TRUE(p.IsFinished());
    EXPECT_FALSE(p.IsFinishedWithData());
    ASSERT_EQ(p.RecordErrors().size(), 1u);
    EXPECT_NE(std::wstring(p.RecordErrors()[0].GetString()).find(L"not opened"), std::wstring::npos);
    ASSERT_NE(Recorders::Last(), nullptr);
    EXPECT_EQ(Recorders::Last()->frames, 0);
}

// Every step is one frame and one preview record until the record length
// has passed; then the writer is done and the reading ends with data.
TEST_F(RecordProcessor, WritesUntilTheRecordLength) {
    rig.Sine(100.0, 1.0);
    const float minutes = 0.01f;  // 0.6 s
    DataProcessorRecord p;
    const k2210::DataCellTypeParam def = definition(minutes);
    ASSERT_TRUE(rig.Bind(p, def));
    rig.Run({&p}, 2.0);
    EXPECT_TRUE(p.IsFinished());
    EXPECT_TRUE(p.IsFinishedWithData());
    FakeRecorder* r = Recorders::Last();
    ASSERT_NE(r, nullptr);
    const double step = rig.stepLength * 1e7 / Rig::kRate;
    EXPECT_EQ(r->frames, static_cast<int>(std::ceil(def.params.record.tacho.GetRecordLengthTicks() / step)));
    EXPECT_EQ(r->data, static_cast<std::size_t>(r->frames) * p.Writer().FrameBytes());
    // Two AC inputs: 8 instants x 2 x 3 bytes and a marker per 8 samples, the header.
    EXPECT_EQ(p.Writer().FrameBytes(), static_cast<std::size_t>(rig.stepLength / 8 * 49 + 16));
    EXPECT_EQ(r->preview, static_cast<std::size_t>(r->frames) * 16u);
    EXPECT_EQ(r->tail, 32u);
    EXPECT_EQ(r->began, start);  // started at once
    auto* b = dynamic_cast<k2210::DataBufferRecord*>(p.GetBuffer());
    EXPECT_NEAR(b->ac[0].maximum, std::sqrt(2.0), 1e-3);
    EXPECT_EQ(b->ac[2].used, 0);
    EXPECT_TRUE(p.UsesAcChannel(1));
    EXPECT_FALSE(p.UsesAcChannel(2));
}

// While continuous saving cuts trend folders, a record is named after the
// current one; when that name is taken the start time names it.
TEST_F(RecordProcessor, RecordsAreNamedAfterTheTrendFolder) {
    k2210::set_trend_folder_name(L"2024_03_05_07_00_00_000");
    for (const char* expected : {"2024_03_05_07_00_00_000", "2024_03_05_07_08_09_010"}) {
        DataProcessorRecord p;
        ASSERT_TRUE(rig.Bind(p, definition()));
        rig.modul.time = start;
        rig.Step({&p});
        EXPECT_EQ(std::wstring(p.RecordName()), std::filesystem::path(expected).wstring());
        EXPECT_TRUE(std::filesystem::is_directory(RecordsFolder() / expected)) << expected;
    }
    k2210::set_trend_folder_name(std::wstring());
}

// A buffer that already owns a recorder (the recorder screen opened the
// recording) records with that recorder's settings, not the definition's:
// three AC inputs there against two in the definition, and no folder of
// the run is made.
TEST_F(RecordProcessor, AnOwnedRecorderGivesItsSettings) {
    FakeRecorder owned;
    k2210::raw::RecordFormat three;
    three.acChannels[0] = three.acChannels[1] = three.acChannels[2] = 1;
    owned.SetRecordSettings(three, k2210::raw::RecordSettings{});
    set_buffer_recorder_lookup([&owned](k2210::DataBufferRecord&) -> RecorderLink* { return &owned; });
    rig.Sine(100.0, 1.0);
    k2210::DataBuffer* b = rig.MakeBuffer(definition(), 1);
    auto* record = dynamic_cast<k2210::DataBufferRecord*>(b);
    ASSERT_NE(record, nullptr);
    // Only whether the buffer points to a recorder matters here; the lookup
    // answers with the one of this test.
    record->project = reinterpret_cast<k2210::RecorderProject*>(&owned);
    DataProcessorRecord p;
    const bool bound = rig.Bind(p, b);
    set_buffer_recorder_lookup(nullptr);
    ASSERT_TRUE(bound);
    EXPECT_EQ(p.Writer().FrameBytes(), static_cast<std::size_t>(rig.stepLength / 8 * 73 + 16));
    EXPECT_FALSE(std::filesystem::exists(RecordsFolder()));
    record->project = nullptr;
}

}  // namespace
