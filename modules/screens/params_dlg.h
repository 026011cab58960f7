// ParamsDlg: the parameter-list screen over an analyser project's JSON-backed
// parameters (`k2210::Ex::Param`), such as the limits of a measurement item.
// One row per parameter of the set; a row offers the parameter's allowed
// values, its typed entry ("user-entry" row) and its actions (add or delete a
// limit value). The parameters write straight into the set's JSON object:
// the opener decides after a true RunModal what to keep. Opened read-only it
// only shows the rows and any key closes it with cancel.
#pragma once

#include <memory>
#include <vector>

#include <json/json.h>

#include "gui/framework/param_list_screen.h"
#include "project/analyser/limits_setup.h"

class ParamsDlg : public ModalParamDlg {
public:
    // The set is not owned and must outlive the dialog.
    ParamsDlg(k2210::Ex::Setup* set, bool viewOnly);

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override;
    bool HasDirectEdit(unsigned) override { return true; }
    void SelectCurrentInSubmenu(unsigned rowId) override;

    // The parameter of a row id (1 to the number of rows); null otherwise.
    std::shared_ptr<k2210::Ex::Param> ParamOfRow(unsigned rowId) const;

private:
    k2210::Ex::Setup* set_;
    std::vector<std::shared_ptr<k2210::Ex::Param>> rows_;
    std::vector<Json::Value> choices_;  // the allowed values of the row whose list was opened last
};
