// The computing members of ProjectBalancer: checks, effects, corrections,
// their presentation for mounting, unbalance and quality.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/units/no_value.h"
#include "core/units/angle_wrap.h"
#include "core/units/unit_conversion.h"
#include "project/balancer/project_balancer.h"

namespace k2210 {

namespace {

using cplx = std::complex<double>;

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kTiny = 1e-40;

bool has(double x) { return !is_no_value(x) && !std::isnan(x); }
bool has_vector(cplx v) { return has(v.real()) && has(v.imag()); }

bool has_measurement_value(const BalancerRunRecord& r) {
    return has(r.results[0]) || has(r.results[1]) || has(r.results[2]);
}

double angle_deg(cplx v) { return normalize_angle_180(std::atan2(v.imag(), v.real()) * kRadToDeg); }

// Complex quotient; a zero or non-finite divisor gives no finite parts.
cplx divide(cplx a, cplx b) {
    if (!std::isfinite(b.real()) || !std::isfinite(b.imag()) || std::abs(b) == 0.0)
        return {std::nan(""), std::nan("")};
    return a / b;
}

}  // namespace

// ------------------------------------------------------------------ checks

double ProjectBalancer::RecordSpeedHz(const BalancerRunRecord& r) const {
    double hz = r.results[2];
    if (!has(hz) || !try_convert_value(hz, r.speedUnit, units::Hz)) return DBL_MAX;
    return hz;
}

void ProjectBalancer::CheckAmplitude(BalancerRunRecord& r) const {
    if (!has(r.results[0]) || !(r.results[0] > 0.0)) r.flags |= balancer_flags::kAmplitudeMissing;
}

void ProjectBalancer::CheckPhase(BalancerRunRecord& r) const {
    if (!has(r.results[1])) r.flags |= balancer_flags::kPhaseMissing;
}

void ProjectBalancer::CheckSpeed(BalancerRunRecord& r) const {
    const double hz = RecordSpeedHz(r);
    if (!has(hz) || hz < kBalancerLimits.minAmplitude) {
        r.flags |= balancer_flags::kSpeedMissing;
        return;
    }
    const double balancing = settings.valueA;
    const double t = balancing * kBalancerLimits.minSpeed / 100.0;
    if (hz > balancing + t || hz < balancing - t) r.flags |= balancer_flags::kSpeedOutOfTolerance;
}

void ProjectBalancer::CheckTrialWeight(BalancerRunRecord& r, int plane) const {
    if (!IsTrialWeightDefined(plane)) r.flags |= balancer_flags::kTrialWeightUndefined;
}

void ProjectBalancer::CheckEffect(BalancerRunRecord& r, int run, int plane) const {
    double percent = 0.0;
    if (!GetEffectPercent(run, plane, percent)) return;
    if (percent < kBalancerLimits.minAmplitude * 100.0)
        r.flags |= balancer_flags::kEffectLow;
    else if (percent < kBalancerLimits.ratioLimit * 100.0)
        r.pendingFlags |= balancer_flags::kEffectLow;
}

void ProjectBalancer::CheckMeasurement(BalancerRunRecord& r) const {
    CheckAmplitude(r);
    CheckPhase(r);
    CheckSpeed(r);
}

bool ProjectBalancer::GetEffectPercent(int run, int plane, double& percent) const {
    set_no_value(percent);
    const int p = PlaneCount();
    if (run < 1 || run > p || !IsTrialWeightDefinedForRun(run)) return false;
    cplx va;
    double speed = 0;
    if (!GetMeasurementVectorUnchecked(run, plane, va, speed) || !has_vector(va)) return false;
    int ref = run - 1;
    while (ref > 0) {
        const int e = ref - 1;
        const bool kept = settings.correctionWeights == 2 || (settings.flagB & (1u << e)) != 0 ||
                          (e == 0 && settings.flagE != 0);
        if (kept) break;
        --ref;
    }
    double max = 0.0;
    for (int i = 0; i < p; ++i) {
        double a = 0, ph = 0, s = 0;
        if (!GetMeasurement(ref, i, a, ph, s) || !has(a)) return false;
        max = std::max(max, a);
    }
    cplx vr;
    if (!GetMeasurementVectorUnchecked(ref, plane, vr, speed) || !has_vector(vr) || !(max > 0.0)) return false;
    percent = std::abs(va - vr) / max * 100.0;
    return true;
}

// ------------------------------------------------------------------ effects

bool ProjectBalancer::GetEffectPolar(int k, int plane, double speed, double& amplitude, double& phase) const {
    double a = 0, ph = 0;
    if (!GetEffect(k, plane, a, ph)) {
        set_no_value(amplitude);
        set_no_value(phase);
        return false;
    }
    const BalancerRunRecord* r = GetRecord(k + 1, plane);
    const std::int32_t source = r->reading.detection;
    const std::int32_t target = static_cast<std::int32_t>(EffectiveDetection());
    double f = 0;
    if (!convert_ampl_phase(a, ph, speed, amplitude, phase, f, &r->reading.unit, &settings.amplitudeUnit,
                            &settings.speedUnit, &settings.speedUnit, &source, &target, settings.flagD != 0) ||
        !has(amplitude) || !has(phase)) {
        set_no_value(amplitude);
        set_no_value(phase);
        return false;
    }
    return true;
}

bool ProjectBalancer::GetEffectVector(int k, int plane, double speed, cplx& effect) const {
    double a = 0, ph = 0;
    effect = 0.0;
    if (!GetEffectPolar(k, plane, speed, a, ph)) return false;
    effect = std::polar(a, ph * kDegToRad);
    return true;
}

void ProjectBalancer::SetEffectFromPolar(int k, int plane, double amplitude, double phase) {
    BalancerRunRecord* r = GetRecord(k + 1, plane);
    if (r == nullptr) return;
    const std::int32_t source = static_cast<std::int32_t>(EffectiveDetection());
    const std::int32_t target = 3;
    double a = 0, ph = 0, f = 0;
    if (!convert_ampl_phase(amplitude, phase, r->results[2], a, ph, f, &settings.amplitudeUnit, &units::MmPerS,
                            &r->speedUnit, &r->speedUnit, &source, &target, settings.flagD != 0))
        return;
    r->SetReading(a, ph);
}

void ProjectBalancer::SetEffectFromVector(int k, int plane, cplx effect) {
    SetEffectFromPolar(k, plane, std::abs(effect), angle_deg(effect));
}

// ------------------------------------------------------------------ corrections

void ProjectBalancer::StoreCorrection(BalancerRunRecord& r, cplx c) const {
    double factor = 1.0, offset = 0.0;
    if (!unit_conversion(units::Kg, r.weightUnit, factor, offset)) {
        factor = 1.0;
        offset = 0.0;
    }
    r.results[3] = std::abs(c) * factor + offset;
    r.results[4] = angle_deg(c);
}

bool ProjectBalancer::OnePlaneCorrection(BalancerRunRecord& r, cplx w, cplx alpha) const {
    if (!(std::abs(alpha) >= kTiny)) {
        r.flags |= balancer_flags::kSingular;
        return false;
    }
    const cplx e = settings.correctionWeights == 2 ? r.GetBlocksVector(units::Kg) : cplx(0.0);
    StoreCorrection(r, e - divide(w, alpha));
    return true;
}

bool ProjectBalancer::TwoPlaneCorrection(BalancerRunRecord& r0, BalancerRunRecord& r1, cplx w0, cplx w1, cplx a00,
                                         cplx a01, cplx a10, cplx a11) const {
    const cplx det = a11 * a00 - a10 * a01;
    if (!(std::abs(det) >= kTiny)) {
        r0.flags |= balancer_flags::kSingular;
        r1.flags |= balancer_flags::kSingular;
        return false;
    }
    const bool blocks = settings.correctionWeights == 2;
    const cplx e0 = blocks ? r0.GetBlocksVector(units::Kg) : cplx(0.0);
    const cplx e1 = blocks ? r1.GetBlocksVector(units::Kg) : cplx(0.0);
    StoreCorrection(r0, e0 - divide(a11 * w0 - a01 * w1, det));
    StoreCorrection(r1, e1 - divide(a00 * w1 - a10 * w0, det));
    return true;
}

void ProjectBalancer::Calculate(int run, bool forceInitial) {
    if (PlaneCount() == 1)
        Calculate1(run, forceInitial);
    else
        Calculate2(run, forceInitial);
}

void ProjectBalancer::Calculate1(int a, bool forceInitial) {
    BalancerRunRecord* r = GetRecord(a, 0);
    if (r == nullptr) return;
    r->flags = r->pendingFlags = 0;
    if (a == 0) {
        if (has_measurement_value(*r)) CheckMeasurement(*r);
        return;
    }
    r->ClearSecondaryResults();
    const bool last = a == 1;
    if (has_measurement_value(*r) && (last || TrialDataComplete())) {
        r->ClearReading();
        CheckMeasurement(*r);
        CheckTrialWeight(*r, 0);
        CheckEffect(*r, a, 0);
        if (r->flags != 0) return;
        cplx v0, v1, t0, w;
        if (!GetMeasurementVector(0, 0, v0) || !GetMeasurementVector(1, 0, v1) || !has_vector(v0) ||
            !has_vector(v1)) {
            r->flags |= balancer_flags::kVectorMissing;
            return;
        }
        if (!GetTrialWeightVector(0, t0)) {
            r->flags |= balancer_flags::kTrialWeightUndefined;
            return;
        }
        const cplx alpha = divide(v1 - v0, t0);
        if (last) {
            const bool removed = settings.correctionWeights != 2 && (settings.flagB & 1u) == 0;
            w = forceInitial || removed ? v0 : v1;
        } else if (!GetMeasurementVector(a, 0, w) || !has_vector(w)) {
            r->flags |= balancer_flags::kVectorMissing;
            return;
        }
        if (OnePlaneCorrection(*r, w, alpha)) SetEffectFromVector(0, 0, alpha);
        return;
    }
    if (!AllEffectsKnown()) return;
    cplx w, alpha;
    double speed = 0;
    int source = 0;
    if (!last) {
        if (!has_measurement_value(*r)) return;
        CheckMeasurement(*r);
        if (r->flags != 0) return;
        source = a;
    }
    if (!GetMeasurementVector(source, 0, w, speed) || !has_vector(w)) {
        r->flags |= balancer_flags::kVectorMissing;
        return;
    }
    if (!GetEffectVector(0, 0, speed, alpha)) {
        r->flags |= balancer_flags::kVectorMissing;
        return;
    }
    OnePlaneCorrection(*r, w, alpha);
}

void ProjectBalancer::Calculate2(int a, bool forceInitial) {
    BalancerRunRecord* r0 = GetRecord(a, 0);
    BalancerRunRecord* r1 = GetRecord(a, 1);
    if (r0 == nullptr || r1 == nullptr) return;
    r0->flags = r0->pendingFlags = 0;
    r1->flags = r1->pendingFlags = 0;
    BalancerRunRecord* rec[2] = {r0, r1};

    if (a == 0) {
        if (has_measurement_value(*r0)) CheckMeasurement(*r0);
        if (has_measurement_value(*r1)) CheckMeasurement(*r1);
        return;
    }
    // A trial run's effect is judged at both points alike: a change too small to
    // measure leaves that column of the influence matrix unknown at that point, so
    // the record gets the error there too.
    auto effect_check = [&](int plane) { CheckEffect(*rec[plane], a, plane); };
    auto full_checks = [&](int plane) {
        BalancerRunRecord& r = *rec[plane];
        CheckMeasurement(r);
        CheckTrialWeight(r, plane);
        effect_check(plane);
    };
    // V(run, plane); a missing one flags the record of that plane.
    auto vector = [&](int run, int plane, cplx& v) {
        if (GetMeasurementVector(run, plane, v) && has_vector(v)) return true;
        rec[plane]->flags |= balancer_flags::kVectorMissing;
        return false;
    };
    const bool m0 = has_measurement_value(*r0);
    const bool m1 = has_measurement_value(*r1);

    if (a == 1) {
        r0->ClearSecondaryResults();
        r1->ClearSecondaryResults();
        if (!m0 || !m1) {
            if (m0) full_checks(0);
            if (!m1) return;
            CheckMeasurement(*r1);
            effect_check(1);
            return;
        }
        r0->ClearReading();
        r1->ClearReading();
        full_checks(0);
        CheckMeasurement(*r1);
        effect_check(1);
        if (r0->flags != 0 || r1->flags != 0) return;
        cplx v00, v01, v10, v11, t0;
        if (!vector(0, 0, v00) || !vector(0, 1, v01) || !vector(1, 0, v10) || !vector(1, 1, v11)) return;
        if (!GetTrialWeightVector(0, t0)) {
            r0->flags |= balancer_flags::kTrialWeightUndefined;
            return;
        }
        SetEffectFromVector(0, 0, divide(v10 - v00, t0));
        SetEffectFromVector(0, 1, divide(v11 - v01, t0));
        return;
    }

    r0->ClearSecondaryResults();
    r1->ClearSecondaryResults();
    const bool last = a == 2;
    if (m0 && m1 && (last || TrialDataComplete())) {
        r0->ClearReading();
        r1->ClearReading();
        full_checks(0);
        full_checks(1);
        if (r0->flags != 0 || r1->flags != 0) return;
        cplx v[3][2];
        for (int run = 0; run <= 2; ++run)
            for (int plane = 0; plane < 2; ++plane)
                if (!vector(run, plane, v[run][plane])) return;
        cplx t0, t1;
        if (!GetTrialWeightVector(0, t0)) {
            r0->flags |= balancer_flags::kTrialWeightUndefined;
            return;
        }
        if (!GetTrialWeightVector(1, t1)) {
            r1->flags |= balancer_flags::kTrialWeightUndefined;
            return;
        }
        const bool keep0 = settings.correctionWeights == 2 || (settings.flagB & 1u) != 0 || settings.flagE != 0;
        const cplx a00 = divide(v[1][0] - v[0][0], t0);
        const cplx a10 = divide(v[1][1] - v[0][1], t0);
        const cplx b0 = keep0 ? v[1][0] : v[0][0];
        const cplx b1 = keep0 ? v[1][1] : v[0][1];
        const cplx a01 = divide(v[2][0] - b0, t1);
        const cplx a11 = divide(v[2][1] - b1, t1);
        cplx w0, w1;
        if (last) {
            int source = 0;
            if (forceInitial)
                source = 0;
            else if (settings.correctionWeights == 2 || (settings.flagB & 2u) != 0)
                source = 2;
            else if ((settings.flagB & 1u) != 0)
                source = 1;
            w0 = v[source][0];
            w1 = v[source][1];
        } else if (!vector(a, 0, w0) || !vector(a, 1, w1)) {
            return;
        }
        if (TwoPlaneCorrection(*r0, *r1, w0, w1, a00, a01, a10, a11)) {
            SetEffectFromVector(0, 0, a00);
            SetEffectFromVector(0, 1, a10);
            SetEffectFromVector(1, 0, a01);
            SetEffectFromVector(1, 1, a11);
        }
        return;
    }
    if (AllEffectsKnown() && (last || (m0 && m1))) {
        int source = 0;
        if (!last) {
            CheckMeasurement(*r0);
            CheckMeasurement(*r1);
            source = a;
        }
        cplx w0, w1;
        double s0 = 0, s1 = 0;
        if (!GetMeasurementVector(source, 0, w0, s0) || !has_vector(w0)) {
            r0->flags |= balancer_flags::kVectorMissing;
            return;
        }
        if (!GetMeasurementVector(source, 1, w1, s1) || !has_vector(w1)) {
            r1->flags |= balancer_flags::kVectorMissing;
            return;
        }
        cplx e[2][2];  // e[k][plane]
        for (int k = 0; k < 2; ++k)
            for (int plane = 0; plane < 2; ++plane)
                if (!GetEffectVector(k, plane, s1, e[k][plane])) {
                    rec[plane]->flags |= balancer_flags::kVectorMissing;
                    return;
                }
        TwoPlaneCorrection(*r0, *r1, w0, w1, e[0][0], e[1][0], e[0][1], e[1][1]);
        return;
    }
    if (m0) full_checks(0);
    if (!m1) return;
    full_checks(1);
}

bool ProjectBalancer::GetCorrection(int run, int plane, double& mass, double& angle) const {
    set_no_value(mass);
    set_no_value(angle);
    const BalancerRunRecord* r = GetRecord(run, plane);
    if (r == nullptr || r->flags != 0 || !has(r->results[3]) || !has(r->results[4])) return false;
    double m = r->results[3];
    if (!try_convert_value(m, r->weightUnit, settings.massUnit) || !has(m)) return false;
    double a = r->results[4];
    if (settings.correctionWeights == 1) {
        m = -m;
        a = normalize_angle_180(a + 180.0);
    }
    mass = m;
    angle = a;
    return true;
}

std::unique_ptr<ProjectBalancer> ProjectBalancer::CopyModel() const {
    auto copy = std::make_unique<ProjectBalancer>(detectionSource_);
    copy->settings = settings;
    copy->planeMap = planeMap;
    copy->records = records;
    return copy;
}

bool ProjectBalancer::GetCorrectionMassKg(int run, int plane, double& mass) const {
    set_no_value(mass);
    if (run >= 1 && run <= PlaneCount() && settings.flagB != 0) {
        // As if every trial weight had come off after its run.
        auto copy = CopyModel();
        copy->Calculate(run, true);
        copy->settings.flagB = 0;
        return copy->GetCorrectionMassKg(run, plane, mass);
    }
    const BalancerRunRecord* r = GetRecord(run, plane);
    if (r == nullptr || r->flags != 0 || !has(r->results[3]) || !has(r->results[4])) return false;
    double m = r->results[3];
    if (!try_convert_value(m, r->weightUnit, units::Kg) || !has(m)) return false;
    mass = m;
    return true;
}

void ProjectBalancer::PresentOnComponents(int n, double m, double theta, int i1, int i2,
                                          CorrectionWeight& w) const {
    const double step = 360.0 / n;
    const double t = normalize_angle_360(theta);
    // An angle that is no number gives no position (it would index none).
    if (!std::isfinite(t) || is_no_value(t)) return;
    if (i1 == i2) {
        i1 = static_cast<int>(t / step);
        if (i1 >= n) i1 = 0;
        i2 = i1 + 1;
        if (i2 >= n) i2 = 0;
    }
    const double a1 = step * i1;
    const double a2 = step * i2;
    const double d = std::sin((a1 - a2) * kDegToRad);
    w.kind = CorrectionWeight::Components;
    w.component[0] = i1 + 1;
    w.component[1] = i2 + 1;
    w.splitAngle[0] = a1;
    w.splitAngle[1] = a2;
    // Positions on one line cannot share a correction: no partial masses.
    if (std::abs(d) < 1e-12) return;
    w.partMass[0] = std::sin((t - a2) * kDegToRad) * m / d;
    w.partMass[1] = -m * std::sin((t - a1) * kDegToRad) / d;
}

bool ProjectBalancer::GetCorrectionWeight(int run, int plane, CorrectionWeight& w) const {
    w = CorrectionWeight{};
    double m = 0, theta = 0;
    if (!GetCorrection(run, plane, m, theta)) return false;
    w.mass = m;
    w.angle = theta;
    if (settings.correctionWeights == 2) {
        const int n = settings.slidingBlocksNumber;
        const double am = std::abs(m);
        // Two blocks open opposite the correction; fewer blocks (or a damaged
        // count), or a correction too small for the arc cosine, give no presentation.
        if (n < kMinSlidingBlocks || n > kMaxSlidingBlocks) return false;
        double half = 180.0;
        double remainder = 0.0;
        if (am > n) {
            remainder = am - n;
        } else {
            const double c = (n - 2 - am) * 0.5;
            if (c > 1.0) return false;
            half = std::acos(c) * kRadToDeg;
        }
        w.kind = CorrectionWeight::SlidingBlocks;
        w.remainder = remainder;
        w.blockAngles.assign(static_cast<std::size_t>(n), theta);
        w.blockAngles[0] = normalize_angle_180(theta + 180.0 + half);
        w.blockAngles[1] = normalize_angle_180(theta + 180.0 - half);
        std::sort(w.blockAngles.begin(), w.blockAngles.end());
        return true;
    }
    const int n = ComponentCount(plane);
    const BalancerRunRecord* r = GetRecord(run, plane);
    if (n >= 3) {
        PresentOnComponents(n, m, theta, r->byteC, r->byteD, w);
        return true;
    }
    if (HasSplitAngles(run, plane)) {
        const double a1 = r->valueD;
        const double a2 = r->valueE;
        const double d = std::sin((a1 - a2) * kDegToRad);
        w.kind = CorrectionWeight::SplitAngles;
        w.splitAngle[0] = a1;
        w.splitAngle[1] = a2;
        if (std::abs(d) >= 1e-12) {
            w.partMass[0] = std::sin((theta - a2) * kDegToRad) * m / d;
            w.partMass[1] = -std::sin((theta - a1) * kDegToRad) * m / d;
        }
        return true;
    }
    return true;
}

CorrectionWeight ProjectBalancer::GetTotalCorrection(int plane) const {
    CorrectionWeight w;
    cplx sum = 0.0;
    for (int run = PlaneCount();; ++run) {
        double m = 0, a = 0;
        if (!GetCorrection(run, plane, m, a)) break;
        sum += std::polar(m, a * kDegToRad);
    }
    const BalancerRunRecord* first = GetRecord(0, plane);
    if (IsTrialKept(plane) && first != nullptr && has(first->results[3]) && first->results[3] != 0.0) {
        double m = first->results[3];
        if (try_convert_value(m, first->weightUnit, settings.massUnit) && has(m))
            sum += std::polar(m, GetTrialAngle(plane) * kDegToRad);
    }
    w.mass = std::abs(sum);
    w.angle = angle_deg(sum);
    const int n = ComponentCount(plane);
    if (n > 2) PresentOnComponents(n, w.mass, w.angle, 0, 0, w);
    return w;
}

// ------------------------------------------------------------------ unbalance

bool ProjectBalancer::GetOperatingSpeed(const ProjectBalancer& project, int run, int plane,
                                        const BalancerSettings& s, double& hz) {
    hz = DBL_MAX;
    if (has(s.valueF) && s.valueF > 0.0) {
        hz = s.valueF;
    } else {
        const BalancerRunRecord* r = project.GetRecord(run, plane);
        const double rs = r != nullptr ? project.RecordSpeedHz(*r) : DBL_MAX;
        hz = has(rs) && rs > 0.0 ? rs : s.valueA;
    }
    return has(hz) && hz > 2.2250738585072014e-308;
}

bool ProjectBalancer::GetOperatingSpeed(int run, int plane, double& hz) const {
    return GetOperatingSpeed(*this, run, plane, settings, hz);
}

bool ProjectBalancer::GetPermissibleUnbalanceRaw(int run, int plane, const BalancerSettings& s, double& gm) const {
    set_no_value(gm);
    const double g = s.valueD;
    const double m = s.valueB;
    double f = 0;
    if (!has(g) || !(g > 0.0) || !has(m) || !(m > 0.0) || !GetOperatingSpeed(*this, run, plane, s, f)) return false;
    gm = g / (kTwoPi * f) * m;
    return true;
}

bool ProjectBalancer::GetPermissibleUnbalanceRaw(int run, int plane, double& gm) const {
    return GetPermissibleUnbalanceRaw(run, plane, settings, gm);
}

double ProjectBalancer::GetPermissibleUnbalance(int run, int plane, const BalancerSettings& s) const {
    double u = 0;
    if (!GetPermissibleUnbalanceRaw(run, plane, s, u)) return DBL_MAX;
    if (!try_convert_value(u, units::GM, s.unbalanceUnit)) return DBL_MAX;
    return u;
}

double ProjectBalancer::PlaneRadius(int plane) const {
    if (plane != 0 && settings.valueE != 0.0) return settings.valueE;
    return settings.valueC;
}

bool ProjectBalancer::GetRecommendedTrialWeight(int plane, double& mass) const {
    set_no_value(mass);
    const double r = PlaneRadius(plane);
    double u = 0;
    if (!has(r) || r < 0.0 || !GetPermissibleUnbalanceRaw(0, plane, u)) return false;
    double kg = u / PlaneCount() / r * 8.0;
    if (!std::isfinite(kg) || !has(kg)) return false;
    if (!try_convert_value(kg, units::Kg, settings.massUnit) || !has(kg)) return false;
    mass = kg;
    return true;
}

bool ProjectBalancer::GetPlaneUnbalance(int run, int plane, double& quality, double& unbalance) const {
    set_no_value(quality);
    set_no_value(unbalance);
    if (!IsRunComplete(run) || run < PlaneCount()) return false;
    const double r = PlaneRadius(plane);
    double m = 0;
    if (!has(r) || !(r > 0.0) || !GetCorrectionMassKg(run, plane, m)) return true;
    const double u = m * r;
    double shown = u;
    if (try_convert_value(shown, units::GM, settings.unbalanceUnit)) unbalance = shown;
    const double share = settings.valueB > 0.0 && has(settings.valueB) ? settings.valueB / PlaneCount() : DBL_MAX;
    double f = 0;
    if (has(share) && GetOperatingSpeed(run, plane, f)) quality = u / share * kTwoPi * f;
    return true;
}

bool ProjectBalancer::GetTotalUnbalance(int run, double& quality, double& unbalance) const {
    set_no_value(quality);
    set_no_value(unbalance);
    if (!IsRunComplete(run) || run < PlaneCount()) return false;
    double u = 0.0;
    for (int i = 0; i < PlaneCount(); ++i) {
        const double r = PlaneRadius(i);
        double m = 0;
        if (!has(r) || !(r > 0.0) || !GetCorrectionMassKg(run, i, m)) return true;
        u += m * r;
    }
    double shown = u;
    if (try_convert_value(shown, units::GM, settings.unbalanceUnit)) unbalance = shown;
    double f = 0;
    if (has(settings.valueB) && settings.valueB > 0.0 && GetOperatingSpeed(run, 0, f))
        quality = u / settings.valueB * kTwoPi * f;
    return true;
}

bool ProjectBalancer::GetVibrationReduction(int run, int plane, double& percent) const {
    set_no_value(percent);
    if (run <= PlaneCount() || !IsRunComplete(run)) return false;
    double a0 = 0, p = 0, s = 0, a = 0;
    if (!GetMeasurement(0, plane, a0, p, s) || !has(a0) || a0 == 0.0) return false;
    if (!GetMeasurement(run, plane, a, p, s) || !has(a)) return false;
    percent = 100.0 - a * 100.0 / a0;
    return true;
}

}  // namespace k2210
