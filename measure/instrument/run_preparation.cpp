#include "measure/instrument/run_preparation.h"

#include <algorithm>
#include <cstring>

namespace {
// The measuring place's "RunupMode", in the order of its texts.
enum RunupMode : std::uint32_t {
    kRunupAsap = 0,
    kRunupManual = 1,
    kRunupSpeed = 2,
    kRunupTime = 3,
    kRunupTimeOrSpeed = 4,
    kRunupAsapAll = 5,
};
}  // namespace

int RunPreparation::UpdateBoards() {
    for (BoardEntry& e : table_.boards) {
        e.working = MeasSettingsBlock::From(e.measPlace);
        e.runMode = BoardEntry::kRunSingle;
        e.modeValue = -1;
    }
    ClearLevelTriggers();
    return table_.boardCount;
}

void RunPreparation::SetRunMode(std::int32_t mode) {
    for (BoardEntry& e : table_.boards) e.runMode = mode;
}
void RunPreparation::RunModeFromTrigMode() {
    for (BoardEntry& e : table_.boards)
        e.runMode = e.measPlace.trigger.trigMode != 0 ? BoardEntry::kRunRetrigger : BoardEntry::kRunSingle;
}
void RunPreparation::RunModeFromRunup() {
    for (BoardEntry& e : table_.boards) {
        switch (e.measPlace.trigger.runupMode) {
            case kRunupManual: e.runMode = BoardEntry::kRunManual; break;
            case kRunupSpeed: e.runMode = BoardEntry::kRunSpeed; break;
            case kRunupTime: e.runMode = BoardEntry::kRunTime; break;
            case kRunupTimeOrSpeed: e.runMode = BoardEntry::kRunTimeOrSpeed; break;
            case kRunupAsapAll: e.runMode = BoardEntry::kRunRetrigger; break;
            default: e.runMode = BoardEntry::kRunAsap; break;  // asap and unknown modes
        }
    }
}
void RunPreparation::SetModeValue(std::int32_t mode) {
    for (BoardEntry& e : table_.boards) e.modeValue = mode;
}
void RunPreparation::SetPretrigger(std::int32_t value) {
    for (BoardEntry& e : table_.boards) e.working.pretrig = value;
}
void RunPreparation::SetTriggerKind(std::int32_t kind) {
    for (BoardEntry& e : table_.boards) e.working.trig = kind;
}
void RunPreparation::SetNegAveraging(bool on) {
    for (BoardEntry& e : table_.boards) e.working.negAveraging = on;
}
void RunPreparation::SetLevelTrigger(double level, std::uint8_t channel) {
    BoardEntry* e = table_.BoardAt(channel / std::max(1, table_.acChannelsPerBoard));
    if (!e) return;
    e->working.trig = MeasSettingsBlock::kLevelTrigger;
    e->working.thresholdLevel = static_cast<float>(level);
    e->working.thresholdChannel = channel & 3;
}
void RunPreparation::ClearLevelTriggers() {
    if (table_.boardCount < 2) return;
    for (BoardEntry& e : table_.boards) {
        if (e.working.trig == MeasSettingsBlock::kLevelTrigger) e.working.trig = 0;
        if (e.measPlace.trigger.trig == MeasSettingsBlock::kLevelTrigger) e.measPlace.trigger.trig = 0;
    }
}
void RunPreparation::SetNominalSpeed(double hz) {
    // A screen that fixes the speed itself leaves no speed of another screen's check behind.
    for (BoardEntry& e : table_.boards) {
        e.nominalSpeed = hz;
        e.screenSpeed = 0.0;
    }
}
void RunPreparation::SetPlaceReference(const std::uint32_t words[4]) {
    for (BoardEntry& e : table_.boards) std::copy(words, words + 4, e.placeReference);
}
void RunPreparation::ResetPlaceReference() {
    for (BoardEntry& e : table_.boards) {
        std::uint32_t half[2] = {};
        static_assert(sizeof half == sizeof e.measPlace.placeValue);
        std::memcpy(half, &e.measPlace.placeValue, sizeof half);
        e.placeReference[0] = half[0];
        e.placeReference[1] = half[1];
        e.placeReference[2] = 0;
        e.placeReference[3] = 0;
    }
}
void RunPreparation::SetRunSpeeds(double setHz, bool peltoOnly, double screenHz) {
    for (BoardEntry& e : table_.boards) {
        e.nominalSpeed = setHz;
        e.nominalSpeedPeltoOnly = peltoOnly;
        e.screenSpeed = screenHz;
    }
}
void RunPreparation::SetDiameter(const k2210::UnitValue& diameter) {
    for (BoardEntry& e : table_.boards) e.measPlace.diameter = diameter;
}
void RunPreparation::SetSettlingProlongation(std::int32_t seconds) {
    for (BoardEntry& e : table_.boards) e.measPlace.settlingProlongation = static_cast<std::uint32_t>(std::max(0, seconds));
}
void RunPreparation::ResetMeasSettings() {
    const MeasSettingsBlock defaults = MeasSettingsBlock::From(BoardPlaceRecord::Defaults());
    for (BoardEntry& e : table_.boards) defaults.StoreInto(e.measPlace);
}
void RunPreparation::ClearSourceLinks() {
    for (BoardEntry& e : table_.boards) {
        // The sensors' link to a part of a multi-channel sensor.
        for (auto& s : e.measPlace.sensors) s.part = k2210::PartNone;
        for (auto& s : e.measPlace.dcSensors) s.part = k2210::PartNone;
        e.linkValue = 0;
    }
}
void RunPreparation::TakeIcpSnapshots() {
    for (BoardEntry& e : table_.boards) e.TakeIcpSnapshot();
}
void RunPreparation::DropIcpSnapshots() {
    for (BoardEntry& e : table_.boards) e.DropIcpSnapshot();
}
