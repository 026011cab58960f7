// CAppearanceDlg: how the interface looks, on the parameter-list screen: the
// interface style and the right-hand soft buttons (both applied by a restart),
// the background colour scheme (black, white or a user ".col" file of the
// colour folder) and, on the old styles, the colour of the soft-button texts.
// It also writes the live colours to the data disk ("create") and deletes user
// schemes (F3 in the open scheme list).
//
// The user schemes are listed without ".col"; "create" writes "<scheme>.col.cpy";
// when the deleted scheme is the live one, the live scheme falls back to black.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/dialogs/settings_dialog_owner.h"
#include "gui/framework/param_list_screen.h"
#include "platform/settings/instrument_globals.h"

class CAppearanceDlg : public ModalParamDlg {
public:
    enum : unsigned { kColorSchemeRow = 21, kInterfaceStyleRow = 22, kRightButtonsRow = 23, kButtonTextColorRow = 24 };
    // The value of the "create" entry of the scheme list.
    static constexpr std::int32_t kCreateScheme = 3;

    CAppearanceDlg() = default;

    // Copies the settings, the live style and right-buttons flag, and lists the schemes.
    void SetData(const InstrumentGlobals& settings);
    // The edited settings; `style` the edited style, `rightButtons` the edited
    // flag on the new style, else the live flag.
    const InstrumentGlobals& GetData(std::int32_t& style, bool& rightButtons) const;
    const std::vector<CString>& ColorSchemes() const { return colorSchemes_; }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplySubmenuChoice() override;
    void OnSubmenuSelectionChanged() override;
    void OnSubmenuClosed() override;
    void SelectCurrentInSubmenu(unsigned rowId) override;
    void OnSubmenuKey6() override;

private:
    static bool LiveOldStyle();
    // The value of the selected entry of the open list (-1 without one).
    std::int32_t SelectedChoiceValue() const;
    void ExportLiveColors() const;
    void DeleteScheme(const CString& name);

    InstrumentGlobals globals_;
    std::int32_t interfaceStyle_ = 0;
    bool useRightButtons_ = false;
    bool liveRightButtons_ = false;
    std::vector<CString> colorSchemes_;
};

// The owner's sequence of the appearance item. After OK: the settings taken
// over, the colours reloaded when the scheme changed, the texts when the
// button colour did, the [globals] saved; a changed style or right-buttons
// flag is stored and the restart offered; the screen is drawn again either
// way. After Cancel: the colours reloaded
// when a deleted scheme changed the live one. True after OK.
bool run_appearance_settings(const SettingsDialogOwner& owner);
