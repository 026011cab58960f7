// The field-balancing job by the influence-coefficient method in one or two
// correction planes: its settings, the measuring point of each plane and one
// record per run and plane; the sequence of runs with the checks of every
// measurement (problems are record flags, never errors), the effects of the
// trial weights, the correction weights and their presentation for mounting,
// unbalance and balancing quality; the one-file storage and its protocol text.
// project_balancer.cpp: runs, inputs, tests; balancing_computations.cpp:
// checks, effects, corrections and their presentation, unbalance and quality;
// project_balancer_file.cpp: the one-file storage, file-level operations and
// the protocol text.
//
// Computations use fixed internal units (Hz, kg, mm, g·m = kg·mm, mm/s RMS
// per kg) and convert only at the edges. Inputs and outputs are in the
// settings' units; angles and phases in degrees.
//
// The stored records are those of core/records/balancer_records.h; their
// field names there are generic, the meaning is given here:
//   BalancerSettings: image = rotor arrangement (mode), resolution = channel
//   option, valueA = balancing speed (Hz), flagA = components of plane 1,
//   valueB = rotor mass (kg), valueC = correction radius of plane 1 (mm),
//   flagB = keep-trial flags, valueD = quality grade (mm/s),
//   correctionWeights = correction mode, flagC = components of plane 2,
//   valueE = correction radius of plane 2 (mm), flagD = angle direction,
//   valueF = operating speed (Hz), flagE = keep the plane-1 trial weight
//   during the plane-2 trial run, averages = count option, sampling = option
//   word.
//   BalancerRunRecord: flags = error flags, pendingFlags = warnings, flagC =
//   entered, valueA = trim flag, valueB = kind, byteA = plane, byteB = sensor,
//   weightUnit = mass unit, results = amplitude, phase, speed, mass, angle and
//   two reserved values, reading = effect, valueD/valueE = split angles,
//   byteC/byteD = split components, traces = window data.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/params/limits.h"
#include "core/records/balancer_records.h"
#include "core/ret.h"
#include "project/base/project_base.h"

namespace k2210 {

// Error flag bits of a run record (warnings use kEffectLow in their byte).
namespace balancer_flags {
inline constexpr std::uint8_t kVectorMissing = 0x01;
inline constexpr std::uint8_t kSpeedOutOfTolerance = 0x02;
inline constexpr std::uint8_t kTrialWeightUndefined = 0x04;
inline constexpr std::uint8_t kEffectLow = 0x08;
inline constexpr std::uint8_t kSpeedMissing = 0x10;
inline constexpr std::uint8_t kSingular = 0x20;
inline constexpr std::uint8_t kPhaseMissing = 0x40;
inline constexpr std::uint8_t kAmplitudeMissing = 0x80;
}  // namespace balancer_flags

// The constant limits of balancing, shared with the advanced balancer.
using BalancerLimits = BalancingLimits;
inline constexpr const BalancerLimits& kBalancerLimits = kBalancingLimits;

// The correction of one plane presented for mounting.
struct CorrectionWeight {
    enum Kind : int { Plain = 0, SplitAngles = 1, Components = 2, SlidingBlocks = 3 };
    int kind = Plain;
    double mass = 1.7976931348623157e308;
    double angle = 1.7976931348623157e308;
    double splitAngle[2] = {1.7976931348623157e308, 1.7976931348623157e308};
    int component[2] = {0, 0};  // one-based
    double partMass[2] = {1.7976931348623157e308, 1.7976931348623157e308};
    std::vector<double> blockAngles;
    double remainder = 1.7976931348623157e308;
};

// Sliding blocks: two always open opposite the correction, so at least 2;
// the upper bound keeps a damaged file from sizing a huge block list.
inline constexpr int kMinSlidingBlocks = 2;
inline constexpr int kMaxSlidingBlocks = 1000;

// The instrument's balancer setup as a new project takes it: the units it leaves empty (a
// fresh settings file holds none, and an empty unit refuses every measurement) become the
// defaults of the unit system, imperial or metric. The unbalance unit goes along when the
// mass unit was empty, so that a report does not mix grams and ounces.
BalancerSettings setup_with_default_units(BalancerSettings setup, bool imperial);

class ProjectBalancer : public Project {
public:
    // `detectionSource`: the instrument-wide amplitude detection (may be none).
    explicit ProjectBalancer(const BalancerSettingsOwner* detectionSource = nullptr);
    ~ProjectBalancer() override;

    BalancerSettings settings;
    std::vector<BalancerPlane> planeMap;  // empty: no map
    std::vector<BalancerRunRecord> records;

    bool IsOpen() const { return state[2] != 0; }
    int PlaneCount() const { return settings.PlaneCount(); }
    std::uint32_t EffectiveDetection() const { return settings.GetDetection(); }
    // Folder \ name of the project file.
    std::wstring FilePath() const;

    // ---- structure and runs
    void Close();
    void SetPlaneMapSize(int count);
    std::uint8_t GetPlaneSensor(int plane) const;
    const BalancerPlane* GetPlaneEntry(int plane) const;
    const std::vector<BalancerPlane>& GetPlaneMap() const { return planeMap; }
    bool SetPlaneMap(const BalancerPlane* entries);
    int GetSensorCount() const;
    int GetRunCount() const;
    int GetLastRunIndex() const { return GetRunCount() - 1; }
    int GetLastCompleteRun() const;
    int GetPlaneIndex(int planeNumber) const;
    const BalancerRunRecord* GetRecord(int run, int plane) const;
    BalancerRunRecord* GetRecord(int run, int plane);
    void GetRunKind(int run, std::uint32_t& kind, std::uint32_t& trimFlag) const;
    bool AddRun();
    void Truncate(int runCount);
    void ClearRuns() { records.clear(); }
    void ClearRecord(int run, int plane, bool clearBlocks);
    void ClearRun(int run, bool clearBlocks);
    void Recompute(bool calculate);

    // ---- inputs
    bool StoreMeasurement(int run, int plane, const FILETIME& time, bool entered, double amplitude, double phase,
                          double speed);
    bool EnterEffect(int k, int plane, const FILETIME& time, double amplitude, double phase);
    void SetTrialWeight(int plane, double mass, double angle);
    void SetBlockAngles(int run, int plane, const std::vector<double>& angles);
    void SetSplitAngles(int run, int plane, double angle1, double angle2);
    void SetSplitComponents(int run, int plane, std::uint8_t component1, std::uint8_t component2);
    void SetAngleDirection(std::uint8_t direction);
    void SetKeepPlane1Trial(std::uint8_t flag);
    // False without settings, and for a sliding blocks number outside 2..1000.
    bool ApplySettings(const BalancerSettings* newSettings);
    int FirstRunAffectedBy(const BalancerSettings& newSettings) const;
    bool SettingsChangeClearsRuns(const BalancerSettings& newSettings) const;
    void EscalateWarnings(int run);
    void EscalateRecordWarnings(int run, int plane);

    // ---- results
    bool GetMeasurement(int run, int plane, double& amplitude, double& phase, double& speed) const;
    bool GetCheckedMeasurement(int run, int plane, double& amplitude, double& phase, double& speed) const;
    bool GetMeasurementVector(int run, int plane, std::complex<double>& vector) const;
    bool GetMeasurementVector(int run, int plane, std::complex<double>& vector, double& speed) const;
    bool GetMeasurementVectorUnchecked(int run, int plane, std::complex<double>& vector) const;
    bool GetMeasurementVectorUnchecked(int run, int plane, std::complex<double>& vector, double& speed) const;
    bool GetTrialWeight(int plane, double& mass, double& angle) const;
    double GetTrialAngle(int plane) const;
    bool GetTrialWeightVector(int plane, std::complex<double>& vector) const;
    bool GetEffect(int k, int plane, double& amplitude, double& phase) const;
    std::vector<double> GetBlockAngles(int run, int plane) const;
    const std::vector<double>* GetWindowData(int run, int plane) const;
    double GetQualityGrade() const;
    double GetMaxAmplitude() const;
    bool GetRunMaxAmplitude(int run, double& max) const;
    bool GetRecordFlags(int run, int plane, std::uint8_t& flags) const;
    bool GetRecordWarnings(int run, int plane, std::uint8_t& warnings) const;
    // amplitude, phase, speed, result
    void GetInvalidValues(int run, int plane, bool invalid[4]) const;
    std::vector<int> GetTrialInstructions(int run) const;
    int FillVectorSet(BalancerPolarPoints& set) const;
    std::vector<std::shared_ptr<Extreme<int>>> GetComponentLimits(bool secondPlane) const;
    int GetRotationForPlane(int plane) const;
    static BoundList PositiveLimits() { return make_positive_limits(); }
    static BoundList AngleLimits() { return make_angle_limits(); }
    static BoundList SpeedLimits(const Unit& speedUnit) { return make_value_limits_from_unit(speedUnit); }
    static BoundList MassLimits(const Unit& massUnit) { return make_value_limits_from_unit2(massUnit); }
    bool Equals(const ProjectBalancer& other) const;
    // Component count of a plane: plane 1 its own; plane 2 its own, 0 meaning
    // that of plane 1 and 1 meaning none.
    int ComponentCount(int plane) const;

    // ---- tests
    bool IsRecordComplete(int run, int plane) const;
    bool IsRunComplete(int run) const;
    bool AllTrialRunsComplete() const;
    bool IsRunMeasured(int run) const;
    bool RecordHasData(int run, int plane) const;
    bool RunHasData(int run) const;
    bool AnyRunHasData() const;
    bool RecordHasErrors(int run, int plane) const;
    bool RunHasErrors(int run) const;
    bool RecordMeasuredOk(int run, int plane) const;
    bool RunMeasuredOk(int run) const;
    bool AllTrialRunsMeasured() const;
    bool TrialDataComplete() const;
    bool AllEffectsKnown() const;
    bool HasEffect(int k, int plane) const;
    bool HasTrialEffect(int run) const;
    bool IsTrialRunEntered(int run) const;
    bool IsEffectEntered(int run, int plane) const;
    bool IsTrialWeightDefined(int plane) const;
    bool IsTrialWeightDefinedForRun(int run) const;
    bool IsTrialWeightMissingForRun(int run) const;
    bool IsTrialRun(int run) const { return run >= 1 && run <= PlaneCount(); }
    bool IsPastPlanes(int index) const { return index >= PlaneCount(); }
    bool IsTrialKept(int plane) const;
    bool IsTrialKeptDuringNext(int plane) const;
    bool HasMoreThanTwo(bool secondPlane) const;
    bool UsesComponents() const;
    bool HasSplitAngles(int run, int plane) const;
    bool HasSplitComponents(int run, int plane) const;
    bool BlockAnglesComplete(int run) const;
    bool RecordBlockAnglesComplete(int run, int plane) const;

    // ---- computations
    void Calculate(int run, bool forceInitial);
    bool GetEffectVector(int k, int plane, double speed, std::complex<double>& effect) const;
    bool GetEffectPolar(int k, int plane, double speed, double& amplitude, double& phase) const;
    void SetEffectFromVector(int k, int plane, std::complex<double> effect);
    void SetEffectFromPolar(int k, int plane, double amplitude, double phase);
    bool GetCorrection(int run, int plane, double& mass, double& angle) const;
    bool GetCorrectionMassKg(int run, int plane, double& mass) const;
    bool GetCorrectionWeight(int run, int plane, CorrectionWeight& weight) const;
    CorrectionWeight GetTotalCorrection(int plane) const;
    static bool GetOperatingSpeed(const ProjectBalancer& project, int run, int plane, const BalancerSettings& s,
                                  double& hz);
    bool GetOperatingSpeed(int run, int plane, double& hz) const;
    bool GetPermissibleUnbalanceRaw(int run, int plane, const BalancerSettings& s, double& gm) const;
    bool GetPermissibleUnbalanceRaw(int run, int plane, double& gm) const;
    double GetPermissibleUnbalance(int run, int plane, const BalancerSettings& s) const;
    double GetPermissibleUnbalance(int run, int plane) const { return GetPermissibleUnbalance(run, plane, settings); }
    bool GetRecommendedTrialWeight(int plane, double& mass) const;
    bool GetPlaneUnbalance(int run, int plane, double& quality, double& unbalance) const;
    bool GetTotalUnbalance(int run, double& quality, double& unbalance) const;
    bool GetVibrationReduction(int run, int plane, double& percent) const;
    bool GetEffectPercent(int run, int plane, double& percent) const;

    // ---- the file
    Ret Open(const std::wstring& folder, const std::wstring& name);
    Ret Load(Stream& stream);
    // Writes "<name>.tmp" and renames it over the file: a failed or
    // interrupted save leaves the previous file whole.
    Ret Save();
    Ret WriteTo(Stream& stream);
    // `labels`: the 23 texts of the protocol (missing ones are empty).
    void WriteProtocolCsv(std::ostream& out, const std::string& dateText, const std::vector<std::string>& labels);

    static Ret CreateProjectFile(const std::wstring& folder, const std::wstring& name, const BalancerSettings& s);
    static Ret CopyProjectFile(const std::wstring& folder, const std::wstring& newName, const std::wstring& sourceName);
    static Ret ClearProjectFile(const std::wstring& folder, const std::wstring& name);
    static bool ProjectFileHasData(const std::wstring& folder, const std::wstring& name);
    static Ret DeleteProjectFile(const std::wstring& folder, const std::wstring& name);

private:
    const BalancerSettingsOwner* detectionSource_ = nullptr;

    bool RecordExists(int run, int plane) const { return GetRecord(run, plane) != nullptr; }
    double RecordSpeedHz(const BalancerRunRecord& r) const;
    void CheckAmplitude(BalancerRunRecord& r) const;
    void CheckPhase(BalancerRunRecord& r) const;
    void CheckSpeed(BalancerRunRecord& r) const;
    void CheckTrialWeight(BalancerRunRecord& r, int plane) const;
    // The effect of trial run `run` at the point of `plane`: too small sets the
    // error flag, small the warning; at a cross point (not the weight's plane) only
    // the warning.
    void CheckEffect(BalancerRunRecord& r, int run, int plane) const;
    void CheckMeasurement(BalancerRunRecord& r) const;
    void Calculate1(int run, bool forceInitial);
    void Calculate2(int run, bool forceInitial);
    bool OnePlaneCorrection(BalancerRunRecord& r, std::complex<double> w, std::complex<double> alpha) const;
    bool TwoPlaneCorrection(BalancerRunRecord& r0, BalancerRunRecord& r1, std::complex<double> w0,
                            std::complex<double> w1, std::complex<double> a00, std::complex<double> a01,
                            std::complex<double> a10, std::complex<double> a11) const;
    void StoreCorrection(BalancerRunRecord& r, std::complex<double> c) const;
    void PresentOnComponents(int n, double mass, double angle, int i1, int i2, CorrectionWeight& w) const;
    std::unique_ptr<ProjectBalancer> CopyModel() const;
    double PlaneRadius(int plane) const;
    Ret SaveFile();
};

}  // namespace k2210
