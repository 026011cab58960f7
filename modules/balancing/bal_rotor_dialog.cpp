#include "modules/balancing/bal_rotor_dialog.h"

#include <cfloat>
#include <cmath>

#include "gui/dialogs/dialog_number_helpers.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "project/balancer/project_balancer.h"

namespace {

const k2210::BalancerRotorDlgTexts& T() { return k2210::balancer_rotor_dlg_texts(); }

constexpr double kGrades[] = {0.4, 1, 2.5, 6.3, 16, 40, 100, 250, 630, 1600, 4000};

// Too small to be meant, or the no-value marker: not given.
bool not_given(double v) { return !(v >= DBL_MIN) || is_no_value(v); }

CString three_digits(double v) { return format_value(v, 3, true, true, false, false); }

// "G 2.5", "G 16".
CString grade_text(double g) {
    if (not_given(g)) return kNoValueText;
    CString s;
    s.Format(L"%.1f", g);
    s.TrimRight(L'0');
    s.TrimRight(L'.');
    return L"G " + s;
}

}  // namespace

BalRotorDialog::BalRotorDialog() = default;
BalRotorDialog::~BalRotorDialog() = default;

void BalRotorDialog::SetProject(const k2210::ProjectBalancer& project) {
    project_ = &project;
    settings_ = project.settings;
    mass_ = std::make_unique<UnitConversion>(k2210::units::Kg, settings_.rotorMassUnit, true);
    radius_ = std::make_unique<UnitConversion>(k2210::units::Mm, settings_.radiusUnit, true);
    speed_ = std::make_unique<UnitConversion>(k2210::units::Hz, settings_.speedUnit, true);
}

const UnitConversion* BalRotorDialog::ConversionOf(unsigned rowId) const {
    switch (rowId) {
        case kMassRow: return mass_.get();
        case kRadius1Row:
        case kRadius2Row: return radius_.get();
        case kOperatingSpeedRow: return speed_.get();
        default: return nullptr;
    }
}

double* BalRotorDialog::FieldOf(unsigned rowId) {
    switch (rowId) {
        case kMassRow: return &settings_.valueB;
        case kRadius1Row: return &settings_.valueC;
        case kRadius2Row: return &settings_.valueE;
        case kOperatingSpeedRow: return &settings_.valueF;
        case kQualityGradeRow: return &settings_.valueD;
        default: return nullptr;
    }
}

CString BalRotorDialog::Caption(const CString& name, const UnitConversion& c) const {
    CString s;
    s.Format(L"%s [%s]", name.GetString(), format_unit_name(c.Target()).GetString());
    return s;
}

void BalRotorDialog::BuildRows() {
    if (!mass_) return;  // no project
    const k2210::BalancerRotorDlgTexts& t = T();
    const bool two = settings_.PlaneCount() == 2;
    CString plane1, plane2;
    plane1.Format(L" (%s 1)", k2210::balancer_texts().Plane.GetString());
    plane2.Format(L" (%s 2)", k2210::balancer_texts().Plane.GetString());
    auto shown = [](double v, const UnitConversion& c, const CString& zero) {
        return not_given(v) ? zero : three_digits(c.Apply(v));
    };
    AddValueRow(Caption(t.OperatingSpeed, *speed_), shown(settings_.valueF, *speed_, t.sameasbalancingspeed),
                kOperatingSpeedRow, &settings_.valueF);
    AddValueRow(Caption(t.Mass, *mass_), shown(settings_.valueB, *mass_, kNoValueText), kMassRow, &settings_.valueB);
    AddValueRow(Caption(t.Radius, *radius_) + (two ? plane1 : CString()),
                shown(settings_.valueC, *radius_, kNoValueText), kRadius1Row, &settings_.valueC);
    if (two)
        AddValueRow(Caption(t.Radius, *radius_) + plane2,
                    shown(not_given(settings_.valueE) ? settings_.valueC : settings_.valueE, *radius_, kNoValueText),
                    kRadius2Row, &settings_.valueE);
    CString right;
    if (project_ != nullptr) {
        const double u = project_->GetPermissibleUnbalance(0, 0, settings_);
        if (!is_no_value(u) && std::isfinite(u))
            right.Format(L"%s: %s %s", k2210::balancer_texts().PermUnbalance.GetString(),
                         format_value(u, format_settings::precision_graph(), true, true, false, false).GetString(),
                         format_unit_name(settings_.unbalanceUnit).GetString());
    }
    AddRow(t.QualityGrade, grade_text(settings_.valueD), kQualityGradeRow, &settings_.valueD, &settings_.valueD,
           static_cast<int>(sizeof(double)), L"", L"", 0, true, right, L"", {});
}

void BalRotorDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    const k2210::BalancerRotorDlgTexts& t = T();
    switch (rowId) {
        case kMassRow:
        case kRadius1Row: AddSubmenuValue(CString(kNoValueText), 0.0); break;
        case kRadius2Row: AddSubmenuValue(k2210::balancer_basic_dlg_texts().ComponentsAsPlane1, 0.0); break;
        case kOperatingSpeedRow: AddSubmenuValue(t.sameasbalancingspeed, 0.0); break;
        case kQualityGradeRow:
            AddSubmenuValue(CString(kNoValueText), 0.0);
            for (double g : kGrades) AddSubmenuValue(grade_text(g), g);
            break;  // and a typed grade
        default: return;
    }
    submenu->AddItem(t.EnterValue, kTypeEntry);
}

void BalRotorDialog::GetEditText(CString& out) {
    const unsigned rowId = GetSelectedId();
    double* field = FieldOf(rowId);
    if (field == nullptr) {
        ModalParamDlg::GetEditText(out);
        return;
    }
    double v = *field;
    if (rowId == kRadius2Row && not_given(v)) v = settings_.valueC;
    const UnitConversion* c = ConversionOf(rowId);
    out = not_given(v) ? CString() : three_digits(c != nullptr ? c->Apply(v) : v);
}

void BalRotorDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    double* field = FieldOf(rowId);
    if (field == nullptr) return;
    // A text that is no number reads as 0, which stores "not given".
    double v = std::fabs(dialog_numbers::read_number_or_zero(text));
    if (const UnitConversion* c = ConversionOf(rowId)) v = c->Inverse(v);
    // Taken back into the stored unit a huge number may overflow: the value stays then.
    if (!std::isfinite(v) || is_no_value(v)) return;
    *field = v;
}
