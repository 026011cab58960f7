#include "project/workspace/point_speed_reference.h"

#include <exception>

#include "core/buffers/data_buffer.h"
#include "project/analyser/project_analyser.h"
#include "project/workspace/analyzer_workspace.h"

namespace k2210 {

void PointSpeedReference::Refresh(AnalyzerWorkspace* owner, const ProjectAnalyser* project, const CellRecord* machine,
                                  const CellRecord* place) {
    owner_ = owner;
    if (project != project_) {
        project_ = project;
        machine_ = nullptr;
        place_ = nullptr;
        // A new project is a new machine too, even when the pointer repeats.
        first_.Clear();
        second_.Clear();
        keptFirst_.Clear();
        keptSecond_.Clear();
        firstEntered_ = secondEntered_ = 0;
        machineSpeedMode_ = 0;
        diameterMode_ = false;
    }
    if (machine != machine_) {
        machine_ = machine;
        first_.Clear();
        keptFirst_.Clear();
        firstEntered_ = 0;
        if (machine != nullptr && project != nullptr) {
            machineSpeedMode_ = machine->payload.machine.classByte;
            diameterMode_ = project->HasPlaceWithValue(machine->id);
        } else {
            machineSpeedMode_ = 0;
            diameterMode_ = false;
        }
    }
    if (place != place_) {
        place_ = place;
        second_.Clear();
        keptSecond_.Clear();
        secondEntered_ = 0;
        if (machine == nullptr) diameterMode_ = place != nullptr && place->payload.place.diameter.IsAbove(0.0);
    }
}

UnitValue PointSpeedReference::GetDiameter() const {
    return place_ != nullptr ? place_->payload.place.diameter : UnitValue();
}

void PointSpeedReference::SetFirst(const UnitValue& value, bool entered) {
    first_ = value;
    firstEntered_ = entered ? 1 : 0;
    second_.Clear();
}

void PointSpeedReference::SetValue(const UnitValue& value, bool entered) {
    if (entered && !firstEntered_ && !secondEntered_) {
        keptFirst_ = first_;
        keptSecond_ = second_;
    } else if (!entered) {
        // A typed speed replaces whatever a run held.
        keptFirst_.Clear();
        keptSecond_.Clear();
        firstEntered_ = secondEntered_ = 0;
    }
    try {
        const Unit& unit = value.GetUnit();
        if (unit.IsVelocity()) {
            if (diameterMode_ && (place_ == nullptr || HasDiameter())) SetFirst(value, entered);
            return;
        }
        if (!unit.IsFrequency()) return;
        if (!diameterMode_) {
            SetFirst(value, entered);
            return;
        }
        if (place_ == nullptr) return;
        if (HasDiameter()) {
            SetFirst(value.ConvertToWithDiameter(units::MPerS, GetDiameter()), entered);
            return;
        }
        second_ = value;
        secondEntered_ = entered ? 1 : 0;
    } catch (const std::exception&) {
        // A value that does not convert changes nothing.
    }
}

void PointSpeedReference::ClearEntered() {
    if (!firstEntered_ && !secondEntered_) return;
    first_ = keptFirst_;
    second_ = keptSecond_;
    keptFirst_.Clear();
    keptSecond_.Clear();
    firstEntered_ = secondEntered_ = 0;
}

bool PointSpeedReference::HasTypedSpeed() const {
    if (firstEntered_ || secondEntered_) return keptFirst_.IsAbove(0.0) || keptSecond_.IsAbove(0.0);
    return HasActive();
}

void PointSpeedReference::CancelTypedSpeed() {
    keptFirst_.Clear();
    keptSecond_.Clear();
    if (!firstEntered_) first_.Clear();
    if (!secondEntered_) second_.Clear();
}

void PointSpeedReference::ResetActive() {
    if (!HasActive()) return;
    if (second_.HasUnit()) second_.Set(0.0, HasDiameter() ? units::MPerS : units::Hz);
    else first_.Set(0.0, diameterMode_ ? units::MPerS : units::Hz);
}

double PointSpeedReference::GetSpeed(bool& measured) const {
    measured = false;
    if (HasActive()) {
        try {
            return GetActive().ConvertToWithDiameter(units::Hz, GetDiameter()).GetValue();
        } catch (const std::exception&) {
            return 0.0;
        }
    }
    if (place_ != nullptr && place_->payload.place.placeValue > 0.0) {
        for (const DataBuffer* b : GetPermanentCells()) {
            if (b->GetOwnDefinition().IsPelto()) {
                measured = true;
                return place_->payload.place.placeValue;
            }
        }
    }
    return 0.0;
}

std::vector<DataBuffer*> PointSpeedReference::GetPermanentCells() const {
    std::vector<DataBuffer*> out;
    if (owner_ != nullptr) owner_->GetPermanentCells(out);
    return out;
}

}  // namespace k2210
