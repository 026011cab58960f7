// The find dialog: a text field over a list; typing selects the first row
// whose label begins with the typed text (letter case ignored); a text no row
// begins with shows "Entered item does not exist" and keeps the selection.
// Enter takes the selected row (or, while nothing matches, says so again and
// stays), Up and Down clear the text and move, Escape cancels; confirming a
// row in the list takes it at once. The result is the chosen row's label.
// DlgFind is the base (a subclass fills the list and picks the first row);
// DlgFindFromSelect searches the rows of another list.
//
// With the key panel, Up and Down clear the text and browse. The bearing search
// DlgFindBear lives in modules/bearings/.
#pragma once

#include <memory>

#include "gui/framework/keypad_edit.h"
#include "gui/framework/list_box.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/static_display.h"
#include "host/cstring.h"

class DlgFind : public MyDialog {
public:
    static constexpr UINT kEditId = 50, kListId = 51;

    DlgFind();
    ~DlgFind() override;

    BOOL PreTranslateMessage(MSG* msg) override;

    // Selects, from the first row down, the first row whose label is at least as long as
    // the text and begins with it, letter case ignored; false (selection kept) when none
    // does. An empty text counts as found and selects nothing new.
    bool SelectPrefix(const CString& text);

    CString caption;  // "Find" until a subclass says otherwise
    CString result;   // after OK: the chosen row's label
    bool found = true;
    // A busy notice the opening closes once the list is filled (set by PrepareOpen).
    std::unique_ptr<NotifyWndScope> busy;
    MyStaticDisplay captionLabel, notFoundLabel;
    MyDisplay edit;
    MyListBox list;

protected:
    // Runs first in the opening; nothing here.
    virtual void PrepareOpen() {}
    virtual void FillList() = 0;
    // Selects the row the search starts from.
    virtual void SelectCurrent() = 0;

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnSetFocusChild() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void OnTextChanged();
    void Confirm();
    void SetKeys();
};

// Finds a row of another list (a screen's list panel): the same labels in the same order,
// starting at its selected row; after OK the opener selects the row of `result` there.
class DlgFindFromSelect : public DlgFind {
public:
    explicit DlgFindFromSelect(const MyCellBox& source) : source_(&source) {}

protected:
    void FillList() override;
    void SelectCurrent() override;

private:
    const MyCellBox* source_;
};
