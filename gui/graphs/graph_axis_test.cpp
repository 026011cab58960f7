#include "gui/graphs/graph_axis.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "core/defs/definition_builders.h"
#include "core/units/amplitude.h"
#include "gui/graphs/axis_test_util.h"

using namespace k2210;

namespace {

// Records what mouse zoom and pan report.
struct Reports : AxeFeedbackI {
    std::vector<std::pair<double, double>> ranges;
    void RangeChanged(GraphAxis&, double min, double max) override { ranges.emplace_back(min, max); }
};

void expect_full(const GraphAxis& a, double min, double max) {
    EXPECT_NEAR(a.GetFullMin(), min, 1e-12 * (1 + std::fabs(min)));
    EXPECT_NEAR(a.GetFullMax(), max, 1e-12 * (1 + std::fabs(max)));
}

}  // namespace

TEST(GraphAxis, NewAxisHasItsDefaultRangeAndMaps) {
    GraphAxis a;
    expect_full(a, 0.0, 0.9);
    EXPECT_EQ(a.GetVisibleMin(), 0.0);
    EXPECT_EQ(a.GetVisibleMax(), 0.9);
    EXPECT_EQ(a.GetPixelStart(), 0);
    EXPECT_EQ(a.GetPixelEnd(), 1);
    EXPECT_EQ(a.ValueToPixel(0.9), 1);
}

TEST(GraphAxis, DataRangesAreWidenedAndBadEndsIgnored) {
    GraphAxis a;
    a.SetRange(5, 5);
    EXPECT_DOUBLE_EQ(a.GetDataMin(), 4.95);
    EXPECT_DOUBLE_EQ(a.GetDataMax(), 5.05);
    expect_full(a, 4.95, 5.05);
    a.SetRange(0, 0);
    EXPECT_EQ(a.GetDataMin(), -1.0);
    EXPECT_EQ(a.GetDataMax(), 1.0);
    using Ends = std::pair<double, double>;
    for (auto [lo, hi] : {Ends{NAN, 3.0}, Ends{1.0, NAN}, Ends{-(double)FLT_MAX, 1.0}, Ends{0.0, DBL_MAX},
                          Ends{0.0, INFINITY}}) {
        a.SetRange(lo, hi);
        EXPECT_EQ(a.GetDataMin(), -1.0);
        EXPECT_EQ(a.GetDataMax(), 1.0);
    }
    a.SetDefaultRange(NAN, 4.0);
    EXPECT_EQ(a.GetDefaultMax(), 0.9);
    a.SetMaxMargin(2.0);
    a.SetRange(0, 10);
    EXPECT_EQ(a.GetDataMax(), 12.0);
}

TEST(GraphAxis, AutoScaledRanges) {
    struct Case { double min, max, fullMin, fullMax; };
    for (const Case& c : {Case{3, 47, 0, 60}, Case{-3, 7, -8, 8}, Case{-47, -3, -60, 0}, Case{0, 0, 0, 1}}) {
        GraphAxis a;
        a.SetMode(GraphAxis::ModeDefault);
        a.SetDefaultRange(c.min, c.max);
        expect_full(a, c.fullMin, c.fullMax);
        EXPECT_EQ(a.GetVisibleMin(), a.GetFullMin());
        EXPECT_EQ(a.GetVisibleMax(), a.GetFullMax());
    }
    // Decibels: 1000 is 60 dB, rounded up to the next multiple of 20.
    GraphAxis db;
    db.SetDynamicRange(80);
    db.SetScaleKind(GraphAxis::ScaleDecibel);
    db.SetMode(GraphAxis::ModeDefault);
    db.SetDefaultRange(0, 1000);
    expect_full(db, 0, 80);
    EXPECT_EQ(db.ValueToPixel(0.0), 10000) << "no level of zero";
    // A span that is not a number counts as none: the top rises to the next whole decibel.
    db.SetDynamicRange(NAN);
    EXPECT_EQ(db.GetFullMax(), 61.0);
    EXPECT_TRUE(std::isfinite(db.GetFullMin()));
    // A decibel-style linear window: 40 dB below the top without a range.
    GraphAxis style;
    style.SetScaleKind(GraphAxis::ScaleDecibel, true);
    EXPECT_EQ(style.GetScaleKind(), GraphAxis::ScaleLinear);
    EXPECT_TRUE(style.IsDbRange());
    style.SetRange(-30, 17);
    expect_full(style, 17 - 40, 17);
    // Mode 2 rounds the maximum by its mantissa when asked; one of 0 or less stays.
    GraphAxis roundMax;
    roundMax.SetRoundMax(true);
    roundMax.SetRange(0, 2.3);
    expect_full(roundMax, 0, 3);
    roundMax.SetRange(0, 1.0);
    expect_full(roundMax, 0, 1.5);
    roundMax.SetRange(-5, 0);
    expect_full(roundMax, -5, 0);
    roundMax.SetRange(-5, -2);
    expect_full(roundMax, -5, -2);
    EXPECT_EQ(round_up_to_step(40, 40), 60);
    EXPECT_EQ(round_up_to_step(-20, 40), 0);
    EXPECT_EQ(round_up_to_step(-21, 40), -20);
    EXPECT_EQ(nice_axis_value(51.7), 60);
    EXPECT_EQ(nice_axis_value(-7.7, true), -8);
    EXPECT_EQ(nice_axis_value(-7.7), -6);
    EXPECT_EQ(nice_axis_value(7.7, true), 6);
}

TEST(GraphAxis, ZoomedWindowKeepsItsPlaceInProportion) {
    GraphAxis a;
    a.SetPixelRange(0, 1000);
    a.SetRange(0, 100);
    a.ZoomInAt(80.0);
    a.ZoomInAt(80.0);
    const double relMin = (a.GetVisibleMin() - a.GetFullMin()) / (a.GetFullMax() - a.GetFullMin());
    const double relMax = (a.GetVisibleMax() - a.GetFullMin()) / (a.GetFullMax() - a.GetFullMin());
    EXPECT_NEAR(a.GetVisibleMax() - a.GetVisibleMin(), 25.0, 1e-9);
    a.SetRange(0, 400);
    EXPECT_NEAR((a.GetVisibleMin() - a.GetFullMin()) / (a.GetFullMax() - a.GetFullMin()), relMin, 1e-12);
    EXPECT_NEAR((a.GetVisibleMax() - a.GetFullMin()) / (a.GetFullMax() - a.GetFullMin()), relMax, 1e-12);
    // Zooming out ends at the full range.
    for (int i = 0; i < 10; ++i) a.ZoomOut();
    EXPECT_EQ(a.GetVisibleMin(), a.GetFullMin());
    EXPECT_EQ(a.GetVisibleMax(), a.GetFullMax());
    // Zooming in at the zero end keeps it at the edge.
    a.ZoomIn();
    EXPECT_EQ(a.GetVisibleMin(), 0.0);
    EXPECT_DOUBLE_EQ(a.GetVisibleMax(), 200.0);
    a.ShiftUp();
    EXPECT_DOUBLE_EQ(a.GetVisibleMin(), 40.0);
    a.ShiftDown();
    a.ShiftDown();
    EXPECT_DOUBLE_EQ(a.GetVisibleMin(), 0.0) << "clamped";
    a.EnsureVisible(350.0);
    EXPECT_DOUBLE_EQ(a.GetVisibleMax(), 400.0);
    EXPECT_DOUBLE_EQ(a.GetVisibleMin(), 200.0);
    a.SetZoomEnabled(false);
    a.ZoomIn();
    EXPECT_EQ(a.GetVisibleMax() - a.GetVisibleMin(), a.GetFullMax() - a.GetFullMin());
}

TEST(GraphAxis, ZoomGoesDeepUntilTheWindowCannotNarrow) {
    // A long record on a short axis: zooming reaches single samples.
    GraphAxis a;
    a.SetPixelRange(0, 1000);
    a.SetRange(0, 1e6);
    for (int i = 0; i < 12; ++i) a.ZoomInAt(5e5);
    EXPECT_TRUE(a.CanZoom());
    EXPECT_NEAR(a.GetVisibleMax() - a.GetVisibleMin(), 1e6 / 4096.0, 1e-6);
    EXPECT_LE(a.GetVisibleMin(), 5e5);
    EXPECT_GE(a.GetVisibleMax(), 5e5);
    // At the precision of the numbers the window stops narrowing instead of
    // collapsing to one value.
    for (int i = 0; i < 200; ++i) a.ZoomInAt(5e5);
    EXPECT_GT(a.GetVisibleMax(), a.GetVisibleMin());
    GraphAxis b;
    b.SetPixelRange(0, 1000);
    b.SetRange(0, 1e6);
    for (int i = 0; i < 200; ++i) b.ZoomIn();
    EXPECT_GT(b.GetVisibleMax(), b.GetVisibleMin());
    b.SetZoomEnabled(false);
    EXPECT_FALSE(b.CanZoom());
}

TEST(GraphAxis, MouseZoomKeepsTheValueUnderThePointer) {
    GraphAxis a;
    Reports reports;
    a.SetFeedback(&reports);
    a.SetPixelRange(0, 500);
    a.SetRange(0, 100);
    a.ZoomAt(100, 2.0);
    ASSERT_EQ(reports.ranges.size(), 1u);
    EXPECT_DOUBLE_EQ(reports.ranges[0].first, 10.0);
    EXPECT_DOUBLE_EQ(reports.ranges[0].second, 60.0);
    a.SetVisibleRange(reports.ranges[0].first, reports.ranges[0].second);
    double v = 0;
    ASSERT_TRUE(a.PixelToValue(100, v));
    EXPECT_DOUBLE_EQ(v, 20.0);
    a.BeginDrag();
    a.Pan(100, 150);
    ASSERT_EQ(reports.ranges.size(), 2u);
    EXPECT_DOUBLE_EQ(reports.ranges[1].first, 5.0);
    EXPECT_DOUBLE_EQ(reports.ranges[1].second, 55.0);

    // An empty window has no values at its pixels: nothing is reported.
    GraphAxis flat;
    flat.SetFeedback(&reports);
    flat.SetPixelRange(0, 500);
    flat.SetMode(GraphAxis::ModeDefault);
    flat.SetRoundRange(false);
    flat.SetDefaultRange(3, 3);
    flat.BeginDrag();
    flat.Pan(10, 20);
    flat.ZoomAt(10, 2.0);
    EXPECT_FALSE(flat.PixelToValue(10, v));
    EXPECT_EQ(reports.ranges.size(), 2u);
    a.ZoomAt(100, 0.0);
    EXPECT_EQ(reports.ranges.size(), 2u) << "a zero factor gives no window";
    a.SetVisibleRange(NAN, 5);
    EXPECT_DOUBLE_EQ(a.GetVisibleMin(), 10.0);
}

TEST(GraphAxis, PixelsRoundHalvesAwayAndClamp) {
    GraphAxis a;
    a.SetPixelRange(0, 10);
    a.SetRange(-10, 10);  // half a pixel per unit
    EXPECT_EQ(a.ValueToPixel(-9.0), 1);   // 0.5
    EXPECT_EQ(a.ValueToPixel(-7.0), 2);   // 1.5
    EXPECT_EQ(a.ValueToPixel(1e9), 10000);
    EXPECT_EQ(a.ValueToPixel(-1e9), -10000);
    EXPECT_EQ(a.ValueToPixel(DBL_MAX), 10000);
    GraphAxis mirrored;
    mirrored.SetPixelRange(0, -10);
    mirrored.SetRange(-10, 10);
    EXPECT_EQ(mirrored.ValueToPixel(-9.0), -1);  // -0.5
    // A logarithmic axis puts 0 at no pixel.
    GraphAxis log;
    log.SetScaleKind(GraphAxis::ScaleLogarithmic);
    log.SetPixelRange(0, 300);
    log.SetRange(1, 1000);
    EXPECT_EQ(log.ValueToPixel(0.0), 10000);
    EXPECT_EQ(log.ValueToPixel(10.0), 100);
    EXPECT_EQ(log.GetFullMin(), 1.0);
    // Shifted layers move both maps.
    a.SetPixelShift(3);
    EXPECT_EQ(a.ValueToPixel(10.0), 13);
}

TEST(GraphAxis, ChainOfUnitPhaseSquareAndAmplitude) {
    GraphAxis a;
    a.SetUnitFactor(2.0);
    a.SetUnitOffset(1.0);
    EXPECT_EQ(a.ValueChain().Apply(3.0), 8.0);
    a.SetSquare(true);
    EXPECT_EQ(a.ValueChain().Apply(3.0), 64.0);
    EXPECT_EQ(a.ValueChain().ToPhysical(64.0), 3.0);
    GraphAxis p;
    p.SetPhase(true);
    EXPECT_EQ(p.DisplayChain().Apply(-90.0), 270.0);
    EXPECT_FALSE(p.DisplayChain().IsContinuous());
    EXPECT_EQ(p.GetReference(), 1.0);
    EXPECT_EQ(p.ReferenceLabel(), CString(L" / 1"));
}

TEST(GraphAxis, TicksAreBuiltOnceWhileNothingChanges) {
    axis_testing::Canvas c;
    GraphAxis a;
    a.SetPixelRange(0, 500);
    a.SetRange(0, 100);
    a.UpdateTicks(c.dc);
    const auto builds = a.Ticks().GetBuildCount();
    EXPECT_FALSE(a.Ticks().GetLabels().empty());
    a.UpdateTicks(c.dc);
    a.SetRange(0, 100);
    a.SetPixelRange(0, 500);
    a.UpdateTicks(c.dc);
    EXPECT_EQ(a.Ticks().GetBuildCount(), builds);
    a.ZoomIn();
    a.UpdateTicks(c.dc);
    EXPECT_EQ(a.Ticks().GetBuildCount(), builds + 1);
    a.SetLabelStyle(AxisTicks::StyleOrders);
    a.UpdateTicks(c.dc);
    EXPECT_EQ(a.Ticks().GetLastKind(), AxisTicks::KindOrders);
    a.UpdateTimeTicksIfChanged(c.dc);
    a.UpdateTimeTicksIfChanged(c.dc);
    EXPECT_EQ(a.Ticks().GetBuildCount(), builds + 3);
    a.UpdateDateTicksIfChanged(c.dc, 133000000000000000);
    a.UpdateDateTicksIfChanged(c.dc, 133000000000000000);
    EXPECT_EQ(a.Ticks().GetBuildCount(), builds + 4);
    EXPECT_EQ(a.Ticks().GetLastKind(), AxisTicks::KindDateTime);
}

namespace {

AxisProperties spectrum_properties() {
    AxisProperties p;
    p.definition = make_definition(DataTypeSpec);
    p.definition.params.spec.fmax = 1000;
    p.definition.params.spec.lines = 800;
    p.definition.params.spec.truezoom = true;  // a zoom band: the line spacing is fmax / lines
    p.definition.params.spec.full = false;
    p.amplitudeKind = DetectRms;
    p.scaleKind = GraphAxis::ScaleLinear;
    p.axisMode = GraphAxis::ModeData;
    p.limit = 10.0;
    return p;
}

}  // namespace

TEST(GraphAxisProperties, PowerDensitySpectrum) {
    AxisProperties p = spectrum_properties();
    ASSERT_DOUBLE_EQ(p.definition.GetAbscissaStep(), 1.25);
    ASSERT_NE(p.definition.GetUnit(), nullptr);
    const std::wstring unit = p.definition.GetUnit()->ToText();
    p.densityKind = 3;
    GraphAxis a;
    a.ApplyPropertiesSpectrum(p);
    EXPECT_TRUE(a.IsSquare());
    EXPECT_DOUBLE_EQ(a.GetAmplitudeFactor(), 0.8);
    EXPECT_DOUBLE_EQ(a.GetDensityDivisor(), 1.25);
    EXPECT_EQ(a.GetUnitText(), CString((L"(" + unit + L")\u00B2/Hz RMS").c_str()));
    EXPECT_EQ(a.GetLabelText(), a.GetUnitText());
    EXPECT_DOUBLE_EQ(a.GetDataMax(), 10.0);
    // Decibels name their reference.
    p.scaleKind = GraphAxis::ScaleDecibel;
    a.ApplyPropertiesSpectrum(p);
    EXPECT_EQ(std::wstring(a.GetLabelText().GetString()).rfind(L"dB (" + std::wstring(a.GetUnitText().GetString()) +
                                                                   L" / ",
                                                               0),
              0u);
    p.relativeDb = true;
    a.ApplyPropertiesSpectrum(p);
    EXPECT_EQ(a.GetLabelText(), CString(L"dB"));
}

TEST(GraphAxisProperties, UnconvertibleDisplayUnitFallsBackToTheMeasuredOne) {
    AxisProperties p = spectrum_properties();
    p.displayUnit = units::Pa;
    GraphAxis a;
    a.ApplyPropertiesSpectrum(p);
    EXPECT_EQ(a.GetDisplayUnit(), *p.definition.GetUnit());
    EXPECT_EQ(a.GetUnitFactor(), 1.0);
    EXPECT_EQ(a.GetUnitOffset(), 0.0);
    a.ApplyPropertiesLinear(p);
    EXPECT_EQ(a.GetDisplayUnit(), *p.definition.GetUnit());
    a.ApplyProperties(p);
    EXPECT_EQ(a.GetScaleKind(), GraphAxis::ScaleLinear);
    EXPECT_DOUBLE_EQ(a.GetDataMin(), -10.0);
}

TEST(GraphAxisProperties, AmplitudeKindKeepsTheZoomAndAUnitResetsIt) {
    AxisProperties p = spectrum_properties();
    GraphAxis a;
    a.SetPixelRange(0, 800);
    a.ApplyPropertiesSpectrum(p);
    a.ZoomInAt(3.0);
    const double relMax = (a.GetVisibleMax() - a.GetFullMin()) / (a.GetFullMax() - a.GetFullMin());
    ASSERT_LT(relMax, 1.0);
    p.amplitudeKind = DetectPeak;
    a.ApplyPropertiesSpectrum(p);
    EXPECT_DOUBLE_EQ(a.GetAmplitudeFactor(), std::sqrt(2.0));
    EXPECT_NEAR((a.GetVisibleMax() - a.GetFullMin()) / (a.GetFullMax() - a.GetFullMin()), relMax, 1e-12);
    EXPECT_LT(a.GetVisibleMax(), a.GetFullMax());
    p.displayUnit = units::MPerS;
    a.ApplyPropertiesSpectrum(p);
    EXPECT_EQ(a.GetDisplayUnit(), units::MPerS);
    EXPECT_EQ(a.GetVisibleMax(), a.GetFullMax()) << "a new unit shows the full range";
    EXPECT_NEAR(a.GetUnitFactor(), 1e-3, 1e-15);
}

TEST(GraphAxisProperties, OrderGraphsOfComplexValuesShowNoAmplitudeKind) {
    AxisProperties p = spectrum_properties();
    GraphAxis a;
    a.ApplyPropertiesLinear(p);
    EXPECT_NE(std::wstring(a.GetUnitText().GetString()).find(L" RMS"), std::wstring::npos);
    p.definition = make_definition(DataTypeComplexSmax);
    p.amplitudeKind = DetectPeak;
    a.ApplyPropertiesLinear(p);
    EXPECT_EQ(a.GetAmplitudeFactor(), 1.0);
    EXPECT_EQ(std::wstring(a.GetUnitText().GetString()).find(L"0-P"), std::wstring::npos);
    EXPECT_EQ(a.GetLabelText(), a.GetUnitText());
}

TEST(GraphAxis, EnvelopeIndexAxisAndRelativeDecibels) {
    // The envelope keeps the widest default range since its reset.
    GraphAxis e;
    e.SetMode(GraphAxis::ModeEnvelope);
    e.SetRoundRange(false);
    e.SetDefaultRange(0, 40);
    e.SetDefaultRange(10, 20);
    expect_full(e, 0, 40);
    e.ResetEnvelope();
    EXPECT_EQ(e.GetEnvelopeMin(), DBL_MAX);
    e.SetDefaultRange(12, 18);
    expect_full(e, 12, 18);
    double lo = 0, hi = 0;
    e.GetSourceRange(lo, hi);
    EXPECT_EQ(lo, 12.0);

    // An index axis: one more than the last index, shifted by a pixel.
    GraphAxis index;
    index.SetPixelRange(0, 100);
    index.SetIndexRange(0, 99);
    EXPECT_EQ(index.GetDataMax(), 100.0);
    EXPECT_EQ(index.GetPixelShift(), 1);
    EXPECT_EQ(index.ValueToPixel(0.0), 1);

    // Relative decibels: the default maximum becomes the 0 dB reference.
    GraphAxis rel;
    rel.SetRelativeDb(true);
    rel.SetRoundRange(false);
    rel.SetScaleKind(GraphAxis::ScaleDecibel);
    rel.SetMode(GraphAxis::ModeDefault);
    rel.SetDefaultRange(0, 50);
    EXPECT_EQ(rel.GetReferenceValue(), 50.0);
    EXPECT_NEAR(rel.GetFullMax(), 0.0, 1e-9);
    EXPECT_NEAR(rel.DisplayChain().Apply(5.0), -20.0, 1e-9);
    EXPECT_NEAR(rel.GetFullMin(), 20.0 * std::log10(1.0 / 50.0), 1e-9) << "down to the value 1 without a span";
}
