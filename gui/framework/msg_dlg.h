// The message box of the instrument: a small dialog centred in the content
// area with a caption line and a text, whose buttons are the instrument keys.
// The caller picks the buttons as flag bits; each flag has a fixed key column
// and label, and the run returns the flag of the key pressed. Convenience
// boxes cover the common cases; BlockingWnd and BlockingWndWithCountDown
// close themselves when their condition is met.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "gui/framework/ftion.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/static_display.h"
#include "host/cstring.h"

class IconBitmap;

namespace msg_flags {
constexpr unsigned kCancel = 0x01, kBack = 0x02, kNo = 0x04, kYes = 0x08, kContinue = 0x10, kOk = 0x20,
                   kRunMeas = 0x80, kStopMeas = 0x100, kAlwaysContinue = 0x200, kStandBy = 0x400, kSkip = 0x800,
                   kRewrite = 0x1000, kRename = 0x2000, kMeasureAll = 0x4000, kMeasureEmpty = 0x8000,
                   kExportAll = 0x10000, kExportOne = 0x20000, kCustomRight = 0x40000, kCustomLeft = 0x80000,
                   kCustomFifth = 0x100000, kExtraCancel = 0x200000;
}  // namespace msg_flags

class CMsgDlg : public MyDialog {
public:
    CMsgDlg() = default;
    CMsgDlg(const CString& caption, unsigned flags, int top, const CString& text);

    void Set(const CString& caption, unsigned flags, int top, const CString& text);
    void SetText(const CString& text) { text_ = text; }
    void SetTextLines(const std::vector<CString>& lines);
    void AddSoftButton(int button, IconBitmap* picture, const CString* label, unsigned flag);
    void AddKey(int virtualKey, unsigned flag);
    BOOL PreTranslateMessage(MSG* msg) override;

    // Caller labels: 0x1000 (null: "Rewrite"), 0x40000, 0x80000 and 0x100000.
    const CString* rewriteLabel = nullptr;
    const CString* rightLabel = nullptr;
    const CString* leftLabel = nullptr;
    const CString* fifthLabel = nullptr;
    int textStyle = 0;  // 0 left-aligned, 1 centred

    const CString& caption() const { return caption_; }
    const CString& text() const { return text_; }
    unsigned flags() const { return flags_; }
    const std::map<int, unsigned>& key_map() const { return keyMap_; }
    MyStaticDisplay& caption_label() { return captionLabel_; }
    MyStaticDisplay& text_label() { return textLabel_; }

protected:
    bool OnInitDialog() override;
    // Shows a new text in the text label (the countdown does).
    void ShowText(const CString& text);

private:
    void NoCommand() {}

    unsigned flags_ = 0;
    int top_ = 0;
    CString caption_, text_;
    MyStaticDisplay captionLabel_, textLabel_;
    std::map<int, unsigned> keyMap_;
    FtionVoid<CMsgDlg> keyCommand_{this, &CMsgDlg::NoCommand};
};

// Closes itself with 0x20 once the data disk is there (polled every second).
class BlockingWnd : public CMsgDlg {
public:
    BlockingWnd(const CString& caption, bool cancellable);

protected:
    bool OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
};

// Shows the time left ("mm:ss", from one hour on "hh:mm:ss") every half second and closes
// itself with 0x20 when it is 0. Throws std::bad_function_call without a callable.
class BlockingWndWithCountDown : public CMsgDlg {
public:
    BlockingWndWithCountDown(const CString& caption, std::function<unsigned()> remaining);

protected:
    bool OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;

private:
    std::function<unsigned()> remaining_;
};

// "mm:ss" below one hour, else "hh:mm:ss".
CString format_countdown(unsigned ms);

void message_box(const CString& caption, const CString& text, int top = 0);
void message_box_lines(const CString& caption, const std::vector<CString>& lines, int top = 0);
// "Delete <name>?"; true for Yes.
bool ask_yes_no(const CString& name);
unsigned question_box(const CString& caption, const CString& text, int top = 0);
// Yes 0x08, No 0x80000, Cancel 0x01.
unsigned ask_yes_no_cancel(const CString& caption, const CString& text, int top = 0);
void show_last_error_box(const CString& caption);
void show_invalid_value_box(const wchar_t* subject, const wchar_t* value);
void show_must_be_greater_box(const wchar_t* subject, const wchar_t* value, const wchar_t* limit);
void show_must_be_greater_or_equal_box(const wchar_t* subject, const wchar_t* value, const wchar_t* limit);
void show_must_be_less_box(const wchar_t* subject, const wchar_t* value, const wchar_t* limit);
void show_must_be_less_or_equal_box(const wchar_t* subject, const wchar_t* value, const wchar_t* limit);
