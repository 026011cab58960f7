#include "gui/graphs/balance_demo_project.h"

#include <cmath>
#include <complex>

namespace balance_demo {

namespace {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRpm = 1500.0;

cplx polar_deg(double m, double a) { return std::polar(m, a * kPi / 180.0); }
double deg(cplx v) { return std::atan2(v.imag(), v.real()) * 180.0 / kPi; }

void store(k2210::ProjectBalancer& p, int run, int plane, cplx v) {
    p.StoreMeasurement(run, plane, FILETIME{}, false, std::abs(v), deg(v), kRpm);
}

}  // namespace

std::unique_ptr<k2210::ProjectBalancer> make_project(const Options& o) {
    auto p = std::make_unique<k2210::ProjectBalancer>();
    const bool two = o.planes >= 2;
    p->settings.image = two ? 2 : 0;
    p->settings.rotation = static_cast<std::uint32_t>(o.rotation);
    p->settings.flagA = static_cast<std::uint8_t>(o.components);
    p->settings.flagC = static_cast<std::uint8_t>(o.componentsPlane2);
    p->settings.flagD = o.againstRotation ? 1 : 0;
    p->SetPlaneMapSize(two ? 2 : 1);
    p->AddRun();
    const double s = o.scale;
    // The initial vibration at each point and the trial weights (kg); the trial runs add each
    // weight's effect. The vectors are chosen so that in the run plot no joining line crosses a
    // run's label (written up and left of its mark) and no run covers the ring values above the centre.
    const cplx w0 = polar_deg(2.6, 225.0), w1 = polar_deg(2.2, 200.0);
    const cplx t0 = polar_deg(0.05, 60.0), t1 = polar_deg(0.04, 200.0);
    // Effect of weight j at point i.
    const cplx e00 = cplx(0.4, -0.9) - w0, e01 = cplx(-1.5, 0.8) - w0;
    const cplx e10 = cplx(-0.6, 0.5) - w1, e11 = cplx(0.5, -0.5) - w1;
    store(*p, 0, 0, s * w0);
    if (two) store(*p, 0, 1, s * w1);
    p->SetTrialWeight(0, std::abs(t0) * 1000.0, deg(t0));
    if (two) p->SetTrialWeight(1, std::abs(t1) * 1000.0, deg(t1));
    store(*p, 1, 0, s * (w0 + e00));
    if (two) {
        store(*p, 1, 1, s * (w1 + e10));
        store(*p, 2, 0, s * (w0 + e01));
        store(*p, 2, 1, s * (w1 + e11));
    }
    // The residual vibration after each correction; later corrections halve the last one.
    const cplx left0[] = {cplx(0.6, 0.3), cplx(0.3, -0.45), cplx(-0.2, -0.4)};
    const cplx left1[] = {cplx(-0.5, -0.3), cplx(-0.1, 0.1), cplx(-0.1, -0.05)};
    const int first = two ? 3 : 2;
    cplx r0 = left0[0], r1 = left1[0];
    for (int k = 0; k < o.correctionRuns; ++k) {
        r0 = k < 3 ? left0[k] : r0 * 0.5;
        r1 = k < 3 ? left1[k] : r1 * 0.5;
        store(*p, first + k, 0, s * r0);
        if (two) store(*p, first + k, 1, s * r1);
    }
    return p;
}

}  // namespace balance_demo
