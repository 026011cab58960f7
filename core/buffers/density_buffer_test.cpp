#include "core/buffers/density_buffer.h"

#include <sstream>

#include <gtest/gtest.h>

#include "core/buffers/result_record_test_util.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "testsupport/byte_mutator.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

DataBufferDensity* density(std::unique_ptr<DataBuffer>& b) {
    return dynamic_cast<DataBufferDensity*>(b.get());
}

void count(DensityHistogram& h, std::initializer_list<double> values) {
    OctaveBands bands;
    bands.Init(h);
    for (double x : values) bands.Count(x);
}

}  // namespace

TEST(DensityBuffer, HistogramSizesInnerBufferAndDescription) {
    DataCellTypeParam d = make_definition(DataTypeDensity, DataTypeStat);
    CellRecord node = cell(3, d);
    auto buffer = create_cell_buffer(&node, nullptr);
    DataBufferDensity* b = density(buffer);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsDensity());
    EXPECT_TRUE(b->HasAxis());
    EXPECT_EQ(b->GetKind(), AxisNone);
    EXPECT_TRUE(b->GetComponentIds().empty());
    EXPECT_EQ(b->GetByteSize(1000), 24);
    EXPECT_EQ(b->GetExtraSize(), 24);

    auto bytes = create_old_data_buffer(DataTypeDensity, 0);
    EXPECT_EQ(b->GetExportSize(*bytes), 4024u);
    *buffer->GetMeasRecord().definition.BandsPerIntervalField() = 12;
    EXPECT_EQ(b->GetExportSize(*bytes), 9624u);

    // The inner buffer is of the base type, built on request.
    EXPECT_EQ(b->GetInner(), nullptr);
    count(b->GetHistogram(), {1.0});
    b->RebuildInner();
    ASSERT_NE(b->GetInner(), nullptr);
    EXPECT_NE(dynamic_cast<DataBufferStatic*>(b->GetInner()), nullptr);
    EXPECT_EQ(b->GetInner()->GetCellNumber(), 3u);
    EXPECT_EQ(b->GetHistogram().Total(), 0);

    std::ostringstream empty;
    b->GetDescription(empty);
    EXPECT_EQ(empty.str(), "interval: 2;\nbands per interval: 5;\ndone [seconds]: 0;\ntotal: 0;\n");

    count(b->GetHistogram(), {1.5, 1e-40, -1.5, 1.5});
    b->GetHeader().Set<std::int32_t>(RecordHeader::kElapsed, 60);
    std::ostringstream text;
    b->GetDescription(text);
    const std::string lines = text.str();
    EXPECT_NE(
        lines.find("done [seconds]: 60;\ntotal: 4;\n2;-1.51572;-1.31951;1;\n0;0;1;\n2;1.31951;1.51572;2;\n"),
        std::string::npos)
        << lines;

    // Only a byte block takes the histogram; another compact kind is left alone.
    b->ExportValues(*bytes);
    EXPECT_EQ(bytes->GetByteSize(), 40u);
    auto other = create_cell_buffer(&node, nullptr);
    density(other)->ImportValues(*bytes);
    EXPECT_EQ(density(other)->GetHistogram().positiveCounts, b->GetHistogram().positiveCounts);
    auto stat = create_old_data_buffer(DataTypeStat, 0);
    b->ExportValues(*stat);
    b->ImportValues(*stat);
    EXPECT_EQ(b->GetHistogram().Total(), 4);
    b->Reset();
    EXPECT_EQ(b->GetHistogram().Total(), 0);
}

TEST(DensityBuffer, RecordsEmptyBlocksAndDamage) {
    MemRecords file(make_definition(DataTypeDensity, DataTypeStat));
    DataBufferDensity* w = density(file.writer);
    count(w->GetHistogram(), {1.0, 1.5, 3.0, -1.5, 1e-33});
    ASSERT_TRUE(w->BeginRecord(reading(1, 10, 1), true, true));
    w->Reset();
    ASSERT_TRUE(w->BeginRecord(reading(1, 11, 1), true, true));
    // A record whose value part is a bare length word: an empty histogram.
    RecordHeader h = reading(1, 12, 1);
    h.SetDataSize(4);
    file.stream.SeekFromEnd(0);
    ASSERT_GT(write_record_head(file.stream, h, file.node.payload.measurement.definition, {}, {}, nullptr),
              0);
    const std::uint8_t four[4] = {4, 0, 0, 0};
    file.stream.Write(four, 4);

    auto reader = file.Reader();
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->GetRecordCount(), 3);
    DataBufferDensity* r = density(reader);
    ASSERT_TRUE(reader->SelectRecord(0));
    EXPECT_EQ(r->GetHistogram().Total(), 5);
    EXPECT_EQ(r->GetHistogram().negativeCounts.at(2), 1);
    ASSERT_TRUE(reader->SelectRecord(1));
    EXPECT_EQ(r->GetHistogram().Total(), 0);
    ASSERT_TRUE(reader->SelectRecord(0));
    ASSERT_TRUE(reader->SelectRecord(2));
    EXPECT_EQ(r->GetHistogram().Total(), 0);

    // The first record's block claims more entries than the record holds: it
    // reads as damage (20) and an empty histogram, never the one shown before.
    ASSERT_TRUE(reader->SelectRecord(0));
    const std::int64_t at = reader->GetRecords().At(0)->dataPos + 16;
    file.bytes[static_cast<std::size_t>(at)] = 9;
    EXPECT_FALSE(reader->SelectRecord(0));
    EXPECT_EQ(file.stream.error, StructSizeError);
    EXPECT_EQ(r->GetHistogram().Total(), 0);
    reader->AttachStream(nullptr);
}

TEST(DensityBuffer, FuzzedRecordsFailCleanly) {
    MemRecords file(make_definition(DataTypeDensity, DataTypeStat));
    for (int i = 0; i < 3; ++i) {
        count(density(file.writer)->GetHistogram(), {1.0 + i, -2.0 * i, 1e-40, 1e5});
        ASSERT_TRUE(file.writer->BeginRecord(reading(1, 10 + i, 1), true, true));
    }
    const fuzzing::Bytes seed = file.bytes;
    const long runs = fuzzing::run_mutations({seed}, [&](const fuzzing::Bytes& input) {
        file.bytes = input;
        auto reader = file.Reader();
        if (reader == nullptr) reader = create_cell_buffer(&file.node, nullptr);
        for (int i = 0; i <= reader->GetRecordCount(); ++i) (void)reader->SelectRecord(i);
        reader->AttachStream(nullptr);
        return true;
    });
    EXPECT_GT(runs, 0);
}
