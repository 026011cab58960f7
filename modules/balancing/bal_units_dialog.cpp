#include "modules/balancing/bal_units_dialog.h"

#include <initializer_list>

#include "platform/format/format_settings.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"

namespace {

constexpr k2210::Unit kFoot{36, k2210::kPrefixNone};

CString detection_text(std::uint32_t d) {
    const k2210::MeasDlgTexts& m = k2210::meas_dlg_texts();
    switch (d) {
        case 0: {
            // The instrument's own detection; anything unknown there counts as RMS.
            const int own = format_settings::default_detector();
            return own == 1 ? m.Detect0P : own == 2 ? m.DetectPP : m.DetectRMS;
        }
        case 1: return m.Detect0P;
        case 2: return m.DetectPP;
        case 3: return m.DetectRMS;
        default: return L"???";
    }
}

}  // namespace

k2210::Unit* BalUnitsDialog::UnitOf(unsigned rowId) {
    switch (rowId) {
        case kAmplitudeRow: return &settings_.amplitudeUnit;
        case kSpeedRow: return &settings_.speedUnit;
        case kMassRow: return &settings_.massUnit;
        case kRotorMassRow: return &settings_.rotorMassUnit;
        case kRadiusRow: return &settings_.radiusUnit;
        case kUnbalanceRow: return &settings_.unbalanceUnit;
        default: return nullptr;
    }
}

void BalUnitsDialog::BuildRows() {
    const k2210::CommonTexts& c = k2210::common_texts();
    auto unit_row = [this](const CString& caption, unsigned id) {
        k2210::Unit* u = UnitOf(id);
        AddValueRow(caption, format_unit_name(*u), id, u);
    };
    unit_row(c.Amplitude, kAmplitudeRow);
    AddValueRow(k2210::meas_dlg_texts().Detect, detection_text(settings_.detection), kDetectionRow,
                &settings_.detection);
    unit_row(c.Speed, kSpeedRow);
    unit_row(c.Mass, kMassRow);
    unit_row(k2210::balancer_rotor_dlg_texts().Mass, kRotorMassRow);
    unit_row(k2210::balancer_rotor_dlg_texts().Radius, kRadiusRow);
    unit_row(k2210::balancer_texts().Unbalance, kUnbalanceRow);
}

void BalUnitsDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    namespace u = k2210::units;
    auto units = [this](std::initializer_list<k2210::Unit> list) {
        for (const k2210::Unit& unit : list) AddSubmenuUnit(format_unit_name(unit), unit);
    };
    switch (rowId) {
        case kAmplitudeRow: {
            const int system = format_settings::units_type();
            for (const k2210::Unit& unit : {u::G, u::MPerS2, u::MmPerS, u::Ips, u::Um, u::Mm, u::Mil})
                if (unit.IsInSystem(system)) AddSubmenuUnit(format_unit_name(unit), unit);
            return;
        }
        case kDetectionRow: {
            const k2210::MeasDlgTexts& m = k2210::meas_dlg_texts();
            AddSubmenuValue(m.DetectRMS, std::uint32_t{3});
            AddSubmenuValue(m.Detect0P, std::uint32_t{1});
            AddSubmenuValue(m.DetectPP, std::uint32_t{2});
            return;
        }
        case kSpeedRow: units({u::RPM, u::Hz, u::CPM, u::CPS}); return;
        case kMassRow: units({u::Gram, u::Oz}); return;
        case kRotorMassRow: units({u::Gram, u::Kg, u::Oz, u::Lb}); return;
        case kRadiusRow: units({u::Mm, u::M, u::In, kFoot}); return;
        case kUnbalanceRow: units({u::GM, u::OzM}); return;
        default: return;
    }
}

void BalUnitsDialog::SelectCurrentInSubmenu(unsigned rowId) {
    if (rowId >= kAmplitudeRow && rowId <= kRadiusRow) {
        SelectSubmenuUnit(*UnitOf(rowId));
        return;
    }
    ModalParamDlg::SelectCurrentInSubmenu(rowId);
}
