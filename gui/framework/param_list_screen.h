// ModalParamDlg: the screen on which the user edits a group of settings: a
// full-height list of parameter rows and a final "Save" row. Activating a row
// opens a submenu list (ModalParamSubmenu) beside it with the possible values;
// choosing one applies it and rebuilds the list; an entry with identifier 1 opens
// the text entry. Settings dialogs derive from it and fill the rows, the submenus
// and the choices through the hooks; keys, placement, the modal run, the submenu
// and value matching are done here.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/units/unit.h"
#include "gui/framework/list_box.h"
#include "measure/instrument/row_state_list.h"

class ModalParamDlg;

// What the screen hands the text entry dialog.
struct ParamTextEntry {
    CString caption;
    CString text;
    int mode = 0;      // the length limit (0: none)
    unsigned id = 0;   // the row at the current index
    int option = 1;    // 1: a number
};
// Runs the text entry; true with the entered text when it ended with OK. The entry
// dialog installs itself here at start-up; without one, typing is cancelled.
using ParamTextEntryRunner = std::function<bool(const ParamTextEntry& request, CString& entered)>;
void set_param_text_entry(ParamTextEntryRunner runner);

class ModalParamSubmenu : public MyListBox {
public:
    explicit ModalParamSubmenu(ModalParamDlg* parent);
    BOOL PreTranslateMessage(MSG* msg) override;

    // The units of the entries that stand for one (by entry index), kept as units so that
    // they are compared as units.
    std::vector<std::pair<int, k2210::Unit>> units;

private:
    ModalParamDlg* parent_;
};

class ModalParamDlg : public MyListBox {
public:
    // Submenu notification codes beyond the cell box's.
    static constexpr WPARAM kSubmenuKey6 = 6, kSubmenuF2 = 7, kSubmenuHome = 0x8024;
    // The row identifier of "Save" and the submenu entry that opens the text entry.
    static constexpr unsigned kSaveRow = 0, kTypeEntry = 1;

    ModalParamDlg();
    ~ModalParamDlg() override;

    bool RunModal(bool alignRight = false);
    void Refresh(bool initial);
    void OpenRow();
    void ReopenRow();
    void CloseSubmenu(bool keep);
    void SyncSubmenuData();
    void EndIfCanClose();
    void SelectSubmenuUnit(const k2210::Unit& unit);
    CString FormatValue(const CString& text, unsigned rowId) const;
    void SetDeleteKey(bool enabled);

    // A row showing a plain value: its address as target and its bytes as data.
    template <class T>
    MyListBoxCell* AddValueRow(const CString& label, const CString& value, unsigned id, T* setting) {
        static_assert(std::is_trivially_copyable_v<T>, "rows compare and copy plain values only");
        return AddRow(label, value, id, setting, setting, static_cast<int>(sizeof(T)), L"", L"", 0, true, L"", L"", {});
    }
    // A submenu entry standing for `value`.
    template <class T>
    MyListBoxCell* AddSubmenuValue(const CString& text, const T& value, unsigned id = 2) {
        static_assert(std::is_trivially_copyable_v<T>, "entries compare and copy plain values only");
        return submenu ? submenu->AddRow(text, L"", id, nullptr, &value, static_cast<int>(sizeof(T)), L"", L"", 0, true,
                                         L"", L"", {})
                       : nullptr;
    }

    // A submenu entry standing for a unit (its bytes are the entry's data, for SyncSubmenuData).
    MyListBoxCell* AddSubmenuUnit(const CString& text, const k2210::Unit& unit, unsigned id = 2);

    // The hooks.
    virtual void BuildRows() {}
    virtual void BuildSubmenu(unsigned /*rowId*/) {}
    virtual void ApplyEditedValue(const CString& /*text*/, unsigned /*rowId*/) {}
    virtual void ApplySubmenuChoice() {}
    virtual bool CanClose() { return true; }
    virtual int GetSubmenuBottom(unsigned /*rowId*/) { return bottomBound; }
    virtual void GetEditCaption(CString& out);
    virtual void GetEditText(CString& out);
    virtual int GetEditOption() { return 1; }
    virtual int GetEditMode() { return 0; }
    virtual bool HasDirectEdit(unsigned /*rowId*/) { return false; }
    virtual void EditValue();
    virtual bool HasSubmenu(unsigned /*rowId*/) { return true; }
    virtual void OnSubmenuShown() {}
    virtual void OnSubmenuClosed() {}
    virtual void OnSubmenuSelectionChanged() {}
    virtual void SelectCurrentInSubmenu(unsigned rowId);
    virtual void OnSubmenuKey6() {}

    void OnKeyLeft() override;
    void OnKeyRight() override;
    void OnKeyEnter() override;
    void OnKeyEscape() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    ModalParamSubmenu* submenu = nullptr;
    bool readOnly = false;
    bool singleRow = false;
    // Set by ApplySubmenuChoice or ApplyEditedValue when nothing was taken: the row is not marked changed.
    bool noChange = false;
    RowStateList* stateList = nullptr;
    int currentRow = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnSetFocus(CWnd* old) override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonDblClk(UINT flags, CPoint p) override;

private:
    friend class ModalParamSubmenu;
    void OnSubmenuNotify(WPARAM code);
    void TakeChoice();
    void ListKeys();
    void End(int code);
    bool inRun_ = false;
};
