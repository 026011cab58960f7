#include "gui/dialogs/appearance_dlg.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <filesystem>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "gui/dialogs/setting_file_lists.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/ui_theme.h"
#include "host/file_io.h"
#include "platform/files/data_disk.h"
#include "platform/format/enum_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/window_geometry.h"

namespace {

constexpr std::uint32_t kBlackText = 0x000000, kWhiteText = 0xFFFFFF;

CString colour_folder() { return CString(app_paths().colors_dir.c_str()); }

bool same_name_ignoring_case(const std::wstring& a, const CString& b) {
    const std::wstring other = b.str();
    if (a.size() != other.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(other[i]))) return false;
    return true;
}

CString scheme_text(const InstrumentGlobals& g) {
    const int scheme = g.colorScheme;
    return format_color_scheme(&scheme, CString(g.colorSchemeName.c_str()));
}

CString button_colour_text(std::uint32_t colour) {
    const k2210::GlobalDlgTexts& t = k2210::global_dlg_texts();
    if (colour == kBlackText) return t.ButtonTextColorBlack;
    if (colour == kWhiteText) return t.ButtonTextColorWhite;
    return L"???";
}

}  // namespace

bool CAppearanceDlg::LiveOldStyle() { return window_geometry().layoutType < 2; }

void CAppearanceDlg::SetData(const InstrumentGlobals& settings) {
    globals_ = settings;
    interfaceStyle_ = std::max(0, window_geometry().layoutType);
    liveRightButtons_ = window_geometry().useRightButtons;
    useRightButtons_ = liveRightButtons_;
    dialog_numbers::list_colour_schemes(colorSchemes_, colour_folder());
}

const InstrumentGlobals& CAppearanceDlg::GetData(std::int32_t& style, bool& rightButtons) const {
    style = interfaceStyle_;
    rightButtons = interfaceStyle_ >= 2 ? useRightButtons_ : liveRightButtons_;
    return globals_;
}

void CAppearanceDlg::BuildRows() {
    const k2210::GlobalDlgTexts& t = k2210::global_dlg_texts();
    const k2210::CommonTexts& c = k2210::common_texts();
    AddValueRow(t.InterfaceStyle, format_generation_label(&interfaceStyle_), kInterfaceStyleRow, &interfaceStyle_);
    if (!globals_.virtualUseWindow && interfaceStyle_ >= 2)
        AddValueRow(t.UseRightButtons, useRightButtons_ ? c.yes : c.no, kRightButtonsRow, &useRightButtons_);
    AddValueRow(t.ColorScheme, scheme_text(globals_), kColorSchemeRow, &globals_.colorScheme);
    if (LiveOldStyle())
        AddValueRow(t.ButtonTextColor, button_colour_text(globals_.buttonTextColor), kButtonTextColorRow,
                    &globals_.buttonTextColor);
}

void CAppearanceDlg::BuildSubmenu(unsigned rowId) {
    const k2210::GlobalDlgTexts& t = k2210::global_dlg_texts();
    const k2210::CommonTexts& c = k2210::common_texts();
    switch (rowId) {
        case kInterfaceStyleRow:
            for (std::int32_t s = 0; s < 3; ++s) AddSubmenuValue(format_generation_label(&s), s);
            break;
        case kRightButtonsRow:
            AddSubmenuValue(c.yes, true);
            AddSubmenuValue(c.no, false);
            break;
        case kColorSchemeRow:
            AddSubmenuValue(t.ColorSchemeBlack, std::int32_t{0});
            AddSubmenuValue(t.ColorSchemeWhite, std::int32_t{1});
            for (const CString& name : colorSchemes_) AddSubmenuValue(name, std::int32_t{2});
            if (LiveOldStyle()) AddSubmenuValue(t.ColorSchemeCreate, kCreateScheme);
            break;
        case kButtonTextColorRow:
            AddSubmenuValue(t.ButtonTextColorBlack, kBlackText);
            AddSubmenuValue(t.ButtonTextColorWhite, kWhiteText);
            break;
        default: break;
    }
}

std::int32_t CAppearanceDlg::SelectedChoiceValue() const {
    if (submenu == nullptr) return -1;
    const MyListBoxCell* e = submenu->Row(submenu->GetSelectedIndex());
    std::int32_t v = -1;
    if (e == nullptr || e->data.size() != sizeof v) return -1;
    std::memcpy(&v, e->data.data(), sizeof v);
    return v;
}

void CAppearanceDlg::SelectCurrentInSubmenu(unsigned rowId) {
    if (rowId == kColorSchemeRow && globals_.colorScheme == 2 && submenu != nullptr) {
        const CString name(globals_.colorSchemeName.c_str());
        for (int i = 2; i < submenu->GetCount(); ++i) {
            if (submenu->GetCellText(i) == name) {
                submenu->Select(i, true);
                return;
            }
        }
        submenu->Select(0, true);
        return;
    }
    ModalParamDlg::SelectCurrentInSubmenu(rowId);
}

void CAppearanceDlg::ApplySubmenuChoice() {
    const unsigned rowId = GetSelectedId();
    if (rowId != kColorSchemeRow) {
        SyncSubmenuData();
        return;
    }
    const std::int32_t value = SelectedChoiceValue();
    if (value == kCreateScheme) {
        ExportLiveColors();
        return;
    }
    if (value < 0) return;
    globals_.colorScheme = value;
    if (value == 2)
        globals_.colorSchemeName = submenu->GetSelectedText().str();
    else
        globals_.colorSchemeName.clear();
}

void CAppearanceDlg::ExportLiveColors() const {
    const std::wstring root = k2210::wait_for_data_disk();
    if (root.empty()) return;
    const CString name = scheme_text(instrument_globals()) + L".col.cpy";
    graph_colors().SaveFile(k2210::join_path(root, name.str()));
}

void CAppearanceDlg::OnSubmenuSelectionChanged() {
    if (submenu == nullptr || GetSelectedId() != kColorSchemeRow) return;
    SetDeleteKey(SelectedChoiceValue() == 2);
}

void CAppearanceDlg::OnSubmenuClosed() {
    // "Del" belongs to the open scheme list only: the rows have no such key, so
    // it goes, label and all, rather than staying greyed.
    if (key_panel_shown())
        keyboard_panel_keys().DisableKey(1);
    else
        dialog_bar().SetButton(4, nullptr, nullptr, false);
}

void CAppearanceDlg::OnSubmenuKey6() {
    if (submenu == nullptr || GetSelectedId() != kColorSchemeRow || SelectedChoiceValue() != 2) return;
    DeleteScheme(submenu->GetSelectedText());
}

void CAppearanceDlg::DeleteScheme(const CString& name) {
    if (!ask_yes_no(name)) return;
    if (globals_.colorScheme == 2 && same_name_ignoring_case(globals_.colorSchemeName, name)) {
        globals_.colorScheme = 0;
        globals_.colorSchemeName.clear();
    }
    InstrumentGlobals& live = instrument_globals();
    if (live.colorScheme == 2 && same_name_ignoring_case(live.colorSchemeName, name)) {
        live.colorScheme = 0;
        live.colorSchemeName.clear();
    }
    // A failed deletion is not reported: the list read again shows what is there.
    std::error_code ec;
    std::filesystem::remove(host::native_path(k2210::join_path(app_paths().colors_dir, name.str() + L".col")), ec);
    dialog_numbers::list_colour_schemes(colorSchemes_, colour_folder());
    ReopenRow();
}

bool run_appearance_settings(const SettingsDialogOwner& owner) {
    InstrumentGlobals& live = instrument_globals();
    const std::int32_t scheme = live.colorScheme;
    const std::wstring schemeName = live.colorSchemeName;
    const std::uint32_t buttonColour = live.buttonTextColor;
    CAppearanceDlg dialog;
    dialog.SetData(live);
    if (!dialog.RunModal()) {
        if (live.ColorSchemeDiffers(scheme, schemeName)) {
            graph_colors().Select();
            app_settings().SaveGlobals();
            if (owner.redrawScreen) owner.redrawScreen();
        }
        return false;
    }
    std::int32_t style = 0;
    bool rightButtons = false;
    live = dialog.GetData(style, rightButtons);
    if (live.ColorSchemeDiffers(scheme, schemeName)) graph_colors().Select();
    if (live.buttonTextColor != buttonColour) reload_interface_texts(owner);
    app_settings().SaveGlobals();
    const WindowGeometry& geo = window_geometry();
    if (style == std::max(0, geo.layoutType) && rightButtons == geo.useRightButtons) {
        if (owner.redrawScreen) owner.redrawScreen();
        return true;
    }
    app_settings().SaveLayoutStyle(style, rightButtons);
    const bool restart = question_box(k2210::common_texts().RestartNow, CString()) == msg_flags::kYes;
    // The new colours show now, whether the restart comes or not.
    if (owner.redrawScreen) owner.redrawScreen();
    if (restart && owner.restartProgram) owner.restartProgram();
    return true;
}
