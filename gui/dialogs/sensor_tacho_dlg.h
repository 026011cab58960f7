// CSensorTachoDlg: the tacho inputs' trigger level, trigger edge, pulses per
// rotation and minimum speed on the parameter-list screen. It edits a copy of
// the first input's record; with a row-state list (the owner compares every
// input first) a row whose value differs between the inputs shows four blanks,
// and only the rows the user changed reach every input after OK
// (`run_tacho_sensor_dialog` does the whole sequence). A refused value leaves
// its row unchanged. The minimum speed is shown and typed in the speed unit
// and kept in Hz.
//
// The trigger level is clamped to the limits' maximum.
#pragma once

#include "core/sensors/sensor.h"
#include "gui/framework/param_list_screen.h"

class CSensorTachoDlg : public ModalParamDlg {
public:
    // Row identifiers.
    enum : unsigned {
        kTrigLevelRow = 74,
        kTrigEdgeRow = 75,
        kPulsesRow = 76,
        kMinSpeedRow = 78,
    };
    // The row-state list of the owner's comparison holds this many rows.
    static constexpr int kStateRows = 201;
    // The smallest minimum speed, Hz.
    static constexpr double kMinSpeedFloorHz = 0.01;

    // Copies the record; the highest trigger level is the limits table's.
    void SetData(const k2210::TachoSensor& tacho);
    const k2210::TachoSensor& GetData() const { return tacho_; }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }
    bool HasDirectEdit(unsigned rowId) override { return rowId == kTrigLevelRow; }

private:
    CString SpeedCaption() const;
    k2210::TachoSensor tacho_;
    double maxLevel_ = 10.0;
};

// The owner's sequence: compares the tacho inputs, edits the first one's
// record and, after OK, writes the changed rows into every input; then a
// playback board shows that the record stays as it is, otherwise the tacho
// settings are saved. True after OK.
bool run_tacho_sensor_dialog();
