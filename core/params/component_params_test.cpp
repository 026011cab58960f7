#include "core/params/component_params.h"

#include <gtest/gtest.h>

#include "core/io/stream.h"
#include "core/params/graph_line_param.h"
#include "core/params/point_direction_param.h"

namespace k2210 {
namespace {

TEST(ComponentParams, ComponentFollowsTheDetection) {
    std::int32_t detectField = 0;
    std::uint32_t field = 1;
    auto detect = std::make_shared<ParamDstDetectType>(&detectField);
    ParamDstComponent component(&field, detect);
    EXPECT_EQ(component.GetKey(), L"component");
    EXPECT_TRUE(component.IsActive());
    detect->Set(DetectCrest);
    EXPECT_FALSE(component.IsActive());
    EXPECT_EQ(field, 1u);
    detect->Set(DetectRMS);
    EXPECT_TRUE(component.IsActive());
    EXPECT_TRUE(ParamDstComponent(&field, nullptr).IsActive());
    EXPECT_EQ(component.GetValueText(), L"ac");
    // Its own "dc", not the data type's.
    EXPECT_EQ(component.GetEnumTexts()[2]->Default(), L"dc");

    std::weak_ptr<ParamDstDetectType> weak = detect;
    detect.reset();
    EXPECT_FALSE(weak.expired());  // the component keeps its detection alive
}

TEST(ComponentParams, AxesResultAndSeverity) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    ParamDstAxeX axisX(&x);
    ParamDstAxeY axisY(&y);
    EXPECT_EQ(axisX.GetKey(), L"metric x");
    EXPECT_EQ(axisY.GetKey(), L"metric y");
    EXPECT_THROW(axisX.SetFromText(L"dB"), Exceptions::InvalidValue);
    axisY.SetFromText(L"dB");
    EXPECT_EQ(y, 2);
    x = 2;
    EXPECT_EQ(axisX.GetValueText(), L"dB");
    axisX.Validate();
    EXPECT_EQ(x, 0);

    std::uint32_t result = 4;
    ParamDstFrespResult fresp(&result);
    EXPECT_EQ(fresp.GetName(), L"Result Type");
    EXPECT_EQ(fresp.GetValueText(), L"undef");
    fresp.Validate();
    EXPECT_EQ(result, 0u);

    std::int32_t severity = 1;
    ParamDstSeverityType type(&severity);
    EXPECT_EQ(type.GetValueKey(), L"1");
    EXPECT_EQ(type.GetKey(), L"severity_type");
    EXPECT_EQ(type.GetValueText(), L"by speed");

    std::uint32_t direction = 1;
    ParamDstPointDirection point(&direction);
    EXPECT_EQ(point.GetKey(), L"point direction");
    std::vector<std::uint8_t> bytes;
    StreamMem out;
    ASSERT_TRUE(out.AttachVector(&bytes));
    ASSERT_TRUE(point.Write(out));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

// The settings keys and value keys do not depend on the language: a value
// written under one language reads back equal under another.
TEST(ComponentParams, KeysReadBackUnderAnotherLanguage) {
    static CString words[] = {L"Linien", L"kontinuierlich", L"diskret", L"Erkennung", L"Achse X", L"linear-de",
                              L"Komponente", L"Schwere"};
    std::int32_t lines = 1;
    std::int32_t detect = 2;
    std::int32_t axis = 1;
    std::uint32_t component = 2;
    std::int32_t severity = 1;
    ParamList params{std::make_shared<ParamDstGraphLines>(&lines), std::make_shared<ParamDstValueType>(&detect, false),
                     std::make_shared<ParamDstAxeX>(&axis), std::make_shared<ParamDstComponent>(&component, nullptr),
                     std::make_shared<ParamDstSeverityType>(&severity)};
    std::vector<std::pair<CString, CString>> written;
    for (const ParamPtr& p : params) written.emplace_back(p->GetKey(), p->GetValueKey());

    // Another language: the names and value words change.
    TranslatableText* texts[] = {&graph_line_texts::GraphLines(),           &graph_line_texts::GraphLinesContinuous(),
                                 &graph_line_texts::GraphLinesDiscrete(),   &detection_texts::Detect(),
                                 &component_texts::AxisX(),                 &component_texts::AxisLinear(),
                                 &component_texts::Component(),             &component_texts::SeverityType()};
    for (std::size_t i = 0; i < std::size(texts); ++i) texts[i]->Bind(words[i]);
    EXPECT_EQ(params[0]->GetName(), L"Linien");
    EXPECT_EQ(params[0]->GetValueText(), L"diskret");
    lines = 0;
    detect = 3;
    axis = 0;
    component = 0;
    severity = 0;
    for (std::size_t i = 0; i < params.size(); ++i) {
        EXPECT_EQ(params[i]->GetKey(), written[i].first);
        params[i]->SetFromKey(written[i].second);
        EXPECT_EQ(params[i]->GetValueKey(), written[i].second);
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(detect, 2);
    EXPECT_EQ(axis, 1);
    EXPECT_EQ(component, 2u);
    EXPECT_EQ(severity, 1);
    // Back to the English words for whatever runs after in this process.
    for (std::size_t i = 0; i < std::size(texts); ++i) words[i] = texts[i]->Default();
}

TEST(GraphLineParam, BothHasATextButIsNeverValid) {
    std::int32_t field = 2;
    ParamDstGraphLines lines(&field);
    EXPECT_EQ(lines.GetKey(), L"graph lines");
    EXPECT_EQ(lines.GetValueText(), L"both");
    EXPECT_EQ(lines.GetAllowedValues().size(), 3u);  // continuous, discrete, both appended
    EXPECT_THROW(lines.CheckOwn(), Exceptions::InvalidValue);
    lines.Validate();
    EXPECT_EQ(field, 0);
    EXPECT_THROW(lines.SetFromKey(L"2"), Exceptions::InvalidValue);
    EXPECT_THROW(lines.SetFromKey(L"abc"), Exceptions::InvalidText);
    EXPECT_EQ(field, 0);
    lines.SetFromKey(L"1");
    EXPECT_EQ(lines.GetValueText(), L"discrete");
}

TEST(ComponentParams, AutocorrelationOffersItsFourEstimators) {
    std::int32_t field = 7;
    ParamDstAutocor autocor(&field);
    EXPECT_EQ(autocor.GetName(), L"Autocorrelation");
    EXPECT_EQ(autocor.GetValueText(), L"undef");
    autocor.Validate();  // out of range: back to the default
    EXPECT_EQ(field, AutocorrNo);
    std::wstring captions;
    for (Autocorr a : autocor.GetEnumValues()) captions += autocor.ValueToText(a).str() + L",";
    EXPECT_EQ(captions, L"no,normal,biased,unbiased,");
    autocor.SetFromText(L"unbiased");
    EXPECT_EQ(field, 3);
    EXPECT_THROW(autocor.Set(static_cast<Autocorr>(4)), Exceptions::InvalidValue);
    EXPECT_EQ(field, 3);
}

}  // namespace
}  // namespace k2210
