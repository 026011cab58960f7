#include "project/balancer/project_balancer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

#include "core/files/file_time.h"
#include "core/files/paths.h"
#include "core/units/angle_wrap.h"
#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace {

constexpr double kDegToRad = 0.017453292519943295;

bool has(double x) { return !is_no_value(x) && !std::isnan(x); }

double& amplitude_of(BalancerRunRecord& r) { return r.results[0]; }
double& phase_of(BalancerRunRecord& r) { return r.results[1]; }
double& speed_of(BalancerRunRecord& r) { return r.results[2]; }
double& mass_of(BalancerRunRecord& r) { return r.results[3]; }
double& angle_of(BalancerRunRecord& r) { return r.results[4]; }
double amplitude_of(const BalancerRunRecord& r) { return r.results[0]; }
double phase_of(const BalancerRunRecord& r) { return r.results[1]; }
double speed_of(const BalancerRunRecord& r) { return r.results[2]; }
double mass_of(const BalancerRunRecord& r) { return r.results[3]; }
double angle_of(const BalancerRunRecord& r) { return r.results[4]; }

bool has_measurement_value(const BalancerRunRecord& r) {
    return has(amplitude_of(r)) || has(phase_of(r)) || has(speed_of(r));
}
bool valid_effect(const BalancerRunRecord& r) {
    return has(r.reading.first) && r.reading.first > 0.0 && has(r.reading.second);
}
bool valid_correction(const BalancerRunRecord& r) { return has(mass_of(r)) && has(angle_of(r)); }

}  // namespace

ProjectBalancer::ProjectBalancer(const BalancerSettingsOwner* detectionSource)
    : settings(detectionSource), detectionSource_(detectionSource) {}

ProjectBalancer::~ProjectBalancer() { Close(); }

std::wstring ProjectBalancer::FilePath() const { return join_path(parentFolder, name); }

// ------------------------------------------------------------ structure

void ProjectBalancer::Close() {
    records.clear();
    planeMap.clear();
    state[2] = 0;
    parentFolder.clear();
    name.clear();
}

void ProjectBalancer::SetPlaneMapSize(int count) {
    if (count < 0) count = 0;
    if (!planeMap.empty() && static_cast<int>(planeMap.size()) == count) return;
    planeMap.assign(static_cast<std::size_t>(count), BalancerPlane::Default());
    for (int i = 0; i < count; ++i) planeMap[static_cast<std::size_t>(i)].pointChannel = static_cast<std::uint8_t>(i);
}

std::uint8_t ProjectBalancer::GetPlaneSensor(int plane) const {
    const BalancerPlane* e = GetPlaneEntry(plane);
    return e != nullptr ? e->pointChannel : 0;
}

const BalancerPlane* ProjectBalancer::GetPlaneEntry(int plane) const {
    if (plane < 0 || plane >= static_cast<int>(planeMap.size())) return nullptr;
    return &planeMap[static_cast<std::size_t>(plane)];
}

bool ProjectBalancer::SetPlaneMap(const BalancerPlane* entries) {
    if (entries == nullptr || planeMap.empty()) return false;
    const int p = std::min(PlaneCount(), static_cast<int>(planeMap.size()));
    for (int i = 0; i < p; ++i) planeMap[static_cast<std::size_t>(i)] = entries[i];
    return true;
}

int ProjectBalancer::GetSensorCount() const {
    const int p = PlaneCount();
    if (planeMap.empty()) return p;
    if (p < 2) return 1;
    std::set<std::uint8_t> distinct;
    for (const auto& e : planeMap) distinct.insert(e.pointChannel);
    return static_cast<int>(distinct.size());
}

int ProjectBalancer::GetRunCount() const { return static_cast<int>(records.size()) / PlaneCount(); }

int ProjectBalancer::GetLastCompleteRun() const {
    for (int r = GetRunCount() - 1; r >= 0; --r)
        if (IsRunComplete(r)) return r;
    return -1;
}

int ProjectBalancer::GetPlaneIndex(int planeNumber) const {
    return planeNumber >= 1 && planeNumber <= PlaneCount() ? planeNumber - 1 : -1;
}

const BalancerRunRecord* ProjectBalancer::GetRecord(int run, int plane) const {
    const int p = PlaneCount();
    if (run < 0 || plane < 0 || plane >= p || run >= GetRunCount()) return nullptr;
    return &records[static_cast<std::size_t>(run * p + plane)];
}

BalancerRunRecord* ProjectBalancer::GetRecord(int run, int plane) {
    return const_cast<BalancerRunRecord*>(static_cast<const ProjectBalancer*>(this)->GetRecord(run, plane));
}

void ProjectBalancer::GetRunKind(int run, std::uint32_t& kind, std::uint32_t& trimFlag) const {
    const int p = PlaneCount();
    trimFlag = 0;
    if (run <= 0) {
        kind = 1;
    } else if (run <= p) {
        kind = 2;
    } else if (run == p + 1) {
        kind = 3;
    } else {
        trimFlag = 1;
        kind = static_cast<std::uint32_t>(run - p - 1);
    }
}

bool ProjectBalancer::AddRun() {
    Recompute(false);
    const int n = GetRunCount();
    if (n > 0 && !IsRunComplete(n - 1)) return false;
    const int p = PlaneCount();
    std::vector<BalancerRunRecord> added;
    for (int i = 0; i < p; ++i) {
        BalancerRunRecord r = BalancerRunRecord::Default();
        r.time = local_filetime_now();
        r.amplitudeUnit = units::MmPerS;
        r.speedUnit = units::Hz;
        r.weightUnit = units::Gram;
        GetRunKind(n, r.valueB, r.valueA);
        r.byteA = static_cast<std::uint8_t>(i);
        r.byteB = GetPlaneSensor(i);
        if (n >= 1 && n <= p) {
            if (const BalancerRunRecord* first = GetRecord(0, i)) r.blockAngles = first->blockAngles;
        } else if (n > p && settings.correctionWeights == 2) {
            CorrectionWeight w;
            if (GetCorrectionWeight(n - 1, i, w)) r.blockAngles = w.blockAngles;
        }
        added.push_back(std::move(r));
    }
    records.insert(records.end(), added.begin(), added.end());
    return true;
}

void ProjectBalancer::Truncate(int runCount) {
    if (runCount < 0) runCount = 0;
    const std::size_t keep = static_cast<std::size_t>(runCount) * static_cast<std::size_t>(PlaneCount());
    if (records.size() > keep) records.resize(keep);
}

void ProjectBalancer::ClearRecord(int run, int plane, bool clearBlocks) {
    BalancerRunRecord* r = GetRecord(run, plane);
    if (r == nullptr) return;
    r->ResetResults(true, clearBlocks);
    Truncate(run + 1);
}

void ProjectBalancer::ClearRun(int run, bool clearBlocks) {
    for (int i = 0; i < PlaneCount(); ++i) ClearRecord(run, i, clearBlocks);
}

void ProjectBalancer::Recompute(bool calculate) {
    const int p = PlaneCount();
    for (int run = 0; run < GetRunCount(); ++run) {
        bool anyFlags = false;
        for (int i = 0; i < p; ++i) {
            BalancerRunRecord* r = GetRecord(run, i);
            GetRunKind(run, r->valueB, r->valueA);
            r->byteA = static_cast<std::uint8_t>(i);
            anyFlags = anyFlags || r->flags != 0;
        }
        if (calculate && !anyFlags && !IsRunComplete(run)) Calculate(run, false);
        if (IsRunComplete(run)) continue;
        Truncate(run + 1);
        return;
    }
}

// ------------------------------------------------------------ inputs

bool ProjectBalancer::StoreMeasurement(int run, int plane, const FILETIME& time, bool entered, double amplitude,
                                       double phase, double speed) {
    Truncate(run + 1);
    BalancerRunRecord* r = GetRecord(run, plane);
    if (r == nullptr) return false;
    if (run == 0 && has(speed)) {
        double hz = speed;
        if (!try_convert_value(hz, settings.speedUnit, units::Hz) || !has(hz)) hz = 0.0;
        settings.valueA = hz;
    }
    r->ResetResults(entered, false);
    r->flagC = entered ? 1 : 0;
    r->time = time;
    r->amplitudeUnit = settings.amplitudeUnit;
    r->speedUnit = settings.speedUnit;
    r->detection = EffectiveDetection();
    r->byteB = GetPlaneSensor(plane);
    amplitude_of(*r) = amplitude;
    phase_of(*r) = phase;
    speed_of(*r) = speed;
    Calculate(run, false);
    AddRun();
    return true;
}

bool ProjectBalancer::EnterEffect(int k, int plane, const FILETIME& time, double amplitude, double phase) {
    Truncate(k + 2);
    if (k < 0 || k + 1 > PlaneCount()) return false;
    BalancerRunRecord* r = GetRecord(k + 1, plane);
    if (r == nullptr) return false;
    r->ResetResults(true, false);
    r->flagC = 1;
    r->time = time;
    r->byteB = GetPlaneSensor(plane);
    r->SetReading(amplitude, phase);
    if (BalancerRunRecord* first = GetRecord(0, k)) set_no_value(mass_of(*first));
    Calculate(k + 1, false);
    AddRun();
    return true;
}

void ProjectBalancer::SetTrialWeight(int plane, double mass, double angle) {
    BalancerRunRecord* first = GetRecord(0, plane);
    if (first == nullptr) return;
    double m = mass;
    if (!try_convert_value(m, settings.massUnit, first->weightUnit)) set_no_value(m);
    mass_of(*first) = m;
    angle_of(*first) = angle;
    for (int i = 0; i < PlaneCount(); ++i)
        if (BalancerRunRecord* r = GetRecord(plane + 1, i)) r->ResetResults(true, true);
    Truncate(plane + 2);
}

void ProjectBalancer::SetBlockAngles(int run, int plane, const std::vector<double>& angles) {
    Truncate(run + 1);
    BalancerRunRecord* r = GetRecord(run, plane);
    if (r == nullptr) return;
    r->blockAngles = angles;
    if (run == 0) {
        set_no_value(mass_of(*r));
        set_no_value(angle_of(*r));
        return;
    }
    if (run != plane + 1) return;
    BalancerRunRecord* first = GetRecord(0, plane);
    if (first == nullptr) return;
    const std::complex<double> d = r->GetBlocksVector(r->weightUnit) - first->GetBlocksVector(first->weightUnit);
    mass_of(*first) = std::abs(d);
    angle_of(*first) = normalize_angle_180(std::atan2(d.imag(), d.real()) * 57.29577951308232);
    for (int i = 0; i < PlaneCount(); ++i)
        if (BalancerRunRecord* t = GetRecord(plane + 1, i)) t->ResetResults(true, false);
    Truncate(plane + 2);
}

void ProjectBalancer::SetSplitAngles(int run, int plane, double angle1, double angle2) {
    if (BalancerRunRecord* r = GetRecord(run, plane)) {
        r->valueD = angle1;
        r->valueE = angle2;
    }
}

void ProjectBalancer::SetSplitComponents(int run, int plane, std::uint8_t component1, std::uint8_t component2) {
    if (BalancerRunRecord* r = GetRecord(run, plane)) {
        r->byteC = component1;
        r->byteD = component2;
    }
}

void ProjectBalancer::SetAngleDirection(std::uint8_t direction) {
    if (AnyRunHasData()) return;
    settings.flagD = direction;
}

void ProjectBalancer::SetKeepPlane1Trial(std::uint8_t flag) {
    if (settings.flagE == flag) return;
    settings.flagE = flag;
    const int p = PlaneCount();
    const BalancerRunRecord* r = GetRecord(p, 0);
    if (r != nullptr && mass_of(*r) != DBL_MAX) Calculate(p, false);
    if (RunHasData(p + 1)) Truncate(p + 1);
}

namespace {

// (mode, keep flag) of plane i; the flag reads as set in sliding-block mode.
std::pair<int, bool> trial_handling(const BalancerSettings& s, int i) {
    const bool kept = s.correctionWeights == 2 || (s.flagB & (1u << i)) != 0;
    return {s.correctionWeights, kept};
}

}  // namespace

int ProjectBalancer::FirstRunAffectedBy(const BalancerSettings& n) const {
    const int p = PlaneCount();
    for (int i = 0; i < p; ++i) {
        if (trial_handling(settings, i) != trial_handling(n, i)) return i + 1;
        if (i == 0 && settings.correctionWeights != 2 && (settings.flagB & 1u) == 0) {
            const bool current = settings.flagE != 0;
            const bool next = n.correctionWeights == 2 || n.flagE != 0;
            if (current != next) return 1;
        }
    }
    return -1;
}

BalancerSettings setup_with_default_units(BalancerSettings setup, bool imperial) {
    BalancerSettings defaults;
    defaults.SetDefaultUnits(imperial);
    const auto empty = [](const Unit& u) { return u.id <= 0; };
    if (empty(setup.massUnit)) setup.unbalanceUnit = defaults.unbalanceUnit;
    for (auto member : {&BalancerSettings::amplitudeUnit, &BalancerSettings::speedUnit, &BalancerSettings::massUnit,
                        &BalancerSettings::rotorMassUnit, &BalancerSettings::radiusUnit, &BalancerSettings::unbalanceUnit})
        if (empty(setup.*member)) setup.*member = defaults.*member;
    return setup;
}

bool ProjectBalancer::SettingsChangeClearsRuns(const BalancerSettings& n) const {
    if (GetRunCount() == 0) return false;
    return n.PlaneCount() != PlaneCount() || n.valueA != settings.valueA ||
           (n.correctionWeights == 2) != (settings.correctionWeights == 2);
}

bool ProjectBalancer::ApplySettings(const BalancerSettings* n) {
    if (n == nullptr || n->slidingBlocksNumber < kMinSlidingBlocks || n->slidingBlocksNumber > kMaxSlidingBlocks)
        return false;
    const bool clearAll = SettingsChangeClearsRuns(*n);
    const bool componentsChanged = n->flagA != settings.flagA || n->flagC != settings.flagC;
    const int b = FirstRunAffectedBy(*n);
    SetPlaneMapSize(n->PlaneCount());
    const std::uint8_t direction = settings.flagD;
    const BalancerSettingsOwner* owner = settings.owner;
    settings = *n;
    settings.flagD = direction;
    settings.owner = owner;
    if (clearAll) {
        ClearRuns();
    } else if (componentsChanged) {
        for (auto& r : records) {
            r.byteC = r.byteD = 0;
            set_no_value(r.valueD);
            set_no_value(r.valueE);
        }
    }
    if (b >= 0) {
        const BalancerRunRecord* r = GetRecord(b, 0);
        if (b >= PlaneCount() && r != nullptr && mass_of(*r) != DBL_MAX) Calculate(b, false);
        if (RunHasData(b + 1)) Truncate(b + 1);
    }
    return true;
}

void ProjectBalancer::EscalateRecordWarnings(int run, int plane) {
    BalancerRunRecord* r = GetRecord(run, plane);
    if (r == nullptr) return;
    r->CommitPendingFlags();
    if (!IsRunComplete(run)) Truncate(run + 1);
}

void ProjectBalancer::EscalateWarnings(int run) {
    for (int i = 0; i < PlaneCount(); ++i)
        if (BalancerRunRecord* r = GetRecord(run, i)) r->CommitPendingFlags();
    if (!IsRunComplete(run)) Truncate(run + 1);
}

// ------------------------------------------------------------ results

bool ProjectBalancer::GetMeasurement(int run, int plane, double& amplitude, double& phase, double& speed) const {
    set_no_value(amplitude);
    set_no_value(phase);
    set_no_value(speed);
    const BalancerRunRecord* r = GetRecord(run, plane);
    if (r == nullptr) return false;
    const std::int32_t source = static_cast<std::int32_t>(r->detection);
    const std::int32_t target = static_cast<std::int32_t>(EffectiveDetection());
    if (!convert_ampl_phase(amplitude_of(*r), phase_of(*r), speed_of(*r), amplitude, phase, speed, &r->amplitudeUnit,
                            &settings.amplitudeUnit, &r->speedUnit, &settings.speedUnit, &source, &target,
                            settings.flagD != 0)) {
        set_no_value(amplitude);
        set_no_value(phase);
        set_no_value(speed);
        return false;
    }
    return true;
}

bool ProjectBalancer::GetCheckedMeasurement(int run, int plane, double& amplitude, double& phase,
                                            double& speed) const {
    if (!RecordMeasuredOk(run, plane)) {
        set_no_value(amplitude);
        set_no_value(phase);
        set_no_value(speed);
        return false;
    }
    return GetMeasurement(run, plane, amplitude, phase, speed);
}

namespace {

bool to_vector(bool ok, double amplitude, double phase, std::complex<double>& v) {
    if (!ok) {
        v = 0.0;
        return false;
    }
    if (!has(amplitude) || !has(phase)) {
        v = {DBL_MAX, DBL_MAX};
        return true;
    }
    v = std::polar(amplitude, phase * kDegToRad);
    return true;
}

}  // namespace

bool ProjectBalancer::GetMeasurementVector(int run, int plane, std::complex<double>& v, double& speed) const {
    double a = 0, p = 0;
    const bool ok = GetCheckedMeasurement(run, plane, a, p, speed);
    return to_vector(ok, a, p, v);
}

bool ProjectBalancer::GetMeasurementVector(int run, int plane, std::complex<double>& v) const {
    double speed = 0;
    return GetMeasurementVector(run, plane, v, speed);
}

bool ProjectBalancer::GetMeasurementVectorUnchecked(int run, int plane, std::complex<double>& v,
                                                    double& speed) const {
    double a = 0, p = 0;
    const bool ok = GetMeasurement(run, plane, a, p, speed);
    return to_vector(ok, a, p, v);
}

bool ProjectBalancer::GetMeasurementVectorUnchecked(int run, int plane, std::complex<double>& v) const {
    double speed = 0;
    return GetMeasurementVectorUnchecked(run, plane, v, speed);
}

bool ProjectBalancer::GetTrialWeight(int plane, double& mass, double& angle) const {
    set_no_value(mass);
    set_no_value(angle);
    const BalancerRunRecord* r = GetRecord(0, plane);
    if (r == nullptr) return false;
    double m = mass_of(*r);
    if (!try_convert_value(m, r->weightUnit, settings.massUnit)) return false;
    mass = m;
    angle = has(angle_of(*r)) ? angle_of(*r) : 0.0;
    return true;
}

double ProjectBalancer::GetTrialAngle(int plane) const {
    const BalancerRunRecord* r = GetRecord(0, plane);
    return r != nullptr && has(angle_of(*r)) ? angle_of(*r) : 0.0;
}

bool ProjectBalancer::GetTrialWeightVector(int plane, std::complex<double>& v) const {
    v = 0.0;
    const BalancerRunRecord* r = GetRecord(0, plane);
    if (r == nullptr || !has(mass_of(*r))) return false;
    double kg = mass_of(*r);
    if (!try_convert_value(kg, r->weightUnit, units::Kg) || !has(kg)) return false;
    v = std::polar(kg, GetTrialAngle(plane) * kDegToRad);
    return true;
}

bool ProjectBalancer::GetEffect(int k, int plane, double& amplitude, double& phase) const {
    set_no_value(amplitude);
    set_no_value(phase);
    if (!HasEffect(k, plane)) return false;
    const BalancerRunRecord* r = GetRecord(k + 1, plane);
    amplitude = r->reading.first;
    phase = r->reading.second;
    return true;
}

std::vector<double> ProjectBalancer::GetBlockAngles(int run, int plane) const {
    const BalancerRunRecord* r = GetRecord(run, plane);
    return r != nullptr ? r->blockAngles : std::vector<double>{};
}

const std::vector<double>* ProjectBalancer::GetWindowData(int run, int plane) const {
    const BalancerRunRecord* r = GetRecord(run, plane);
    return r != nullptr ? r->traces : nullptr;
}

double ProjectBalancer::GetQualityGrade() const { return settings.valueD == 0.0 ? DBL_MAX : settings.valueD; }

double ProjectBalancer::GetMaxAmplitude() const {
    double max = 0.0;
    for (int run = 0; run < GetRunCount(); ++run)
        for (int i = 0; i < PlaneCount(); ++i) {
            double a = 0, p = 0, s = 0;
            if (GetMeasurement(run, i, a, p, s) && has(a)) max = std::max(max, a);
        }
    return max;
}

bool ProjectBalancer::GetRunMaxAmplitude(int run, double& max) const {
    max = 0.0;
    for (int i = 0; i < PlaneCount(); ++i) {
        double a = 0, p = 0, s = 0;
        if (!GetMeasurement(run, i, a, p, s) || !has(a)) {
            set_no_value(max);
            return false;
        }
        max = std::max(max, a);
    }
    return true;
}

bool ProjectBalancer::GetRecordFlags(int run, int plane, std::uint8_t& flags) const {
    const BalancerRunRecord* r = GetRecord(run, plane);
    flags = r != nullptr ? r->flags : 255;
    return r != nullptr;
}

bool ProjectBalancer::GetRecordWarnings(int run, int plane, std::uint8_t& warnings) const {
    const BalancerRunRecord* r = GetRecord(run, plane);
    warnings = r != nullptr ? r->pendingFlags : 255;
    return r != nullptr;
}

void ProjectBalancer::GetInvalidValues(int run, int plane, bool invalid[4]) const {
    const BalancerRunRecord* r = GetRecord(run, plane);
    if (r == nullptr) {
        invalid[0] = invalid[1] = invalid[2] = invalid[3] = true;
        return;
    }
    const std::uint8_t f = r->flags;
    invalid[0] = (f & (0x01 | 0x04 | 0x08 | 0x80)) != 0;
    invalid[1] = (f & (0x01 | 0x04 | 0x08 | 0x40)) != 0;
    invalid[2] = (f & (0x01 | 0x02 | 0x04 | 0x08 | 0x10)) != 0;
    invalid[3] = (f & (0x01 | 0x04 | 0x20)) != 0;
}

std::vector<int> ProjectBalancer::GetTrialInstructions(int run) const {
    const int p = PlaneCount();
    std::vector<int> codes(static_cast<std::size_t>(p), 0);
    if (settings.correctionWeights == 2 || run <= 0) return codes;
    if (!IsTrialRun(run) || !IsRunComplete(run)) return codes;
    const int i = run - 1;
    const bool removed = (settings.flagB & (1u << i)) == 0;
    if (run == p) {
        for (int j = 0; j < p; ++j)
            if ((settings.flagB & (1u << j)) != 0) codes[static_cast<std::size_t>(j)] = 1;
        if ((settings.flagB & 1u) == 0 && settings.flagE != 0) codes[0] = 2;
        codes[static_cast<std::size_t>(i)] = removed ? 2 : 1;
    } else {
        codes[static_cast<std::size_t>(i)] = removed ? 3 : 1;
    }
    return codes;
}

int ProjectBalancer::FillVectorSet(BalancerPolarPoints& set) const {
    const int p = PlaneCount();
    set.Init(p < 1 ? 0 : p, settings.amplitudeUnit, static_cast<std::int32_t>(EffectiveDetection()));
    int added = 0;
    for (int i = 0; i < p; ++i)
        for (int run = 0; run < GetRunCount(); ++run) {
            double a = 0, ph = 0, s = 0;
            if (!GetMeasurement(run, i, a, ph, s) || !has(a) || !has(ph) || !has(s)) break;
            set.Add(i, std::polar(a, ph * kDegToRad));
            ++added;
        }
    return added;
}

int ProjectBalancer::ComponentCount(int plane) const {
    if (plane == 0) return settings.flagA;
    if (settings.flagC == 1) return 0;
    return settings.flagC == 0 ? settings.flagA : settings.flagC;
}

std::vector<std::shared_ptr<Extreme<int>>> ProjectBalancer::GetComponentLimits(bool secondPlane) const {
    return {std::make_shared<WeakMin<int>>(1), std::make_shared<WeakMax<int>>(ComponentCount(secondPlane ? 1 : 0))};
}

int ProjectBalancer::GetRotationForPlane(int plane) const {
    const int rotation = static_cast<int>(settings.rotation);
    if (plane % 2 == 1 && rotation < 2) return 1 - rotation;
    return rotation;
}

bool ProjectBalancer::Equals(const ProjectBalancer& other) const {
    return settings == other.settings && records == other.records;
}

// ------------------------------------------------------------ tests

bool ProjectBalancer::IsRecordComplete(int run, int plane) const {
    const BalancerRunRecord* r = GetRecord(run, plane);
    if (r == nullptr) return false;
    const int p = PlaneCount();
    if (run == 0) return RecordMeasuredOk(run, plane);
    if (run < p) return r->flags == 0 && valid_effect(*r);
    if (run == p) return valid_effect(*r) && valid_correction(*r);
    return r->flags == 0 && valid_correction(*r);
}

bool ProjectBalancer::IsRunComplete(int run) const {
    if (run < 0 || run >= GetRunCount()) return false;
    for (int i = 0; i < PlaneCount(); ++i)
        if (!IsRecordComplete(run, i)) return false;
    return true;
}

bool ProjectBalancer::AllTrialRunsComplete() const {
    for (int run = 1; run <= PlaneCount(); ++run)
        if (!IsRunComplete(run)) return false;
    return true;
}

bool ProjectBalancer::IsRunMeasured(int run) const {
    const BalancerRunRecord* r = GetRecord(run, 0);
    return run >= PlaneCount() && r != nullptr && mass_of(*r) != DBL_MAX;
}

bool ProjectBalancer::RecordHasData(int run, int plane) const {
    const BalancerRunRecord* r = GetRecord(run, plane);
    return r != nullptr && (has_measurement_value(*r) || valid_effect(*r) || valid_correction(*r));
}

bool ProjectBalancer::RunHasData(int run) const {
    for (int i = 0; i < PlaneCount(); ++i) {
        const BalancerRunRecord* r = GetRecord(run, i);
        if (r == nullptr) continue;
        if (has_measurement_value(*r)) return true;
        if (r->flags == 0 && (valid_effect(*r) || valid_correction(*r))) return true;
    }
    return false;
}

bool ProjectBalancer::AnyRunHasData() const {
    for (int run = 0; run < GetRunCount(); ++run)
        if (RunHasData(run)) return true;
    return false;
}

bool ProjectBalancer::RecordHasErrors(int run, int plane) const {
    const BalancerRunRecord* r = GetRecord(run, plane);
    return r != nullptr && r->flags != 0;
}

bool ProjectBalancer::RunHasErrors(int run) const {
    for (int i = 0; i < PlaneCount(); ++i)
        if (RecordHasErrors(run, i)) return true;
    return false;
}

bool ProjectBalancer::RecordMeasuredOk(int run, int plane) const {
    const BalancerRunRecord* r = GetRecord(run, plane);
    return r != nullptr && r->flags == 0 && has(speed_of(*r)) && speed_of(*r) > 0.0 && has(amplitude_of(*r)) &&
           amplitude_of(*r) > 0.0 && has(phase_of(*r));
}

bool ProjectBalancer::RunMeasuredOk(int run) const {
    if (run < 0 || run >= GetRunCount()) return false;
    for (int i = 0; i < PlaneCount(); ++i)
        if (!RecordMeasuredOk(run, i)) return false;
    return true;
}

bool ProjectBalancer::AllTrialRunsMeasured() const {
    for (int run = 1; run <= PlaneCount(); ++run)
        if (!RunMeasuredOk(run)) return false;
    return true;
}

bool ProjectBalancer::TrialDataComplete() const {
    const int p = PlaneCount();
    for (int i = 0; i < p; ++i) {
        const BalancerRunRecord* first = GetRecord(0, i);
        if (first == nullptr || !has(mass_of(*first)) || mass_of(*first) == 0.0) return false;
    }
    return AllTrialRunsMeasured();
}

bool ProjectBalancer::AllEffectsKnown() const {
    for (int run = 1; run <= PlaneCount(); ++run)
        for (int i = 0; i < PlaneCount(); ++i) {
            const BalancerRunRecord* r = GetRecord(run, i);
            if (r == nullptr || r->flags != 0 || !valid_effect(*r)) return false;
        }
    return true;
}

bool ProjectBalancer::HasEffect(int k, int plane) const {
    const BalancerRunRecord* r = GetRecord(k + 1, plane);
    return k >= 0 && r != nullptr && r->flags == 0 && valid_effect(*r);
}

bool ProjectBalancer::HasTrialEffect(int run) const {
    if (!IsTrialRun(run)) return false;
    for (int i = 0; i < PlaneCount(); ++i)
        if (HasEffect(run - 1, i)) return true;
    return false;
}

bool ProjectBalancer::IsTrialRunEntered(int run) const {
    if (!IsTrialRun(run) || run >= GetRunCount()) return false;
    for (int i = 0; i < PlaneCount(); ++i) {
        if (!HasEffect(run - 1, i)) return false;
        if (RecordMeasuredOk(run, i) && IsTrialWeightDefined(run - 1)) return false;
    }
    return true;
}

bool ProjectBalancer::IsEffectEntered(int run, int plane) const {
    if (!IsTrialRun(run) || !HasEffect(run - 1, plane)) return false;
    return !RecordExists(run, plane) || !RecordMeasuredOk(run, plane) || !IsTrialWeightDefinedForRun(run);
}

bool ProjectBalancer::IsTrialWeightDefined(int plane) const {
    const BalancerRunRecord* r = GetRecord(0, plane);
    return r != nullptr && has(mass_of(*r)) && mass_of(*r) != 0.0;
}

bool ProjectBalancer::IsTrialWeightDefinedForRun(int run) const {
    return IsTrialRun(run) && IsTrialWeightDefined(run - 1);
}

bool ProjectBalancer::IsTrialWeightMissingForRun(int run) const {
    return IsTrialRun(run) && !IsTrialWeightDefined(run - 1);
}

bool ProjectBalancer::IsTrialKept(int plane) const {
    return settings.correctionWeights == 2 || (plane >= 0 && plane < 8 && (settings.flagB & (1u << plane)) != 0);
}

bool ProjectBalancer::IsTrialKeptDuringNext(int plane) const {
    if (IsTrialKept(plane)) return true;
    return plane == 0 && PlaneCount() >= 1 && settings.flagE != 0;
}

bool ProjectBalancer::HasMoreThanTwo(bool secondPlane) const { return ComponentCount(secondPlane ? 1 : 0) > 2; }

bool ProjectBalancer::UsesComponents() const {
    for (int i = 0; i < PlaneCount(); ++i)
        if (ComponentCount(i) > 2) return true;
    return false;
}

bool ProjectBalancer::HasSplitAngles(int run, int plane) const {
    const BalancerRunRecord* r = GetRecord(run, plane);
    return r != nullptr && has(r->valueD) && has(r->valueE) && r->valueD != r->valueE;
}

bool ProjectBalancer::HasSplitComponents(int run, int plane) const {
    const BalancerRunRecord* r = GetRecord(run, plane);
    return r != nullptr && r->byteC != r->byteD;
}

bool ProjectBalancer::RecordBlockAnglesComplete(int run, int plane) const {
    if (settings.correctionWeights != 2) return true;
    const BalancerRunRecord* r = GetRecord(run, plane);
    if (r == nullptr || settings.slidingBlocksNumber < 0 ||
        r->blockAngles.size() != static_cast<std::size_t>(settings.slidingBlocksNumber))
        return false;
    return std::all_of(r->blockAngles.begin(), r->blockAngles.end(), [](double a) { return has(a); });
}

bool ProjectBalancer::BlockAnglesComplete(int run) const {
    for (int i = 0; i < PlaneCount(); ++i)
        if (!RecordBlockAnglesComplete(run, i)) return false;
    return true;
}

}  // namespace k2210
