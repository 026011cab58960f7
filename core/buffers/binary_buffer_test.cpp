#include "core/buffers/binary_buffer.h"

#include <cfloat>

#include <gtest/gtest.h>

#include "core/buffers/result_record_test_util.h"
#include "core/defs/definition_builders.h"

using namespace k2210;
using namespace result_record_testing;

TEST(BinaryBuffer, AlarmsOnTheState) {
    CellRecord node = cell(1, make_definition(DataTypeBinary));
    auto buffer = create_cell_buffer(&node, nullptr);
    auto* b = dynamic_cast<DataBufferBinary*>(buffer.get());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsBinary());
    b->SetState(3);
    ASSERT_NE(b->GetFirstArray(), nullptr);  // the state is the flag array
    EXPECT_EQ(*b->GetFirstArray(), 3);

    struct Case {
        ValueLimits limits;
        std::uint8_t state;
        bool passes;
    } cases[] = {
        {{0, 0, 0}, 1, true}, {{1, 0, 0}, 0, true}, {{1, 0, 0}, 1, false}, {{2, 0, 0}, 0, false},
        {{2, 0, 0}, 7, true}, {{4, 2, 5}, 5, true}, {{4, 2, 5}, 1, false}, {{3, 0, 0}, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(b->SetAlarmLimits(&c.limits));
        b->SetState(c.state);
        ASSERT_TRUE(b->BeginRecord(reading(1, 5, 1), false, false));
        std::uint32_t status = 0;
        EXPECT_EQ(b->CheckAlarms(false, false, &status), c.passes) << c.limits.kind << " " << int{c.state};
        EXPECT_EQ(status, c.passes ? 0u : status_bits::kOutsideLimits) << c.limits.kind;
    }
    // No value yet: the status says so.
    const ValueLimits upper{1, 0, 0};
    b->SetAlarmLimits(&upper);
    b->Clear();
    std::uint32_t status = 0;
    EXPECT_FALSE(b->CheckAlarms(false, false, &status));
    EXPECT_EQ(status, status_bits::kNoValidValue);
    EXPECT_EQ(b->GetState(), 0);
}

TEST(BinaryBuffer, OneStoredByteCompactAndSummary) {
    MemRecords file(make_definition(DataTypeBinary));
    auto* w = dynamic_cast<DataBufferBinary*>(file.writer.get());
    w->SetState(1);
    ASSERT_TRUE(w->BeginRecord(reading(1, 10, 1), true, true));
    const std::size_t first = file.bytes.size();
    w->SetState(0);
    ASSERT_TRUE(w->BeginRecord(reading(1, 11, 1), true, true));
    EXPECT_EQ(file.bytes.size() - first, RecordHeader::kSize + 1u);  // a header and the state byte
    std::vector<std::uint8_t> one;
    StreamMem s;
    s.AttachVector(&one);
    w->SetState(9);
    EXPECT_EQ(w->WriteValues(s), 1);
    EXPECT_EQ(one, std::vector<std::uint8_t>{9});

    auto reader = file.Reader();
    ASSERT_NE(reader, nullptr);
    auto* r = dynamic_cast<DataBufferBinary*>(reader.get());
    ASSERT_TRUE(reader->SelectRecord(0));
    EXPECT_EQ(r->GetState(), 1);
    RecordSummary entry;
    r->InitSummary(entry);
    EXPECT_EQ(entry.values[0], 1.0);
    EXPECT_EQ(entry.values[1], DBL_MAX);
    ASSERT_TRUE(reader->SelectRecord(1));
    EXPECT_EQ(r->GetState(), 0);
    r->InitSummaryFromRecord(entry, *reader->GetRecords().At(0));
    EXPECT_EQ(entry.values[0], 1.0);
    EXPECT_FALSE(reader->SelectRecord(2));
    EXPECT_EQ(r->GetState(), 0);

    auto compact = create_old_data_buffer(DataTypeBinary, 0);
    w->ExportValues(*compact);
    EXPECT_EQ(compact->GetData()[0], 9);
    r->ImportValues(*compact);
    EXPECT_EQ(r->GetState(), 9);
    reader->AttachStream(nullptr);
}
