#include "gui/framework/soft_button_bar.h"

#include "gui/framework/key_theme.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/ui_theme.h"
#include "platform/localisation/text_sections.h"

namespace {

SoftKeyRecord cleared_record(UINT key, int enabled, bool repeatableAll) {
    SoftKeyRecord r;
    r.repeatable = repeatableAll || is_arrow_key(key);
    r.enabled = enabled;
    r.labelFont = key_theme::key_font();
    return r;
}

CRect rect_in_parent(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    if (CWnd* p = w->GetParent()) p->ScreenToClient(&r);
    return r;
}

void set_hint(int index, const CString& text, bool shown) {
    MyStaticDisplay& l = arrow_hints()[static_cast<std::size_t>(index)];
    if (!l.GetSafeHwnd()) return;
    l.SetText(text);
    l.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

}  // namespace

// --- the key windows

BtnWindows::~BtnWindows() { DestroyAll(); }

void BtnWindows::Create(CWnd* parent) {
    DestroyAll();
    for (int i = 0; i < kCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        RECT r{};
        int position = CMyButton::kLeft;
        if (i < 5) {
            r = theme::softKeysLeft[k];
        } else if (i < 10) {
            r = theme::softKeysBottom[k - 5];
            position = CMyButton::kBottom;
        } else {
            r = theme::softKeysRight[static_cast<std::size_t>(14 - i)];
            position = CMyButton::kRight;
        }
        if (r.right < r.left || r.bottom < r.top) r = RECT{0, 0, 0, 0};
        buttons_[k].Create(parent, position, r, kKeys[k]);
        // Soft keys stay in reach under a dialog: they are the dialog's keys too.
        buttons_[k].ModifyStyleEx(0, WS_EX_NOACTIVATE);
    }
}

void BtnWindows::DestroyAll() {
    for (CMyButton& b : buttons_)
        if (b.GetSafeHwnd()) b.DestroyWindow();
}

CMyButton* BtnWindows::Button(int index) {
    if (index < 0 || index >= kCount) return nullptr;
    CMyButton& b = buttons_[static_cast<std::size_t>(index)];
    return b.GetSafeHwnd() ? &b : nullptr;
}

int BtnWindows::IndexOf(UINT virtualKey) {
    for (int i = 0; i < kCount; ++i)
        if (kKeys[static_cast<std::size_t>(i)] == virtualKey) return i;
    return -1;
}

// --- the bar

void SoftButtonBar::Init(BtnWindows* windows) {
    pageCount_ = 0;
    currentPage_ = 0;
    windows_ = windows;
}

void SoftButtonBar::ClearPage(int page, int enabled, bool repeatableAll) {
    if (page < 0 || page >= kMaxPages) return;
    for (int i = 0; i < kKeys; ++i)
        records_[page][i] = cleared_record(BtnWindows::kKeys[static_cast<std::size_t>(i)], enabled, repeatableAll);
}

void SoftButtonBar::SetPageCount(int n) {
    pageCount_ = std::clamp(n, 0, kMaxPages);
    for (int p = 0; p < kMaxPages; ++p) ClearPage(p, 0, false);
    if (currentPage_ >= std::max(1, pageCount_)) currentPage_ = 0;
    Redraw(false);
}

void SoftButtonBar::SetPageCountEnabled(int n) {
    pageCount_ = std::clamp(n, 0, kMaxPages);
    for (int p = 0; p < kMaxPages; ++p) ClearPage(p, 1, false);
    if (currentPage_ >= std::max(1, pageCount_)) currentPage_ = 0;
    Redraw(false);
}

void SoftButtonBar::RedrawKey(int index, int page, bool onlyChanged) {
    if (!IsActive(*this) || page != currentPage_ || !windows_) return;
    CMyButton* b = windows_->Button(index);
    if (!b) return;
    const SoftKeyRecord& r = records_[page][index];
    if (!onlyChanged || b->state() != r) b->SetState(r);
}

void SoftButtonBar::SetButton(int index, IconBitmap* picture, const CString* catalogueText, bool enabled, int page) {
    if (!Valid(index, page)) return;
    SoftKeyRecord& r = records_[page][index];
    r.picture = picture;
    r.catalogueText = catalogueText;
    if (!catalogueText) r.ownText.Empty();
    r.enabled = enabled ? 1 : 0;
    RedrawKey(index, page);
}

void SoftButtonBar::SetButtonText(int index, IconBitmap* picture, const CString& text, bool enabled, int page) {
    if (!Valid(index, page)) return;
    SoftKeyRecord& r = records_[page][index];
    r.picture = picture;
    r.ownText = text;
    r.catalogueText = nullptr;
    r.enabled = enabled ? 1 : 0;
    RedrawKey(index, page);
}

void SoftButtonBar::SetButtonState(int index, bool enabled, int page) {
    if (!Valid(index, page) || records_[page][index].enabled == (enabled ? 1 : 0)) return;
    records_[page][index].enabled = enabled ? 1 : 0;
    RedrawKey(index, page);
}

void SoftButtonBar::SetButtonIcon(int index, IconBitmap* picture, int page) {
    if (!Valid(index, page) || records_[page][index].picture == picture) return;
    records_[page][index].picture = picture;
    RedrawKey(index, page);
}

void SoftButtonBar::SetButtonLabel(int index, const CString* catalogueText, int page) {
    if (!Valid(index, page)) return;
    SoftKeyRecord& r = records_[page][index];
    if (r.catalogueText == catalogueText && (catalogueText || r.ownText.IsEmpty())) return;
    r.catalogueText = catalogueText;
    if (!catalogueText) r.ownText.Empty();
    RedrawKey(index, page);
}

void SoftButtonBar::SetButtonOwnText(int index, const CString& text, int page) {
    if (!Valid(index, page)) return;
    SoftKeyRecord& r = records_[page][index];
    if (r.Label() == text) return;
    r.catalogueText = nullptr;
    r.ownText = text;
    RedrawKey(index, page);
}

void SoftButtonBar::SetDefaultButtons(bool leftEnabled, bool rightEnabled, bool upEnabled, bool downEnabled) {
    pageCount_ = 1;
    currentPage_ = 0;
    ClearPage(0, 0, false);
    SoftKeyImages& img = soft_key_images();
    SetButtonText(11, &img.left, CString(), leftEnabled);
    SetButtonText(10, &img.right, CString(), rightEnabled);
    SetButtonText(14, &img.up, CString(), upEnabled);
    SetButtonText(13, &img.down, CString(), downEnabled);
    SetButton(12, &img.start, &k2210::buttons_texts().Ok, true);
    SetButton(2, &img.stop, &k2210::buttons_texts().Cancel, true);
    Redraw(true);
}

void SoftButtonBar::SetCurrentPage(int n) {
    if (n == currentPage_ || n < 0 || n >= pageCount_) return;
    currentPage_ = n;
    Redraw(true);
}

void SoftButtonBar::NextPage() {
    if (pageCount_ < 2) return;
    currentPage_ = (currentPage_ + 1) % pageCount_;
    Redraw(true);
}

void SoftButtonBar::Redraw(bool onlyChanged) {
    for (int i = 0; i < kKeys; ++i) RedrawKey(i, currentPage_, onlyChanged);
}

void SoftButtonBar::Relabel() {
    if (!IsActive(*this) || !windows_) return;
    for (int i = 0; i < kKeys; ++i) {
        CMyButton* b = windows_->Button(i);
        if (!b) continue;
        const SoftKeyRecord& r = records_[currentPage_][i];
        b->LayoutLabel(r.Label(), r.labelFont);
        b->Invalidate();
    }
}

void SoftButtonBar::CopyKeysFrom(const SoftButtonBar& other) {
    pageCount_ = other.pageCount_;
    currentPage_ = other.currentPage_;
    windows_ = other.windows_;
    records_ = other.records_;
}

bool SoftButtonBar::SameKeys(const SoftButtonBar& other) const {
    return pageCount_ == other.pageCount_ && currentPage_ == other.currentPage_ && windows_ == other.windows_ &&
           records_ == other.records_;
}

// --- keypads

void SoftButtonBar::LoadKeyTexts(const CString& excludedCharacters) {
    k2210::load_key_texts(excludedCharacters, keyTexts_);
}

void SoftButtonBar::SetupKeyboardPages(bool tabEnabled, bool withUpDown, int pages) {
    pageCount_ = std::clamp(pages, 1, kMaxPages);
    if (currentPage_ >= pageCount_) currentPage_ = 0;
    for (int p = 0; p < kMaxPages; ++p) ClearPage(p, 0, true);
    Redraw(false);
    const k2210::ButtonsTexts& b = k2210::buttons_texts();
    CString shift = b.Shift;
    if (pageCount_ == 3) shift.Format(L"%s\nA/a/<->", b.Shift.GetString());
    SoftKeyImages& img = soft_key_images();
    for (int p = 0; p < pageCount_; ++p) {
        SetButton(12, &img.start, &b.Ok, true, p);
        SetButton(2, &img.stop, &b.Cancel, true, p);
        SetButton(1, nullptr, &b.Tab, tabEnabled, p);
        SetButtonText(0, nullptr, shift, true, p);
        SetButton(14, nullptr, &b.BackSpace, true, p);
    }
    const int last = pageCount_ - 1;
    SetButtonText(11, &img.left, CString(), true, last);
    SetButtonText(10, &img.right, CString(), true, last);
    if (withUpDown) {
        SetButtonText(3, &img.upMirrored, CString(), true, last);
        SetButtonText(4, &img.downMirrored, CString(), true, last);
    }
    SetButton(13, nullptr, &b.Delete, true, last);
}

void SoftButtonBar::ApplyTexts(const k2210::KeyText* texts, int page) {
    for (int d = 0; d < 10; ++d) {
        const int k = soft_key_of_digit(d);
        SoftKeyRecord& r = records_[page][k];
        r.enabled = 1;
        r.ownText = texts[d].label;
        r.secondText = texts[d].secondText;
        r.picture = nullptr;
        r.catalogueText = nullptr;
        RedrawKey(k, page);
    }
}

void SoftButtonBar::ApplyKeyTexts() {
    ApplyTexts(keyTexts_.lower, 0);
    if (pageCount_ == 3) ApplyTexts(keyTexts_.upper, 1);
}

void SoftButtonBar::ApplyUpperKeyTexts() { ApplyTexts(keyTexts_.upper, 0); }

void SoftButtonBar::SetTextKeyboard(bool tabEnabled, const CString& excludedCharacters, bool withUpDown,
                                    bool upperCasePage) {
    LoadKeyTexts(excludedCharacters);
    SetupKeyboardPages(tabEnabled, withUpDown, upperCasePage ? 3 : 2);
    ApplyKeyTexts();
}

void SoftButtonBar::SetNumericKeyTexts(bool colonSet) {
    for (k2210::KeyText* set : {keyTexts_.lower, keyTexts_.upper}) {
        for (int d = 0; d < 10; ++d) {
            k2210::KeyText& t = set[d];
            t.digit = d;
            t.label.Format(L"%d", d);
            t.characters = t.label;
            t.secondText.Empty();
            if (d == 0) {
                t.secondText = colonSet ? L".:" : L".-e";
                t.characters += t.secondText;
            }
            t.characterCount = t.characters.GetLength();
        }
    }
}

void SoftButtonBar::SetNumericKeyboard(bool tabEnabled, bool colonSet) {
    SetNumericKeyTexts(colonSet);
    SetupKeyboardPages(tabEnabled, false, 2);
    for (int k : {13, 3, 4, 5, 6, 7, 8, 9, 10, 11}) records_[0][k].labelFont = key_theme::numeric_key_font();
    ApplyKeyTexts();
}

// --- switching bars

void BtnKeyboardSwitcher::Activate() {
    saved_ = dialog_bar_active();
    dialog_bar_active() = true;
    if (saved_) savedBar_.CopyKeysFrom(dialog_bar());
    dialog_bar().Init(screen_bar().windows());
}

void BtnKeyboardSwitcher::Restore() {
    if (saved_)
        dialog_bar().CopyKeysFrom(savedBar_);
    else
        dialog_bar_active() = false;
    active_bar().Redraw(false);
}

// --- globals and queries

SoftButtonBar& screen_bar() {
    static SoftButtonBar bar;
    return bar;
}
SoftButtonBar& dialog_bar() {
    static SoftButtonBar bar;
    return bar;
}
bool& dialog_bar_active() {
    static bool active = false;
    return active;
}
SoftButtonBar& active_bar() { return dialog_bar_active() ? dialog_bar() : screen_bar(); }
bool IsActive(const SoftButtonBar& bar) { return &bar == &active_bar(); }
BtnWindows& btn_windows() {
    static BtnWindows windows;
    return windows;
}
const CString& empty_text() {
    static const CString empty;
    return empty;
}

bool IsSoftKeyEnabled(const SoftButtonBar& bar, UINT virtualKey) {
    const int i = BtnWindows::IndexOf(virtualKey);
    if (i < 0 || !bar.windows()) return true;
    CMyButton* b = bar.windows()->Button(i);
    return !b || b->IsWindowEnabled();
}

bool is_arrow_key(UINT virtualKey) { return virtualKey >= VK_LEFT && virtualKey <= VK_DOWN; }

int digit_of_soft_key(UINT virtualKey) {
    switch (virtualKey) {
        case VK_DOWN: return 0;
        case VK_F2: return 1;
        case VK_F3: return 2;
        case VK_F5: return 3;
        case VK_F6: return 4;
        case VK_F7: return 5;
        case VK_F8: return 6;
        case VK_F9: return 7;
        case VK_RIGHT: return 8;
        case VK_LEFT: return 9;
        default: return 12;
    }
}

int soft_key_of_digit(int digit) {
    static constexpr int kKeyOfDigit[10] = {13, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    return digit >= 0 && digit < 10 ? kKeyOfDigit[digit] : -1;
}

void update_arrow_buttons() {
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    const std::pair<int, IconBitmap*> arrows[] = {{14, &img.up}, {13, &img.down}, {11, &img.left}, {10, &img.right}};
    for (const auto& [key, picture] : arrows) {
        if (bar.record(key).picture != picture) bar.SetButtonIcon(key, picture);
        if (bar.record(key).catalogueText != &empty_text()) bar.SetButtonLabel(key, &empty_text());
    }
}

// --- hints

std::array<MyStaticDisplay, 6>& arrow_hints() {
    static std::array<MyStaticDisplay, 6> hints;
    return hints;
}

void create_arrow_hints() {
    destroy_arrow_hints();
    BtnWindows& w = btn_windows();
    auto make = [](int first, CMyButton* above, CMyButton* below) {
        if (!above || !below) return;
        CWnd* parent = above->GetParent();
        const CRect a = rect_in_parent(above), b = rect_in_parent(below);
        const int m = (a.bottom + b.top) / 2;
        const int x = a.left, width = a.Width();
        const int tops[3] = {static_cast<int>(a.bottom), static_cast<int>(a.bottom), m};
        const int heights[3] = {static_cast<int>(b.top - a.bottom), static_cast<int>(b.top) - m, static_cast<int>(b.top) - m};
        for (int i = 0; i < 3; ++i) {
            MyStaticDisplay& l = arrow_hints()[static_cast<std::size_t>(first + i)];
            l.CreateLabel(CString(), parent, key_theme::hint_font(), key_theme::hint_text_colour(),
                          key_theme::hint_background(), x, tops[i],
                          width, std::max(0, heights[i]), SS_CENTER | SS_CENTERIMAGE, true);
        }
    };
    make(0, w.Button(11), w.Button(10));
    make(3, w.Button(14), w.Button(13));
}

void destroy_arrow_hints() {
    for (MyStaticDisplay& l : arrow_hints())
        if (l.GetSafeHwnd()) l.DestroyWindow();
}

void set_left_right_hint(const CString& text) {
    set_hint(0, text, true);
    set_hint(1, CString(), false);
    set_hint(2, CString(), false);
}

void set_left_right_hints(const CString& leftText, const CString& rightText) {
    set_hint(0, CString(), false);
    set_hint(1, leftText, true);
    set_hint(2, rightText, true);
}

void set_up_down_hint(const CString& text) {
    set_hint(3, text, true);
    set_hint(4, CString(), false);
    set_hint(5, CString(), false);
}

void set_up_down_hints(const CString& upText, const CString& downText) {
    set_hint(3, CString(), false);
    set_hint(4, upText, true);
    set_hint(5, downText, true);
}

void show_arrow_hints(bool show) {
    for (MyStaticDisplay& l : arrow_hints())
        if (l.GetSafeHwnd()) l.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void set_arrow_hint_font(CFont* font) {
    for (MyStaticDisplay& l : arrow_hints())
        if (l.GetSafeHwnd()) l.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}
