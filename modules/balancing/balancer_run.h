// BalancerRun: the run controller of the field-balancing screen. It owns the
// balancing project, knows the run being measured, builds the measurement
// definitions and buffers handed to the engine, reads the live amplitude,
// phase and speed of each measuring point out of them, stores an accepted
// measurement into the project and keeps each record's amplitude and phase
// history converted into the project's units. Every edit of the run table
// goes through here, and the project is saved after each change, so the
// windows only ever read the project through this object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/records/balancer_records.h"
#include "core/records/cell_record.h"
#include "core/units/unit.h"
#include "host/cstring.h"
#include "project/balancer/project_balancer.h"

namespace k2210 {
class DataBuffer;
}
class Instrument;

// The status words of the points read during one timer step, with the channel
// of each, and the text the window shows for them.
class MeasStatusCollector {
public:
    void Add(std::uint32_t status, std::uint8_t channel);
    void Clear() { entries_.clear(); }
    bool HasStatus() const;
    // The text of the first non-zero status word with the channel numbers of
    // every point that reported it ("ICP error 1, 2"); empty without one.
    CString Text() const;

private:
    std::vector<std::pair<std::uint32_t, std::uint8_t>> entries_;
};

// The amplitude, phase and frequency series of one record taken from its
// measurement, in the measurement's unit, and the same series converted into
// the project's amplitude unit and detection.
struct BalancerHistory {
    std::vector<double> amplitudes, phases, frequencies;
    k2210::Unit unit;
    std::vector<double> convertedAmplitudes, convertedPhases;
    double largest = 0.0;  // largest converted amplitude that is a value

    // Recomputes the converted series for `target` and `detection` (1 peak,
    // 2 peak-to-peak, 3 RMS); the measured series are RMS.
    void Recompute(const k2210::Unit& target, std::uint32_t detection);
};

class BalancerRun {
public:
    // `defaults`: the instrument's balancer defaults (their detection); may be null.
    explicit BalancerRun(const k2210::BalancerSettingsOwner* defaults = nullptr);
    ~BalancerRun();
    BalancerRun(const BalancerRun&) = delete;
    BalancerRun& operator=(const BalancerRun&) = delete;

    // ---- project and file
    // On failure `locked` tells an old-version project (code 4, for the
    // converter) and the code's text is appended to `errors`.
    bool OpenProject(const std::wstring& folder, const std::wstring& name, bool* locked = nullptr,
                     std::vector<CString>* errors = nullptr);
    void CloseProject();
    // False only when the project lacks a point-table entry for a plane.
    bool ApplySettings(const k2210::BalancerSettings& setup, const k2210::BalancerPlane* pointTable);

    // ---- measurement
    // The definitions and buffers of the current run; each buffer is appended
    // to `engineBuffers` (borrowed by the engine until the next build or store).
    void BuildRunRecords(std::vector<k2210::DataBuffer*>& engineBuffers);
    // The boards' settings for a balancing run, before its buffers go to the
    // engine: the working copies refreshed, reading
    // after reading in "online meter" (Meas Mode 0) else a single reading,
    // trigger mode 4 (the amplitude-and-phase measurement follows the tacho
    // and is refused under the place's external trigger), no pretrigger.
    void ConfigureBoards(Instrument& table) const;
    void ClearMeasurementRecords();
    bool HasMeasurementStatus() const;
    CString GetMeasurementStatusText() const;
    // The live values of one plane; false without its buffer or a result yet.
    bool GetPointValues(int plane, double& amplitude, double& phase, double& speed, MeasStatusCollector& status,
                        int& averagesDone, int& averagesWanted);
    // Accepts the finished measurement into the current run and saves.
    void StoreMeasurement();
    // Forgets the buffers of a start that was refused: the run's stored values
    // stay as they were before the build.
    void DiscardMeasurement();

    // ---- run navigation
    void ResetRun();
    void SelectLastRun();
    bool SelectLastTrialRun();
    bool NextRun();
    bool PreviousRun();
    bool FindFirstOpenRun();
    bool HasSlidingBlockAngles() const;
    bool CanStart() const { return true; }
    void UpdateSharedPoint();

    // ---- edits
    void ClearRunValues(bool clearAngles);
    void DropLaterRuns();
    void SetManualValues(int plane, const FILETIME& time, double amplitude, double phase, double speed);
    void SetDynamicFactor(int plane, const FILETIME& time, double amplitude, double phase);
    void SetPlannedTrialWeight(int plane, double mass, double angle);
    void SetSplitAngles(int plane, double first, double second);
    void SetSplitComponents(int plane, std::uint8_t first, std::uint8_t second);
    void SetSlidingBlockAngles(int plane, const std::vector<double>& angles);
    void ResetRunRecords();
    void SetKeepTrialWeight(bool keep);
    // False, with nothing changed, when a run fails the project's check.
    bool SetSetupByte(std::uint8_t k2210::BalancerSettings::*field, std::uint8_t value);

    // ---- read-outs
    bool GetRunValues(int plane, double& amplitude, double& phase, double& speed) const;
    bool GetRunValues(int run, int plane, double& amplitude, double& phase, double& speed) const;
    bool GetDynamicFactor(int plane, int& runOut, int& planeOut, double& amplitude, double& phase) const;
    // `mode`: the plane's weight mode (the setup's correction kind).
    bool GetCorrection(int plane, k2210::CorrectionWeight& result, int& mode) const;
    std::vector<double> GetSlidingBlockAngles(int plane) const;
    const BalancerHistory* GetHistoryBlock(int plane) const;
    const BalancerHistory* GetHistoryBlock(int run, int plane) const;
    double GetHistoryMaximum() const;
    double GetRecommendedTrialMass() const;
    bool GetEnteredTrialWeight(int plane, double& mass, double& angle) const;
    std::uint32_t GetDetection(const k2210::BalancerSettings& setup) const;

    // ---- state
    k2210::ProjectBalancer& Project() { return *project_; }
    const k2210::ProjectBalancer& Project() const { return *project_; }
    bool IsModified() const { return modified_; }
    void ClearModified() { modified_ = false; }
    int CurrentRun() const { return run_; }
    void SetCurrentRun(int run) { run_ = run; }
    int SharedPoint() const { return sharedPoint_; }
    void SetSharedPoint(int point) { sharedPoint_ = point; }
    int PlaneCount() const { return project_->PlaneCount(); }
    // The plane of the current trial run (run - 1), -1 outside the trial runs.
    int TrialPlane() const;
    // The distinct measuring points of the planes.
    int PointCount() const;
    const std::vector<k2210::DataBuffer*>& Buffers() const { return buffers_; }
    const std::vector<std::unique_ptr<k2210::CellRecord>>& Nodes() const { return nodes_; }

private:
    void Save();
    // Clears the values and history of a record (keeping its sliding-block
    // angles) and drops the runs after the current one.
    void ClearRecordForMeasurement(int plane);
    void DropHistoriesAfter(int run);
    void ReadBuffer(const k2210::DataBuffer& b, double& amplitude, double& phase, double& speed) const;

    bool modified_ = false;
    std::unique_ptr<k2210::ProjectBalancer> project_;
    int run_ = 0;
    int sharedPoint_ = -1;
    std::vector<std::unique_ptr<k2210::CellRecord>> nodes_;
    std::vector<k2210::DataBuffer*> buffers_;
    std::map<std::pair<int, int>, BalancerHistory> histories_;  // (run, plane)
    const k2210::BalancerSettingsOwner* defaults_ = nullptr;
};
