// CTextEditDlg: the one dialog in which a text or a number is typed (a list
// row's value, a name, a note, a limit). A title, an optional prompt and a
// one-line MyDisplay, centred over the content area; the instrument keys are
// made ready for typing and, on a touch screen, the touch keyboard opens at
// the bottom. Enter accepts (1), Escape cancels (2); read GetText afterwards.
#pragma once

#include "gui/framework/keypad_edit.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/static_display.h"

class CTextEditDlg : public MyDialog {
public:
    enum Mode { kText = 0, kNumber = 1, kNumberWithColon = 2 };

    // maxLength 0: the edit's default limit; excludedChars (may be null) are not offered by the
    // instrument keys.
    CTextEditDlg(const CString& title, const CString& text, int maxLength, const CString* excludedChars, int mode,
                 const CString& prompt = CString());
    CTextEditDlg(const CString& title, const CString& text, int maxLength, const CString* excludedChars, bool numeric,
                 const CString& prompt = CString());
    ~CTextEditDlg() override;

    // After a run ended with 1: the typed text, trimmed, commas turned into points in the number modes.
    CString GetText() const { return text; }
    // The leading number of the text, 0 when there is none.
    double GetValue() const;
    void SetText(const CString& t) { text = t; }

    BOOL PreTranslateMessage(MSG* msg) override;

    MyStaticDisplay titleLabel;
    MyStaticDisplay promptLabel;
    MyStaticDisplay hintLabel;
    CString title;
    CString prompt;
    // A note under the edit in the small font (set before the run; empty: none).
    CString hint;
    CString text;
    MyDisplay edit;
    const CString* excludedChars;
    std::int32_t mode;
    std::int32_t maxLength;
    std::int32_t caretPos = -1;  // -1: the whole text is selected on opening

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSetFocusChild() override;
    // The touch keyboard goes with the window, whichever way the run ended.
    void OnDestroy() override;
};

// Where the current screen wants its dialogs to start (the content area's top plus the screen's
// top bar on the large layouts): a screen sets it when it is made, the entry dialog starts there.
// Until a screen sets it, and after a reset, it is the content area's top.
void set_screen_dialog_top(int y);
void reset_screen_dialog_top();
int screen_dialog_top();
