// The advanced (multi-plane, multi-point) balancer's project: its settings,
// the readings of every run at every point, the trial weights and, per
// calculated run, the solver's corrections, residuals and tolerance bands.
// Checks of a run's readings add bits to two flag words. The project is a
// plain value: the solver works on its own copy, the window copies it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ret.h"
#include "core/units/unit.h"

namespace k2210 {
struct BalancerSettings;
}

namespace balancing {

using k2210::Unit;

// The no-value marker of every double below.
inline constexpr double kNoValue = 1.7976931348623157e308;

// A polar pair: a mass or an amplitude, and an angle in degrees.
struct PolarValue {
    std::int32_t kind = 0;
    double magnitude = kNoValue;
    double angle = kNoValue;

    bool operator==(const PolarValue& other) const;
};

// One measuring point in one run: RMS amplitude, phase (degrees), speed.
struct RunReading {
    std::int32_t kind = 0;
    double amplitude = kNoValue;
    double phase = kNoValue;
    double speed = kNoValue;

    bool operator==(const RunReading& other) const;
};

struct ToleranceBand {
    std::int32_t kind = 0;
    float level = 0.0f;
    std::vector<double> values;  // one RMS amplitude per point

    bool operator==(const ToleranceBand& other) const;
};

struct BandSet {
    std::int32_t kind = 0;
    std::vector<ToleranceBand> bands;

    bool operator==(const BandSet& other) const { return bands == other.bands; }
};

// Bits of the error and warning words.
enum RunCheckFlags : std::uint32_t {
    kFlagUndefined = 0x1,
    kFlagSpeedChange = 0x2,
    kFlagTrialUndefined = 0x4,
    kFlagLowEffect = 0x8,
    kFlagSpeedError = 0x10,
    kFlagDynamicFactor = 0x20,
    kFlagPhase = 0x40,
    kFlagAmplitude = 0x80,
    kFlagCalculation = 0x80000000u,
};

// Plane and point counts outside 1..kMaxCount are refused by the file reader.
inline constexpr std::int32_t kMaxCount = 64;

struct AdvBalancerSettings {
    std::int32_t reserved = 0;  // neither stored nor compared
    std::int32_t planeCount = 1;
    std::int32_t pointCount = 1;
    std::vector<std::int32_t> pointChannels{0};  // negative: no channel
    Unit amplitudeUnit{5, 5};                    // mm/s
    std::int32_t detection = 0;                  // 1 peak, 2 pk-pk, 3 RMS, 0 the caller's
    Unit massUnit{18, 4};                        // g
    Unit speedUnit{13, 4};                       // Hz
    std::int32_t measMode = 1;                   // 1 single, 0 online meter
    std::int32_t averages = 1;
    std::int32_t resolution = 4;
    std::vector<std::uint8_t> removeTrial{1};
    std::uint8_t anglesAgainstRotation = 0;
    std::vector<std::uint8_t> keepTrialTemporarily{0};
    std::int32_t sampling = 0;

    // Points at least planes; the per-point and per-plane lists sized to the counts.
    void Normalize();
    bool operator==(const AdvBalancerSettings& other) const;
    bool operator!=(const AdvBalancerSettings& other) const { return !(*this == other); }

    void ToBalancerSettings(k2210::BalancerSettings& target) const;
    void FromBalancerSettings(const k2210::BalancerSettings& source);
};

class AdvBalancerProject {
public:
    using Weights = std::vector<PolarValue>;

    AdvBalancerProject();
    explicit AdvBalancerProject(const AdvBalancerSettings& settings);

    // ---- storage (the file "script" in the project folder)
    k2210::Ret Load(const std::wstring& folder);
    k2210::Ret Save();
    // A new project folder (ItemExists when the name is taken), which appears only with its script.
    k2210::Ret SaveAs(const std::wstring& folder);
    std::wstring GetScriptPath() const;
    const std::wstring& GetPath() const { return path; }
    void ClearPath() { path.clear(); }

    // ---- counts and run classes
    unsigned GetPlaneCount() const;
    unsigned GetPointCount() const;
    unsigned GetRunCount() const { return static_cast<unsigned>(readings.size()); }
    unsigned GetLastRun() const { return readings.empty() ? 0 : GetRunCount() - 1; }
    bool HasRuns() const { return !readings.empty(); }
    bool HasRun(unsigned run) const { return run < GetRunCount(); }
    bool HasReadings(unsigned run) const { return HasRun(run) && !readings[run].empty(); }
    unsigned GetSolutionCount(unsigned run) const;
    bool IsInitialRun(unsigned run) const { return run == 0; }
    bool IsTrialRun(unsigned run) const { return run >= 1 && run <= GetPlaneCount(); }
    bool IsLastTrialRun(unsigned run) const { return run == GetPlaneCount(); }
    bool IsCorrectionRun(unsigned run) const { return run > GetPlaneCount(); }
    bool IsLastTrialRunOrLater(unsigned run) const { return run >= GetPlaneCount(); }
    bool HasMorePointsThanPlanes() const { return GetPointCount() > GetPlaneCount(); }
    static unsigned TrialRunOfPlane(unsigned index) { return index + 1; }
    static unsigned PlaneOfTrialRun(unsigned run) { return run - 1; }

    // ---- readings
    void SetReading(unsigned run, unsigned point, const RunReading& reading);
    RunReading GetRawReading(unsigned run, unsigned point) const;
    RunReading GetReading(unsigned run, unsigned point, int defaultDetection) const;
    bool IsRunMeasured(unsigned run) const;
    bool HasAllAmplitudes(unsigned run) const;
    bool IsGroupMeasured(unsigned run, unsigned first, unsigned end) const;
    bool AnyPointMeasured(unsigned run, unsigned first, unsigned end) const;
    double GetMaxAmplitude(unsigned run) const;
    double GetReferenceSpeed() const;

    // ---- trial weights (plane numbers from 1, indices from 0)
    void SetTrialWeight(unsigned plane, double mass, double angle);
    void SetTrialWeight(unsigned plane, const PolarValue& weight);
    void SetTrialWeightAt(unsigned index, double mass, double angle);
    void SetTrialWeightAt(unsigned index, const PolarValue& weight);
    PolarValue GetTrialWeightAt(unsigned index) const;
    PolarValue GetTrialWeight(unsigned plane) const { return GetTrialWeightAt(plane - 1); }

    // ---- trial handling and channels
    bool IsTrialKept(unsigned index) const;
    bool IsTrialOnLater(unsigned index) const;
    bool IsTrialRemovedAfterRun(unsigned run) const;
    void SetRemoveTrial(unsigned index, bool value);
    void SetRemoveTrialAfterRun(unsigned run, bool value);
    void SetKeepTrialTemporarily(unsigned index, bool value);
    int GetPointChannel(unsigned point) const;
    void SetPointChannel(unsigned point, int channel);
    void SetAnglesCounting(bool againstRotation);
    unsigned GetReferenceRun(unsigned run) const;
    int FindFirstChangedTrialRun(const AdvBalancerSettings& other) const;
    bool CountsDiffer(const AdvBalancerSettings& other) const;

    // ---- measurement groups (points measured together share no channel)
    unsigned GetGroupEnd(unsigned first) const;
    void GetPointGroup(unsigned point, unsigned& first, unsigned& end) const;
    bool FirstGroup(unsigned& first, unsigned& end) const;
    bool NextGroup(unsigned& first, unsigned& end) const;
    bool NextGroupWrapped(unsigned& first, unsigned& end) const;
    bool NeedsSeveralGroups() const;

    // ---- solutions
    void SetRunSolution(unsigned run, const std::vector<Weights>& corrections,
                        const std::vector<std::vector<PolarValue>>& residuals, const std::vector<BandSet>& bands);
    void ClearRunSolution(unsigned run);
    PolarValue GetCorrectionWeight(unsigned run, unsigned solution, unsigned plane) const;
    Weights GetCorrectionWeights(unsigned run, unsigned solution) const;
    PolarValue GetResidual(unsigned run, unsigned solution, unsigned point, int defaultDetection) const;
    std::vector<PolarValue> GetResiduals(unsigned run, unsigned solution) const;
    BandSet GetBands(unsigned run, unsigned solution, int defaultDetection) const;
    bool HasCorrection(unsigned run) const;
    bool IsRunComplete(unsigned run) const;

    // ---- run removal
    void TruncateRuns(unsigned n);
    void ClearRuns();

    // ---- checks and flags (they only ever add bits)
    void CheckRun(unsigned run, bool allowUndefined);
    void CheckReadings(unsigned run, bool allowUndefined);
    void CheckRuns(unsigned lastRun);
    void CheckSpeed(unsigned run);
    void CheckTrialEffect(unsigned run);
    bool CheckValue(const PolarValue& value, bool allowUndefined);
    std::uint32_t GetErrorFlags() const { return errorFlags; }
    std::uint32_t GetWarningFlags() const { return warningFlags; }
    bool HasErrors() const { return errorFlags != 0; }
    void ClearFlags() { errorFlags = warningFlags = 0; }
    void SetErrorFlags(std::uint32_t flags) { errorFlags = flags; }

    // ---- settings
    const AdvBalancerSettings& GetSettings() const { return settings; }
    // A fresh project (no runs, no path) with a copy of the settings.
    void AssignSettings(const AdvBalancerSettings& newSettings) { *this = AdvBalancerProject(newSettings); }
    void ApplySettings(AdvBalancerSettings newSettings, bool* amplitudeUnitConvertible, bool* speedUnitAccepted,
                       bool* massUnitAccepted, bool* amplitudesConverted);

    // Everything but the path; doubles equal when both are NaN.
    bool operator==(const AdvBalancerProject& other) const;
    bool operator!=(const AdvBalancerProject& other) const { return !(*this == other); }

private:
    friend class AdvBalancerProjectFile;

    int ShownDetection(int defaultDetection) const;
    // The value check of one stored amplitude and phase; true when the amplitude was undefined.
    bool CheckPair(double amplitude, double phase, bool allowUndefined);
    void CheckPoints(unsigned run, bool allowUndefined);

    std::wstring path;
    AdvBalancerSettings settings;
    std::uint32_t errorFlags = 0;
    std::uint32_t warningFlags = 0;
    std::vector<std::vector<RunReading>> readings;
    std::vector<PolarValue> trialWeights;
    std::vector<std::vector<Weights>> corrections;
    std::vector<std::vector<std::vector<PolarValue>>> residuals;
    std::vector<std::vector<BandSet>> bands;
};

}  // namespace balancing
