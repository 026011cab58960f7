// CMeasSettingsDialog: the boards' trigger and run-up settings on the
// parameter-list screen: trigger mode and source, pretrigger, the amplitude
// trigger and the amplitude tacho, negative averaging, and the run-up start
// mode with its speed and time steps and speed range. It edits a copy of the
// first board's trigger record; the owner writes it into every board after OK
// (`run_meas_settings_dialog` does the whole sequence on the board table).
// Speeds are shown and typed in the configured speed unit and kept in Hz.
//
// With several boards there is no amplitude trigger. run_meas_settings_dialog also
// saves every board's "meas settings". Its picture:
// app/shots/meas_settings_dialog_shots.cpp.
#pragma once

#include <cstdint>

#include "core/params/meas_limits.h"
#include "core/records/meas_place_record.h"
#include "gui/framework/param_list_screen.h"

struct BoardEntry;

class CMeasSettingsDialog : public ModalParamDlg {
public:
    // Row identifiers.
    enum : unsigned {
        kTriggerSourceRow = 79,
        kTriggerModeRow = 80,
        kPretriggerRow = 81,
        kLevelRow = 82,
        kChannelRow = 83,
        kRunupModeRow = 84,
        kSpeedChangeRow = 85,
        kTimeChangeRow = 86,
        kMinSpeedRow = 87,
        kMaxSpeedRow = 88,
        kAmplTachoRow = 89,
        kHysteresisRow = 90,
        kNegativeAveragingRow = 91,
    };

    // Trigger sources and run-up modes as the record keeps them.
    static constexpr std::uint32_t kFreerun = 0, kAmplitude = 3;

    // Takes a copy of the record and keeps the limits and the first board's
    // entry (channel units); both must outlive the run. The board and channel
    // counts are read from the board table now: with more than one board the
    // amplitude trigger is not offered.
    void SetData(const k2210::TriggerSettings& settings, const k2210::MeasLimits& limits, const BoardEntry& board);
    // The same with the counts given.
    void SetData(const k2210::TriggerSettings& settings, const k2210::MeasLimits& limits, const BoardEntry& board,
                 int boardCount, int channelsPerBoard);
    // The edited copy (after OK).
    const k2210::TriggerSettings& GetData() const { return settings_; }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }
    bool HasDirectEdit(unsigned rowId) override;

private:
    bool SingleBoard() const { return boardCount_ <= 1; }
    CString SpeedCaption(const CString& name) const;
    CString ChannelUnitCaption(const CString& name) const;
    CString ChannelText(std::uint8_t index) const;
    template <class T>
    void AddBoundRow(const CString& caption, const CString& value, unsigned id, T* field, bool enabled);

    k2210::TriggerSettings settings_;
    const k2210::MeasLimits* limits_ = nullptr;
    const BoardEntry* board_ = nullptr;
    int boardCount_ = 1;
    int channelsPerBoard_ = 4;
};

// The owner's sequence: edits the first board's trigger record and, after OK,
// writes it into every board of the table and saves the boards' "meas
// settings". True after OK.
bool run_meas_settings_dialog();
