// MenuDialog: the base of the modal menu screens. It fills the dialog area with
// one cell box whose cells are the entries (a subclass adds them in BuildMenu);
// the user moves through them and accepts one (Enter, a click, OK) or leaves
// (back, home). RunModal gives 1 for an accepted entry, read afterwards from
// the box, and 2 otherwise.
//
// Home with the key panel also asks the main window for its screen
// (WM_SCREEN_UPDATE, 0x8024); the arrow keys are enabled where the box can move.
#pragma once

#include "gui/framework/cell_box.h"
#include "gui/framework/ftion.h"
#include "gui/framework/my_dialog.h"

class MenuDialog : public MyDialog {
public:
    MenuDialog();

    // The dialog takes the work area from the dialog-area top down, whatever it was asked for.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    virtual void BuildMenu() = 0;
    virtual void OnBack();
    virtual void OnHome();
    virtual void OnAccept();
    void UpdateKeys();

    MyCellBox menuBox;
    FtionVoid<MenuDialog> ftBack, ftHome, ftAccept;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
};
