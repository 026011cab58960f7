#include <filesystem>

#include <json/json.h>

#include <gtest/gtest.h>

#include "core/buffers/frequency_response_buffers.h"
#include "core/buffers/orbit_buffers.h"
#include "core/buffers/result_record_test_util.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/datafile/data_file_log.h"
#include "core/defs/definition_builders.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

struct LogLines {
    LogLines() {
        set_data_file_log_hook(
            [this](const CString& line) { lines.push_back(std::wstring(line.GetString())); });
    }
    ~LogLines() { set_data_file_log_hook(nullptr); }
    std::vector<std::wstring> lines;
};

class TextImport : public testsupport::TempDirTest {
protected:
    // A buffer of cell 8 for `d`, its records in the project "proj".
    std::unique_ptr<DataBuffer> Buffer(const DataCellTypeParam& d) {
        node_ = cell(8, d);
        return create_cell_buffer(&node_, nullptr);
    }
    std::unique_ptr<DataBuffer> Stored() {
        auto b = create_cell_buffer(&node_, nullptr);
        if (!b->OpenDataFile(P(L"proj/data"), P(L"proj"))) return nullptr;
        return b;
    }
    CellRecord node_;
};

DataCellTypeParam orbit_of(std::uint32_t samples) {
    DataCellTypeParam d = make_definition(DataTypeOrbit);
    *d.SamplesField() = samples;
    return d;
}

}  // namespace

TEST_F(TextImport, AFolderOfFilesAddsOneRecordPerDatedFile) {
    Put("src/a.txt", "x;date:2021-03-04 05:06:07.089;y\r\nt;c1;c2;x;y\r\n0.5;1.25\r\n1;2;3;4;5;6;7\r\n");
    Put("src/b.txt", "no date in this line\nt\n1;2;3\n");
    Put("src/sub/c.txt", "date:2021-03-04 05:06:07.089\nt\n1;2\n");
    auto buffer = Buffer(orbit_of(4));
    ASSERT_EQ(buffer->GetValueCount(), 4);
    LogLines log;
    buffer->ImportTextFolder(P(L"proj"), P(L"src"));
    ASSERT_EQ(log.lines.size(), 1u);  // the undated file; the sub-folder is passed over
    EXPECT_NE(log.lines[0].find(L"b.txt"), std::wstring::npos) << log.lines[0];

    auto stored = Stored();
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->GetRecordCount(), 1);
    ASSERT_TRUE(stored->SelectRecord(0));
    const RecordHeader& h = stored->GetHeader();
    EXPECT_EQ(h.GetCellId(), 8);
    EXPECT_EQ(h.GetValueCount(), 4);
    EXPECT_EQ(h.GetValueFormat(), 1);
    EXPECT_EQ(h.GetSecondTime(), h.GetTime());
    auto* o = dynamic_cast<DataBufferOrbit*>(stored.get());
    // The abscissa field is dropped; missing fields and rows are 0, surplus fields ignored.
    const double channel1[4] = {1.25, 2.0, 0.0, 0.0};
    const double channel2[4] = {0.0, 3.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(o->GetChannel1()[i], channel1[i]) << i;
        EXPECT_EQ(o->GetChannel2()[i], channel2[i]) << i;
    }

    BlockDecoder python(false);
    if (!python.Available()) GTEST_SKIP() << "no python3";
    std::string text;
    ASSERT_TRUE(python.Run("filetime " + std::to_string(h.GetTime()), text)) << text;
    Json::Value j;
    ASSERT_TRUE(Json::Reader().parse(text, j)) << text;
    EXPECT_EQ(j["time"].asString(), "2021-03-04 05:06:07.089");
}

TEST_F(TextImport, OffsetRowsBadDatesAndMissingFolders) {
    // The octave buffer keeps three totals before its bands: value count plus
    // three rows are taken.
    DataCellTypeParam d = make_definition(DataTypeOctave);
    auto buffer = Buffer(d);
    const std::int32_t n = buffer->GetValueCount();
    ASSERT_GT(n, 0);
    std::string file = "date:2020-01-02 03:04:05.006\nt\n";
    for (std::int32_t i = 0; i < n + 3; ++i) file += std::to_string(i) + ";" + std::to_string(i + 1) + "\n";
    Put("src/octave.txt", file);
    buffer->ImportTextFile(P(L"proj"), P(L"src"), L"octave.txt");
    auto stored = Stored();
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->GetRecordCount(), 1);
    ASSERT_TRUE(stored->SelectRecord(0));
    auto* octave = dynamic_cast<DataBufferOctave*>(stored.get());
    EXPECT_EQ(octave->GetTotals()[0], 1.0);
    EXPECT_EQ(octave->GetData()[n - 1], n + 3.0);

    // An impossible date, a missing file and a folder name add nothing; the
    // buffer keeps what it held.
    LogLines log;
    Put("src/bad.txt", "date:2020-13-02 03:04:05.006\nt\n1;2\n");
    MakeDir("src/folder");
    const double before = octave->GetData()[0];
    for (const wchar_t* name : {L"bad.txt", L"missing.txt", L"folder"})
        stored->ImportTextFile(P(L"proj"), P(L"src"), name);
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(octave->GetData()[0], before);
    stored->CloseDataFile();
    auto again = Stored();
    EXPECT_EQ(again->GetRecordCount(), 1);
    again->CloseDataFile();

    // No data folder can be made (a file stands in its place): nothing happens.
    Put("blocked/data", "file");
    buffer->ImportTextFile(P(L"blocked"), P(L"src"), L"octave.txt");
    EXPECT_EQ(Read("blocked/data"), "file");
    // An empty folder imports nothing.
    MakeDir("empty");
    buffer->ImportTextFolder(P(L"proj"), P(L"empty"));
    auto last = Stored();
    EXPECT_EQ(last->GetRecordCount(), 1);
    last->CloseDataFile();
}

// A frequency-response buffer's columns are Re, Im and Coh: they get room
// for every row before the rows fill them, also when they held fewer values
// (or none) before.
TEST_F(TextImport, FrequencyResponseRowsFillReImAndCoh) {
    DataCellTypeParam d = make_definition(11);
    d.params.fresp.lines = 3;
    auto buffer = Buffer(d);
    ASSERT_EQ(buffer->GetValueCount(), 4);
    dynamic_cast<DataBufferFresp&>(*buffer).PrepareRe(2);  // an earlier, shorter result
    Put("src/frf.txt", "date:2022-01-02 03:04:05.006\nf;re;im;coh\n0;1;2;0.5\n1;3;4;0.25\n2;5;6;1\n");
    buffer->ImportTextFile(P(L"proj"), P(L"src"), L"frf.txt");
    auto stored = Stored();
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->GetRecordCount(), 1);
    ASSERT_TRUE(stored->SelectRecord(0));
    auto& f = dynamic_cast<DataBufferFresp&>(*stored);
    EXPECT_EQ(f.GetRe().GetComponent(0), (std::vector<double>{1, 3, 5, 0}));
    EXPECT_EQ(f.GetIm().GetComponent(0), (std::vector<double>{2, 4, 6, 0}));
    EXPECT_EQ(f.GetCoh().GetComponent(0), (std::vector<double>{0.5, 0.25, 1, 0}));
    stored->CloseDataFile();
}

// Damaged text files: each import adds a record or nothing, never a crash or
// a write beyond the arrays.
TEST_F(TextImport, FuzzedFilesImportCleanly) {
    const std::string good = "x;date:2021-03-04 05:06:07.089;y\nt;a;b\n0;1;2;3;4\n1;5;6\n2;7\n3;8;9;10;11;12\n";
    auto buffer = Buffer(orbit_of(4));
    LogLines quiet;
    const long runs =
        fuzzing::run_mutations({fuzzing::Bytes(good.begin(), good.end())}, [&](const fuzzing::Bytes& input) {
            Put("src/f.txt", std::string(input.begin(), input.end()));
            buffer->ImportTextFile(P(L"proj"), P(L"src"), L"f.txt");
            return true;
        });
    auto stored = Stored();
    ASSERT_NE(stored, nullptr);
    EXPECT_LE(stored->GetRecordCount(), runs);
    for (int i = 0; i < stored->GetRecordCount(); i += 97) EXPECT_TRUE(stored->SelectRecord(i));
    stored->CloseDataFile();
}
