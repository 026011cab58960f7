#include "gui/dialogs/sensor_dc_dialog.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/units/unit_conversion.h"
#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/ui_helpers.h"
#include "gui/graphs/sensor_helper_window.h"
#include "host/codepage.h"
#include "platform/base/utils_error.h"
#include "platform/files/file_ops.h"
#include "platform/format/channel_description.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"

namespace {

const k2210::SensorDlgTexts& S() { return k2210::sensor_dlg_texts(); }

CString five_digits(double x) { return format_value(x, 5, true, true, false, false); }
CString params_text(double x) { return format_value(x, format_settings::precision_params(), true, true, false, false); }

// The units of the unit list, in their order.
const k2210::Unit kUnits[] = {
    k2210::units::G,     k2210::units::MPerS2, k2210::units::MmPerS, k2210::units::MPerS, k2210::units::Ips,
    k2210::units::Um,    k2210::units::Mm,     k2210::units::Mil,    k2210::units::DegC,  k2210::units::DegF,
    k2210::units::K,     k2210::units::N,      k2210::units::Pa,     k2210::units::W,     k2210::units::T,
    k2210::units::Percent, k2210::units::MA,   k2210::units::A,      k2210::units::RPM,   k2210::units::Hz,
    k2210::units::CPM,   k2210::units::CPS,    k2210::units::MV,     k2210::units::V,
};

const float kPositions[] = {FLT_MAX, 0.0f, 45.0f, 90.0f, 180.0f, -90.0f, -45.0f};

std::string name_of(const char* name) { return std::string(name, ::strnlen(name, k2210::kSensorNameSize)); }

// "Sensor "<name>" has been already defined." over the question; true for Yes.
bool ask_about_stored(const std::string& name, const CString& question) {
    CString caption;
    caption.Format(S().SensorAlreadyDefined.GetString(), host::from_utf8(name).c_str());
    return question_box(caption, question) == msg_flags::kYes;
}

}  // namespace

CSensorDCDialog::CSensorDCDialog() = default;

CSensorDCDialog::~CSensorDCDialog() {
    if (helperWindow_ && helperWindow_->GetSafeHwnd()) helperWindow_->DestroyWindow();
    helperWindow_.reset();
}

void CSensorDCDialog::SetData(const k2210::DcSensor& sensor, int hidePosition, bool viewOnly) {
    readOnly = viewOnly;
    sensor_ = sensor;
    hidePosition_ = hidePosition;
    currentInput_ = instrument().DcInputInMa();
    // The picture exists exactly when the position row does.
    if (!viewOnly && hidePosition == 0 && !helperWindow_) {
        helperWindow_ = pictureFolder.empty() ? std::make_unique<SensorHelperWindow>()
                                              : std::make_unique<SensorHelperWindow>(pictureFolder);
        if (!helperWindow_->Create()) helperWindow_.reset();
    }
    try {
        utils::read_sensors_list(library_);
    } catch (const utils::UtilsError& e) {
        e.Show();
    }
}

CString CSensorDCDialog::ElectricalSymbol() const { return currentInput_ ? L"mA" : L"mV"; }

const k2210::SensorView* CSensorDCDialog::StoredOfName() const {
    const auto it = library_.views.find(name_of(sensor_.name));
    return it == library_.views.end() ? nullptr : &it->second;
}

void CSensorDCDialog::BuildRows() {
    const k2210::SensorDlgTexts& s = S();
    const bool unitMixed = stateList != nullptr && stateList->IsMixed(static_cast<int>(kUnitRow));
    const CString unitText = unitMixed ? CString(L"-") : format_unit_name(sensor_.unit);

    CString caption;
    caption.Format(L"%s [%s / %s]", s.Sensitivity.GetString(), ElectricalSymbol().GetString(), unitText.GetString());
    AddValueRow(caption, FormatValue(five_digits(sensor_.sensitivity), kSensitivityRow), kSensitivityRow,
                &sensor_.sensitivity);
    caption.Format(L"%s [%s]", s.Offset.GetString(), ElectricalSymbol().GetString());
    AddValueRow(caption, FormatValue(five_digits(sensor_.offset), kOffsetRow), kOffsetRow, &sensor_.offset);
    AddRow(s.Unit, FormatValue(format_unit_name(sensor_.unit), kUnitRow), kUnitRow, &sensor_.unit, &sensor_.unit,
           static_cast<int>(sizeof sensor_.unit), L"", L"", 0, true,
           sensor_.unit.IsUser() ? k2210::meas_dlg_texts().user : CString(), L"", {});
    AddValueRow(s.Name_, FormatValue(format_point_channel_label_or_undef(sensor_.name, sensor_.part), kNameRow),
                kNameRow, &sensor_.name);
    if (hidePosition_ == 0) {
        const bool defined = std::isfinite(sensor_.angle) && sensor_.angle != FLT_MAX;
        AddValueRow(s.Position, FormatValue(defined ? params_text(sensor_.angle) : s.PositionUndef, kPositionRow),
                    kPositionRow, &sensor_.angle);
    }
}

void CSensorDCDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    const CString& user = k2210::meas_dlg_texts().user;
    switch (rowId) {
        case kSensitivityRow:
            for (float v : {1.0f, 10.0f, 100.0f}) AddSubmenuValue(five_digits(v), v);
            submenu->AddItem(user, kTypeEntry);
            return;
        case kOffsetRow:
            AddSubmenuValue(five_digits(0.0), 0.0f);
            submenu->AddItem(user, kTypeEntry);
            return;
        case kUnitRow:
            for (const k2210::Unit& u : kUnits) AddSubmenuUnit(format_unit_name(u), u);
            submenu->AddItem(user, kTypeEntry);
            return;
        case kPositionRow:
            for (float p : kPositions) AddSubmenuValue(p == FLT_MAX ? S().PositionUndef : params_text(p), p);
            submenu->AddItem(user, kTypeEntry);
            return;
        case kNameRow: {
            k2210::SensorView edited;
            edited.FromDcSensor(sensor_);
            nameChoices_ = fill_sensor_name_choices(edited, library_);
            for (const SensorNameChoice& c : nameChoices_) {
                switch (c.id) {
                    case 1: submenu->AddItem(c.caption, kTypeEntry); break;
                    case -2: submenu->AddItem(c.caption, kSaveEntry); break;
                    case -1: submenu->AddItem(c.caption, kDeleteEntry); break;
                    default:
                        submenu->AddRow(c.caption.IsEmpty() ? k2210::meas_dlg_texts().undef : c.caption, L"", 2, nullptr,
                                        c.value.data(), static_cast<int>(c.value.size()), L"", L"", 0, true, L"", L"",
                                        {});
                        break;
                }
            }
            return;
        }
        default: return;
    }
}

void CSensorDCDialog::SelectCurrentInSubmenu(unsigned rowId) {
    if (!submenu) return;
    if (rowId == kUnitRow) {
        SelectSubmenuUnit(sensor_.unit);
        return;
    }
    if (rowId == kNameRow) {
        const std::string own = name_of(sensor_.name);
        for (int i = 0; i < submenu->GetCount() && i < static_cast<int>(nameChoices_.size()); ++i) {
            const SensorNameChoice& c = nameChoices_[static_cast<std::size_t>(i)];
            if (c.id == 0 && !c.value.empty() && std::string(reinterpret_cast<const char*>(c.value.data())) == own) {
                submenu->Select(i, true);
                return;
            }
        }
        submenu->Select(0, true);
        return;
    }
    ModalParamDlg::SelectCurrentInSubmenu(rowId);
}

void CSensorDCDialog::LoadStored(const k2210::SensorView& view) {
    const k2210::SensorView copy = view;  // the library entry may go while loading
    sensor_.FromView(copy);
    // Every row took a value of the stored sensor.
    if (stateList) stateList->MarkAllChanged();
}

void CSensorDCDialog::SaveToLibrary() {
    const std::string name = name_of(sensor_.name);
    if (name.empty()) return;
    k2210::SensorView view;
    view.FromDcSensor(sensor_);
    const auto it = library_.views.find(name);
    if (it != library_.views.end() && it->second != view && !ask_about_stored(name, S().RewriteParametersQuestion))
        return;
    library_.views[name] = view;
    save_sensor_list_reporting(library_);
}

void CSensorDCDialog::DeleteFromLibrary() {
    if (library_.views.erase(name_of(sensor_.name)) > 0) save_sensor_list_reporting(library_);
}

void CSensorDCDialog::ApplySubmenuChoice() {
    if (!submenu) return;
    const unsigned row = GetCellId(currentRow);
    if (row == kNameRow) {
        const int index = submenu->GetSelectedIndex();
        const unsigned entry = submenu->GetSelectedId();
        // The file changes, the sensor does not.
        noChange = true;
        if (entry == kSaveEntry) {
            SaveToLibrary();
            return;
        }
        if (entry == kDeleteEntry) {
            DeleteFromLibrary();
            return;
        }
        if (index < 0 || index >= static_cast<int>(nameChoices_.size())) return;
        const SensorNameChoice& c = nameChoices_[static_cast<std::size_t>(index)];
        if (c.value.empty()) return;
        noChange = false;
        sensor_.SetName(reinterpret_cast<const char*>(c.value.data()));
        if (const k2210::SensorView* stored = StoredOfName()) LoadStored(*stored);
        return;
    }
    SyncSubmenuData();
    if (row == kUnitRow) {
        // A unit that is the input's electrical unit up to a scale fixes sensitivity and offset.
        double factor = 1.0, offset = 0.0;
        std::int32_t order = 0;
        if (k2210::unit_conversion_ex(sensor_.unit, instrument().DcInputUnit(), factor, offset, order) && order == 0 &&
            std::isfinite(factor) && std::isfinite(offset) && std::fabs(factor) <= FLT_MAX &&
            std::fabs(offset) <= FLT_MAX) {
            sensor_.sensitivity = static_cast<float>(factor);
            sensor_.offset = static_cast<float>(offset);
        }
    }
}

void CSensorDCDialog::GetEditText(CString& out) {
    if (GetSelectedId() == kUnitRow) {
        out = sensor_.unit.IsUser() ? format_unit_name(sensor_.unit) : CString();
        return;
    }
    ModalParamDlg::GetEditText(out);
}

int CSensorDCDialog::GetEditOption() {
    const unsigned row = GetSelectedId();
    return row == kUnitRow || row == kNameRow ? 0 : 1;
}

int CSensorDCDialog::GetEditMode() {
    const unsigned row = GetSelectedId();
    if (row == kUnitRow) return 19;
    if (row == kNameRow) return static_cast<int>(k2210::kSensorNameSize - 1);
    return 0;
}

void CSensorDCDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    const k2210::SensorDlgTexts& s = S();
    double v = 0.0;
    const bool number = dialog_numbers::read_typed_number(text, v) && std::fabs(v) <= FLT_MAX;
    switch (rowId) {
        case kSensitivityRow:
            // Letters read as no number count as 0: both are refused.
            if (!number || static_cast<float>(v) == 0.0f) {
                show_invalid_value_box(s.Sensitivity, text);
                noChange = true;
                return;
            }
            sensor_.sensitivity = static_cast<float>(v);
            return;
        case kOffsetRow:
            if (!number) {
                show_invalid_value_box(s.Offset, text);
                noChange = true;
                return;
            }
            sensor_.offset = static_cast<float>(v);
            return;
        case kPositionRow: {
            if (!number) {
                show_invalid_value_box(s.Position, text);
                noChange = true;
                return;
            }
            sensor_.angle = static_cast<float>(wrap_phase_deg(v));
            return;
        }
        case kUnitRow: sensor_.unit.SetUser(text.GetString()); return;
        case kNameRow: {
            sensor_.SetName(host::to_utf8(text.GetString()).c_str());
            const k2210::SensorView* stored = StoredOfName();
            if (stored == nullptr) return;
            k2210::SensorView present;
            present.FromDcSensor(sensor_);
            if (*stored != present && ask_about_stored(name_of(sensor_.name), s.LoadParametersQuestion))
                LoadStored(*stored);
            return;
        }
        default: return;
    }
}

void CSensorDCDialog::OnSubmenuShown() {
    if (helperWindow_ && helperWindow_->GetSafeHwnd() && GetSelectedId() == kPositionRow) {
        // Over the list of values, which was made after it.
        helperWindow_->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        helperWindow_->ShowWindow(SW_SHOW);
    }
}

void CSensorDCDialog::OnSubmenuClosed() {
    if (helperWindow_ && helperWindow_->GetSafeHwnd()) helperWindow_->ShowWindow(SW_HIDE);
}

bool run_dc_sensor_dialog(int dcChannel) {
    Instrument& table = instrument();
    const k2210::DcSensor* current = table.GetDcSensor(dcChannel);
    if (current == nullptr) return false;
    const k2210::DcSensor before = *current;
    CSensorDCDialog dlg;
    dlg.SetData(before, 0, false);
    if (!dlg.RunModal(false)) return false;
    table.SetDcSensor(dcChannel, &dlg.GetSensor());
    if (dlg.GetSensor() != before) {
        if (table.HasRecordBoard())
            message_box(CString(), k2210::messages_texts().VirtualSensorEditing);
        else
            app_settings().SaveDcSensor(dcChannel);
    }
    return true;
}
