// The base of every modal window of the instrument interface. RunModal gives
// the dialog its own keys (the dialog bar of the soft keys, or a fresh key
// panel layout), disables the windows behind, runs a local modal loop and
// restores all of it, so a dialog opened from a dialog finds the outer keys
// unchanged when it ends. Enter confirms, Escape cancels, F10 pages the soft
// keys; F13 to F24 pass untouched.
//
// At the end of a run the focus goes back to the window that had it before, so a
// dialog under a message box keeps hearing its keys.
#pragma once

#include "host/ui/dc.h"
#include "host/ui/wnd.h"

class MyDialog : public CWnd {
public:
    static constexpr int kBlinkTimer = 0;

    MyDialog();
    ~MyDialog() override;

    // 1 after Enter, 2 after Escape (and Home with the key panel) or when the window cannot be
    // made, else what the dialog passed to EndModal.
    int RunModal();
    // Ends the loop with the code; nothing outside a run.
    void EndModal(int code);
    void DrawFrame(CDC& dc, const RECT& r);
    BOOL PreTranslateMessage(MSG* msg) override;

    bool in_loop() const { return inLoop_; }
    // The dialog whose modal loop runs innermost, null outside every run: the keys are its own.
    static MyDialog* innermost_running();

    int blinkOnMs = 0;
    int blinkOffMs = 0;
    bool paintBackground = true;
    CBrush* backgroundBrush;
    CPen* framePen;  // null draws no frame
    COLORREF textColour;
    CFont* font;

protected:
    // Place the children here; true gives the dialog window the focus.
    virtual bool OnInitDialog();
    virtual void OnOK();
    // At the end of every WM_SETFOCUS of the dialog window.
    virtual void OnSetFocusChild();

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    void OnSetFocus(CWnd* old) override;
    void OnTimer(UINT_PTR id) override;

private:
    bool inLoop_ = false;
};

// The window class name of an edit control ("Edit", exactly).
bool is_edit_window(HWND h);
// The keypad's own keys (F13 to F24) always reach the main window untouched: a key message of
// theirs aimed at another window is handed to the main window (true), else false.
bool pass_keypad_key_to_main(const MSG* msg);
