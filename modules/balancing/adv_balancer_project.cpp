#include "modules/balancing/adv_balancer_project.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/records/balancer_records.h"
#include "core/units/amplitude.h"
#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"
#include "modules/balancing/balancing_values.h"

namespace balancing {

using k2210::compare_doubles;

namespace {

// The fixed limits shared with the basic balancer.
constexpr double kSpeedTolerancePercent = 5.0;
constexpr double kMinReferenceSpeed = 0.01;
constexpr double kEffectError = 0.01;
constexpr double kEffectWarning = 0.2;

bool equal_values(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!compare_doubles(a[i], b[i])) return false;
    return true;
}

template <class T>
void resize_to(std::vector<T>& v, std::int32_t count, T fill) {
    v.resize(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)), fill);
}

}  // namespace

bool PolarValue::operator==(const PolarValue& o) const {
    return compare_doubles(magnitude, o.magnitude) && compare_doubles(angle, o.angle);
}

bool RunReading::operator==(const RunReading& o) const {
    return compare_doubles(amplitude, o.amplitude) && compare_doubles(phase, o.phase) &&
           compare_doubles(speed, o.speed);
}

bool ToleranceBand::operator==(const ToleranceBand& o) const {
    return (level == o.level || (std::isnan(level) && std::isnan(o.level))) && equal_values(values, o.values);
}

// ------------------------------------------------------------------ settings

void AdvBalancerSettings::Normalize() {
    if (pointCount < planeCount) pointCount = planeCount;
    resize_to<std::int32_t>(pointChannels, pointCount, 0);
    resize_to<std::uint8_t>(removeTrial, planeCount, 1);
    resize_to<std::uint8_t>(keepTrialTemporarily, planeCount, 0);
}

bool AdvBalancerSettings::operator==(const AdvBalancerSettings& o) const {
    return planeCount == o.planeCount && pointCount == o.pointCount && pointChannels == o.pointChannels &&
           amplitudeUnit == o.amplitudeUnit && detection == o.detection && massUnit == o.massUnit &&
           speedUnit == o.speedUnit && measMode == o.measMode && averages == o.averages &&
           resolution == o.resolution && removeTrial == o.removeTrial &&
           anglesAgainstRotation == o.anglesAgainstRotation && keepTrialTemporarily == o.keepTrialTemporarily &&
           sampling == o.sampling;
}

void AdvBalancerSettings::ToBalancerSettings(k2210::BalancerSettings& target) const {
    target.amplitudeUnit = amplitudeUnit;
    target.massUnit = massUnit;
    target.speedUnit = speedUnit;
    target.detection = static_cast<std::uint32_t>(detection);
    target.flagD = anglesAgainstRotation;
    target.sampling = static_cast<std::uint32_t>(sampling);
}

void AdvBalancerSettings::FromBalancerSettings(const k2210::BalancerSettings& source) {
    amplitudeUnit = source.amplitudeUnit;
    massUnit = source.massUnit;
    speedUnit = source.speedUnit;
    detection = static_cast<std::int32_t>(source.detection);
    anglesAgainstRotation = source.flagD != 0 ? 1 : 0;
    sampling = static_cast<std::int32_t>(source.sampling);
}

// ------------------------------------------------------------------ project

AdvBalancerProject::AdvBalancerProject() : corrections(2), residuals(2) {}

AdvBalancerProject::AdvBalancerProject(const AdvBalancerSettings& s) : settings(s), corrections(2), residuals(2) {}

unsigned AdvBalancerProject::GetPlaneCount() const {
    return static_cast<unsigned>(std::max<std::int32_t>(settings.planeCount, 0));
}

unsigned AdvBalancerProject::GetPointCount() const {
    return static_cast<unsigned>(std::max<std::int32_t>(settings.pointCount, 0));
}

unsigned AdvBalancerProject::GetSolutionCount(unsigned run) const {
    return run < corrections.size() ? static_cast<unsigned>(corrections[run].size()) : 0;
}

int AdvBalancerProject::ShownDetection(int defaultDetection) const {
    return settings.detection != 0 ? settings.detection : defaultDetection;
}

// ------------------------------------------------------------------ readings

void AdvBalancerProject::SetReading(unsigned run, unsigned point, const RunReading& reading) {
    if (readings.size() <= run) readings.resize(static_cast<std::size_t>(run) + 1);
    auto& row = readings[run];
    if (row.size() <= point) row.resize(static_cast<std::size_t>(point) + 1);
    row[point] = reading;
}

RunReading AdvBalancerProject::GetRawReading(unsigned run, unsigned point) const {
    if (run >= readings.size() || point >= readings[run].size()) return RunReading{};
    return readings[run][point];
}

RunReading AdvBalancerProject::GetReading(unsigned run, unsigned point, int defaultDetection) const {
    RunReading r = GetRawReading(run, point);
    if (is_defined(r.amplitude))
        r.amplitude *= k2210::detection_factor(k2210::DetectRms, ShownDetection(defaultDetection));
    return r;
}

bool AdvBalancerProject::IsRunMeasured(unsigned run) const { return IsGroupMeasured(run, 0, GetPointCount()); }

bool AdvBalancerProject::HasAllAmplitudes(unsigned run) const {
    for (unsigned i = 0; i < GetPointCount(); ++i)
        if (!is_defined(GetRawReading(run, i).amplitude)) return false;
    return true;
}

bool AdvBalancerProject::IsGroupMeasured(unsigned run, unsigned first, unsigned end) const {
    for (unsigned i = first; i < end; ++i) {
        const RunReading r = GetRawReading(run, i);
        if (!is_defined(r.amplitude) || !is_defined(r.phase)) return false;
    }
    return true;
}

bool AdvBalancerProject::AnyPointMeasured(unsigned run, unsigned first, unsigned end) const {
    for (unsigned i = first; i < end; ++i) {
        const RunReading r = GetRawReading(run, i);
        if (is_defined(r.amplitude) && is_defined(r.phase)) return true;
    }
    return false;
}

double AdvBalancerProject::GetMaxAmplitude(unsigned run) const {
    double m = 0.0;
    if (run < readings.size())
        for (const RunReading& r : readings[run])
            if (is_defined(r.amplitude)) m = std::max(m, r.amplitude);
    return m;
}

double AdvBalancerProject::GetReferenceSpeed() const {
    for (const auto& row : readings)
        for (const RunReading& r : row)
            if (is_defined(r.speed)) return r.speed;
    return kNoValue;
}

// ------------------------------------------------------------------ trial weights

void AdvBalancerProject::SetTrialWeight(unsigned plane, double mass, double angle) {
    if (plane >= 1) SetTrialWeightAt(plane - 1, mass, angle);
}

void AdvBalancerProject::SetTrialWeight(unsigned plane, const PolarValue& weight) {
    if (plane >= 1) SetTrialWeightAt(plane - 1, weight);
}

void AdvBalancerProject::SetTrialWeightAt(unsigned index, double mass, double angle) {
    PolarValue w;
    w.magnitude = mass;
    w.angle = angle;
    SetTrialWeightAt(index, w);
}

void AdvBalancerProject::SetTrialWeightAt(unsigned index, const PolarValue& weight) {
    if (index >= GetPlaneCount()) return;
    if (trialWeights.size() <= index) {
        PolarValue fill;
        fill.angle = 0.0;
        trialWeights.resize(static_cast<std::size_t>(index) + 1, fill);
    }
    trialWeights[index] = weight;
}

PolarValue AdvBalancerProject::GetTrialWeightAt(unsigned index) const {
    PolarValue w;
    w.angle = 0.0;
    if (index >= trialWeights.size()) return w;
    w = trialWeights[index];
    if (!is_defined(w.angle)) w.angle = 0.0;
    return w;
}

// ------------------------------------------------------------------ trial handling and channels

namespace {

bool trial_kept(const AdvBalancerSettings& s, unsigned index) {
    return index < s.removeTrial.size() && s.removeTrial[index] == 0;
}

bool trial_on_later(const AdvBalancerSettings& s, unsigned index) {
    if (trial_kept(s, index)) return true;
    const long long planes = s.planeCount;
    return static_cast<long long>(index) < planes - 1 && index < s.keepTrialTemporarily.size() &&
           s.keepTrialTemporarily[index] != 0;
}

}  // namespace

bool AdvBalancerProject::IsTrialKept(unsigned index) const { return trial_kept(settings, index); }

bool AdvBalancerProject::IsTrialOnLater(unsigned index) const { return trial_on_later(settings, index); }

bool AdvBalancerProject::IsTrialRemovedAfterRun(unsigned run) const {
    if (run == 0) return true;
    const unsigned index = run - 1;
    return index >= settings.removeTrial.size() || settings.removeTrial[index] != 0;
}

void AdvBalancerProject::SetRemoveTrial(unsigned index, bool value) {
    settings.Normalize();
    if (index < settings.removeTrial.size()) settings.removeTrial[index] = value ? 1 : 0;
}

void AdvBalancerProject::SetRemoveTrialAfterRun(unsigned run, bool value) {
    if (run >= 1) SetRemoveTrial(run - 1, value);
    else settings.Normalize();
}

void AdvBalancerProject::SetKeepTrialTemporarily(unsigned index, bool value) {
    settings.Normalize();
    if (index < settings.keepTrialTemporarily.size()) settings.keepTrialTemporarily[index] = value ? 1 : 0;
}

int AdvBalancerProject::GetPointChannel(unsigned point) const {
    return point < settings.pointChannels.size() ? settings.pointChannels[point] : -1;
}

void AdvBalancerProject::SetPointChannel(unsigned point, int channel) {
    settings.Normalize();
    if (point < settings.pointChannels.size()) settings.pointChannels[point] = channel;
}

void AdvBalancerProject::SetAnglesCounting(bool againstRotation) {
    if (!HasRuns()) settings.anglesAgainstRotation = againstRotation ? 1 : 0;
}

unsigned AdvBalancerProject::GetReferenceRun(unsigned run) const {
    for (unsigned k = run; k-- > 1;)
        if (IsTrialKept(k - 1)) return k;
    return 0;
}

int AdvBalancerProject::FindFirstChangedTrialRun(const AdvBalancerSettings& other) const {
    for (unsigned i = 0; i < GetPlaneCount(); ++i) {
        if (trial_kept(other, i) != IsTrialKept(i) || trial_on_later(other, i) != IsTrialOnLater(i))
            return static_cast<int>(i) + 1;
    }
    return -1;
}

bool AdvBalancerProject::CountsDiffer(const AdvBalancerSettings& other) const {
    return HasRuns() && (other.planeCount != settings.planeCount || other.pointCount != settings.pointCount);
}

// ------------------------------------------------------------------ groups

unsigned AdvBalancerProject::GetGroupEnd(unsigned first) const {
    const unsigned points = GetPointCount();
    for (unsigned e = first + 1; e < points; ++e) {
        const int channel = GetPointChannel(e);
        if (channel < 0) continue;
        for (unsigned j = first; j < e; ++j)
            if (GetPointChannel(j) == channel) return e;
    }
    return points;
}

void AdvBalancerProject::GetPointGroup(unsigned point, unsigned& first, unsigned& end) const {
    first = 0;
    end = GetGroupEnd(0);
    while (!(point >= first && point < end) && end < GetPointCount()) {
        first = end;
        end = GetGroupEnd(first);
    }
}

bool AdvBalancerProject::FirstGroup(unsigned& first, unsigned& end) const {
    first = 0;
    end = GetGroupEnd(0);
    return end > first;
}

bool AdvBalancerProject::NextGroup(unsigned& first, unsigned& end) const {
    if (end >= GetPointCount()) return false;
    first = end;
    end = GetGroupEnd(first);
    return true;
}

bool AdvBalancerProject::NextGroupWrapped(unsigned& first, unsigned& end) const {
    if (NextGroup(first, end)) return false;
    FirstGroup(first, end);
    return true;
}

bool AdvBalancerProject::NeedsSeveralGroups() const {
    return GetGroupEnd(0) < settings.pointChannels.size();
}

// ------------------------------------------------------------------ solutions

void AdvBalancerProject::SetRunSolution(unsigned run, const std::vector<Weights>& c,
                                        const std::vector<std::vector<PolarValue>>& r, const std::vector<BandSet>& b) {
    const std::size_t rows = static_cast<std::size_t>(run) + 1;
    if (corrections.size() < rows) corrections.resize(rows);
    if (residuals.size() < rows) residuals.resize(rows);
    if (bands.size() < rows) bands.resize(rows);
    corrections[run] = c;
    residuals[run] = r;
    bands[run] = b;
}

void AdvBalancerProject::ClearRunSolution(unsigned run) {
    if (run < corrections.size()) corrections[run].clear();
    if (run < residuals.size()) residuals[run].clear();
    if (run < bands.size()) bands[run].clear();
}

PolarValue AdvBalancerProject::GetCorrectionWeight(unsigned run, unsigned solution, unsigned plane) const {
    if (run < corrections.size() && solution < corrections[run].size() && plane < corrections[run][solution].size())
        return corrections[run][solution][plane];
    return PolarValue{};
}

AdvBalancerProject::Weights AdvBalancerProject::GetCorrectionWeights(unsigned run, unsigned solution) const {
    if (run < corrections.size() && solution < corrections[run].size()) return corrections[run][solution];
    return {};
}

PolarValue AdvBalancerProject::GetResidual(unsigned run, unsigned solution, unsigned point,
                                           int defaultDetection) const {
    if (run >= residuals.size() || solution >= residuals[run].size() || point >= residuals[run][solution].size())
        return PolarValue{};
    PolarValue v = residuals[run][solution][point];
    if (is_defined(v.magnitude))
        v.magnitude *= k2210::detection_factor(k2210::DetectRms, ShownDetection(defaultDetection));
    return v;
}

std::vector<PolarValue> AdvBalancerProject::GetResiduals(unsigned run, unsigned solution) const {
    if (run < residuals.size() && solution < residuals[run].size()) return residuals[run][solution];
    return {};
}

BandSet AdvBalancerProject::GetBands(unsigned run, unsigned solution, int defaultDetection) const {
    if (run >= bands.size() || solution >= bands[run].size()) return BandSet{};
    BandSet set = bands[run][solution];
    const double factor = k2210::detection_factor(k2210::DetectRms, ShownDetection(defaultDetection));
    for (ToleranceBand& band : set.bands)
        for (double& v : band.values)
            if (is_defined(v)) v *= factor;
    return set;
}

bool AdvBalancerProject::HasCorrection(unsigned run) const {
    for (unsigned j = 0; j < GetPlaneCount(); ++j) {
        const PolarValue w = GetCorrectionWeight(run, 0, j);
        if (!is_defined(w.magnitude) || !is_defined(w.angle)) return false;
    }
    return true;
}

bool AdvBalancerProject::IsRunComplete(unsigned run) const {
    if (!IsRunMeasured(run)) return false;
    return run < GetPlaneCount() || HasCorrection(run);
}

// ------------------------------------------------------------------ run removal

void AdvBalancerProject::TruncateRuns(unsigned n) {
    if (n < readings.size()) {
        ClearFlags();
        readings.resize(n);
    }
    if (n < corrections.size()) corrections.resize(n);
    if (n < residuals.size()) residuals.resize(n);
    if (n < bands.size()) bands.resize(n);
    const std::size_t keep = n >= 1 ? n - 1 : 0;
    if (keep < trialWeights.size()) trialWeights.resize(keep);
}

void AdvBalancerProject::ClearRuns() {
    readings.clear();
    trialWeights.clear();
    corrections.clear();
    residuals.clear();
    bands.clear();
    ClearFlags();
}

// ------------------------------------------------------------------ checks

bool AdvBalancerProject::CheckPair(double amplitude, double phase, bool allowUndefined) {
    if (is_defined(amplitude)) {
        if (!is_defined(phase)) errorFlags |= kFlagPhase;
        if (amplitude <= 0.0) errorFlags |= kFlagAmplitude;
        return false;
    }
    if (!allowUndefined) errorFlags |= kFlagUndefined;
    return true;
}

bool AdvBalancerProject::CheckValue(const PolarValue& value, bool allowUndefined) {
    return CheckPair(value.magnitude, value.angle, allowUndefined);
}

void AdvBalancerProject::CheckPoints(unsigned run, bool allowUndefined) {
    for (unsigned i = 0; i < GetPointCount(); ++i) {
        const RunReading r = GetRawReading(run, i);
        CheckPair(r.amplitude, r.phase, allowUndefined);
    }
}

void AdvBalancerProject::CheckReadings(unsigned run, bool allowUndefined) { CheckPoints(run, allowUndefined); }

void AdvBalancerProject::CheckRun(unsigned run, bool allowUndefined) {
    CheckSpeed(run);
    CheckPoints(run, allowUndefined);
    CheckTrialEffect(run);
}

void AdvBalancerProject::CheckRuns(unsigned lastRun) {
    for (unsigned r = 0; r <= GetPlaneCount(); ++r) {
        CheckSpeed(r);
        CheckPoints(r, false);
        CheckTrialEffect(r);
    }
    if (lastRun > GetPlaneCount()) CheckRun(lastRun, false);
}

void AdvBalancerProject::CheckSpeed(unsigned run) {
    if (!HasRun(run)) return;
    const double reference = GetReferenceSpeed();
    if (!is_defined(reference)) return;
    if (reference < kMinReferenceSpeed) {
        errorFlags |= kFlagSpeedError;
        return;
    }
    const double tolerance = reference * kSpeedTolerancePercent / 100.0;
    for (const RunReading& r : readings[run]) {
        if (!is_defined(r.speed)) continue;
        if (r.speed > reference + tolerance || r.speed < reference - tolerance) {
            errorFlags |= kFlagSpeedChange;
            return;
        }
    }
}

void AdvBalancerProject::CheckTrialEffect(unsigned run) {
    if (!IsTrialRun(run)) return;
    if (!is_defined_mass(GetTrialWeightAt(run - 1).magnitude)) errorFlags |= kFlagTrialUndefined;
    if (!HasRun(run)) return;
    const unsigned reference = GetReferenceRun(run);
    double effect = 0.0;
    if (HasReadings(reference)) {
        for (unsigned i = 0; i < GetPointCount(); ++i) {
            const RunReading a = GetRawReading(reference, i);
            const RunReading b = GetRawReading(run, i);
            if (!is_defined(a.amplitude) || !is_defined(a.phase) || !is_defined(b.amplitude) || !is_defined(b.phase))
                return;
            const double k = std::numbers::pi / 180.0;
            const double ax = a.amplitude * std::cos(a.phase * k), ay = a.amplitude * std::sin(a.phase * k);
            const double bx = b.amplitude * std::cos(b.phase * k), by = b.amplitude * std::sin(b.phase * k);
            const double ratio = std::hypot(bx - ax, by - ay) / std::hypot(ax, ay);
            if (!std::isnan(ratio)) effect = std::max(effect, ratio);
        }
    }
    if (effect < kEffectError) errorFlags |= kFlagLowEffect;
    else if (effect < kEffectWarning) warningFlags |= kFlagLowEffect;
}

// ------------------------------------------------------------------ settings

namespace {

// One amplitude/phase pair across the unit change; false when it cannot be converted.
bool convert_pair(double& amplitude, double& phase, double speed, double speedToHz, std::int32_t steps,
                  double factor, bool againstRotation) {
    if (steps == 0) {
        if (is_defined(amplitude)) amplitude *= factor;
        return true;
    }
    const double w = is_defined(speed) ? speed * 2.0 * std::numbers::pi * speedToHz : kNoValue;
    if (!k2210::convert_ampl_phase_integration(amplitude, phase, w, steps, againstRotation)) return false;
    if (is_defined(amplitude)) amplitude *= factor;
    return true;
}

}  // namespace

void AdvBalancerProject::ApplySettings(AdvBalancerSettings s, bool* amplitudeUnitConvertible, bool* speedUnitAccepted,
                                       bool* massUnitAccepted, bool* amplitudesConverted) {
    bool ampConvertible = true, speedAccepted = true, massAccepted = true, ampConverted = true;
    s.Normalize();
    s.anglesAgainstRotation = settings.anglesAgainstRotation;

    if (HasRuns() && (s.planeCount != settings.planeCount || s.pointCount != settings.pointCount)) {
        readings.clear();
        trialWeights.clear();
        corrections.clear();
        residuals.clear();
        bands.clear();
        ClearFlags();
    } else if (GetPlaneCount() > 0) {
        const int changed = FindFirstChangedTrialRun(s);
        if (changed > 0) TruncateRuns(static_cast<unsigned>(changed) + 1);
    }

    // Speed unit.
    if (s.speedUnit != settings.speedUnit) {
        double factor = 1.0;
        if (k2210::unit_conversion_factor_direct(&settings.speedUnit, &s.speedUnit, factor)) {
            for (auto& row : readings)
                for (RunReading& r : row)
                    if (is_defined(r.speed)) r.speed *= factor;
        } else {
            speedAccepted = false;
            s.speedUnit = settings.speedUnit;
        }
    }

    // Mass unit.
    if (s.massUnit != settings.massUnit) {
        double factor = 1.0;
        if (k2210::unit_conversion_factor_direct(&settings.massUnit, &s.massUnit, factor)) {
            for (PolarValue& w : trialWeights)
                if (is_defined(w.magnitude)) w.magnitude *= factor;
            for (auto& run : corrections)
                for (auto& solution : run)
                    for (PolarValue& w : solution)
                        if (is_defined(w.magnitude)) w.magnitude *= factor;
        } else {
            massAccepted = false;
            s.massUnit = settings.massUnit;
        }
    }

    // Amplitude unit.
    if (s.amplitudeUnit != settings.amplitudeUnit) {
        double factor = 1.0, offset = 0.0;
        std::int32_t steps = 0;
        if (!k2210::unit_conversion_ex(&settings.amplitudeUnit, &s.amplitudeUnit, factor, offset, steps)) {
            ampConvertible = false;
            s.amplitudeUnit = settings.amplitudeUnit;
        } else {
            double speedToHz = 1.0;
            if (!k2210::unit_conversion_factor_direct(&s.speedUnit, &k2210::units::Hz, speedToHz)) speedToHz = 1.0;
            const bool against = settings.anglesAgainstRotation != 0;
            auto newReadings = readings;
            auto newResiduals = residuals;
            auto newBands = bands;
            bool ok = true;
            for (auto& row : newReadings) {
                for (RunReading& r : row) {
                    if (!(ok = convert_pair(r.amplitude, r.phase, r.speed, speedToHz, steps, factor, against))) break;
                }
                if (!ok) break;
            }
            for (std::size_t run = 0; ok && run < newResiduals.size(); ++run)
                for (auto& solution : newResiduals[run]) {
                    for (std::size_t p = 0; ok && p < solution.size(); ++p) {
                        const double speed = GetRawReading(static_cast<unsigned>(run), static_cast<unsigned>(p)).speed;
                        ok = convert_pair(solution[p].magnitude, solution[p].angle, speed, speedToHz, steps, factor,
                                          against);
                    }
                    if (!ok) break;
                }
            for (std::size_t run = 0; ok && run < newBands.size(); ++run)
                for (BandSet& set : newBands[run]) {
                    for (ToleranceBand& band : set.bands)
                        for (std::size_t p = 0; ok && p < band.values.size(); ++p) {
                            const double speed =
                                GetRawReading(static_cast<unsigned>(run), static_cast<unsigned>(p)).speed;
                            double phase = kNoValue;
                            ok = convert_pair(band.values[p], phase, speed, speedToHz, steps, factor, false);
                        }
                    if (!ok) break;
                }
            if (ok) {
                readings = std::move(newReadings);
                residuals = std::move(newResiduals);
                bands = std::move(newBands);
            } else {
                ampConverted = false;
                s.amplitudeUnit = settings.amplitudeUnit;
            }
        }
    }

    settings = s;
    if (amplitudeUnitConvertible) *amplitudeUnitConvertible = ampConvertible;
    if (speedUnitAccepted) *speedUnitAccepted = speedAccepted;
    if (massUnitAccepted) *massUnitAccepted = massAccepted;
    if (amplitudesConverted) *amplitudesConverted = ampConverted;
}

bool AdvBalancerProject::operator==(const AdvBalancerProject& o) const {
    return settings == o.settings && errorFlags == o.errorFlags && warningFlags == o.warningFlags &&
           readings == o.readings && trialWeights == o.trialWeights && corrections == o.corrections &&
           residuals == o.residuals && bands == o.bands;
}

}  // namespace balancing
