// Run preparation on every entry of the board table: the working copy of the
// measurement settings, the run mode and the per-run values a module screen
// or the engine sets before a run starts (the engine's threads then only read
// them).
#pragma once

#include <cstdint>

#include "core/units/unit_value.h"
#include "platform/settings/board_table.h"

class RunPreparation {
public:
    explicit RunPreparation(Instrument& table) : table_(table) {}

    // Every entry's working copy from its measuring place, run mode 0, the
    // place's own trigger mode, level triggers cleared; answers the board count.
    int UpdateBoards();
    void SetRunMode(std::int32_t mode);
    // The trigger mode of this run on every entry (see `BoardEntry::modeValue`).
    void SetModeValue(std::int32_t mode);
    void RunModeFromTrigMode();
    void RunModeFromRunup();
    void SetPretrigger(std::int32_t value);
    void SetTriggerKind(std::int32_t kind);
    void SetNegAveraging(bool on);
    // A level trigger on a global AC channel, on that channel's board.
    void SetLevelTrigger(double level, std::uint8_t channel);
    // With two boards or more, no board keeps a level trigger (working copy
    // and stored record).
    void ClearLevelTriggers();
    void SetNominalSpeed(double hz);
    // The measured set's speed with its flag (a place's stored speed, for Pelto
    // analyses only) and the speed the module screen's speed check found.
    void SetRunSpeeds(double setHz, bool peltoOnly, double screenHz);
    void SetPlaceReference(const std::uint32_t words[4]);
    // The measuring place's own value into the first half of the place
    // reference, zeros into its second half.
    void ResetPlaceReference();
    void SetDiameter(const k2210::UnitValue& diameter);
    void SetSettlingProlongation(std::int32_t seconds);
    void ResetMeasSettings();
    void ClearSourceLinks();
    void TakeIcpSnapshots();
    void DropIcpSnapshots();

private:
    Instrument& table_;
};
