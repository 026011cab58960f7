#include "gui/graphs/buffer_value_view.h"

#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "core/buffers/orbit_buffers.h"
#include "core/buffers/result_record_test_util.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/units/amplitude.h"
#include "platform/format/format_settings.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

const double kSqrt2 = std::sqrt(2.0);

// A velocity spectrum (mm/s) of three lines with the given display settings.
std::unique_ptr<DataBuffer> spectrum(const Unit& displayUnit, std::int32_t detection, std::int32_t scaleMode) {
    CellRecord node = cell(1, make_definition(DataTypeSpec));
    GraphProperties& g = node.payload.measurement.graphProperties;
    g.graphUnit = displayUnit;
    g.detection = detection;
    g.axisY = scaleMode;
    auto buffer = create_cell_buffer(&node, nullptr);
    buffer->GetHeader().SetValueCount(3);
    buffer->Resize(3);
    auto* spec = dynamic_cast<DataBufferSpec*>(buffer.get());
    EXPECT_NE(spec, nullptr);
    for (int i = 0; i < 3; ++i) {
        spec->GetData()[i] = 1.0 + i;
        spec->GetPhase()[i] = -90.0 + 90.0 * i;
    }
    spec->CollectArrays();
    return buffer;
}

std::unique_ptr<DataBuffer> orbit(float alpha, float beta, float a, float b) {
    CellRecord node = cell(1, make_definition(DataTypeOrbit));
    auto buffer = create_cell_buffer(&node, nullptr);
    Sensor s;
    s.angle = alpha;
    buffer->SetSensor(0, s);
    s.angle = beta;
    buffer->SetSensor(1, s);
    buffer->GetHeader().SetValueCount(2);
    buffer->GetHeader().Set<float>(RecordHeader::kGap0, a);
    buffer->GetHeader().Set<float>(RecordHeader::kGap1, b);
    buffer->Resize(2);
    for (int axis = 0; axis < 4; ++axis)
        for (int i = 0; i < 2; ++i) buffer->GetArray(axis)[i] = 0.0;
    return buffer;
}

struct PhaseRangeScope {
    explicit PhaseRangeScope(int v) : saved(format_settings::phase_range()) { format_settings::set_phase_range(v); }
    ~PhaseRangeScope() { format_settings::set_phase_range(saved); }
    int saved;
};

}  // namespace

TEST(BufferValueView, AmplitudeInDisplayUnitAndDetection) {
    auto buffer = spectrum(units::MPerS, DetectPeak, 0);
    BufferValueView view;
    ASSERT_TRUE(view.InitWithTexts(*buffer, 0, true, true));
    EXPECT_EQ(view.GetKind(), 6);
    EXPECT_EQ(view.Count(), 3);
    EXPECT_EQ(view.GetSourceUnit(), units::MmPerS);
    EXPECT_EQ(view.GetDisplayUnit(), units::MPerS);
    EXPECT_NEAR(view.Value(1), 2.0e-3 * kSqrt2, 1e-15);
    EXPECT_EQ(view.Value(3), DBL_MAX) << "outside the array";
    EXPECT_EQ(view.GetCaption(), CString(L"Amplitude"));
    EXPECT_EQ(view.GetUnitText(), CString(L"m/s 0-P"));

    // Without display: the measured unit, no detection factor.
    ASSERT_TRUE(view.Init(*buffer, 0, true, false));
    EXPECT_EQ(view.GetDisplayUnit(), units::MmPerS);
    EXPECT_DOUBLE_EQ(view.Value(1), 2.0);
}

TEST(BufferValueView, EmptyDisplayUnitKeepsTheMeasuredOneAndRmsNeedsNoFactor) {
    auto buffer = spectrum(units::Empty, DetectRms, 0);
    BufferValueView view;
    ASSERT_TRUE(view.Init(*buffer, 0, true, true));
    EXPECT_EQ(view.GetDisplayUnit(), units::MmPerS);
    EXPECT_DOUBLE_EQ(view.Value(2), 3.0);
}

TEST(BufferValueView, DecibelsOfTheDisplayUnitsReference) {
    auto buffer = spectrum(units::MmPerS, DetectPeak, 2);
    auto* spec = dynamic_cast<DataBufferSpec*>(buffer.get());
    const double reference = units::MmPerS.GetScale();
    spec->GetData()[0] = reference;
    spec->GetData()[1] = 10.0 * reference;
    BufferValueView view;
    ASSERT_TRUE(view.Init(*buffer, 0, true, true));
    EXPECT_TRUE(view.GetScaleTransform().IsLogarithmic());
    EXPECT_NEAR(view.Value(0), 0.0, 1e-9);
    EXPECT_NEAR(view.Value(1), 20.0, 1e-9);
}

TEST(BufferValueView, PhaseAxisFollowsThePhaseRange) {
    auto buffer = spectrum(units::MPerS, DetectPeak, 2);
    BufferValueView view;
    {
        PhaseRangeScope scope(1);
        ASSERT_TRUE(view.InitWithTexts(*buffer, 1, true, true));
        EXPECT_EQ(view.GetKind(), 9);
        EXPECT_EQ(view.GetSourceUnit(), units::Degree);
        EXPECT_EQ(view.GetDetection(), nullptr);
        EXPECT_DOUBLE_EQ(view.Value(0), 270.0);
        EXPECT_EQ(view.GetCaption(), CString(L"Phase"));
    }
    PhaseRangeScope scope(0);
    ASSERT_TRUE(view.Init(*buffer, 1, true, true));
    EXPECT_DOUBLE_EQ(view.Value(0), -90.0);
}

TEST(BufferValueView, AxisOffsetsOfTwoProbes) {
    const double a = 1.0, b = 2.0;
    const double c45 = std::cos(M_PI / 4), c135 = std::cos(3 * M_PI / 4);
    const double s45 = std::sin(M_PI / 4), s135 = std::sin(3 * M_PI / 4);
    auto buffer = orbit(45.0f, 135.0f, 1.0f, 2.0f);
    BufferValueView view;
    ASSERT_TRUE(view.Init(*buffer, 0, true, false));
    EXPECT_DOUBLE_EQ(view.GetOffset(), a);
    EXPECT_DOUBLE_EQ(view.Value(0), a);
    ASSERT_TRUE(view.Init(*buffer, 1, true, false));
    EXPECT_DOUBLE_EQ(view.GetOffset(), b);
    ASSERT_TRUE(view.Init(*buffer, 2, true, false));
    EXPECT_NEAR(view.GetOffset(), -(c45 * b - c135 * a), 1e-12);
    ASSERT_TRUE(view.Init(*buffer, 3, true, false));
    EXPECT_NEAR(view.GetOffset(), -(s135 * a - s45 * b), 1e-12);

    struct Case {
        float alpha, beta, a;
        bool noValue;
        const char* what;
    } cases[] = {
        {10.0f, 20.0f, 1.0f, false, "probes 10 degrees apart keep 0"},
        {0.0f, 0.0f, 1.0f, true, "both angles 0 give no value"},
        {45.0f, 135.0f, FLT_MAX, true, "an offset without value gives no value"},
        {400.0f, 90.0f, 1.0f, false, "an invalid angle keeps 0"},
    };
    for (const Case& c : cases) {
        auto other = orbit(c.alpha, c.beta, c.a, 2.0f);
        for (int axis : {2, 3}) {
            ASSERT_TRUE(view.Init(*other, axis, true, false));
            if (c.noValue) {
                EXPECT_EQ(view.GetOffset(), DBL_MAX) << c.what;
                EXPECT_EQ(view.Value(0), DBL_MAX) << c.what;
            } else {
                EXPECT_EQ(view.GetOffset(), 0.0) << c.what;
            }
        }
    }
    // Without axis offsets: the summary columns, which a fresh buffer has none of.
    EXPECT_FALSE(view.Init(*buffer, 0, false, true));
    EXPECT_EQ(view.Count(), 0);
}
