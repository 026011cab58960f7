#include "modules/exports/export_column_set.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/buffers/result_record_test_util.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/units/amplitude.h"
#include "platform/base/utils_error.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

// A velocity spectrum of three lines, with a minimum array as its third.
std::unique_ptr<DataBuffer> spectrum_with_minimum(std::int32_t detection) {
    CellRecord node = cell(1, make_definition(DataTypeSpec));
    node.payload.measurement.graphProperties.detection = detection;
    auto buffer = create_cell_buffer(&node, nullptr);
    buffer->GetHeader().SetValueCount(3);
    buffer->Resize(3);
    auto* spec = dynamic_cast<DataBufferSpec*>(buffer.get());
    EXPECT_NE(spec, nullptr);
    spec->GetMinArray().assign(3, 0.5);
    for (int i = 0; i < 3; ++i) {
        spec->GetData()[i] = 1.0 + i;
        spec->GetPhase()[i] = 10.0 * i;
    }
    spec->CollectArrays();
    return buffer;
}

TEST(ExportColumnSet, OneColumnPerArrayInArrayOrderWithTheViewsTextsAndValues) {
    auto buffer = spectrum_with_minimum(DetectPeak);
    ExportColumnSet set(*buffer, 1, 1);
    ASSERT_EQ(set.Count(), buffer->GetArrayCount(true));
    ASSERT_EQ(set.Count(), 3u);
    for (std::size_t i = 0; i < set.Count(); ++i) {
        BufferValueView view;
        ASSERT_TRUE(view.InitWithTexts(*buffer, static_cast<int>(i), true, true));
        EXPECT_EQ(set.Name(i), view.GetCaption()) << i;
        EXPECT_EQ(set.Unit(i), view.GetUnitText()) << i;
        for (std::int32_t row = 0; row < 3; ++row) EXPECT_EQ(set.Value(i, row), view.Value(row)) << i;
    }
    // The amplitudes are shown as peaks (display scaling on), the phases as stored.
    EXPECT_NEAR(set.Value(0, 1), 2.0 * std::sqrt(2.0), 1e-12);
    EXPECT_DOUBLE_EQ(set.Value(1, 2), 20.0);
    EXPECT_DOUBLE_EQ(set.Value(2, 0), 0.5 * std::sqrt(2.0));
    EXPECT_FALSE(set.Unit(0).IsEmpty());

    // Without the flag the values stay in the measured unit and detection.
    ExportColumnSet raw(*buffer, 1, 0);
    EXPECT_DOUBLE_EQ(raw.Value(0, 1), 2.0);
}

TEST(ExportColumnSet, NoArraysGiveNoColumnsAndMissingArraysAClearError) {
    // A spectrum not yet sized has no summaries and counts two arrays that
    // are not there.
    CellRecord node = cell(1, make_definition(DataTypeSpec));
    auto buffer = create_cell_buffer(&node, nullptr);
    ASSERT_EQ(buffer->GetArrayCount(false), 0u);
    EXPECT_EQ(ExportColumnSet(*buffer, 0, 1).Count(), 0u);
    ASSERT_EQ(buffer->GetArrayCount(true), 2u);
    // The leak check sees whatever a failed set kept.
    EXPECT_THROW(ExportColumnSet(*buffer, 1, 1), utils::UtilsError);
}

}  // namespace
