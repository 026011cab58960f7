#include "core/defs/definition_builders.h"

#include <gtest/gtest.h>

namespace k2210 {
namespace {

// A wrapper carries its base type's default settings; other types ignore the base.
TEST(DefinitionBuilders, WrapperTakesTheBaseTypesBlock) {
    const DataCellTypeParam minMax = make_definition(DataTypeMinMax, DataTypeSpec);
    EXPECT_EQ(minMax.EffectiveType(), DataTypeSpec);
    ASSERT_NE(minMax.LinesField(), nullptr);
    EXPECT_EQ(*minMax.LinesField(), *make_definition(DataTypeSpec).LinesField());
    EXPECT_EQ(make_definition(DataTypeTime, DataTypeSpec).EffectiveType(), DataTypeTime);
    EXPECT_EQ(make_definition(DataTypeTime, DataTypeSpec).LinesField(), nullptr);
}

TEST(DefinitionBuilders, MeasuredKindsSetTheirFieldsThroughTheAccessors) {
    const DataCellTypeParam overall = make_overall_definition(1, 2);
    EXPECT_EQ(*overall.DetectField(), 1);
    EXPECT_EQ(*overall.Channel1Field(), 2);
    const DataCellTypeParam spectrum = make_spectrum_definition(400, 200.0f, 1);
    EXPECT_EQ(*spectrum.LinesField(), 400u);
    EXPECT_EQ(*spectrum.FmaxField(), 200.0f);
    EXPECT_EQ(*spectrum.Channel1Field(), 1);
    const DataCellTypeParam waveform = make_waveform_definition(2048, 500.0f, 3);
    EXPECT_EQ(*waveform.SamplesField(), 2048u);
    EXPECT_EQ(*waveform.FmaxField(), 500.0f);
    EXPECT_EQ(*waveform.Channel1Field(), 3);
}

}  // namespace
}  // namespace k2210
