// BalUnitsDialog: the units in which a balancing task shows its values, on
// the parameter-list screen: amplitude (only the units of the configured
// units system), detection, speed, correction mass, rotor mass, correction
// radius and unbalance. It edits a copy of the settings that the owner takes
// back after OK.
#pragma once

#include "core/records/balancer_records.h"
#include "gui/framework/param_list_screen.h"

class BalUnitsDialog : public ModalParamDlg {
public:
    enum : unsigned {
        kDetectionRow = 128,
        kAmplitudeRow = 136,
        kSpeedRow = 137,
        kMassRow = 138,
        kRotorMassRow = 139,
        kRadiusRow = 140,
        kUnbalanceRow = 141,
    };

    void SetData(const k2210::BalancerSettings& settings) { settings_ = settings; }
    // After OK: the edited settings.
    const k2210::BalancerSettings& GetSettings() const { return settings_; }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }
    void SelectCurrentInSubmenu(unsigned rowId) override;

private:
    k2210::Unit* UnitOf(unsigned rowId);

    k2210::BalancerSettings settings_;
};
