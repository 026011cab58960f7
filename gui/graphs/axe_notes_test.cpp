#include "gui/graphs/axe_notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/buffers/result_record_test_util.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

std::unique_ptr<DataBuffer> buffer_of(const DataCellTypeParam& definition, int values) {
    CellRecord node = cell(1, definition);
    auto buffer = create_cell_buffer(&node, nullptr);
    buffer->GetHeader().SetValueCount(values);
    buffer->Resize(static_cast<std::uint32_t>(values));
    return buffer;
}

std::vector<std::wstring> labels(const AxeNotes& notes) {
    std::vector<std::wstring> out;
    for (std::uint32_t i = 0; i < notes.count; ++i) out.emplace_back(notes.Label(i).GetString());
    return out;
}

}  // namespace

TEST(AxeNotes, EvenlySpacedPoints) {
    AxeNotesCommon f(801, L"f", L"Hz", 0.0, 1.25);
    EXPECT_EQ(f.Value(800), 1000.0);
    EXPECT_EQ(f.Label(800), CString(L"1000"));
    EXPECT_EQ(f.Label(1), CString(L"1.25"));
    EXPECT_TRUE(f.IsValid(800));
    EXPECT_FALSE(f.IsValid(801));
}

TEST(AxeNotes, OrdersWithAndWithoutTheHalfOrder) {
    AxeNotesOrda without(11, false), with(11, true);
    EXPECT_FALSE(without.IsValid(0));
    EXPECT_TRUE(without.IsValid(1));
    EXPECT_TRUE(with.IsValid(0));
    EXPECT_EQ(with.Label(0), CString(L"1/2"));
    EXPECT_EQ(with.Value(0), 0.0);
    EXPECT_EQ(with.Label(10), CString(L"10"));
    EXPECT_FALSE(with.IsValid(11));
}

TEST(AxeNotes, OctaveBandsReadTheirNominalCentres) {
    AxeNotesOctave octave(11, 1, 65536);
    EXPECT_EQ(labels(octave), (std::vector<std::wstring>{L"16", L"31.5", L"63", L"125", L"250", L"500", L"1000",
                                                         L"2000", L"4000", L"8000", L"16000"}));
    AxeNotesOctave third(33, 3, 65536);
    const auto texts = labels(third);
    const auto at = std::find(texts.begin(), texts.end(), L"1000");
    ASSERT_NE(at, texts.end());
    EXPECT_EQ(std::vector<std::wstring>(at, at + 6),
              (std::vector<std::wstring>{L"1000", L"1250", L"1600", L"2000", L"2500", L"3150"}));
    EXPECT_EQ(third.symbol, CString(L"f"));
}

TEST(AxeNotes, CreatedByTheBuffersAxisKind) {
    DataCellTypeParam spec = make_definition(DataTypeSpec);
    auto s = buffer_of(spec, 8);
    auto notes = CreateAxeNotes(*s);
    EXPECT_EQ(notes->symbol, CString(L"f"));
    EXPECT_EQ(notes->unit, CString(L"Hz"));
    EXPECT_EQ(notes->count, static_cast<std::uint32_t>(s->GetAxisLength()));
    EXPECT_DOUBLE_EQ(notes->Value(2), s->GetAbscissaStart() + 2 * s->GetAbscissaStep());

    DataCellTypeParam time = make_definition(DataTypeTime);
    notes = CreateAxeNotes(*buffer_of(time, 4));
    EXPECT_EQ(notes->symbol, CString(L"t"));
    EXPECT_EQ(notes->unit, CString(L"s"));

    DataCellTypeParam octave = make_definition(DataTypeOctave);
    octave.params.octave.octresolution = 1;  // thirds
    auto o = buffer_of(octave, 12);
    notes = CreateAxeNotes(*o);
    EXPECT_EQ(notes->count, 12u);
    EXPECT_EQ(notes->unit, CString(L"Hz"));
    EXPECT_GT(notes->Value(11), notes->Value(0));
}

TEST(AxeNotes, OrdersAxisCountsUpToTheHighestOrder) {
    DataCellTypeParam orda = make_definition(DataTypeOrda);
    OrdersParam* orders = orda.GetOrdersParam();
    ASSERT_NE(orders, nullptr);
    orders->highestOrder = 20;
    orders->halfOrder = 1;
    auto notes = CreateAxeNotes(*buffer_of(orda, 21));
    EXPECT_EQ(notes->symbol, CString(L"n"));
    EXPECT_EQ(notes->unit, CString(L""));
    EXPECT_EQ(notes->count, 21u);
    EXPECT_TRUE(notes->IsValid(0));
    EXPECT_EQ(notes->Label(0), CString(L"1/2"));
    EXPECT_EQ(notes->Label(20), CString(L"20"));
    orders->halfOrder = 0;
    notes = CreateAxeNotes(*buffer_of(orda, 21));
    EXPECT_FALSE(notes->IsValid(0));
    EXPECT_TRUE(notes->IsValid(1));
}
