#include "core/signal/signal_transforms.h"
#include "core/units/amplitude.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <typeinfo>

using namespace k2210;

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::shared_ptr<SignalCharacteristics> common() { return std::make_shared<SignalCharacteristicsCommon>(); }
std::shared_ptr<SignalCharacteristics> ampl() { return std::make_shared<SignalCharacteristicsAmpl>(); }

void fill(Signal& s, const std::vector<double>& v, std::int32_t id = 0) { s.PrepareComponentVector(id) = v; }

// A view that counts how often it computes.
class CountingView : public TransformAmplViewUnit {
public:
    using TransformAmplViewUnit::TransformAmplViewUnit;
    void ComputeComponent(std::int32_t id) override {
        ++runs;
        TransformAmplViewUnit::ComputeComponent(id);
    }
    int runs = 0;
};

// The frequency-response network over Re/Im roots on a 1 Hz line spacing.
struct FrfNetwork {
    Signal re{L"Re", common()};
    Signal im{L"Im", common()};
    TransformAmplPhase ap{re, im};
    TransformFrfViewUnit view{ap.GetFirstOutput()};
    TransformPhaseViewUnit phase{ap.GetSecondOutput(), view};

    FrfNetwork(const std::vector<double>& r, const std::vector<double>& i) {
        const auto abscissa = std::make_shared<SignalAbscissa>(0.0, 1.0, L"f", units::Hz);
        re.SetAbscissa(abscissa);
        im.SetAbscissa(abscissa);
        re.SetUnit(std::make_shared<SignalUnitFrf>(units::N, units::MPerS2, AxeLin));
        fill(re, r);
        fill(im, i);
    }
};

}  // namespace

TEST(SignalTransforms, AmplitudeAndPhaseFromRealAndImaginary) {
    // Expected values from python3: abs() and degrees(cmath.phase()) of complex(re, im).
    const std::vector<double> re = {3.0, -2.0, 0.5, -1e-3, 0.0, 1.0, 0.0, -1.0};
    const std::vector<double> im = {4.0, -2.0, -0.25, 5e-4, -7.0, 0.0, 1.0, 0.0};
    const std::vector<double> a = {5.0, 2.8284271247461903, 0.5590169943749475, 0.001118033988749895, 7.0, 1, 1, 1};
    const std::vector<double> p = {53.13010235415598, -135.0, -26.56505117707799, 153.434948822922, -90.0, 0, 90, 180};
    FrfNetwork n(re, im);
    Signal& A = n.ap.GetFirstOutput();
    Signal& P = n.ap.GetSecondOutput();
    const auto& amplitude = A.GetUpdatedComponent(0);
    const auto& phase = P.GetUpdatedComponent(0);
    ASSERT_EQ(amplitude.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(amplitude[i], a[i], 1e-15 * std::max(1.0, a[i])) << i;
        EXPECT_NEAR(phase[i], p[i], 1e-12) << i;
    }
    EXPECT_EQ(A.GetName(), L"A");
    EXPECT_EQ(P.GetName(), L"P");
    EXPECT_EQ(P.GetUnit(), degree_signal_unit());
    EXPECT_EQ(A.GetUnit(), n.re.GetUnit());
    EXPECT_EQ(typeid(*A.GetCharacteristics(0)), typeid(SignalCharacteristicsAmpl));
    EXPECT_NEAR(A.GetCharacteristics(0)->GetPeak(), 7.0, 1e-15);

    // And back: Re/Im again from A and P.
    TransformRealImag ri(A, P);
    const auto& re2 = ri.GetFirstOutput().GetUpdatedComponent(0);
    const auto& im2 = ri.GetSecondOutput().GetUpdatedComponent(0);
    for (std::size_t i = 0; i < re.size(); ++i) {
        EXPECT_NEAR(re2[i], re[i], 1e-14) << i;
        EXPECT_NEAR(im2[i], im[i], 1e-14) << i;
    }
    EXPECT_EQ(ri.GetFirstOutput().GetName(), L"Re");
    EXPECT_EQ(ri.GetSecondOutput().GetName(), L"Im");
}

TEST(SignalTransforms, FrfViewIntegratesLineKByTwoPiK) {
    FrfNetwork n({0.0, 1.0, 2.0, 3.0}, {5.0, 0.0, 0.0, -4.0});
    Signal& out = n.view.GetOutput();
    // Until a target is set the view shares its source's data.
    out.Update(0);
    EXPECT_EQ(out.GetDataLink(), &n.ap.GetFirstOutput());
    EXPECT_EQ(n.phase.GetOutput().Update(0).GetDataLink(), &n.ap.GetSecondOutput());

    n.view.SetUnit(std::make_shared<SignalUnitFrf>(units::N, units::MPerS, AxeLin));
    EXPECT_EQ(n.view.GetOrder(), 1);
    EXPECT_FALSE(n.view.IsInverted());
    const auto& v = out.GetUpdatedComponent(0);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], 5.0);  // 0 Hz is left as it is
    EXPECT_NEAR(v[1], 1.0 / (kTwoPi * 1), 1e-15);
    EXPECT_NEAR(v[2], 2.0 / (kTwoPi * 2), 1e-15);
    EXPECT_NEAR(v[3], 5.0 / (kTwoPi * 3), 1e-15);

    // Its phase view turns by -90 degrees and wraps.
    const auto& p = n.phase.GetOutput().GetUpdatedComponent(0);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_DOUBLE_EQ(p[0], 0.0);     // 90 - 90
    EXPECT_DOUBLE_EQ(p[1], -90.0);   // 0 - 90
    EXPECT_NEAR(p[3], -53.13010235415598 - 90.0, 1e-12);

    // Velocity to displacement per force in mm: order 1 again with a factor of 1000.
    n.view.SetUnit(std::make_shared<SignalUnitFrf>(units::N, units::Mm, AxeLin));
    EXPECT_EQ(n.view.GetOrder(), 2);
    EXPECT_NEAR(out.GetUpdatedComponent(0)[2], 1000.0 * 2.0 / std::pow(kTwoPi * 2, 2), 1e-12);
}

TEST(SignalTransforms, FrfViewInvertsForceRatios) {
    FrfNetwork n({0.0, 2.0, 0.5}, {1e-19, 0.0, 0.0});
    n.view.SetUnit(std::make_shared<SignalUnitFrf>(units::MPerS2, units::N, AxeLin));
    EXPECT_TRUE(n.view.IsInverted());
    EXPECT_EQ(n.view.GetOrder(), 0);
    EXPECT_EQ(n.view.GetOutput().GetUpdatedComponent(0), (std::vector<double>{0.0, 0.5, 2.0}));
    // The inversion reaches the phase view, which then negates.
    const auto& p = n.phase.GetOutput().GetUpdatedComponent(0);
    EXPECT_DOUBLE_EQ(p[0], -90.0);
}

TEST(SignalTransforms, ReadingTwiceComputesOnceAndEqualTargetsInvalidateNothing) {
    Signal root(L"Ain", ampl());
    root.SetUnit(std::make_shared<SignalUnitAmpl>(units::MPerS));
    fill(root, {1.0, 2.0});
    CountingView view(root);
    view.SetUnit(std::make_shared<SignalUnitAmpl>(units::MmPerS));
    EXPECT_EQ(view.GetOutput().GetUpdatedComponent(0), (std::vector<double>{1000.0, 2000.0}));
    view.GetOutput().GetUpdatedComponent(0);
    EXPECT_EQ(view.runs, 1);
    view.SetUnit(std::make_shared<SignalUnitAmpl>(units::MmPerS));
    view.GetOutput().GetUpdatedComponent(0);
    EXPECT_EQ(view.runs, 1);
    fill(root, {3.0});
    EXPECT_EQ(view.GetOutput().GetUpdatedComponent(0), std::vector<double>{3000.0});
    EXPECT_EQ(view.runs, 2);
    // Not convertible: identity, the source's data under the target unit.
    view.SetUnit(std::make_shared<SignalUnitAmpl>(units::Hz));
    view.GetOutput().Update(0);
    EXPECT_EQ(view.GetOutput().GetDataLink(), &root);
    EXPECT_EQ(view.runs, 2);

    // Temperatures: scale and offset.
    Signal temperature(L"T", common());
    temperature.SetUnit(std::make_shared<SignalUnitCommon>(units::DegC));
    fill(temperature, {100.0});
    TransformAmplViewUnit f(temperature);
    f.SetUnit(std::make_shared<SignalUnitCommon>(units::DegF));
    EXPECT_NEAR(f.GetOutput().GetUpdatedComponent(0)[0], 212.0, 1e-12);
}

TEST(SignalTransforms, DisplayUnitDetectionAndDecibels) {
    Signal root(L"Aout", ampl());
    root.SetUnit(std::make_shared<SignalUnitAmpl>(units::MPerS2));
    fill(root, {1e-6, 0.0, 2e-6});
    TransformAmplDisplayUnit display(root);
    display.SetUnit(std::make_shared<SignalUnitAmpl>(units::MPerS2, DetectPeak, AxeDb, 1e-6));
    const auto& v = display.GetOutput().GetUpdatedComponent(0);
    // python3: 20 * log10(sqrt(2)) = 3.010299956639812
    EXPECT_NEAR(v[0], 3.010299956639812, 1e-12);
    EXPECT_EQ(v[1], DBL_MAX);
    EXPECT_NEAR(v[2], 3.010299956639812 + 6.020599913279624, 1e-12);
    EXPECT_NEAR(display.ConvertValue(1e-6), 3.010299956639812, 1e-12);

    auto ch = display.GetOutput().GetCharacteristics(0);
    EXPECT_EQ(typeid(*ch), typeid(TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit));
    EXPECT_NEAR(ch->GetPeak(), v[2], 1e-12);
    EXPECT_NEAR(ch->GetPeakHold(), v[2], 1e-12);
    EXPECT_EQ(typeid(*ch->CreateEmpty()), typeid(SignalCharacteristicsAmpl));

    // Linear peak-to-peak.
    display.SetUnit(std::make_shared<SignalUnitAmpl>(units::MPerS2, DetectPeakToPeak, AxeLin, 1.0));
    EXPECT_NEAR(display.GetOutput().GetUpdatedComponent(0)[2], 2e-6 * 2.8284271247461903, 1e-20);

    // A source without amplitude characteristics cannot give display peaks.
    Signal plain(L"Coh", common());
    plain.SetUnit(std::make_shared<SignalUnitAmpl>(units::MPerS2));
    fill(plain, {1.0});
    TransformAmplDisplayUnit wrong(plain);
    wrong.SetUnit(std::make_shared<SignalUnitAmpl>(units::MPerS2, DetectPeak, AxeLin, 1.0));
    wrong.GetOutput().Update(0);
    EXPECT_THROW(wrong.GetOutput().GetCharacteristics(0)->GetPeak(), std::bad_cast);
}

TEST(SignalTransforms, PhaseViewWrapping) {
    Signal root(L"P", common());
    Signal amplitudeRoot(L"A", ampl());
    amplitudeRoot.SetUnit(std::make_shared<SignalUnitFrf>(units::N, units::MPerS2, AxeLin));
    TransformFrfViewUnit settings(amplitudeRoot);
    TransformPhaseViewUnit view(root, settings);
    fill(root, {-100.0, 10.0, DBL_MAX, 540.0});

    // Order 0, no inversion, no 360 range: shares everything.
    view.GetOutput().Update(0);
    EXPECT_EQ(view.GetOutput().GetDataLink(), &root);

    view.SetRange360(true);
    EXPECT_EQ(view.GetOutput().GetUpdatedComponent(0), (std::vector<double>{260.0, 10.0, DBL_MAX, 180.0}));

    settings.SetUnit(std::make_shared<SignalUnitFrf>(units::N, units::MPerS, AxeLin));
    EXPECT_EQ(view.GetOutput().GetUpdatedComponent(0), (std::vector<double>{170.0, 280.0, DBL_MAX, 90.0}));
    view.SetRange360(false);
    EXPECT_EQ(view.GetOutput().GetUpdatedComponent(0), (std::vector<double>{170.0, -80.0, DBL_MAX, 90.0}));
    view.SetPhaseConvention(true);
    EXPECT_EQ(view.GetOutput().GetUpdatedComponent(0), (std::vector<double>{-10.0, 100.0, DBL_MAX, -90.0}));

    // Order 3 (no such step) gives no offset.
    amplitudeRoot.SetUnit(std::make_shared<SignalUnitFrf>(units::MPerS, units::MPerS2, AxeLin));
    settings.SetUnit(std::make_shared<SignalUnitFrf>(units::MPerS2, units::Mm, AxeLin));  // 2 - (-1)
    EXPECT_EQ(settings.GetOrder(), 3);
    EXPECT_EQ(view.GetOutput().GetUpdatedComponent(0), (std::vector<double>{-100.0, 10.0, DBL_MAX, 180.0}));
}

TEST(SignalTransforms, SwapFollowsTheInversion) {
    Signal a(L"Tin", common()), b(L"Tout", common());
    fill(a, {1.0});
    fill(b, {2.0});
    Signal amplitudeRoot(L"A", ampl());
    amplitudeRoot.SetUnit(std::make_shared<SignalUnitFrf>(units::N, units::MPerS2, AxeLin));
    TransformFrfViewUnit settings(amplitudeRoot);
    TransformSwapSignals swap(a, b, settings);
    EXPECT_EQ(swap.GetFirstOutput().GetUpdatedComponent(0), std::vector<double>{1.0});
    EXPECT_EQ(swap.GetFirstOutput().GetName(), L"Tin");
    settings.SetUnit(std::make_shared<SignalUnitFrf>(units::MPerS2, units::N, AxeLin));
    EXPECT_EQ(swap.GetFirstOutput().GetUpdatedComponent(0), std::vector<double>{2.0});
    EXPECT_EQ(swap.GetSecondOutput().GetUpdatedComponent(0), std::vector<double>{1.0});
    EXPECT_EQ(swap.GetSecondOutput().GetName(), L"Tin");
}

// The no-value marker comes out of every unit transform as it went in, among
// values that are converted.
TEST(SignalTransforms, NoValueMarkerPassesEveryUnitTransform) {
    const double kFlt = static_cast<double>(FLT_MAX);
    const std::vector<double> source = {DBL_MAX, 2.0, kFlt, 0.5, DBL_MAX};
    struct Case {
        const char* what;
        std::function<std::vector<double>()> run;
        double convertedSecond;  // what becomes of 2.0 (at 1 Hz for the FRF views)
    };
    auto ampl_view = [&](const Unit& from, const Unit& to) {
        return [&source, from, to] {
            Signal root(L"Ain", ampl());
            root.SetUnit(std::make_shared<SignalUnitAmpl>(from));
            fill(root, source);
            TransformAmplViewUnit view(root);
            view.SetUnit(std::make_shared<SignalUnitAmpl>(to));
            return view.GetOutput().GetUpdatedComponent(0);
        };
    };
    auto display = [&](std::int32_t detection, std::int32_t metric) {
        return [&source, detection, metric] {
            Signal root(L"Aout", ampl());
            root.SetUnit(std::make_shared<SignalUnitAmpl>(units::MmPerS));
            fill(root, source);
            TransformAmplDisplayUnit view(root);
            view.SetUnit(std::make_shared<SignalUnitAmpl>(units::MmPerS, detection, metric, 1e-6));
            return view.GetOutput().GetUpdatedComponent(0);
        };
    };
    auto frf = [&](const Unit& denominator, const Unit& numerator) {
        return [&source, denominator, numerator] {
            Signal root(L"A", ampl());
            root.SetAbscissa(std::make_shared<SignalAbscissa>(0.0, 1.0, L"f", units::Hz));
            root.SetUnit(std::make_shared<SignalUnitFrf>(units::N, units::MPerS2, AxeLin));
            fill(root, source);
            TransformFrfViewUnit view(root);
            view.SetUnit(std::make_shared<SignalUnitFrf>(denominator, numerator, AxeLin));
            return view.GetOutput().GetUpdatedComponent(0);
        };
    };
    const Case cases[] = {
        {"mm/s in m/s", ampl_view(units::MmPerS, units::MPerS), 2e-3},
        {"degrees C in F", ampl_view(units::DegC, units::DegF), 35.6},
        {"peak", display(DetectPeak, AxeLin), 2.0 * 1.4142135623730951},
        {"peak in dB", display(DetectPeak, AxeDb), 20.0 * std::log10(2.0 * 1.4142135623730951 / 1e-6)},
        {"FRF integrated", frf(units::N, units::MPerS), 2.0 / kTwoPi},
        {"FRF inverted", frf(units::MPerS2, units::N), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> out = c.run();
        ASSERT_EQ(out.size(), source.size());
        EXPECT_EQ(out[0], DBL_MAX);
        EXPECT_EQ(out[2], kFlt);
        EXPECT_EQ(out[4], DBL_MAX);
        EXPECT_NEAR(out[1], c.convertedSecond, 1e-12 * std::fabs(c.convertedSecond));
    }
    // Amplitude and phase of no value are none, and back.
    const std::vector<double> zeros(source.size(), 0.0);
    FrfNetwork n(source, zeros);
    const std::vector<double>& a = n.ap.GetFirstOutput().GetUpdatedComponent(0);
    const std::vector<double>& p = n.ap.GetSecondOutput().GetUpdatedComponent(0);
    EXPECT_EQ(a, (std::vector<double>{DBL_MAX, 2.0, DBL_MAX, 0.5, DBL_MAX}));
    EXPECT_EQ(p, (std::vector<double>{DBL_MAX, 0.0, DBL_MAX, 0.0, DBL_MAX}));
    TransformRealImag ri(n.ap.GetFirstOutput(), n.ap.GetSecondOutput());
    EXPECT_EQ(ri.GetFirstOutput().GetUpdatedComponent(0), a);
    EXPECT_EQ(ri.GetSecondOutput().GetUpdatedComponent(0), p);

    // One value for a read-out, too.
    Signal root(L"Aout", ampl());
    root.SetUnit(std::make_shared<SignalUnitAmpl>(units::MmPerS));
    fill(root, source);
    TransformAmplDisplayUnit view(root);
    view.SetUnit(std::make_shared<SignalUnitAmpl>(units::MmPerS, DetectPeak, AxeDb, 1e-6));
    view.GetOutput().Update(0);
    EXPECT_EQ(view.ConvertValue(DBL_MAX), DBL_MAX);
    EXPECT_EQ(view.ConvertValue(kFlt), kFlt);
}
