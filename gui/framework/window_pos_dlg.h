// The service dialog that moves and sizes the main window pixel by pixel:
// the arrows move the top-left corner, or with "Shift" the bottom-right one,
// "Factory" returns to the layout type's factory place. Every step is stored
// in the settings and applied to the main window at once; there is no undo.
#pragma once

#include "gui/framework/ftion.h"
#include "gui/framework/my_dialog.h"
#include "host/cstring.h"

class WindowPosDlg : public MyDialog {
public:
    WindowPosDlg() = default;

    const CRect& rect() const { return rect_; }
    bool shift() const { return shift_; }
    UINT shift_key() const { return shiftKey_; }
    UINT factory_key() const { return factoryKey_; }
    // "x = 3 (0)\n..." as painted: the edited values, the factory ones in brackets.
    CString Text() const;

protected:
    bool OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnPaint() override;

private:
    void Place();
    void Apply();
    void NoCommand() {}

    CRect rect_;
    bool shift_ = false;
    UINT shiftKey_ = 0, factoryKey_ = 0;
    int areaTop_ = 0, areaHeight_ = 0;
    FtionVoid<WindowPosDlg> keyCommand_{this, &WindowPosDlg::NoCommand};
};
