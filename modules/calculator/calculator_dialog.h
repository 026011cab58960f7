// CalculatorDialog: the full-screen modal dialog that hosts one calculator
// page. Its create handler makes the page window a child over the whole
// dialog; with the key panel shown it binds Escape (cancel), Enter (OK) and
// Home (cancel and a screen update) and lets the page bind its own keys,
// without it the soft keys show Escape and the keyboard follows the dialog
// base. On both, characters typed on a PC keyboard go to the page. The page is not owned: the menu creates and deletes it.
#pragma once

#include "gui/framework/ftion.h"
#include "gui/framework/my_dialog.h"
#include "modules/calculator/calculator_layer.h"

class CalculatorDialog : public MyDialog {
public:
    // The key panel's keys the dialog binds.
    static constexpr int kEscapeKey = 10, kEnterKey = 15, kHomeKey = 18;

    explicit CalculatorDialog(CalculatorLayer* page);

    // The dialog takes the screens' work area, as every menu does, whatever it was asked for.
    BOOL Create(LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;

    CalculatorLayer* page;  // not owned
    FtionVoid<CalculatorDialog> ftCancel, ftHome, ftOk;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    // The page takes the focus; the modal run must not move it again.
    bool OnInitDialog() override;
    // Characters typed on a PC keyboard go to the page first. A key of the numeric keypad
    // already ran its command on the panel at its key-down: its character is not run again.
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    void OnCancelKey();
    void OnHomeKey();
    void OnOkKey();
    bool keypadRan_ = false;
};
