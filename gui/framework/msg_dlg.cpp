#include "gui/framework/msg_dlg.h"

#include <stdexcept>

#include "gui/framework/app_messages.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "platform/base/error_texts.h"
#include "platform/files/data_disk.h"
#include "platform/format/validation_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/window_geometry.h"

namespace {

enum Column { kEnter, kEscape, kLeft, kRight, kFifth, kExtra };

// The panel key and the soft button of each column.
constexpr int kPanelKey[] = {0, 1, 2, 3, 4, 2};
constexpr int kSoftButton[] = {12, 2, 11, 10, 12, 3};

enum class Pic { kNone, kStart, kStop };

struct FlagRow {
    unsigned flag;
    Column column;
    Pic picture;
};

// In table order: within a column a later flag overwrites an earlier one.
constexpr FlagRow kRows[] = {
    {0x20, kEnter, Pic::kStart},     {0x10, kEnter, Pic::kStart},     {0x08, kEnter, Pic::kStart},
    {0x80, kEnter, Pic::kStart},     {0x800, kEnter, Pic::kNone},     {0x10000, kEnter, Pic::kNone},
    {0x8000, kEnter, Pic::kNone},    {0x01, kEscape, Pic::kStop},     {0x04, kEscape, Pic::kStop},
    {0x02, kEscape, Pic::kStop},     {0x100, kEscape, Pic::kStop},    {0x4000, kEscape, Pic::kNone},
    {0x200, kLeft, Pic::kNone},      {0x400, kLeft, Pic::kNone},      {0x1000, kLeft, Pic::kNone},
    {0x20000, kLeft, Pic::kNone},    {0x80000, kLeft, Pic::kNone},    {0x2000, kRight, Pic::kNone},
    {0x40000, kRight, Pic::kNone},   {0x100000, kFifth, Pic::kNone},  {0x200000, kExtra, Pic::kNone},
};

}  // namespace

CMsgDlg::CMsgDlg(const CString& caption, unsigned flags, int top, const CString& text) { Set(caption, flags, top, text); }

void CMsgDlg::Set(const CString& caption, unsigned flags, int top, const CString& text) {
    caption_ = caption;
    flags_ = flags;
    top_ = top;
    text_ = text;
}

void CMsgDlg::SetTextLines(const std::vector<CString>& lines) {
    if (lines.empty()) return;
    text_ = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) text_ += L"\n" + lines[i];
}

void CMsgDlg::AddSoftButton(int button, IconBitmap* picture, const CString* label, unsigned flag) {
    if (!(flags_ & flag) || button < 0 || button >= BtnWindows::kCount) return;
    keyMap_[static_cast<int>(BtnWindows::kKeys[static_cast<std::size_t>(button)])] = flag;
    dialog_bar().SetButton(button, picture, label, true, 0);
}

void CMsgDlg::AddKey(int virtualKey, unsigned flag) {
    if (flags_ & flag) keyMap_[virtualKey] = flag;
}

bool CMsgDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    if (flags_ == 0) flags_ = msg_flags::kOk;
    keyMap_.clear();
    const k2210::ButtonsTexts& b = k2210::buttons_texts();
    const k2210::MessagesTexts& m = k2210::messages_texts();
    auto label_of = [&](unsigned flag) -> const CString* {
        switch (flag) {
            case 0x20: return &b.Ok;
            case 0x10: return &b.Continue;
            case 0x08: return &b.Yes;
            case 0x80: return &b.RunMeas;
            case 0x800: return &b.Skip;
            case 0x10000: return &m.ExportAllBtn;
            case 0x8000: return &m.MeasureEmptyBtn;
            case 0x01: return &b.Cancel;
            case 0x04: return &b.No;
            case 0x02: return &b.Back;
            case 0x100: return &b.StopMeas;
            case 0x4000: return &m.MeasureAllBtn;
            case 0x200: return &b.AlwaysContinue;
            case 0x400: return &b.StandBy;
            case 0x1000: return rewriteLabel ? rewriteLabel : &b.Rewrite;
            case 0x20000: return &m.ExportOneBtn;
            case 0x80000: return leftLabel;
            case 0x2000: return &b.Rename;
            case 0x40000: return rightLabel;
            case 0x100000: return fifthLabel;
            case 0x200000: return &b.Cancel;
            default: return nullptr;
        }
    };
    SoftKeyImages& img = soft_key_images();
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        for (const FlagRow& row : kRows) {
            if (!(flags_ & row.flag)) continue;
            const int key = kPanelKey[row.column];
            keyMap_[static_cast<int>(KeyboardPanelKeys::kVirtualKeys[static_cast<std::size_t>(key)])] = row.flag;
            keys.SetKey(key, label_of(row.flag), true, nullptr, &keyCommand_);
        }
        auto among = [&](int vk) {
            const auto it = keyMap_.find(vk);
            return it != keyMap_.end() && (flags_ & it->second);
        };
        if (keys.IsKeySet(0) && among(VK_F2)) {
            keyMap_[VK_RETURN] = keyMap_[VK_F2];
            keys.SetKey(15, nullptr, true, nullptr, &keyCommand_);
        }
        if (keys.IsKeySet(1) && among(VK_F3)) {
            keyMap_[VK_ESCAPE] = keyMap_[VK_F3];
            keys.SetKey(10, nullptr, true, nullptr, &keyCommand_);
        }
        if (!keys.IsKeySet(10) && keys.IsKeySet(15)) {
            keyMap_[VK_ESCAPE] = keyMap_[VK_RETURN];
            keys.SetKey(10, nullptr, true, nullptr, &keyCommand_);
        }
        if (keys.IsKeySet(10)) {
            keyMap_[VK_HOME] = keyMap_[VK_ESCAPE];
            keys.SetKey(18, nullptr, true, nullptr, &keyCommand_);
        }
    } else {
        SoftButtonBar& bar = dialog_bar();
        bar.SetPageCount(1);
        for (const FlagRow& row : kRows) {
            if (!(flags_ & row.flag)) continue;
            const int button = kSoftButton[row.column];
            IconBitmap* picture = row.picture == Pic::kStart ? &img.start : row.picture == Pic::kStop ? &img.stop : nullptr;
            keyMap_[static_cast<int>(BtnWindows::kKeys[static_cast<std::size_t>(button)])] = row.flag;
            bar.SetButton(button, picture, label_of(row.flag), true, 0);
        }
    }

    // Size and place: caption and text wrapped at the content width less 40, centred in it.
    const CRect c(content_rect());
    CFont* textFont = key_theme::text_font();
    CString caption = caption_, text = text_;
    const CSize sc = caption.IsEmpty() ? CSize(0, 0) : measure_wrapped_with_font(font, caption, c.Width() - 40, false);
    const CSize st = text.IsEmpty() ? CSize(0, 0) : measure_wrapped_with_font(textFont, text, c.Width() - 40, false);
    const int W = std::min(static_cast<int>(std::max(sc.cx + 5, st.cx + 3) + 16), c.Width());
    int H = sc.cy + 19;
    if (st.cy > 0) H += st.cy + 3;
    const int x = c.left + c.Width() / 2 - W / 2;
    const int y = top_ != 0 ? top_ : c.top + c.Height() / 2 - H / 2;
    SetWindowPos(nullptr, x, y, W, H, SWP_NOZORDER);
    captionLabel_.CreateLabel(caption, this, font, textColour, backgroundBrush, 8, 8, W - 16, sc.cy, SS_LEFT, true);
    textLabel_.CreateLabel(text, this, textFont, textColour, backgroundBrush, 8, sc.cy + 11, W - 16, st.cy,
                           textStyle == 1 ? SS_CENTER : SS_LEFT, true);
    return true;
}

void CMsgDlg::ShowText(const CString& text) {
    text_ = text;
    if (textLabel_.GetSafeHwnd()) textLabel_.SetText(text);
}

BOOL CMsgDlg::PreTranslateMessage(MSG* msg) {
    if (pass_keypad_key_to_main(msg)) return TRUE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return CWnd::PreTranslateMessage(msg);
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk >= VK_F13 && vk <= VK_F24) return CWnd::PreTranslateMessage(msg);
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_MESSAGE_BOX_KEY, 0, 0);
    const auto it = keyMap_.find(static_cast<int>(vk));
    if (it != keyMap_.end()) EndModal(static_cast<int>(it->second));
    return TRUE;
}

// --- self-closing boxes

BlockingWnd::BlockingWnd(const CString& caption, bool cancellable)
    : CMsgDlg(caption, msg_flags::kOk | (cancellable ? msg_flags::kCancel : 0u), 0,
              k2210::messages_texts().SafelyRemoveWarning) {}

bool BlockingWnd::OnInitDialog() {
    const bool r = CMsgDlg::OnInitDialog();
    SetTimer(1, 1000);
    return r;
}

void BlockingWnd::OnTimer(UINT_PTR id) {
    if (id != 1) return;
    if (!k2210::data_disk_path().empty()) EndModal(static_cast<int>(msg_flags::kOk));
}

CString format_countdown(unsigned ms) {
    const unsigned s = ms / 1000;
    CString t;
    if (s >= 3600)
        t.Format(L"%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    else
        t.Format(L"%02d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
    return t;
}

BlockingWndWithCountDown::BlockingWndWithCountDown(const CString& caption, std::function<unsigned()> remaining)
    : remaining_(std::move(remaining)) {
    if (!remaining_) throw std::bad_function_call();
    Set(caption, msg_flags::kOk, 0, format_countdown(remaining_()));
    textStyle = 1;
}

bool BlockingWndWithCountDown::OnInitDialog() {
    const bool r = CMsgDlg::OnInitDialog();
    SetTimer(1, 500);
    return r;
}

void BlockingWndWithCountDown::OnTimer(UINT_PTR id) {
    if (id != 1) return;
    const unsigned left = remaining_();
    ShowText(format_countdown(left));
    if (left == 0) EndModal(static_cast<int>(msg_flags::kOk));
}

// --- convenience boxes

void message_box(const CString& caption, const CString& text, int top) {
    CMsgDlg box(caption, msg_flags::kOk, top, text);
    box.RunModal();
}

void message_box_lines(const CString& caption, const std::vector<CString>& lines, int top) {
    CMsgDlg box(caption, msg_flags::kOk, top, CString());
    box.SetTextLines(lines);
    box.RunModal();
}

bool ask_yes_no(const CString& name) {
    CString caption;
    caption.Format(k2210::common_texts().DeleteQuestion.GetString(), name.GetString());
    CMsgDlg box(caption, msg_flags::kYes | msg_flags::kNo, 0, CString());
    return box.RunModal() == static_cast<int>(msg_flags::kYes);
}

unsigned question_box(const CString& caption, const CString& text, int top) {
    CMsgDlg box(caption, msg_flags::kYes | msg_flags::kNo, top, text);
    return static_cast<unsigned>(box.RunModal());
}

unsigned ask_yes_no_cancel(const CString& caption, const CString& text, int top) {
    CMsgDlg box(caption, msg_flags::kYes | msg_flags::kCancel | msg_flags::kCustomLeft, top, text);
    box.leftLabel = &k2210::buttons_texts().No;
    return static_cast<unsigned>(box.RunModal());
}

void show_last_error_box(const CString& caption) { message_box(caption, last_error_text()); }

namespace {

void error_box(const CString& text) { message_box(k2210::messages_texts().Error, text); }

}  // namespace

void show_invalid_value_box(const wchar_t* subject, const wchar_t* value) {
    CString t;
    format_invalid_value(t, subject, value);
    error_box(t);
}

void show_must_be_greater_box(const wchar_t* subject, const wchar_t* value, const wchar_t* limit) {
    CString t;
    format_must_be_greater(t, subject, value, limit);
    error_box(t);
}

void show_must_be_greater_or_equal_box(const wchar_t* subject, const wchar_t* value, const wchar_t* limit) {
    CString t;
    format_must_be_greater_or_eq(t, subject, value, limit);
    error_box(t);
}

void show_must_be_less_box(const wchar_t* subject, const wchar_t* value, const wchar_t* limit) {
    CString t;
    format_must_be_less(t, subject, value, limit);
    error_box(t);
}

void show_must_be_less_or_equal_box(const wchar_t* subject, const wchar_t* value, const wchar_t* limit) {
    CString t;
    format_must_be_less_or_eq(t, subject, value, limit);
    error_box(t);
}
