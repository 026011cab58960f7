#include "core/units/unit_conversion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

using namespace k2210;

namespace {

const double kNaN = std::nan("");

void expect_runtime_error(const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

}  // namespace

// Expected values worked out independently (python3 arithmetic from the
// textbook definitions: 1 in = 25.4 mm, g = 9.80665 m/s^2, T_C = (T_F - 32) / 1.8).
TEST(UnitConversion, ValuesAgainstIndependentFigures) {
    struct Case {
        const char* name;
        Unit from;
        Unit to;
        double in;
        double out;
    } cases[] = {
        {"degF to degC 212", units::DegF, units::DegC, 212.0, 100.0},
        {"degF to degC 98.6", units::DegF, units::DegC, 98.6, 37.0},
        {"degC to K", units::DegC, units::K, 5.0, 278.15},
        {"g to m/s^2", units::G, units::MPerS2, 3.0, 29.41995},
        {"in/s to mm/s", units::Ips, units::MmPerS, 2.0, 50.8},
        {"RPM to Hz", units::RPM, units::Hz, 1500.0, 25.0},
        {"Hz to RPM", units::Hz, units::RPM, 25.0, 1500.0},
        {"m/s to mm/s", units::MPerS, units::MmPerS, 0.25, 250.0},
        {"mm/s to (5, 6)", units::MmPerS, Unit(5, 6), 1.0, 1000.0},
        {"RPM to CPM", units::RPM, units::CPM, 7.0, 7.0},
        {"bar to kPa", units::Bar, units::KPa, 1.0, 100.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(convert_value(c.in, &c.from, &c.to), c.out, 1e-9 * std::max(1.0, std::fabs(c.out))) << c.name;
        double out = 0.0;
        EXPECT_TRUE(convert_value_ex(c.in, out, &c.from, &c.to)) << c.name;
        EXPECT_NEAR(out, c.out, 1e-9 * std::max(1.0, std::fabs(c.out))) << c.name;
    }
}

TEST(UnitConversion, FactorOffsetAndOrder) {
    struct Case {
        Unit from;
        Unit to;
        bool plain;       // unit_conversion succeeds
        bool ex;          // unit_conversion_ex succeeds
        std::int32_t order;
        double factor;
        double offset;
    } cases[] = {
        {units::MPerS, units::MmPerS, true, true, 0, 1000.0, 0.0},
        {units::K, units::DegC, true, true, 0, 1.0, -273.15},
        {units::DegC, units::DegF, true, true, 0, 1.8, 32.0},
        {units::DegF, units::DegC, true, true, 0, 1 / 1.8, -17.77777777777778},
        {units::MmPerS, units::Ips, true, true, 0, 0.03937007874015748, 0.0},
        {units::Hz, units::RPM, true, true, 0, 60.0, 0.0},
        {Unit(16, 4), units::Hz, false, false, 0, 1.0, 0.0},   // ot/s is no frequency
        {units::MPerS2, units::MmPerS, false, true, 1, 1000.0, 0.0},
        {units::Mm, units::MPerS2, false, true, -2, 0.001, 0.0},
        {units::G, units::MmPerS, false, true, 1, 9806.65, 0.0},
        {units::G, units::Um, false, true, 2, 9.80665e6, 0.0},
        {Unit(95, 4), units::M, false, false, 0, 1.0, 0.0},     // kn has no links
        {units::In, units::Ips, false, true, -1, 1.0, 0.0},
        {units::Empty, units::Empty, false, false, 0, 1.0, 0.0},
        {Unit(300, 4), Unit(300, 4), false, false, 0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        double f = -5, o = -5;
        EXPECT_EQ(unit_conversion(c.from, c.to, f, o), c.plain) << c.from.id << "->" << c.to.id;
        if (!c.plain) {
            EXPECT_EQ(f, 1.0);
            EXPECT_EQ(o, 0.0);
        }
        std::int32_t order = 9;
        EXPECT_EQ(unit_conversion_ex(c.from, c.to, f, o, order), c.ex) << c.from.id << "->" << c.to.id;
        EXPECT_EQ(order, c.order);
        EXPECT_NEAR(f, c.factor, 1e-9 * std::fabs(c.factor));
        EXPECT_NEAR(o, c.offset, 1e-9);
        EXPECT_EQ(integration_order(&c.from, &c.to), c.order);
    }
    double f = 0, o = 0;
    std::int32_t order = 0;
    EXPECT_FALSE(unit_conversion(nullptr, &units::Hz, f, o));
    EXPECT_FALSE(unit_conversion_ex(&units::Hz, nullptr, f, o, order));
    EXPECT_EQ(integration_order(nullptr, &units::Hz), 0);
    EXPECT_FALSE(unit_conversion_factor_direct(&units::MPerS2, &units::MmPerS, f));
    EXPECT_EQ(unit_factor_or_one(units::MPerS2, units::MmPerS), 1000.0);
    EXPECT_EQ(unit_factor_or_one(units::Hz, units::MPerS), 1.0);
}

TEST(UnitConversion, UserUnitsAndCompatibility) {
    Unit a, b, c;
    a.SetUser("bpm", 0);
    b.SetUser("bpm", 65001);
    c.SetUser("BPM", 0);
    double f = 0, o = 0;
    EXPECT_TRUE(unit_conversion(a, b, f, o));
    EXPECT_EQ(f, 1.0);
    EXPECT_FALSE(unit_conversion(a, c, f, o));
    std::int32_t order = 0;
    EXPECT_FALSE(unit_conversion_ex(a, units::Hz, f, o, order));

    EXPECT_TRUE(units_compatible(&a, &b, false, false));
    EXPECT_FALSE(units_compatible(&a, &c, true, true));
    EXPECT_TRUE(units_compatible(&units::G, &units::Ips, false, false) == false);
    EXPECT_TRUE(units_compatible(&units::G, &units::Ips, true, false));
    EXPECT_TRUE(units_compatible(&units::G, &units::Mil, true, false));
    EXPECT_FALSE(units_compatible(&units::G, &units::Mil, false, true));
    EXPECT_TRUE(units_compatible(&units::Mil, &units::G, false, true));
    EXPECT_FALSE(units_compatible(&units::Empty, &units::Empty, true, true));
    EXPECT_FALSE(units_compatible(nullptr, &units::Hz, true, true));
}

TEST(UnitConversion, NoValuePassesThroughEveryForm) {
    for (double nv : {DBL_MAX, static_cast<double>(FLT_MAX), HUGE_VAL}) {
        EXPECT_EQ(convert_value(nv, &units::MPerS, &units::MmPerS), DBL_MAX);
        EXPECT_EQ(convert_value(nv, &units::DegC, &units::DegF), DBL_MAX);
        double out = 0;
        EXPECT_TRUE(convert_value_ex(nv, out, &units::MPerS, &units::MmPerS));
        EXPECT_EQ(out, DBL_MAX);
        double v = nv;
        EXPECT_TRUE(convert_value_in_place(v, &units::MPerS, &units::MmPerS));
        EXPECT_EQ(v, DBL_MAX);
        std::int32_t rms = 3, peak = 1;
        EXPECT_TRUE(apply_detection(nv, out, &rms, &peak));
        EXPECT_EQ(out, DBL_MAX);
        convert_value_unchecked(nv, out, &units::MmPerS, &units::MPerS);
        EXPECT_EQ(out, DBL_MAX);
        double a = 0, p = 0, f = 0;
        EXPECT_TRUE(convert_ampl_phase(nv, 10.0, 50.0, a, p, f, &units::MPerS, &units::MmPerS, &units::Hz,
                                       &units::RPM, rms, peak, false));
        EXPECT_EQ(a, DBL_MAX);
        EXPECT_EQ(f, 3000.0);
        EXPECT_TRUE(convert_ampl_phase(1.0, 10.0, nv, a, p, f, &units::MPerS, &units::MmPerS, &units::Hz,
                                       &units::RPM, rms, rms, false));
        EXPECT_EQ(f, DBL_MAX);
        EXPECT_EQ(a, 1000.0);
        EXPECT_TRUE(convert_ampl_phase(nv, nv, nv, a, p, f, &units::MPerS, &units::MPerS, &units::Hz, &units::Hz,
                                       rms, rms, false));
        EXPECT_EQ(a, DBL_MAX);
        EXPECT_EQ(p, DBL_MAX);
        EXPECT_EQ(f, DBL_MAX);
    }
}

// Only the top end is the marker: -DBL_MAX and -inf (a zero in dB) are numbers
// and convert like any value instead of turning into no value.
TEST(UnitConversion, NegativeEndIsANumber) {
    for (double low : {-DBL_MAX, -HUGE_VAL}) {
        EXPECT_FALSE(is_no_value(low));
        EXPECT_EQ(convert_value(low, &units::Hz, &units::RPM), -HUGE_VAL);
        double out = 0;
        EXPECT_TRUE(convert_value_ex(low, out, &units::MPerS, &units::MPerS));
        EXPECT_EQ(out, low);
    }
    EXPECT_FALSE(is_no_value(std::nan("")));
}

TEST(UnitConversion, ValueFormsOnFailure) {
    expect_runtime_error([] { convert_value(5.0, &units::MPerS2, &units::MmPerS); },
                         "Error while recalculating value.");
    expect_runtime_error([] { convert_value(5.0, nullptr, &units::MmPerS); }, "Error while recalculating value.");

    double out = 0;
    EXPECT_FALSE(convert_value_ex(7.0, out, &units::MPerS, nullptr));
    EXPECT_EQ(out, 7.0);
    EXPECT_FALSE(convert_value_ex(7.0, out, &units::MPerS2, &units::MmPerS));
    EXPECT_EQ(out, DBL_MAX);

    std::int32_t peak = 1, pp = 2;
    double v = 4.0;
    EXPECT_FALSE(convert_value_in_place(v, &units::MPerS2, &units::MmPerS, &peak, &pp));
    EXPECT_EQ(v, 8.0);  // number kept, detection still applied
    v = 4.0;
    EXPECT_FALSE(convert_value_in_place(v, nullptr, &units::MmPerS));
    EXPECT_EQ(v, 4.0);
    EXPECT_TRUE(convert_value_in_place(v, &units::MPerS, &units::MmPerS, &peak, &pp));
    EXPECT_EQ(v, 8000.0);

    EXPECT_FALSE(apply_detection(3.0, out, &peak, nullptr));
    EXPECT_EQ(out, 3.0);

    convert_value_unchecked(2.0, out, &units::MmPerS, &units::MPerS);
    EXPECT_EQ(out, 2000.0);
    convert_value_unchecked(2.0, out, &units::Hz, &units::MPerS);
    EXPECT_EQ(out, 2.0);
}

TEST(UnitConversion, DetectionFactors) {
    const double r2 = std::sqrt(2.0);
    struct Case {
        std::int32_t from, to;
        double factor;
    } cases[] = {{1, 2, 2.0}, {1, 3, 1 / r2}, {2, 1, 0.5}, {2, 3, 1 / (2 * r2)}, {3, 1, r2},
                 {3, 2, 2 * r2},  {3, 3, 1.0},  {0, 3, 1.0}, {3, 7, 1.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(detection_factor(c.from, c.to), c.factor) << c.from << c.to;
    // The overall values' kinds: 6 peak, 7 peak to peak, 0 RMS.
    EXPECT_DOUBLE_EQ(detection_factor_ex(0, 7), 2 * r2);
    EXPECT_DOUBLE_EQ(detection_factor_ex(6, 0), 1 / r2);
    EXPECT_DOUBLE_EQ(detection_factor_ex(0, 3), 1.0);
}

TEST(UnitConversion, AmplitudeAndPhaseThroughIntegration) {
    double a = 0, p = 0, f = 0;
    // 1 m/s^2 RMS at 100 Hz is 1000 / (2 pi 100) mm/s RMS (python3: 1.5915494309189533).
    ASSERT_TRUE(convert_ampl_phase(1.0, 0.0, 100.0, a, p, f, &units::MPerS2, &units::MmPerS, &units::Hz,
                                   &units::Hz, 3, 3, false));
    EXPECT_NEAR(a, 1.5915494309189533, 1e-12);
    EXPECT_DOUBLE_EQ(p, -90.0);
    EXPECT_EQ(f, 100.0);
    ASSERT_TRUE(convert_ampl_phase(1.0, 0.0, 100.0, a, p, f, &units::MPerS2, &units::MmPerS, &units::Hz,
                                   &units::Hz, 3, 3, true));
    EXPECT_DOUBLE_EQ(p, 90.0);
    // The same line given in RPM, shown in peak: frequency converts, integration runs at 100 Hz.
    ASSERT_TRUE(convert_ampl_phase(1.0, 170.0, 6000.0, a, p, f, &units::MPerS2, &units::MmPerS, &units::RPM,
                                   &units::Hz, 3, 1, true));
    EXPECT_NEAR(a, 1.5915494309189533 * std::sqrt(2.0), 1e-12);
    EXPECT_DOUBLE_EQ(p, -100.0);
    EXPECT_DOUBLE_EQ(f, 100.0);
    // Two derivations: m to m/s^2 at 1/(2 pi) Hz multiplies by 1.
    ASSERT_TRUE(convert_ampl_phase(2.0, 0.0, 1 / 6.283185307179586, a, p, f, &units::M, &units::MPerS2,
                                   &units::Hz, &units::Hz, 3, 3, false));
    EXPECT_NEAR(a, 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(p, 180.0);

    for (double bad : {0.0, -5.0, DBL_MAX}) {
        EXPECT_FALSE(convert_ampl_phase(1.0, 0.0, bad, a, p, f, &units::MPerS2, &units::MmPerS, &units::Hz,
                                        &units::Hz, 3, 3, false));
        EXPECT_EQ(a, DBL_MAX);
        EXPECT_EQ(p, DBL_MAX);
        EXPECT_EQ(f, DBL_MAX);
    }
    EXPECT_FALSE(convert_ampl_phase(1.0, 2.0, 3.0, a, p, f, &units::MPerS2, &units::MmPerS, &units::Hz, &units::Hz,
                                    nullptr, nullptr, false));
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(p, 2.0);
    EXPECT_FALSE(convert_ampl_phase(1.0, 2.0, 3.0, a, p, f, &units::Hz, &units::MPerS, &units::Hz, &units::Hz, 3, 3,
                                    false));
    EXPECT_EQ(a, DBL_MAX);

    std::int32_t rms = 3;
    EXPECT_TRUE(check_ampl_phase_conversion(1, 0, 50, &units::G, &units::Mil, &units::Hz, &units::Hz, &rms, &rms,
                                            false));
    EXPECT_FALSE(check_ampl_phase_conversion(1, 0, 0, &units::G, &units::Mil, &units::Hz, &units::Hz, &rms, &rms,
                                             false));

    EXPECT_DOUBLE_EQ(convert_amplitude(1.0, 12.0, &units::MmPerS, &units::MPerS), 0.001);
    expect_runtime_error([] { convert_amplitude(1.0, 0.0, &units::MmPerS, &units::MPerS2); },
                         "Error while recalculating amplitude.");
}

TEST(UnitConversion, IntegrationStepKeepsPhaseInRange) {
    struct Case {
        double phase;
        std::int32_t order;
        bool convention;
        double expected;
    } cases[] = {{-100, 1, false, 170}, {100, -1, false, -170}, {180, 2, false, 0},  {0, 2, false, 180},
                 {-90, 1, true, 0},     {135, -2, true, -45},   {DBL_MAX, 1, false, DBL_MAX}};
    for (const Case& c : cases) {
        double a = 2.0, p = c.phase;
        ASSERT_TRUE(convert_ampl_phase_integration(a, p, 2.0, c.order, c.convention));
        EXPECT_DOUBLE_EQ(p, c.expected) << c.phase << " " << c.order;
    }
    double a = 3.0, p = 0.0;
    EXPECT_TRUE(convert_ampl_phase_integration(a, p, 0.0, 0, false));
    EXPECT_EQ(a, 3.0);
    p = 540.0;
    EXPECT_FALSE(convert_ampl_phase_integration(a, p, 2.0, 3, false));
    EXPECT_EQ(a, 3.0);
    EXPECT_EQ(p, 180.0);
    a = 3.0;
    EXPECT_FALSE(convert_ampl_phase_integration(a, p, DBL_MIN, 1, false));
}

TEST(UnitConversion, FlagAndFactorForms) {
    double a = 0, p = 0, f = 0;
    bool fc = false, ac = false, id = false;
    EXPECT_TRUE(convert_ampl_phase_flags(1.0, 0.0, 6000.0, a, p, f, &units::MPerS2, &units::MmPerS, &units::RPM,
                                         &units::Hz, fc, ac, id, false));
    EXPECT_NEAR(a, 1.5915494309189533, 1e-12);
    EXPECT_DOUBLE_EQ(f, 100.0);
    EXPECT_TRUE(fc && ac && id);
    EXPECT_FALSE(convert_ampl_phase_flags(1.0, 0.0, 100.0, a, p, f, &units::MPerS2, &units::MmPerS, nullptr,
                                          nullptr, fc, ac, id, false));
    EXPECT_FALSE(fc);
    EXPECT_FALSE(id);  // integration needs the frequency unit
    EXPECT_FALSE(convert_ampl_phase_flags(1.0, 0.0, 100.0, a, p, f, &units::Hz, &units::MmPerS, &units::Hz,
                                          &units::Hz, fc, ac, id, false));
    EXPECT_FALSE(ac);

    ASSERT_TRUE(apply_ampl_phase_factors(1.0, 0.0, 6000.0, a, p, f, 1000.0, 1, 1.0 / 60, 1.0 / 60, false));
    EXPECT_NEAR(a, 1.5915494309189533, 1e-12);
    EXPECT_DOUBLE_EQ(p, -90.0);
    EXPECT_DOUBLE_EQ(f, 100.0);
    EXPECT_FALSE(apply_ampl_phase_factors(1.0, 0.0, 100.0, a, p, f, DBL_MAX, 0, 1.0, 1.0, false));
    EXPECT_EQ(f, DBL_MAX);
}

TEST(UnitConversion, RawSensorScaling) {
    double scale = 0, offset = 0;
    std::int32_t order = 9;
    // 100 mV per g, shown in m/s^2: one millivolt is 0.01 g.
    ASSERT_TRUE(raw_scale_to_unit(units::G, units::MPerS2, 100.0, scale, order));
    EXPECT_NEAR(scale, 0.0980665, 1e-12);
    EXPECT_EQ(order, 0);
    ASSERT_TRUE(raw_scale_to_unit(units::G, units::MmPerS, 100.0, scale, order));
    EXPECT_EQ(order, 1);
    ASSERT_TRUE(raw_scale_to_unit(units::G, units::V, 100.0, scale, order));
    EXPECT_DOUBLE_EQ(scale, 0.001);  // a voltage target takes the millivolts as they are
    EXPECT_FALSE(raw_scale_to_unit(units::G, units::Hz, 100.0, scale, order));
    // A zero sensitivity never gives an infinite scale.
    EXPECT_FALSE(raw_scale_to_unit(units::G, units::MPerS2, 0.0, scale, order));

    ASSERT_TRUE(raw_scale_offset_to_unit(units::DegC, units::DegF, 10.0, 20.0, scale, offset));
    // T_F = 1.8 x (mV - 20) / 10 + 32
    EXPECT_NEAR(scale * 120.0 + offset, 1.8 * 10.0 + 32.0, 1e-9);
    EXPECT_FALSE(raw_scale_offset_to_unit(units::G, units::MmPerS, 100.0, 0.0, scale, offset));
}

TEST(UnitConversion, DbReferenceWithOverrides) {
    clear_db_reference_overrides();
    EXPECT_DOUBLE_EQ(units::MmPerS.GetDbReference(), 1e-6);
    EXPECT_DOUBLE_EQ(units::MmPerS.GetTableDbReference(), 1e-6);
    set_db_reference_overrides({{L"m/s", 2e-9}});
    EXPECT_DOUBLE_EQ(units::MmPerS.GetDbReference(), 2e-6);
    set_db_reference_overrides({{L"m/s", 2e-9}, {L"mm/s", 5.0}});
    EXPECT_DOUBLE_EQ(units::MmPerS.GetDbReference(), 5.0);
    set_db_reference_overrides({{L"mm/s", 0.0}, {L"m/s", -1.0}});
    EXPECT_DOUBLE_EQ(units::MmPerS.GetDbReference(), 1e-6);
    EXPECT_DOUBLE_EQ(units::MmPerS.GetTableDbReference(), 1e-6);
    clear_db_reference_overrides();
    EXPECT_DOUBLE_EQ(Unit(500, 5).GetDbReference(), 1000.0);
}

TEST(UnitConversion, ChoosePrefix) {
    const std::vector<std::int32_t> small = {7, 6, 5, 4};
    PrefixedValue v = choose_prefix(0.0012345, 3, small);
    EXPECT_EQ(v.prefix, 5);
    EXPECT_NEAR(v.value, 1.23, 1e-12);
    v = choose_prefix(2.5e-10, 3, small);
    EXPECT_EQ(v.prefix, 7);
    EXPECT_NEAR(v.value, 0.25, 1e-12);
    v = choose_prefix(-3.0, 3, small);
    EXPECT_EQ(v.prefix, 7);
    v = choose_prefix(12.345, 3, {});
    EXPECT_EQ(v.prefix, 4);
    EXPECT_NEAR(v.value, 12.3, 1e-12);
    v = choose_prefix(0.0, 3, small);
    EXPECT_EQ(v.prefix, 7);
    EXPECT_EQ(v.value, 0.0);
}

TEST(UnitConversion, ConversionInfo) {
    UnitConversionInfo info(units::DegC, units::DegF, true);
    EXPECT_DOUBLE_EQ(info.factor, 1.8);
    EXPECT_NEAR(info.offset, 32.0, 1e-12);
    EXPECT_EQ(info.SourceText(), "\xC2\xB0" "C");
    EXPECT_EQ(info.TargetText(), "\xC2\xB0" "F");
    UnitConversionInfo quiet(units::Hz, units::MPerS, false);
    EXPECT_EQ(quiet.factor, 1.0);
    EXPECT_EQ(quiet.offset, 0.0);
    expect_runtime_error([] { UnitConversionInfo(units::Hz, units::MPerS, true); }, "unit conversion error");
}

TEST(UnitConversion, TryConvertAndDetectionHelpers) {
    double v = 2.0;
    EXPECT_TRUE(try_convert_value(v, units::MPerS, units::MmPerS));
    EXPECT_EQ(v, 2000.0);
    EXPECT_FALSE(try_convert_value(v, units::MPerS2, units::MmPerS));  // needs integration
    EXPECT_EQ(v, 2000.0);
    v = FLT_MAX;
    EXPECT_TRUE(try_convert_value(v, units::Hz, units::MPerS));
    EXPECT_EQ(v, DBL_MAX);
    EXPECT_DOUBLE_EQ(convert_amplitude_detection(1.0, DetectRms, DetectPeakToPeak), 2.0 * std::sqrt(2.0));
    EXPECT_EQ(convert_amplitude_detection(FLT_MAX, DetectRms, DetectPeak), DBL_MAX);
}
