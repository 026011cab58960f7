// SpeedCheckParamDlg: the speed-check settings on the parameter-list screen
// (whether the check runs, its channel, the expected speed in the configured
// speed unit, the tolerance). It edits a copy that the owner writes back and
// saves after OK; the frequency resolution is carried through unchanged.
#pragma once

#include "gui/framework/param_list_screen.h"
#include "platform/settings/module_settings.h"

class SpeedCheckParamDlg : public ModalParamDlg {
public:
    enum : unsigned { kUseRow = 1, kChannelRow = 2, kExpectedSpeedRow = 3, kToleranceRow = 4 };

    // The channel count is the instrument's (boards times channels per board).
    void SetData(const SpeedCheckSettings& record);
    void SetData(const SpeedCheckSettings& record, int channelCount);
    const SpeedCheckSettings& GetData() const { return record_; }

    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }
    bool HasDirectEdit(unsigned) override { return true; }

private:
    SpeedCheckSettings record_;
    int channelCount_ = 0;
};

// The owner's sequence: edits the program's speed-check record and after OK
// stores it and saves its settings section. True after OK.
bool run_speed_check_dialog();
