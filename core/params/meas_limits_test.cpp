#include "core/params/meas_limits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace k2210 {
namespace {

struct Report {
    std::vector<ParamIssue> issues;
    ParamCheckContext context;
    Report() { context.issues = &issues; }
    bool Has(std::int32_t kind, std::int32_t code, std::int32_t second = 0) const {
        for (const ParamIssue& i : issues)
            if (i.kind == kind && i.code == code && i.secondCode == second) return true;
        return false;
    }
};

TEST(MeasLimits, ListsAndRangesInReportMode) {
    const MeasLimits m;
    struct Case {
        std::int32_t type;
        std::uint32_t lines;
        bool ok;
    } lines[] = {{4, 25600, true}, {4, 25601, false}, {29, 51200, false}, {29, 25600, true}, {9, 7, true}};
    for (const Case& c : lines) {
        Report r;
        std::uint32_t v = c.lines;
        EXPECT_EQ(m.CheckLines(c.type, &v, r.context, nullptr), c.ok) << c.type << " " << c.lines;
        EXPECT_EQ(r.Has(1, 22), !c.ok);
    }

    Report lower;
    float edge = 0.5f;
    EXPECT_FALSE(m.CheckLowerEdge(1, &edge, lower.context, nullptr));
    ASSERT_EQ(lower.issues.size(), 1u);
    EXPECT_TRUE(lower.Has(5, 11));
    auto limit = std::dynamic_pointer_cast<LimitValueTempl<float>>(lower.issues[0].limit);
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->formatTag, 3);
    EXPECT_EQ(limit->value, 1.0f);
    edge = 0.0f;  // one of the extra values
    EXPECT_TRUE(m.CheckLowerEdge(1, &edge, lower.context, nullptr));

    // A time signal takes any edge of its range, a cepstrum only list values,
    // a spectrum the high band.
    Report upper;
    float f = 80000.0f;
    EXPECT_TRUE(m.CheckUpperEdge(2, &f, upper.context, nullptr, false, nullptr));
    EXPECT_FALSE(m.CheckUpperEdge(22, &f, upper.context, nullptr, false, nullptr));
    EXPECT_TRUE(upper.Has(1, 15));
    EXPECT_TRUE(m.CheckUpperEdge(4, &f, upper.context, nullptr, true, nullptr));

}

// A NaN compares false with every bound: the range checks refuse it
// themselves, as not allowed, and correct mode replaces it.
TEST(MeasLimits, NanNeverPassesARange) {
    const float lo = 1.0f, hi = 2.0f, fix = 1.5f;
    Report r;
    float nan = std::nanf("");
    EXPECT_FALSE(check_range(3, &nan, &fix, r.context, &lo, &hi, 3));
    EXPECT_FALSE(check_range_or_list(11, &nan, &fix, r.context, &lo, &hi, nullptr, 3));
    EXPECT_FALSE(check_range_or_list(12, &nan, &fix, r.context, nullptr, nullptr, nullptr, 3));
    double dnan = std::nan("");
    const double dlo = 0.1, dhi = 2000.0;
    EXPECT_FALSE(check_range(47, &dnan, static_cast<const double*>(nullptr), r.context, &dlo, &dhi, 3));
    EXPECT_TRUE(r.Has(1, 3));
    EXPECT_TRUE(r.Has(1, 11));
    EXPECT_TRUE(r.Has(1, 12));
    EXPECT_TRUE(r.Has(1, 47));
    EXPECT_TRUE(std::isnan(nan));  // report mode leaves it

    ParamCheckContext correct;
    correct.correct = true;
    EXPECT_TRUE(check_range(3, &nan, &fix, correct, &lo, &hi, 3));
    EXPECT_EQ(nan, fix);
    float edge = std::nanf("");
    const MeasLimits m;
    EXPECT_TRUE(m.CheckUpperEdge(4, &edge, correct, &fix, true, nullptr));  // not even the high band takes it
    EXPECT_EQ(edge, fix);
}

TEST(MeasLimits, ChannelsAgainstTheInputCounts) {
    MeasLimits m;
    Report r;
    std::uint8_t a = 3, b = 4;
    EXPECT_TRUE(m.CheckChannels(1, &a, nullptr, r.context, nullptr, nullptr));
    EXPECT_FALSE(m.CheckChannels(1, &b, nullptr, r.context, nullptr, nullptr));
    EXPECT_TRUE(r.Has(1, 7));
    Report same;
    std::uint8_t x = 9, y = 9;  // out of range and equal: the later rule wins
    EXPECT_FALSE(m.CheckChannels(3, &x, &y, same.context, nullptr, nullptr));
    ASSERT_EQ(same.issues.size(), 1u);
    EXPECT_TRUE(same.Has(7, 7, 8));
    m.acInputs = 16;  // the instrument layer learnt of more inputs
    Report more;
    EXPECT_TRUE(m.CheckChannels(1, &b, nullptr, more.context, nullptr, nullptr));
    std::uint8_t dc = 4;
    EXPECT_FALSE(m.CheckChannels(15, &dc, nullptr, more.context, nullptr, nullptr));  // DC inputs stay 4
}

// The entries the limit texts show are those the checks of the same type read.
TEST(MeasLimits, LookupsByType) {
    MeasLimits m;
    const struct {
        std::int32_t type;
        const float* lowerMin;
        const float* lowerMax;
        const float* upperMin;
        const float* vornMax;
        const std::uint8_t* channels;
        const std::uint8_t* overlap;
    } cases[] = {
        {1, &m.lowerEdgeMin, &m.lowerEdgeMax, &m.upperEdgeMin, nullptr, &m.acInputs, nullptr},
        {4, &m.lowerEdgeMin, &m.lowerEdgeMax, nullptr, nullptr, &m.acInputs, &m.overlapMax},
        {7, nullptr, nullptr, nullptr, &m.lowerEdgeMax, &m.acInputs, nullptr},
        {15, nullptr, nullptr, nullptr, nullptr, &m.dcInputs, nullptr},
        {18, nullptr, nullptr, nullptr, nullptr, &m.binaryInputs, nullptr},
        {53, &m.bearingLowerEdgeMin, &m.bearingLowerEdgeMax, nullptr, nullptr, &m.acInputs, nullptr},
        {6, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m.GetLowerEdgeMin(c.type), c.lowerMin) << c.type;
        EXPECT_EQ(m.GetLowerEdgeMax(c.type), c.lowerMax) << c.type;
        EXPECT_EQ(m.GetUpperEdgeMin(c.type), c.upperMin) << c.type;
        EXPECT_EQ(m.GetVornRangeMax(c.type), c.vornMax) << c.type;
        EXPECT_EQ(m.GetChannelCount(c.type), c.channels) << c.type;
        EXPECT_EQ(m.GetOverlapMax(c.type), c.overlap) << c.type;
    }
    EXPECT_EQ(m.GetDemodLimit(13, 12, true), &m.demodFilterLowMax);
    EXPECT_EQ(m.GetDemodLimit(14, 13, false), &m.demodSpectrumLowMin);
    EXPECT_EQ(m.GetDemodLimit(16, 14, false), &m.demodFilterHighMin);
    EXPECT_EQ(m.GetDemodLimit(17, 13, true), nullptr);  // bounded by its list only
    EXPECT_EQ(m.GetDemodLimit(13, 4, true), nullptr);

    // A bearing value is checked against the bearing edges its lookup shows.
    Report r;
    float edge = 400.0f;
    EXPECT_FALSE(m.CheckLowerEdge(53, &edge, r.context, nullptr));
    ASSERT_EQ(r.issues.size(), 1u);
    auto limit = std::dynamic_pointer_cast<LimitValueTempl<float>>(r.issues[0].limit);
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->value, *m.GetLowerEdgeMin(53));
}

TEST(MeasLimits, CorrectModeReplacesAndPasses) {
    const MeasLimits m;
    ParamCheckContext correct;
    correct.correct = true;
    float upper = 1000.0f, fs = 8192.0f;
    const float replacement = 65536.0f;
    EXPECT_TRUE(m.CheckSamplingFrequency(1, &fs, &upper, correct, &replacement));
    EXPECT_EQ(fs, 0.0f);  // an overall value with a band takes no rate of its own
    Report r;
    fs = 8192.0f;
    EXPECT_FALSE(m.CheckSamplingFrequency(1, &fs, &upper, r.context, &replacement));
    EXPECT_TRUE(r.Has(1, 62));
    upper = 0.0f;
    EXPECT_TRUE(m.CheckUpperEdge(1, &upper, r.context, nullptr, true, &fs));
    EXPECT_TRUE(m.CheckSamplingFrequency(1, &fs, &upper, r.context, &replacement));

    // The order check records its issue in correct mode too.
    std::vector<ParamIssue> issues;
    correct.issues = &issues;
    float order = 0.0f;
    const float one = 1.0f;
    EXPECT_TRUE(m.CheckAboveMinimum(&order, correct, &one));
    EXPECT_EQ(order, 1.0f);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].kind, 2);
    order = 6400.0f;
    EXPECT_TRUE(m.CheckAboveMinimum(&order, r.context, &one));
    order = 6400.5f;
    EXPECT_FALSE(m.CheckAboveMinimum(&order, r.context, &one));
    EXPECT_TRUE(r.Has(4, 31));
}

TEST(MeasLimits, TransientWindows) {
    const MeasLimits m;
    SpecWindowParam w;
    w.type = 2;
    w.length_ms = 0.0f;
    Report r;
    EXPECT_FALSE(m.CheckWindow(r.context, &w, 0, 0.0));
    ASSERT_EQ(r.issues.size(), 1u);  // no length issue without a sample count
    EXPECT_TRUE(r.Has(1, 34));
    ParamCheckContext correct;
    correct.correct = true;
    EXPECT_TRUE(m.CheckWindow(correct, &w, 0, 0.0));
    EXPECT_EQ(w.type, 0);
    w.type = 3;
    EXPECT_TRUE(m.CheckWindow(correct, &w, 4096, 2048.0));
    EXPECT_EQ(w.type, 3);
    EXPECT_FLOAT_EQ(w.length_ms, 1000.0f);
    EXPECT_FLOAT_EQ(w.shift_ms, 500.0f);
}

TEST(MeasLimits, UnitsTheInputsDeliver) {
    const MeasLimits m;
    const Unit accel = units::G;
    Report r;
    r.context.inputUnits = {&accel};
    Unit wanted = units::MmPerS;  // one integration
    EXPECT_TRUE(m.CheckUnit(1, &wanted, r.context));
    Unit pressure = units::Pa;
    EXPECT_FALSE(m.CheckUnit(1, &pressure, r.context));
    EXPECT_TRUE(r.Has(1, 28));
    Unit velocity = units::MmPerS;  // g-demod values are accelerations or voltages only
    EXPECT_FALSE(m.CheckUnit(12, &velocity, r.context));
    ParamCheckContext correct = r.context;
    correct.issues = nullptr;
    correct.correct = true;
    EXPECT_TRUE(m.CheckUnit(12, &velocity, correct));
    EXPECT_EQ(velocity, units::G);
    correct.unitSystem = 1;
    EXPECT_TRUE(m.CheckUnit(1, &pressure, correct));
    EXPECT_EQ(pressure, units::Ips);
    EXPECT_EQ(*default_unit_for_type(3, {&accel}, 0), units::Um);
}

}  // namespace
}  // namespace k2210

namespace k2210 {
namespace {

TEST(MeasLimits, HighpassOfAnIntegratedResult) {
    const MeasLimits m;
    const Unit g = units::G;
    const std::vector<const Unit*> inputs{&g};
    const Unit velocity = units::MmPerS, displacement = units::Um, acceleration = units::G;
    struct Case {
        std::int32_t type;
        float value;
        const Unit* unit;
        float expected;
    } cases[] = {
        {1, 0.5f, &velocity, 1.0f},        // one integration: raised to its floor
        {1, 20000.0f, &velocity, 12800.0f},  // and held below the ceiling
        {1, 0.5f, &displacement, 1.0f},    // two integrations
        {1, 0.5f, &acceleration, 0.5f},    // none: left alone
        {6, 0.5f, &velocity, 0.5f},        // speed has no selectable unit
    };
    for (const Case& c : cases) {
        float v = c.value;
        m.ClampHighpassForIntegration(c.type, &v, c.unit, inputs);
        EXPECT_EQ(v, c.expected) << c.type << " " << c.value;
    }
    m.ClampHighpassForIntegration(1, nullptr, &velocity, inputs);  // nothing to clamp
}

}  // namespace
}  // namespace k2210
