// The running speed of the machine at the workspace's actual measuring place:
// remembers which project, machine and place its values belong to, holds a
// value of the machine (first) and one of the place (second), and answers
// the analyser screen's questions. A linear (surface) speed and a rotational
// speed convert through the place's diameter: f = v / (pi * D), D in metres.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/records/cell_record.h"
#include "core/units/unit_value.h"

namespace k2210 {

class AnalyzerWorkspace;
class DataBuffer;
class ProjectAnalyser;

class PointSpeedReference {
public:
    PointSpeedReference() = default;
    PointSpeedReference(const PointSpeedReference&) = delete;
    PointSpeedReference& operator=(const PointSpeedReference&) = delete;

    // The speed to show in hertz; `measured` when it is the place's stored
    // speed of a Pelto measurement rather than an entered value.
    double GetSpeed(bool& measured) const;
    const UnitValue& GetActive() const { return second_.HasUnit() ? second_ : first_; }
    bool HasActive() const { return GetActive().IsAbove(0.0); }
    UnitValue GetDiameter() const;
    // `entered`: a speed held for one run only (a pre-run's); the speed the
    // user typed before it comes back when ClearEntered ends that run.
    void SetValue(const UnitValue& value, bool entered);
    void SetFirst(const UnitValue& value, bool entered);
    void ClearEntered();
    // The speed the user typed for the set (not one held for a run only).
    bool HasTypedSpeed() const;
    // Removes the typed speed; a run's own speed stays until its end.
    void CancelTypedSpeed();
    // The typed speed's entry is a linear (surface) speed: the place turns
    // one into a rotational speed through its diameter.
    bool EntersLinearSpeed() const { return NeedsDiameter(); }
    void ResetActive();
    bool IsDiameterMode() const { return diameterMode_; }
    bool HasPlace() const { return place_ != nullptr; }
    // A machine or a place holds the speed.
    bool CanHoldSpeed() const { return machine_ != nullptr || place_ != nullptr; }
    bool HasDiameter() const { return place_ != nullptr && place_->payload.place.diameter.IsAbove(0.0); }
    bool NeedsDiameter() const { return diameterMode_ && (place_ == nullptr || HasDiameter()); }
    bool IsSpeedModeTwo() const { return machineSpeedMode_ == 2 || diameterMode_; }
    bool HasSpeedMode() const { return machineSpeedMode_ != 0 || diameterMode_; }
    std::vector<DataBuffer*> GetPermanentCells() const;

    const UnitValue& GetFirst() const { return first_; }
    const UnitValue& GetSecond() const { return second_; }
    bool IsFirstEntered() const { return firstEntered_ != 0; }
    bool IsSecondEntered() const { return secondEntered_ != 0; }

private:
    friend class AnalyzerWorkspace;
    // What AnalyzerWorkspace::GetSpeedReference finds before each use.
    void Refresh(AnalyzerWorkspace* owner, const ProjectAnalyser* project, const CellRecord* machine,
                 const CellRecord* place);

    AnalyzerWorkspace* owner_ = nullptr;
    const ProjectAnalyser* project_ = nullptr;
    const CellRecord* machine_ = nullptr;
    const CellRecord* place_ = nullptr;
    UnitValue first_;
    std::uint8_t firstEntered_ = 0;
    UnitValue second_;
    std::uint8_t secondEntered_ = 0;
    // What a run's own speed replaced, back at the run's end.
    UnitValue keptFirst_, keptSecond_;
    std::uint8_t machineSpeedMode_ = 0;
    bool diameterMode_ = false;
};

}  // namespace k2210
