#include "core/buffers/data_buffer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/interval_timer.h"
#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/buffers/time_buffers.h"
#include "core/datafile/data_file_log.h"
#include "core/defs/definition_builders.h"
#include "core/io/block.h"
#include "core/records/cell_names.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;

namespace {

CellRecord cell(std::uint32_t id, const DataCellTypeParam& d) {
    CellRecord node;
    MakeDefaultMeasCell(node);
    node.id = id;
    node.payload.measurement.definition = d;
    return node;
}

RecordHeader reading(std::uint32_t id, std::uint64_t time, std::int32_t count) {
    RecordHeader h;
    h.SetCellId(static_cast<std::int32_t>(id));
    h.SetTime(time);
    h.SetValueCount(count);
    return h;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A memory stream whose write number `failAt` (1-based) after Arm fails.
class FailingStream final : public Stream {
public:
    FailingStream() { mem_.AttachVector(&bytes); }
    void Arm(int failAt) {
        failAt_ = failAt;
        writes_ = 0;
    }
    bool Write(const void* src, std::uint32_t count) override {
        if (++writes_ == failAt_) {
            error = Ret::Write;
            return false;
        }
        return mem_.Write(src, count);
    }
    bool Read(void* dst, std::uint32_t count) override { return mem_.Read(dst, count); }
    std::int64_t GetSize() override { return mem_.GetSize(); }
    bool Seek(std::int64_t p) override { return mem_.Seek(p); }
    bool Skip(std::int64_t d) override { return mem_.Skip(d); }
    bool SeekFromEnd(std::int64_t d) override { return mem_.SeekFromEnd(d); }
    bool Rewind() override { return mem_.Rewind(); }
    std::int64_t GetPosition() override { return mem_.GetPosition(); }
    bool Truncate(std::int64_t length) override {
        if (length < 0 || static_cast<std::size_t>(length) > bytes.size()) return false;
        bytes.resize(static_cast<std::size_t>(length));
        return mem_.Truncate(length);
    }
    std::vector<std::uint8_t> bytes;

private:
    StreamMem mem_;
    int failAt_ = -1;
    int writes_ = 0;
};

class BuffersDataFile : public testsupport::TempDirTest {
protected:
    std::wstring Data() {
        std::filesystem::create_directories(N("data"));
        return P(L"data");
    }
};

}  // namespace

TEST(BuffersFactory, CellBuffersAndBaseRules) {
    CellRecord place = cell(1, make_definition(1));
    place.payload.kind = MeasPlace;
    EXPECT_EQ(create_cell_buffer(&place, nullptr), nullptr);
    EXPECT_EQ(create_cell_buffer(nullptr, nullptr), nullptr);
    const DataCellTypeParam minmax = make_definition(35, 13);
    CellRecord node = cell(2, minmax);
    auto spec = create_cell_buffer(&node, nullptr);
    ASSERT_NE(spec, nullptr);
    EXPECT_NE(dynamic_cast<DataBufferSpec*>(spec.get()), nullptr);
    EXPECT_EQ(spec->GetValueCount(), minmax.GetValueCount());
    EXPECT_EQ(create_data_buffer(35, 35, minmax), nullptr);
    EXPECT_EQ(create_data_buffer(5, 0, make_definition(1)), nullptr);

    spec->GetLines().resize(4);
    EXPECT_EQ(spec->FitToLines({}), std::vector<double>{});
    EXPECT_EQ(spec->FitToLines({1, 2}), (std::vector<double>{1, 2, 2, 2}));

    // One revolution in abscissa steps.
    RecordHeader h = reading(2, 1, spec->GetValueCount());
    h.SetSpeed(25.0);
    spec->BeginRecord(h, false, false);
    spec->GetView().Reset(400, 0.5, 0);
    EXPECT_EQ(spec->GetSpeedCorrectedCount(), 50);
    CellRecord tnode = cell(3, make_definition(2));
    auto time = create_cell_buffer(&tnode, nullptr);
    time->BeginRecord(h, false, false);
    time->GetView().Reset(1000, 0.001, 0);
    EXPECT_EQ(time->GetSpeedCorrectedCount(), 40);
    EXPECT_TRUE(time->IsExportPending());  // no file open

    DataBufferHolder holder(make_definition(27));
    auto* ultrasound = dynamic_cast<DataBufferUltrasound*>(holder.Get());
    ASSERT_NE(ultrasound, nullptr);
    ASSERT_NE(ultrasound->GetInternal(1), nullptr);
    EXPECT_EQ(ultrasound->GetInternal(1)->GetOwnDefinition().params.stat.detect, 3);
    holder.Release();
    EXPECT_EQ(holder.Get(), nullptr);
}

TEST(BuffersGraphState, MarkerAndMarksCopyUnderTheLock) {
    CellRecord node = cell(4, make_definition(2));
    auto b = create_cell_buffer(&node, nullptr);
    ASSERT_NE(b, nullptr);
    // Nothing set: no marker, no marks.
    EXPECT_FALSE(b->GetMarker().on);
    EXPECT_TRUE(b->GetMarkedIndexes().empty());
    EXPECT_TRUE(b->GetLabelledMarks().empty());

    b->SetMarker({true, 512});
    b->SetMarkedIndexes({7, 2});
    ItemList marks;
    marks.Add(GraphMark(125.0, 0.0, 4, L"", 1));
    b->SetLabelledMarks({{0, marks}});
    {
        // The lock is re-entrant: a graph holding it reads the same state.
        std::lock_guard g(b->GetLock());
        EXPECT_EQ(b->GetMarker().index, 512);
        EXPECT_EQ(b->GetMarkedIndexes(), (std::vector<std::int32_t>{7, 2}));
        ASSERT_EQ(b->GetLabelledMarks().at(0).Marks().size(), 1u);
        EXPECT_EQ(b->GetLabelledMarks().at(0).Marks()[0].kind, 4);
    }
    // Clearing the result drops its marker; the marks stay.
    b->Clear();
    EXPECT_FALSE(b->GetMarker().on);
    EXPECT_EQ(b->GetMarkedIndexes().size(), 2u);
    EXPECT_EQ(b->GetLabelledMarks().size(), 1u);
}

TEST(ScalarAlarmVerdict, EachFailureAddsItsOwnBit) {
    namespace sb = status_bits;
    const struct Case {
        bool hasValue;
        std::uint32_t reading;
        bool inside, ignoreIcp, ignoreOverload;
        bool passes;
        std::uint32_t added;
    } cases[] = {
        {true, 0, true, false, false, true, 0},
        {true, 0, false, false, false, false, sb::kOutsideLimits},
        {false, 0, true, false, false, false, sb::kNoValidValue},        // no value beats a good value
        {false, 0x1, false, false, false, false, sb::kNoValidValue},     // ... and the other failures
        {true, 0x1, true, false, false, false, sb::kHoldsErrors},        // overload of slot 0
        {true, 0x1, true, false, true, true, 0},                         // ... ignored
        {true, 0x4, false, true, false, false, sb::kOutsideLimits},      // supply error ignored, value outside
        {true, 0x4, true, false, true, false, sb::kHoldsErrors},         // supply error not ignored
        {true, sb::kStateBits, true, false, false, true, 0},             // state bits never count
        {true, sb::kStateBits | 0x80000000u, true, false, false, false, sb::kHoldsErrors},
    };
    for (const Case& c : cases) {
        std::uint32_t status = 0x100;  // bits already set stay
        EXPECT_EQ(scalar_alarm_verdict(c.hasValue, c.reading, c.inside, c.ignoreIcp, c.ignoreOverload, &status), c.passes)
            << c.reading;
        EXPECT_EQ(status, 0x100 | c.added) << c.reading;
        EXPECT_EQ(scalar_alarm_verdict(c.hasValue, c.reading, c.inside, c.ignoreIcp, c.ignoreOverload, nullptr), c.passes);
    }
}

TEST(BuffersSingleValues, AlarmsCentreAndStatistics) {
    CellRecord node = cell(1, make_definition(1));
    auto buffer = create_cell_buffer(&node, nullptr);
    auto* s = dynamic_cast<DataBufferStatic*>(buffer.get());
    ASSERT_NE(s, nullptr);
    ValueLimits limits{1, 10.0, 0.0};
    EXPECT_TRUE(s->SetAlarmLimits(&limits));
    std::uint32_t status = 0;
    EXPECT_FALSE(s->CheckAlarms(false, false, &status));
    EXPECT_EQ(status, 0x2000u);
    RecordHeader h = reading(1, 1, 1);
    h.SetStatus(0x1);  // overload
    s->SetValue(0, 5.0);
    s->BeginRecord(h, false, false);
    status = 0;
    EXPECT_FALSE(s->CheckAlarms(false, false, &status));
    EXPECT_EQ(status, 0x400000u);
    h.SetStatus(0);
    s->BeginRecord(h, false, false);
    status = 0;
    EXPECT_TRUE(s->CheckAlarms(false, false, &status));
    s->SetValue(0, 11.0);
    EXPECT_FALSE(s->CheckAlarms(false, false, &status));
    EXPECT_EQ(status, 0x40000u);
    // Averages done 1 resets the range even when the old one was wider.
    s->UpdateRange(-100);
    s->UpdateRange(100);
    EXPECT_EQ(s->GetMinimum(), 100.0);

    double x, y;
    EXPECT_TRUE(centre_from_gaps(45, -45, 1, 1, x, y));
    EXPECT_NEAR(x, 0.0, 1e-12);
    EXPECT_NEAR(y, -1.414, 1e-3);
    EXPECT_FALSE(centre_from_gaps(0, 10, 1, 1, x, y));
    EXPECT_EQ(x, DBL_MAX);
    EXPECT_FALSE(centre_from_gaps(400, 10, 1, 1, x, y));

    CellRecord pnode = cell(2, make_definition(24));
    auto phase = create_cell_buffer(&pnode, nullptr);
    auto* p = dynamic_cast<DataBufferPhaseShift*>(phase.get());
    p->ResetStatistics(1, 10, 0);
    p->SetValue(0, 2.0);
    p->SetValue(1, 90.0);
    p->SetValue(2, 7.0);
    p->BeginRecord(reading(2, 1, 1), true, false);
    const auto* row = p->GetStatistics()->GetRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->values[3], 0.0, 1e-12);
    EXPECT_NEAR(row->values[4], 2.0, 1e-12);
}

// The reading history's saved flags: off until enabled, all clear when
// enabled, the newest row of a time flagged, and each row keeps its flag
// while older rows drop out.
TEST(BuffersSingleValues, ReadingHistoryMarksTheNewestRowOfATime) {
    CellRecord node = cell(4, make_definition(DataTypeStat));
    auto buffer = create_cell_buffer(&node, nullptr);
    buffer->ResetStatistics(1, 3, 0);
    StatAccumulator* history = buffer->GetReadingHistory();
    ASSERT_NE(history, nullptr);
    buffer->BeginRecord(reading(4, 10, 1), true, false);
    history->Mark(10);
    history->EnableMarks();
    EXPECT_TRUE(history->HasMarks());
    EXPECT_EQ(history->GetRow(0)->mark, 0);
    buffer->BeginRecord(reading(4, 20, 1), true, false);
    buffer->BeginRecord(reading(4, 20, 1), true, false);
    history->Mark(20);
    history->Mark(99);
    EXPECT_EQ(history->GetRow(1)->mark, 0);
    EXPECT_EQ(history->GetRow(2)->mark, 1);
    buffer->BeginRecord(reading(4, 30, 1), true, false);  // the first row drops out
    ASSERT_EQ(history->GetCount(), 3u);
    EXPECT_EQ(history->GetRow(0)->time, 20u);
    EXPECT_EQ(history->GetRow(1)->mark, 1);
    EXPECT_EQ(history->GetRow(2)->mark, 0);
    history->SetStatusText("  2/4");
    EXPECT_EQ(buffer->GetStatistics()->GetStatusText(), "  2/4");
}

TEST(BuffersTimeAndSpectrum, ArraysAndDerivedValues) {
    CellRecord node = cell(1, make_definition(2));
    auto buffer = create_cell_buffer(&node, nullptr);
    auto* t = dynamic_cast<DataBufferTime*>(buffer.get());
    t->Resize(100);
    double* first = t->GetData();
    t->Resize(50);
    EXPECT_EQ(t->GetData(), first);
    EXPECT_EQ(t->GetCapacity(), 100u);
    t->Resize(200);
    EXPECT_EQ(t->GetCapacity(), 200u);
    EXPECT_EQ(t->GetByteSize(1024), 9216);
    t->GetHeader().SetValueCount(3);
    t->GetData()[0] = 3;
    t->GetData()[1] = -1;
    t->GetData()[2] = 7;
    t->Refresh();
    EXPECT_EQ(t->GetMin(), -1);
    EXPECT_EQ(t->GetMax(), 7);
    DataBufferVorn vorn;
    DataBufferVorn2 vorn2;
    EXPECT_EQ(vorn.GetByteSize(1024), 17408);
    EXPECT_EQ(vorn2.GetByteSize(1024), 34816);

    CellRecord onode = cell(2, make_definition(29));
    auto ord = create_cell_buffer(&onode, nullptr);
    ord->Resize(400);
    EXPECT_EQ(ord->GetAuxPair(0).first, nullptr);
    CellRecord snode = cell(3, make_definition(4));
    auto sb = create_cell_buffer(&snode, nullptr);
    auto* spec = dynamic_cast<DataBufferSpec*>(sb.get());
    spec->Resize(400);
    EXPECT_EQ(spec->GetAuxPair(0).first, spec->GetData());
    EXPECT_EQ(spec->GetAuxPair(0).second, 400);
    spec->GetMinArray().assign(100, 0.0);
    EXPECT_EQ(spec->GetByteSize(100), 2400);

    DataBufferOrda orda;
    orda.Reset();
    orda.Refresh();
    EXPECT_EQ(orda.GetScaleMaximum(), 1.0);
    orda.GetMaxArray().assign(11, 1.0);
    orda.CollectArrays();
    EXPECT_EQ(orda.GetArrayCount(true), 2u);
    orda.ResetStatistics(1, 4, 0);
    orda.UpdateStatistics();
    for (double v : orda.GetStatistics()->GetRow(0)->values) EXPECT_EQ(v, DBL_MAX);
}

namespace deferred_phase {
int conversions = 0;
void to_degrees(const double* im, const double* re, std::ptrdiff_t stride, double* out, int n) {
    ++conversions;
    for (int i = 0; i < n; ++i) out[i] = std::atan2(im[i * stride], re[i * stride]) * 57.29577951308232;
}
}  // namespace deferred_phase

// A spectrum's phase left to its first reader: computed once, when read
// through any way the phase leaves the buffer, from the lines of the newest
// record; a record nobody read costs no conversion.
TEST(BuffersTimeAndSpectrum, APhaseLeftToItsReaderIsComputedOnceWhenRead) {
    using deferred_phase::conversions;
    CellRecord snode = cell(3, make_definition(4));
    auto sb = create_cell_buffer(&snode, nullptr);
    auto* spec = dynamic_cast<DataBufferSpec*>(sb.get());
    spec->Resize(3);
    spec->GetHeader().SetValueCount(3);
    const double re1[] = {1, 0, -1}, im1[] = {0, 1, 0}, re2[] = {0, -1, 1}, im2[] = {-1, 1, 1};
    conversions = 0;
    spec->DeferPhase(re1, im1, 3, deferred_phase::to_degrees);
    spec->DeferPhase(re2, im2, 3, deferred_phase::to_degrees);  // the newer record replaces it
    EXPECT_TRUE(spec->PhasePending());
    EXPECT_EQ(conversions, 0);
    const std::vector<double> second = {-90.0, 135.0, 45.0};
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(spec->GetPhase()[i], second[static_cast<std::size_t>(i)]);
    EXPECT_EQ(conversions, 1);
    EXPECT_FALSE(spec->PhasePending());

    struct Way {
        const char* name;
        std::function<const double*()> phase;
    };
    std::vector<double> written;
    const Way ways[] = {
        {"arrays", [&] { return spec->GetArrays().at(1); }},
        {"array", [&] { return static_cast<const double*>(spec->GetArray(1)); }},
        {"written", [&] {
             std::vector<std::uint8_t> mem;
             StreamMem ms;
             ms.AttachVector(&mem);
             EXPECT_GT(spec->WriteValues(ms), 0);
             written.assign(3, 0.0);
             std::memcpy(written.data(), mem.data() + 24, 24);
             return static_cast<const double*>(written.data());
         }},
    };
    for (const Way& w : ways) {
        spec->DeferPhase(re1, im1, 3, deferred_phase::to_degrees);
        const double* p = w.phase();
        EXPECT_FALSE(spec->PhasePending()) << w.name;
        EXPECT_DOUBLE_EQ(p[0], 0.0) << w.name;
        EXPECT_DOUBLE_EQ(p[1], 90.0) << w.name;
        EXPECT_DOUBLE_EQ(p[2], 180.0) << w.name;
    }
    EXPECT_EQ(conversions, 4);
}

TEST_F(BuffersDataFile, RecordsWriteAndSelectBitForBit) {
    const std::wstring data = Data();
    // Two single values.
    CellRecord snode = cell(5, make_definition(1));
    const double values[2] = {1.25, std::numeric_limits<double>::denorm_min()};
    {
        auto b = create_cell_buffer(&snode, nullptr);
        auto* s = dynamic_cast<DataBufferStatic*>(b.get());
        ASSERT_TRUE(b->OpenDataFileForAppend(data));
        for (int i = 0; i < 2; ++i) {
            s->SetValue(0, values[i]);
            ASSERT_TRUE(b->BeginRecord(reading(5, 1000 + i, 1), true, true));
        }
    }
    // Two spectra, the first with a minimum array.
    const DataCellTypeParam specDef = make_definition(4);
    const std::int32_t n = specDef.GetValueCount();
    ASSERT_GT(n, 0);
    CellRecord pnode = cell(6, specDef);
    std::vector<std::vector<double>> mains(2, std::vector<double>(static_cast<std::size_t>(n)));
    {
        auto b = create_cell_buffer(&pnode, nullptr);
        auto* spec = dynamic_cast<DataBufferSpec*>(b.get());
        spec->Resize(static_cast<std::uint32_t>(n));
        ASSERT_TRUE(b->OpenDataFileForAppend(data));
        for (int r = 0; r < 2; ++r) {
            for (std::int32_t i = 0; i < n; ++i) {
                mains[r][i] = std::ldexp(1.0 + i, -r) + 1e-17 * i;
                spec->GetData()[i] = mains[r][i];
                spec->GetPhase()[i] = -i;
            }
            if (r == 0) spec->GetMinArray().assign(static_cast<std::size_t>(n), -1.0);
            else spec->GetMinArray().clear();
            spec->CollectArrays();
            ASSERT_TRUE(b->BeginRecord(reading(6, 2000 + r, n), true, true));
        }
    }
    // One full descriptor, then the header alone before the values.
    RecordHeader head = reading(6, 0, n);
    std::vector<std::uint8_t> mem;
    StreamMem ms;
    ms.AttachVector(&mem);
    const std::int32_t full = write_record_head(ms, head, specDef, std::vector<Sensor>(1), {}, nullptr);
    EXPECT_EQ(std::filesystem::file_size(N("data/Data_00006.bin")),
              static_cast<std::uintmax_t>(full + 24 * n + 131 + 16 * n));
    RecordHeader shead = reading(5, 0, 1);
    const std::int32_t sfull =
        write_record_head(ms, shead, snode.payload.measurement.definition, std::vector<Sensor>(1), {}, nullptr);
    EXPECT_EQ(std::filesystem::file_size(N("data/Data_00005.bin")), static_cast<std::uintmax_t>(sfull + 8 + 131 + 8));

    auto s = create_cell_buffer(&snode, nullptr);
    ASSERT_TRUE(s->OpenDataFile(data, P()));
    ASSERT_EQ(s->GetRecordCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(s->SelectRecord(i));
        EXPECT_TRUE(same_bits(dynamic_cast<DataBufferStatic*>(s.get())->GetValue(0), values[i]));
    }
    EXPECT_FALSE(s->SelectRecord(2));
    EXPECT_FALSE(s->HasValue());

    auto p = create_cell_buffer(&pnode, nullptr);
    ASSERT_TRUE(p->OpenDataFile(data, P()));
    ASSERT_EQ(p->GetRecordCount(), 2);
    auto* spec = dynamic_cast<DataBufferSpec*>(p.get());
    for (int r = 0; r < 2; ++r) {
        ASSERT_TRUE(p->SelectRecord(r));
        for (std::int32_t i = 0; i < n; ++i) ASSERT_TRUE(same_bits(spec->GetData()[i], mains[r][i])) << r << " " << i;
        EXPECT_EQ(spec->GetMinArray().size(), r == 0 ? static_cast<std::size_t>(n) : 0u);
        EXPECT_TRUE(spec->GetMaxArray().empty());
    }
    EXPECT_FALSE(p->SelectRecord(2));
    // A copy shares the file; destroying it leaves the file usable.
    {
        auto copy = p->CopyWithRecords();
        ASSERT_TRUE(copy->SelectRecord(1));
    }
    EXPECT_TRUE(p->SelectRecord(0));
    // The newest record goes only when its time is given.
    EXPECT_TRUE(p->DeleteLastRecord(1, P()));
    EXPECT_EQ(p->GetRecordCount(), 2);
    EXPECT_TRUE(p->DeleteLastRecord(2001, P()));
    EXPECT_EQ(p->GetRecordCount(), 1);
    p->CloseDataFile();
    EXPECT_EQ(std::filesystem::file_size(N("data/Data_00006.bin")), static_cast<std::uintmax_t>(full + 24 * n));
}

TEST_F(BuffersDataFile, PendingWritesAndUnopenableFiles) {
    const std::wstring data = Data();
    CellRecord node = cell(7, make_definition(1));
    {
        auto b = create_cell_buffer(&node, nullptr);
        ASSERT_TRUE(b->OpenDataFileForAppend(data));
        dynamic_cast<DataBufferStatic*>(b.get())->SetValue(0, 3.0);
        ASSERT_TRUE(b->BeginRecord(reading(7, 1, 1), false, false));
        EXPECT_TRUE(b->IsWritePending());
        EXPECT_EQ(std::filesystem::file_size(N("data/Data_00007.bin")), 0u);
    }  // the destructor writes it
    auto r = create_cell_buffer(&node, nullptr);
    ASSERT_TRUE(r->OpenDataFile(data, P()));
    EXPECT_EQ(r->GetRecordCount(), 1);
    // Showing a stored record, then closing with a pending write: the write
    // and the node summary use the buffer's own header, not the dropped index.
    ASSERT_TRUE(r->SelectRecord(0));
    dynamic_cast<DataBufferStatic*>(r.get())->SetValue(0, 4.0);
    ASSERT_TRUE(r->BeginRecord(reading(7, 2, 1), false, false));
    r->CloseDataFile();
    EXPECT_EQ(r->GetLastReading().time, 2u);
    ASSERT_TRUE(r->OpenDataFile(data, P()));
    EXPECT_EQ(r->GetRecordCount(), 2);

    // A missing file is no error; a folder in its place is.
    CellRecord other = cell(8, make_definition(1));
    auto m = create_cell_buffer(&other, nullptr);
    EXPECT_TRUE(m->OpenDataFile(data, P()));
    EXPECT_EQ(m->GetRecordCount(), 0);
    std::filesystem::create_directories(N("data/Data_00008.bin"));
    EXPECT_FALSE(m->OpenDataFile(data, P()));
    dynamic_cast<DataBufferStatic*>(m.get())->SetValue(0, 1.0);
    ASSERT_TRUE(m->BeginRecord(reading(8, 5, 1), true, false));
    EXPECT_TRUE(m->IsExportPending());
    EXPECT_FALSE(m->ExportToFile(data, 5, P()));
    EXPECT_TRUE(m->IsExportPending());  // still waiting for a file
    // Exported into a fresh folder it is written and no longer pending.
    std::filesystem::create_directories(N("other"));
    EXPECT_TRUE(m->ExportToFile(P(L"other"), 5, P()));
    EXPECT_FALSE(m->IsExportPending());
    EXPECT_EQ(m->GetOwnHeader().GetSecondTime(), 5u);
}

namespace {
// Records of a time buffer whose samples say which record they are.
std::vector<double> record_samples(int r) {
    std::vector<double> v(4);
    for (int i = 0; i < 4; ++i) v[static_cast<std::size_t>(i)] = 10.0 * r + i + 0.25;
    return v;
}

// Record `r` with time 100 + r; `count` values announced (4 are set).
bool append_record(DataBuffer& b, std::uint32_t id, int r, std::int32_t count = 4) {
    const std::vector<double> v = record_samples(r);
    std::copy(v.begin(), v.end(), b.GetData());
    return b.BeginRecord(reading(id, 100 + static_cast<std::uint64_t>(r), count), true, false);
}

// The data file of `node` holds exactly records `numbers`, each reading back
// equal; the list loads without error.
void expect_file_records(const CellRecord& node, const std::wstring& data, const std::vector<int>& numbers) {
    CellRecord copy = node;
    auto b = create_cell_buffer(&copy, nullptr);
    ASSERT_TRUE(b->OpenDataFile(data, L""));
    ASSERT_EQ(b->GetRecordCount(), static_cast<int>(numbers.size()));
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        ASSERT_TRUE(b->SelectRecord(static_cast<int>(k))) << k;
        EXPECT_EQ(b->GetHeader().GetTime(), 100u + static_cast<std::uint64_t>(numbers[k])) << k;
        const std::vector<double> v = record_samples(numbers[k]);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(same_bits(b->GetData()[i], v[static_cast<std::size_t>(i)])) << k;
    }
}

// The data-file log hook for one test, removed again however the test ends.
struct LogHookScope {
    explicit LogHookScope(DataFileLogHook hook) { set_data_file_log_hook(std::move(hook)); }
    ~LogHookScope() { set_data_file_log_hook(nullptr); }
};
}  // namespace

// A record taken while a stored record is shown goes after the last record;
// a write that fails meanwhile leaves the stored records as they were.
TEST_F(BuffersDataFile, RecordAfterBrowsingGoesToTheEnd) {
    const std::wstring data = Data();
    CellRecord node = cell(12, make_definition(2));
    {
        auto b = create_cell_buffer(&node, nullptr);
        b->Resize(4);
        ASSERT_TRUE(b->OpenDataFileForAppend(data));
        for (int r = 0; r < 3; ++r) ASSERT_TRUE(append_record(*b, 12, r));
    }
    const auto length = std::filesystem::file_size(N("data/Data_00012.bin"));

    auto b = create_cell_buffer(&node, nullptr);
    auto* t = dynamic_cast<DataBufferTime*>(b.get());
    ASSERT_TRUE(b->OpenDataFile(data, P()));
    ASSERT_TRUE(b->SelectRecord(0));
    // More values than the arrays hold: the write fails and is cut off again.
    save_trigger().SetWriteError(false);
    EXPECT_FALSE(append_record(*b, 12, 3, static_cast<std::int32_t>(t->GetCapacity()) + 1));
    EXPECT_TRUE(save_trigger().HasWriteError());
    save_trigger().SetWriteError(false);
    EXPECT_EQ(std::filesystem::file_size(N("data/Data_00012.bin")), length);
    expect_file_records(node, data, {0, 1, 2});

    ASSERT_TRUE(b->SelectRecord(0));
    ASSERT_TRUE(append_record(*b, 12, 3));
    EXPECT_EQ(&b->GetHeader(), &b->GetOwnHeader());  // the new record is shown
    b->CloseDataFile();
    EXPECT_GT(std::filesystem::file_size(N("data/Data_00012.bin")), length);
    expect_file_records(node, data, {0, 1, 2, 3});
}


// Stepping between readings: the neighbour strictly after or before a time,
// the newest or oldest beyond the ends, the time itself without records.
TEST_F(BuffersDataFile, NextAndPreviousRecordTimes) {
    const std::wstring data = Data();
    CellRecord node = cell(13, make_definition(2));
    {
        auto w = create_cell_buffer(&node, nullptr);
        w->Resize(4);
        EXPECT_EQ(w->NextRecordTime(55), 55u);
        EXPECT_EQ(w->PreviousRecordTime(55), 55u);
        ASSERT_TRUE(w->OpenDataFileForAppend(data));
        for (int r = 0; r < 3; ++r) ASSERT_TRUE(append_record(*w, 13, r * 10));  // times 100, 110, 120
    }
    auto b = create_cell_buffer(&node, nullptr);
    ASSERT_TRUE(b->OpenDataFile(data, P()));
    ASSERT_EQ(b->GetRecordCount(), 3);
    struct Case {
        std::uint64_t time, next, previous;
    };
    for (const Case& c : {Case{50, 100, 100}, Case{100, 110, 100}, Case{105, 110, 100}, Case{110, 120, 100},
                          Case{120, 120, 110}, Case{500, 120, 120}}) {
        EXPECT_EQ(b->NextRecordTime(c.time), c.next) << c.time;
        EXPECT_EQ(b->PreviousRecordTime(c.time), c.previous) << c.time;
    }
}


// A file whose last record a killed write left short at any byte: opening
// for append cuts it back to the last whole record, says so, and the next
// record follows the whole ones.
TEST_F(BuffersDataFile, AppendCutsAHalfWrittenRecord) {
    const std::wstring data = Data();
    CellRecord node = cell(13, make_definition(2));
    {
        auto b = create_cell_buffer(&node, nullptr);
        b->Resize(4);
        ASSERT_TRUE(b->OpenDataFileForAppend(data));
        for (int r = 0; r < 2; ++r) ASSERT_TRUE(append_record(*b, 13, r));
    }
    const std::uintmax_t whole = std::filesystem::file_size(N("data/Data_00013.bin"));
    {
        // Appended again, the third record starts a sequence: header,
        // definition, sensor block and samples can each be cut.
        auto b = create_cell_buffer(&node, nullptr);
        b->Resize(4);
        ASSERT_TRUE(b->OpenDataFileForAppend(data));
        ASSERT_TRUE(append_record(*b, 13, 2));
    }
    const std::string full = Read("data/Data_00013.bin");
    ASSERT_GT(full.size(), whole + 131 + 36);
    std::vector<CString> lines;
    const LogHookScope hook([&](const CString& line) { lines.push_back(line); });
    for (std::size_t cut = whole; cut < full.size(); ++cut) {
        Put("data/Data_00013.bin", full.substr(0, cut));
        // Opened for reading, the whole records are there and nothing is written.
        expect_file_records(node, data, {0, 1});
        EXPECT_EQ(Read("data/Data_00013.bin").size(), cut) << cut;
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "read cut at byte " << cut << " of " << full.size() << " whole " << whole;
            break;
        }
        lines.clear();
        {
            auto b = create_cell_buffer(&node, nullptr);
            b->Resize(4);
            ASSERT_TRUE(b->OpenDataFileForAppend(data)) << cut;
            EXPECT_EQ(lines.size(), cut > whole ? 1u : 0u) << cut;
            ASSERT_TRUE(append_record(*b, 13, 3)) << cut;
        }
        expect_file_records(node, data, {0, 1, 3});
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "cut at byte " << cut;
            break;
        }
    }
    // A record saved through the file opened for reading goes after the
    // whole ones, not after the torn one.
    Put("data/Data_00013.bin", full.substr(0, whole + 40));
    {
        auto b = create_cell_buffer(&node, nullptr);
        b->Resize(4);
        ASSERT_TRUE(b->OpenDataFile(data, P()));
        EXPECT_EQ(b->GetRecordCount(), 2);
        ASSERT_TRUE(append_record(*b, 13, 4));
    }
    expect_file_records(node, data, {0, 1, 4});
    // Damage inside the file is no half-written record: nothing is cut.
    std::string damaged = full;
    damaged[whole] = static_cast<char>(damaged[whole] ^ 0x40);  // the owner of the third record
    Put("data/Data_00013.bin", damaged);
    lines.clear();
    {
        auto b = create_cell_buffer(&node, nullptr);
        ASSERT_TRUE(b->OpenDataFileForAppend(data));
    }
    EXPECT_EQ(Read("data/Data_00013.bin"), damaged);
    EXPECT_EQ(lines.size(), 1u);
}

// A process appending records is killed at random moments (fixed seed;
// K2_KILL_ROUNDS sets the number of kills, 300 by default): after each kill
// the file takes the next record after all whole ones and reads back whole.
TEST_F(BuffersDataFile, KilledAppendsLeaveWholeRecords) {
    const std::wstring data = Data();
    constexpr std::uint32_t kCell = 14;
    constexpr std::uint32_t kCount = 512;  // samples per record: several writes each
    CellRecord node = cell(kCell, make_definition(2));
    auto fill = [](DataBuffer& b, std::uint64_t time) {
        for (std::uint32_t i = 0; i < kCount; ++i) b.GetData()[i] = static_cast<double>(time) + 0.5 * i;
    };
    auto write = [&](DataBuffer& b, std::uint64_t time) {
        fill(b, time);
        return b.BeginRecord(reading(kCell, time, kCount), true, false);
    };
    int rounds = 300;
    if (const char* v = std::getenv("K2_KILL_ROUNDS"); v != nullptr && std::atoi(v) > 0) rounds = std::atoi(v);
    std::mt19937 rng(2210);
    int cuts = 0;
    const LogHookScope hook([&](const CString&) { ++cuts; });
    std::vector<std::uint64_t> kept;  // the record times after the last round
    for (int round = 0; round < rounds; ++round) {
        const std::uint64_t base = 1000000ull * static_cast<std::uint64_t>(round + 1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Appends until killed; never returns into the test.
            auto b = create_cell_buffer(&node, nullptr);
            b->Resize(kCount);
            if (!b->OpenDataFileForAppend(data)) ::_exit(2);
            for (std::uint64_t k = 0; k < 100000; ++k)
                if (!write(*b, base + k)) ::_exit(3);
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(rng() % 1500));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;

        if (std::filesystem::exists(N("data/Data_00014.bin"))) {
            // Readable as the kill left it: every whole record, nothing written.
            const std::uintmax_t left = std::filesystem::file_size(N("data/Data_00014.bin"));
            auto b = create_cell_buffer(&node, nullptr);
            ASSERT_TRUE(b->OpenDataFile(data, P())) << "round " << round;
            ASSERT_GE(b->GetRecordCount(), static_cast<int>(kept.size())) << round;
            b->CloseDataFile();
            ASSERT_EQ(std::filesystem::file_size(N("data/Data_00014.bin")), left) << round;
        }
        const std::uint64_t marker = base + 999999;
        {
            auto b = create_cell_buffer(&node, nullptr);
            b->Resize(kCount);
            ASSERT_TRUE(b->OpenDataFileForAppend(data)) << round;
            ASSERT_TRUE(write(*b, marker)) << round;
        }
        auto b = create_cell_buffer(&node, nullptr);
        ASSERT_TRUE(b->OpenDataFile(data, P())) << "round " << round;
        const int n = b->GetRecordCount();
        ASSERT_GE(n, static_cast<int>(kept.size()) + 1) << round;
        std::vector<std::uint64_t> times;
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(b->SelectRecord(i)) << round << " " << i;
            const std::uint64_t time = b->GetHeader().GetTime();
            if (static_cast<std::size_t>(i) < kept.size()) {
                ASSERT_EQ(time, kept[static_cast<std::size_t>(i)]) << round;
            }
            times.push_back(time);
            ASSERT_EQ(b->GetValueCount(), static_cast<std::int32_t>(kCount));
            for (std::uint32_t k = 0; k < kCount; ++k)
                ASSERT_EQ(b->GetData()[k], static_cast<double>(time) + 0.5 * k) << round << " " << i;
        }
        ASSERT_EQ(b->GetHeader().GetTime(), marker) << round;  // the newest record is the one just written
        b->CloseDataFile();
        kept = times;
        // Start again from an empty file now and then, so the rounds stay small.
        if (n > 40) {
            std::filesystem::remove(N("data/Data_00014.bin"));
            kept.clear();
        }
    }
    std::printf("%d kills, %d half-written records cut\n", rounds, cuts);
}

TEST(BuffersRecordWrite, FailedSecondWriteLeavesTheFileUnchanged) {
    for (int failAt : {1, 2, 3}) {
        CellRecord node = cell(9, make_definition(2));
        auto b = create_cell_buffer(&node, nullptr);
        auto* t = dynamic_cast<DataBufferTime*>(b.get());
        t->Resize(4);
        FailingStream stream;
        b->AttachStream(&stream);
        ASSERT_TRUE(b->BeginRecord(reading(9, 1, 4), true, false));
        const std::size_t length = stream.bytes.size();
        stream.Arm(failAt);  // header, samples, flags of the next record
        save_trigger().SetWriteError(false);
        EXPECT_FALSE(b->BeginRecord(reading(9, 2, 4), true, false)) << failAt;
        EXPECT_EQ(stream.bytes.size(), length) << failAt;
        EXPECT_TRUE(save_trigger().HasWriteError()) << failAt;
        EXPECT_TRUE(b->HasValue());
        b->AttachStream(nullptr);
        save_trigger().SetWriteError(false);
    }
}

TEST(BuffersCompactRoundTrip, ExportWriteReadImportGivesEqualBytes) {
    struct Case {
        int type;
        std::int32_t count;
    } cases[] = {{1, 1},  {2, 5},  {7, 4},  {4, 6},  {13, 3}, {22, 3}, {19, 4},
                 {9, 11}, {16, 1}, {24, 1}, {27, 1}, {28, 11}, {18, 1}};
    std::mt19937 rng(7);
    for (const auto& c : cases) {
        CellRecord node = cell(1, make_definition(c.type));
        auto full = create_cell_buffer(&node, nullptr);
        ASSERT_NE(full, nullptr) << c.type;
        full->GetHeader().SetValueCount(c.count);
        full->Resize(static_cast<std::uint32_t>(c.count));
        auto compact = create_old_data_buffer(c.type, 0);
        ASSERT_NE(compact, nullptr) << c.type;
        compact->Resize(static_cast<std::uint32_t>(c.count));
        // Random bytes in the block, imported, exported, written and read back.
        std::uint8_t* bytes = compact->GetData();
        for (std::uint32_t i = 0; i < compact->GetByteSize(); ++i) bytes[i] = static_cast<std::uint8_t>(rng());
        if (c.type == 4) {  // the spectrum fills only the doubles of a 9-byte block
            for (std::uint32_t i = 8u * c.count; i < compact->GetByteSize(); ++i) bytes[i] = 0;
        }
        full->ImportValues(*compact);
        auto exported = create_old_data_buffer(c.type, 0);
        exported->Resize(static_cast<std::uint32_t>(c.count));
        std::memset(exported->GetData(), 0, exported->GetByteSize());
        full->ExportValues(*exported);
        std::vector<std::uint8_t> mem;
        StreamMem s;
        s.AttachVector(&mem);
        ASSERT_TRUE(exported->WriteTo(s)) << c.type;
        auto back = create_old_data_buffer(c.type, 0);
        back->Resize(static_cast<std::uint32_t>(c.count));
        s.Rewind();
        ASSERT_TRUE(back->ReadFrom(s)) << c.type;
        auto again = create_cell_buffer(&node, nullptr);
        again->GetHeader().SetValueCount(c.count);
        again->Resize(static_cast<std::uint32_t>(c.count));
        again->ImportValues(*back);
        auto last = create_old_data_buffer(c.type, 0);
        last->Resize(static_cast<std::uint32_t>(c.count));
        std::memset(last->GetData(), 0, last->GetByteSize());
        again->ExportValues(*last);
        ASSERT_EQ(last->GetByteSize(), compact->GetByteSize()) << c.type;
        EXPECT_EQ(std::memcmp(last->GetData(), compact->GetData(), compact->GetByteSize()), 0) << c.type;
    }
}

TEST(BuffersVornNew, OlderTwoArrayRecordsAlternate) {
    struct Case {
        double a[4], b[4], expected[4];
    } cases[] = {
        {{5, 1, 5, 1}, {2, 9, 2, 9}, {5, 9, 5, 9}},
        {{1, 4, 1, 4}, {-3, 6, -3, 6}, {-3, 4, -3, 4}},
    };
    for (const auto& c : cases) {
        CellRecord node = cell(1, make_definition(7));
        auto b = create_cell_buffer(&node, nullptr);
        std::vector<std::uint8_t> mem;
        StreamMem s;
        s.AttachVector(&mem);
        RecordHeader h = reading(1, 10, 4);
        h.SetDataSize(68);
        write_record_head(s, h, node.payload.measurement.definition, {Sensor{}}, {}, nullptr);
        for (const double* arr : {c.a, c.b})
            for (int i = 0; i < 4; ++i) {
                std::uint8_t x[8];
                block_detail::Encode(arr[i], x);
                s.Write(x, 8);
            }
        const std::uint8_t flags[4] = {1, 2, 3, 4};
        s.Write(flags, 4);
        ASSERT_TRUE(b->AttachStream(&s, true));
        ASSERT_EQ(b->GetRecordCount(), 1);
        ASSERT_TRUE(b->SelectRecord(0));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b->GetData()[i], c.expected[i]);
        b->AttachStream(nullptr);
    }
}

// Random damage to a valid data file: every load and selection either works
// or fails cleanly, never reading or allocating beyond what the file holds.
TEST_F(BuffersDataFile, FuzzedDataFilesFailCleanly) {
    const std::wstring data = Data();
    CellRecord node = cell(11, make_definition(4));
    const std::int32_t n = node.payload.measurement.definition.GetValueCount();
    {
        auto b = create_cell_buffer(&node, nullptr);
        b->Resize(static_cast<std::uint32_t>(n));
        ASSERT_TRUE(b->OpenDataFileForAppend(data));
        for (int r = 0; r < 3; ++r) {
            for (std::int32_t i = 0; i < n; ++i) b->GetData()[i] = r + i;
            ASSERT_TRUE(b->BeginRecord(reading(11, 100 + r, n), true, false));
        }
    }
    const std::string original = Read("data/Data_00011.bin");
    // Where the headers lie, to aim at their counts and sizes too.
    std::vector<std::int64_t> heads;
    {
        StreamFile f;
        ASSERT_TRUE(f.OpenRead(P(L"data/Data_00011.bin").c_str()));
        RecordInfoList list;
        ASSERT_TRUE(list.Load(f, node.payload.measurement.definition, {}, {}, 11));
        for (const RecordInfo& r : list.records) heads.push_back(r.headerPos);
    }
    ASSERT_EQ(heads.size(), 3u);
    const std::int32_t specials[] = {0, -1, 1, 0x7fffffff, INT32_MIN, 8, 9, 131};
    std::mt19937 rng(12345);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = original;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = rng() % bytes.size();
            switch (rng() % 5) {
                case 0: bytes[at] = static_cast<char>(rng()); break;
                case 1: bytes[at] = static_cast<char>(0xff); break;
                case 2: bytes.resize(at); break;
                case 3: {
                    const std::size_t field = static_cast<std::size_t>(heads[rng() % heads.size()]) +
                                              (rng() % 2 ? RecordHeader::kValueCount : RecordHeader::kDataSize);
                    const std::int32_t v = specials[rng() % std::size(specials)];
                    for (int k = 0; k < 4; ++k)
                        if (field + k < bytes.size()) bytes[field + k] = static_cast<char>((v >> (8 * k)) & 0xff);
                    break;
                }
                default: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8))); break;
            }
        }
        Put("data/Data_00011.bin", bytes);
        auto b = create_cell_buffer(&node, nullptr);
        (void)b->OpenDataFile(data, P());
        for (int i = 0; i <= b->GetRecordCount(); ++i) (void)b->SelectRecord(i);
        b->CloseDataFile();
    }
}

namespace {
struct FakeProject final : BufferProject {
    int updates = 0;
    int lastFlag = -1;
    bool lastComplete = false;
    CellRecord stored;
    void UpdateNode(const CellRecord&, int flag) override {
        ++updates;
        lastFlag = flag;
    }
    bool SaveNode(const CellRecord&, bool complete) override {
        lastComplete = complete;
        return true;
    }
    const CellRecord* FindNode(std::uint32_t) override { return &stored; }
};
}  // namespace

TEST(BuffersNode, DefinitionSummaryAndNewerResults) {
    FakeProject project;
    CellRecord node = cell(4, make_definition(1));
    auto b = create_cell_buffer(&node, &project);
    auto* s = dynamic_cast<DataBufferStatic*>(b.get());
    s->SetValue(0, 2.0);
    RecordHeader h = reading(4, 50, 1);
    h.SetSecondTime(77);
    h.SetAverages(3);
    ASSERT_TRUE(b->BeginRecord(h, true, true));
    EXPECT_EQ(b->GetOwnHeader().GetAveragesByte(), 3);

    std::uint64_t seen = 0;
    EXPECT_TRUE(b->IsNewerThan(seen));
    EXPECT_EQ(seen, 77u);
    EXPECT_FALSE(b->IsNewerThan(seen));

    // The last reading moves to the previous one only when it was complete.
    EXPECT_TRUE(b->NeedsLiveSummary());
    b->UpdateNodeSummary();
    EXPECT_FALSE(b->HasPreviousReading());
    EXPECT_EQ(b->GetLastReading().values[0], 2.0);
    EXPECT_EQ(b->GetNodeState(), 1);
    EXPECT_TRUE(b->NeedsLiveSummary());  // same time as the live value
    b->UpdateNodeSummary();
    EXPECT_TRUE(b->HasPreviousReading());
    EXPECT_TRUE(b->StoreNode());
    EXPECT_FALSE(project.lastComplete);

    // Another measurement clears the buffer even with the same value count.
    DataCellTypeParam other = make_definition(1);
    other.params.stat.fmin = 2.0f;
    b->SetDefinition(other, false);
    EXPECT_FALSE(b->HasValue());
    EXPECT_EQ(project.lastFlag, 1);
    EXPECT_EQ(b->GetOwnDefinition().params.stat.fmin, 2.0f);
    DataCellTypeParam foreign = make_definition(1);
    foreign.params.stat.fmax = 2000.0f;  // not for this buffer: nothing changes
    b->SetDefinition(foreign, true);
    EXPECT_EQ(b->GetOwnDefinition().params.stat.fmin, 2.0f);
    EXPECT_TRUE(b->HasSameAverageCount());

    // Status alarms of an alarm-set buffer.
    CellRecord snode = cell(5, make_definition(1));
    auto set = create_cell_buffer(&snode, nullptr);
    RecordHeader sh = reading(5, 1, 1);
    sh.SetStatus(0x200000);
    set->BeginRecord(sh, false, false);
    b->SetAlarmSet(set.get());
    std::uint32_t status = 0;
    EXPECT_TRUE(b->CheckAlarmSetLimits(false, false, &status));
    EXPECT_EQ(status, 0x200000u);
    sh.SetStatus(0x4);
    set->BeginRecord(sh, false, false);
    status = 0;
    EXPECT_FALSE(b->CheckAlarmSetLimits(false, false, &status));
    EXPECT_EQ(status, 0x400000u);
    status = 0;
    EXPECT_FALSE(b->CheckAlarmSetLimits(true, false, &status));
    EXPECT_EQ(status, 0u);
}

namespace {
// Hand-made records of one cell on a memory stream.
struct Crafted {
    std::vector<std::uint8_t> mem;
    StreamMem s;
    Crafted() { s.AttachVector(&mem); }
    void Add(const DataCellTypeParam& d, RecordHeader h, std::vector<double> values, std::int32_t dataSize = -1) {
        h.SetDataSize(dataSize >= 0 ? dataSize : static_cast<std::int32_t>(8 * values.size()));
        write_record_head(s, h, d, {}, {}, nullptr);
        for (double v : values) {
            std::uint8_t x[8];
            block_detail::Encode(v, x);
            s.Write(x, 8);
        }
    }
};
}  // namespace

TEST(BuffersStoredRecords, OlderFormatsAndShortRecords) {
    // Sound level stored in dB by an older record: 0 dB reads as the reference.
    for (std::int32_t format : {0, 1}) {
        DataCellTypeParam d = make_definition(20);
        CellRecord node = cell(1, d);
        auto b = create_cell_buffer(&node, nullptr);
        Crafted c;
        RecordHeader h = reading(1, 1, 1);
        h.SetValueFormat(format);
        c.Add(d, h, {0.0});
        ASSERT_TRUE(b->AttachStream(&c.s, true));
        ASSERT_TRUE(b->SelectRecord(0));
        const double expected = format == 0 ? d.GetUnitOrDefault().GetDbReference() : 0.0;
        EXPECT_DOUBLE_EQ(dynamic_cast<DataBufferStatic*>(b.get())->GetValue(0), expected) << format;
        b->AttachStream(nullptr);
    }
    // An ultrasound record holding one value reads the second as 0.
    {
        DataCellTypeParam d = make_definition(27);
        CellRecord node = cell(1, d);
        auto b = create_cell_buffer(&node, nullptr);
        Crafted c;
        c.Add(d, reading(1, 1, 1), {4.0});
        ASSERT_TRUE(b->AttachStream(&c.s, true));
        ASSERT_TRUE(b->SelectRecord(0));
        EXPECT_EQ(dynamic_cast<DataBufferScalars*>(b.get())->GetValue(0), 4.0);
        EXPECT_EQ(dynamic_cast<DataBufferScalars*>(b.get())->GetValue(1), 0.0);
        b->AttachStream(nullptr);
    }
    // Octave levels of an older record: 20 dB at a reference of 1e-6 is 1e-5.
    {
        DataCellTypeParam d = make_definition(19);
        ASSERT_NE(d.UnitField(), nullptr);
        *d.UnitField() = units::MPerS2;
        ASSERT_DOUBLE_EQ(units::MPerS2.GetDbReference(), 1e-6);
        CellRecord node = cell(1, d);
        auto b = create_cell_buffer(&node, nullptr);
        Crafted c;
        RecordHeader h = reading(1, 1, 2);
        h.SetValueFormat(0);
        c.Add(d, h, {0, 0, 0, 20.0, 40.0});
        ASSERT_TRUE(b->AttachStream(&c.s, true));
        ASSERT_TRUE(b->SelectRecord(0));
        EXPECT_NEAR(b->GetData()[0], 1e-5, 1e-18);
        EXPECT_NEAR(b->GetArray(0)[1], 1e-4, 1e-17);
        b->AttachStream(nullptr);
    }
    // Spectra of 3 values stored with fewer, 2, 3 and 4 arrays.
    struct SpecCase {
        std::size_t stored;
        bool phase;
        std::size_t minimum, maximum;
    } cases[] = {{2, false, 0, 0}, {5, false, 0, 0}, {6, true, 0, 0}, {9, true, 3, 0}, {12, true, 3, 3}};
    for (const auto& sc : cases) {
        DataCellTypeParam d = make_definition(4);
        CellRecord node = cell(1, d);
        auto b = create_cell_buffer(&node, nullptr);
        auto* spec = dynamic_cast<DataBufferSpec*>(b.get());
        Crafted c;
        std::vector<double> v;
        for (std::size_t i = 0; i < sc.stored; ++i) v.push_back(1.0 + i);
        c.Add(d, reading(1, 1, sc.stored < 3 ? 2 : 3), v);
        ASSERT_TRUE(b->AttachStream(&c.s, true));
        ASSERT_TRUE(b->SelectRecord(0)) << sc.stored;
        EXPECT_EQ(spec->GetPhase()[0], sc.phase ? 4.0 : 0.0) << sc.stored;
        EXPECT_EQ(spec->GetMinArray().size(), sc.minimum) << sc.stored;
        EXPECT_EQ(spec->GetMaxArray().size(), sc.maximum) << sc.stored;
        b->AttachStream(nullptr);
    }
    // A value count that the stored bytes cannot hold is refused before sizing anything.
    {
        DataCellTypeParam d = make_definition(2);
        CellRecord node = cell(1, d);
        auto b = create_cell_buffer(&node, nullptr);
        Crafted c;
        c.Add(d, reading(1, 1, 0x7fffffff), {1.0, 2.0});
        ASSERT_TRUE(b->AttachStream(&c.s, true));
        EXPECT_FALSE(b->SelectRecord(0));
        EXPECT_FALSE(b->HasValue());
        b->AttachStream(nullptr);
    }
}

namespace {
constexpr std::uint64_t kTrendOrigin = 133000000000000000ULL;  // a time in 2022
constexpr std::uint64_t kSecond = 10000000ULL;

RecordHeader reading_at(std::uint32_t id, int seconds) {
    return reading(id, kTrendOrigin + static_cast<std::uint64_t>(seconds) * kSecond, 1);
}
}  // namespace

// A live trend of 5 minutes fed one reading a second for 6 minutes: the
// window starts at the run's start, jumps a third of its length whenever the
// newest reading passes its end, and the readings before its start go.
TEST(BuffersTrendStores, LiveWindowSlidesAndDropsOlderReadings) {
    CellRecord node = cell(8, make_definition(DataTypeStat));
    auto buffer = create_cell_buffer(&node, nullptr);
    auto* s = dynamic_cast<DataBufferStatic*>(buffer.get());
    ASSERT_NE(s, nullptr);
    run_start_time().Clear();
    run_start_time().SetOnce(host::u64_to_filetime(kTrendOrigin));
    LiveTrendWindow w;
    w.Reset(5);
    EXPECT_EQ(w.duration, 5 * 60 * 10000000LL);
    std::vector<std::pair<double, double>> windows;
    for (int t = 0; t <= 360; ++t) {
        s->SetValue(0, t * 0.5);
        buffer->BeginRecord(reading_at(8, t), true, false);
        buffer->LiveTrendWindowOf(w);
        if (windows.empty() || windows.back() != std::make_pair(w.fromSeconds, w.toSeconds))
            windows.emplace_back(w.fromSeconds, w.toSeconds);
    }
    const std::vector<std::pair<double, double>> expected = {{0, 300}, {100, 400}};
    EXPECT_EQ(windows, expected);
    EXPECT_EQ(host::filetime_to_u64(w.from), kTrendOrigin + 100 * kSecond);
    ValueHistory* live = buffer->GetLiveTrend();
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(live->GetLength(), 261u);  // readings 100 to 360
    EXPECT_DOUBLE_EQ(live->GetSeconds(0), 100.0);
    EXPECT_DOUBLE_EQ(live->GetRowValue(0, 0), 50.0);
    EXPECT_DOUBLE_EQ(live->GetRowValue(0, 260), 180.0);

    // A reading that is not finished does not enter; a new run starts afresh.
    buffer->BeginRecord(reading_at(8, 361), false, false);
    EXPECT_EQ(live->GetLength(), 261u);
    buffer->Clear();
    EXPECT_EQ(buffer->GetLiveTrend(), nullptr);

    // Length 0: the window spans the readings, one reading gives 1 ms.
    buffer->BeginRecord(reading_at(8, 7), true, false);
    LiveTrendWindow all;
    all.Reset(0);
    buffer->LiveTrendWindowOf(all);
    EXPECT_EQ(host::filetime_to_u64(all.to) - host::filetime_to_u64(all.from), 10000u);
    EXPECT_DOUBLE_EQ(all.fromSeconds, 7.0);
    EXPECT_NEAR(all.toSeconds, 7.001, 1e-9);
    run_start_time().Clear();

    // Kinds without scalar values hold no store.
    CellRecord spec = cell(9, make_definition(4));
    auto spectrum = create_cell_buffer(&spec, nullptr);
    spectrum->BeginRecord(reading_at(9, 1), true, false);
    EXPECT_EQ(spectrum->GetLiveTrend(), nullptr);
    EXPECT_FALSE(spectrum->BuildHistoryTrend(host::u64_to_filetime(kTrendOrigin)));
    EXPECT_EQ(spectrum->GetHistoryTrend(), nullptr);
    LiveTrendWindow untouched;
    untouched.Reset(5);
    spectrum->LiveTrendWindowOf(untouched);
    EXPECT_EQ(untouched.toSeconds, 0.0);
}

// The history store holds the stored records in seconds from the origin.
TEST_F(BuffersDataFile, HistoryTrendFromTheRecords) {
    const std::wstring data = Data();
    CellRecord node = cell(10, make_definition(DataTypeStat));
    {
        auto b = create_cell_buffer(&node, nullptr);
        ASSERT_TRUE(b->OpenDataFileForAppend(data));
        for (int i = 0; i < 4; ++i) {
            dynamic_cast<DataBufferStatic*>(b.get())->SetValue(0, 1.0 + i);
            ASSERT_TRUE(b->BeginRecord(reading_at(10, 10 + i), true, true));
        }
    }
    auto r = create_cell_buffer(&node, nullptr);
    ASSERT_TRUE(r->OpenDataFile(data, P()));
    ASSERT_TRUE(r->BuildHistoryTrend(host::u64_to_filetime(kTrendOrigin)));
    ValueHistory* h = r->GetHistoryTrend();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->GetLength(), 4u);
    EXPECT_EQ(h->GetRows(), 1u);
    EXPECT_DOUBLE_EQ(h->GetSeconds(0), 10.0);
    EXPECT_DOUBLE_EQ(h->GetSeconds(3), 13.0);
    EXPECT_DOUBLE_EQ(h->GetRowValue(0, 3), 4.0);
    EXPECT_EQ(h->RowRange(0), std::make_pair(1.0, 4.0));
    EXPECT_EQ(r->GetLiveTrend(), nullptr);  // stored records are no live readings
    r->FreeHistoryTrend();
    EXPECT_EQ(r->GetHistoryTrend(), nullptr);
}
