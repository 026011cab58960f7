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
    // Influence of a kilogram on each point (mm/s), the initial vibration and the trial weights (kg).
    const cplx a00 = polar_deg(37.0, 40.0), a01 = polar_deg(9.0, -100.0);
    const cplx a10 = polar_deg(11.0, 160.0), a11 = polar_deg(30.0, 10.0);
    const cplx w0 = polar_deg(2.6, -70.0), w1 = polar_deg(2.1, 35.0);
    const cplx t0 = polar_deg(0.05, 60.0), t1 = polar_deg(0.04, 200.0);
    store(*p, 0, 0, s * w0);
    if (two) store(*p, 0, 1, s * w1);
    p->SetTrialWeight(0, std::abs(t0) * 1000.0, deg(t0));
    if (two) p->SetTrialWeight(1, std::abs(t1) * 1000.0, deg(t1));
    store(*p, 1, 0, s * (w0 + a00 * t0));
    if (two) {
        store(*p, 1, 1, s * (w1 + a10 * t0));
        store(*p, 2, 0, s * (w0 + a01 * t1));
        store(*p, 2, 1, s * (w1 + a11 * t1));
    }
    // Each correction leaves about a third of the vibration before it.
    const int first = two ? 3 : 2;
    for (int k = 0; k < o.correctionRuns; ++k) {
        const double left = std::pow(0.3, k + 1);
        store(*p, first + k, 0, s * polar_deg(std::abs(w0) * left, 150.0 - 70.0 * k));
        if (two) store(*p, first + k, 1, s * polar_deg(std::abs(w1) * left, -20.0 + 50.0 * k));
    }
    return p;
}

}  // namespace balance_demo
