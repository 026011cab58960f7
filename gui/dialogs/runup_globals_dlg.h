// RunupGlobalsDlg: the instrument-wide run-up settings on the parameter-list
// screen (memory limit of a run-up recording, time unit and length of a
// run-up, time axis and length of the trend views). It edits a copy; the
// owner writes it back and saves it after OK. "max readings" is carried
// through unchanged.
#pragma once

#include "gui/framework/param_list_screen.h"
#include "platform/settings/module_settings.h"

class RunupGlobalsDlg : public ModalParamDlg {
public:
    enum : unsigned {
        kMaxMemoryRow = 1,
        kTimeUnitRow = 2,
        kLengthRow = 3,
        kTrendAxisRow = 4,
        kTrendLengthRow = 5,
    };
    static constexpr int kMaxMemoryMb = 10000;

    void SetData(const RunupGlobals& record) { record_ = record; }
    const RunupGlobals& GetData() const { return record_; }

    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }
    bool HasDirectEdit(unsigned rowId) override { return rowId == kMaxMemoryRow || rowId == kTrendLengthRow; }

private:
    RunupGlobals record_;
};

// The owner's sequence: edits the program's run-up record and after OK stores
// it and saves its settings section. True after OK.
bool run_runup_globals_dialog();
