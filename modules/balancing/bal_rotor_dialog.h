// BalRotorDialog: the rotor data of a field-balancing task on the
// parameter-list screen: the operating speed, the rotor mass, the correction
// radii and the ISO 1940 balance quality grade, with the permissible
// unbalance that follows from them. Values are kept in hertz, kilograms and
// millimetres and shown and typed in the task's units; a typed number counts
// by its magnitude. It edits a copy of the project's settings that the owner
// applies after OK.
#pragma once

#include <memory>

#include "core/records/balancer_records.h"
#include "gui/framework/param_list_screen.h"
#include "platform/numeric/unit_scaling.h"

namespace k2210 {
class ProjectBalancer;
}

class BalRotorDialog : public ModalParamDlg {
public:
    enum : unsigned {
        kMassRow = 143,
        kRadius1Row = 144,
        kRadius2Row = 145,
        kOperatingSpeedRow = 146,
        kQualityGradeRow = 147,
    };

    BalRotorDialog();
    ~BalRotorDialog() override;

    // Keeps the project (not owned; it must outlive the run), copies its settings and makes
    // the conversions into their units.
    void SetProject(const k2210::ProjectBalancer& project);
    // After OK: the edited settings.
    const k2210::BalancerSettings& GetSettings() const { return settings_; }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }
    void GetEditText(CString& out) override;

private:
    const UnitConversion* ConversionOf(unsigned rowId) const;
    double* FieldOf(unsigned rowId);
    CString Caption(const CString& name, const UnitConversion& c) const;

    const k2210::ProjectBalancer* project_ = nullptr;
    k2210::BalancerSettings settings_;
    std::unique_ptr<UnitConversion> mass_, radius_, speed_;
};
