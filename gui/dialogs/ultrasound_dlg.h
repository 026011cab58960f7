// UltrasoundDlg: the two limits of the ultrasound module's level scale on the
// parameter-list screen, both typed as whole numbers (dB) without checks. The
// screen copies the record back after OK and gives a changed scale to its
// level graph.
#pragma once

#include "gui/framework/param_list_screen.h"
#include "platform/settings/module_settings.h"

class UltrasoundDlg : public ModalParamDlg {
public:
    enum : unsigned { kScaleMinRow = 1, kScaleMaxRow = 2 };

    void SetData(const UltrasoundSettings& settings) { settings_ = settings; }
    const UltrasoundSettings& GetData() const { return settings_; }

    void BuildRows() override;
    void BuildSubmenu(unsigned) override {}
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }
    bool HasDirectEdit(unsigned) override { return true; }

private:
    UltrasoundSettings settings_;
};
