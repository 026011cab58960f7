#include "gui/framework/keyboard_panel.h"

#include <algorithm>

#include "gui/framework/app_messages.h"
#include "gui/framework/icon_bitmap.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/settings/window_geometry.h"

namespace {

bool valid_index(int i) { return i >= 0 && i < KeyboardPanelKeys::kKeys; }

CMyButton* key_window(int index) {
    if (!valid_index(index)) return nullptr;
    CMyButton& b = keyboard_panel_windows().keys[static_cast<std::size_t>(index)];
    return b.GetSafeHwnd() ? &b : nullptr;
}

SoftKeyRecord new_record() {
    SoftKeyRecord r;
    r.labelFont = key_theme::key_font();
    return r;
}

std::vector<int> relative(const std::vector<int>& v) {
    std::vector<int> r;
    for (int x : v) r.push_back(x - (v.empty() ? 0 : v.front()));
    return r;
}

// Pair pictures by pair kind: 0 LU, 1 LD, 2 LL, 3 LR, 4 BU, 5 BD, 6 BL, 7 BR.
IconBitmap* pair_picture(int i) { return &keyboard_panel_windows().pairPictures[static_cast<std::size_t>(i)]; }

}  // namespace

KeyboardPanelKeys::KeyboardPanelKeys() {
    layouts_.push_back(NewLayout());
    keyTexts_.emplace_back(10);
    commands_.emplace_back();
}

KeyboardPanelKeys::Layout KeyboardPanelKeys::NewLayout() { return Layout(kKeys, new_record()); }

int KeyboardPanelKeys::KeyIndexOf(UINT virtualKey) {
    for (int i = 0; i < kKeys; ++i)
        if (kVirtualKeys[static_cast<std::size_t>(i)] == virtualKey) return i;
    return -1;
}

void KeyboardPanelKeys::ApplyKey(int index) {
    CMyButton* b = key_window(index);
    if (b && b->state() != Record(index)) b->SetState(Record(index));
}

void KeyboardPanelKeys::ShowLabel(int n) {
    MyStaticDisplay& l = keyboard_panel_windows().labels[static_cast<std::size_t>(n)];
    if (!l.GetSafeHwnd()) return;
    const CString& text = pairLabels_[static_cast<std::size_t>(n)];
    l.SetText(text);
    l.ShowWindow(text.IsEmpty() ? SW_HIDE : SW_SHOW);
}

void KeyboardPanelKeys::SetCommandEntry(UINT virtualKey, bool enabled, Ftion* command) {
    commands_[static_cast<std::size_t>(current_)][virtualKey] = enabled ? command : nullptr;
}

void KeyboardPanelKeys::SetKey(int index, const CString* catalogueText, bool enabled, IconBitmap* picture,
                               Ftion* command) {
    if (!valid_index(index)) return;
    SoftKeyRecord& r = Record(index);
    r.enabled = enabled ? 1 : 0;
    r.catalogueText = catalogueText;
    r.ownText.Empty();
    r.picture = picture;
    if (command) r.repeatable = command->repeatable;
    ApplyKey(index);
    SetCommandEntry(kVirtualKeys[static_cast<std::size_t>(index)], enabled, command);
    if (index < 10) ClearPairLabel(index / 2);
}

void KeyboardPanelKeys::SetKeyText(int index, const CString& text, bool enabled, IconBitmap* picture,
                                   Ftion* command) {
    if (!valid_index(index)) return;
    SoftKeyRecord& r = Record(index);
    r.enabled = enabled ? 1 : 0;
    r.catalogueText = nullptr;
    r.ownText = text;
    r.picture = picture;
    if (command) r.repeatable = command->repeatable;
    ApplyKey(index);
    SetCommandEntry(kVirtualKeys[static_cast<std::size_t>(index)], enabled, command);
    if (index < 10) ClearPairLabel(index / 2);
}

void KeyboardPanelKeys::SetPair(int n, const CString& label, bool enabled1, Ftion* command1, bool enabled2,
                                Ftion* command2, IconBitmap* first, IconBitmap* second) {
    if (n < 0 || n >= kPairs) return;
    if (enabled1 || enabled2)
        SetPairLabel(n, label);
    else
        ClearPairLabel(n);
    const std::pair<int, std::pair<bool, std::pair<Ftion*, IconBitmap*>>> keys[] = {
        {2 * n, {enabled1, {command1, first}}}, {2 * n + 1, {enabled2, {command2, second}}}};
    for (const auto& [index, rest] : keys) {
        SoftKeyRecord& r = Record(index);
        r.enabled = rest.first ? 1 : 0;
        r.catalogueText = nullptr;
        r.ownText.Empty();
        r.picture = rest.second.second;
        if (rest.second.first) r.repeatable = rest.second.first->repeatable;
        ApplyKey(index);
        SetCommandEntry(kVirtualKeys[static_cast<std::size_t>(index)], rest.first, rest.second.first);
    }
}

void KeyboardPanelKeys::SetKeyPair(int n, const CString& label, bool enabled1, Ftion* command1, bool enabled2,
                                   Ftion* command2) {
    const bool side = n < 3;
    SetPair(n, label, enabled1, command1, enabled2, command2, pair_picture(side ? 2 : 6), pair_picture(side ? 3 : 7));
}

void KeyboardPanelKeys::SetKeyPairAlt(int n, const CString& label, bool enabled1, Ftion* command1, bool enabled2,
                                      Ftion* command2) {
    const bool side = n < 3;
    SetPair(n, label, enabled1, command1, enabled2, command2, pair_picture(side ? 0 : 4), pair_picture(side ? 1 : 5));
}

void KeyboardPanelKeys::SetPairLabel(int n, const CString& text) {
    if (n < 0 || n >= kPairs || pairLabels_[static_cast<std::size_t>(n)] == text) return;
    pairLabels_[static_cast<std::size_t>(n)] = text;
    ShowLabel(n);
}

void KeyboardPanelKeys::ClearPairLabel(int n) {
    if (n < 0 || n >= kPairs || pairLabels_[static_cast<std::size_t>(n)].IsEmpty()) return;
    pairLabels_[static_cast<std::size_t>(n)].Empty();
    ShowLabel(n);
}

void KeyboardPanelKeys::ClearPairLabels() {
    for (int n = 0; n < kPairs; ++n) ClearPairLabel(n);
}

void KeyboardPanelKeys::SetKeyCommand(int index, bool enabled, Ftion* command) {
    if (valid_index(index)) SetCommandEntry(kVirtualKeys[static_cast<std::size_t>(index)], enabled, command);
}

void KeyboardPanelKeys::SetKeyCommandByCode(UINT virtualKey, bool enabled, Ftion* command) {
    SetCommandEntry(virtualKey, enabled, command);
}

void KeyboardPanelKeys::ClearRange(int from, int to) {
    for (int i = from; i <= to; ++i) {
        SoftKeyRecord& r = Record(i);
        r.enabled = 0;
        r.catalogueText = nullptr;
        r.ownText.Empty();
        r.picture = nullptr;
        ApplyKey(i);
        SetCommandEntry(kVirtualKeys[static_cast<std::size_t>(i)], false, nullptr);
    }
}

void KeyboardPanelKeys::ClearAll() {
    ClearRange(0, kKeys - 1);
    for (auto& [key, command] : commands_[static_cast<std::size_t>(current_)]) command = nullptr;
    ClearPairLabels();
}
void KeyboardPanelKeys::ClearSideKeys() { ClearRange(0, 5); }
void KeyboardPanelKeys::ClearBottomKeys() { ClearRange(6, 9); }
void KeyboardPanelKeys::ClearNavigationKeys() { ClearRange(10, 18); }

void KeyboardPanelKeys::ClearAllCommands() {
    for (Commands& c : commands_) c.clear();
}

void KeyboardPanelKeys::Forget(const Ftion* command) {
    if (!command) return;
    auto drop = [command](std::vector<Commands>& layouts) {
        for (Commands& c : layouts)
            for (auto& [key, bound] : c)
                if (bound == command) bound = nullptr;
    };
    drop(commands_);
    for (Snapshot& s : stack_) drop(s.commands);
}

bool KeyboardPanelKeys::IsKeySet(int index) const { return valid_index(index) && record(index).enabled != 0; }

bool KeyboardPanelKeys::IsKeyEnabled(UINT virtualKey) const {
    const int i = KeyIndexOf(virtualKey);
    return i < 0 || record(i).enabled != 0;
}

Ftion* KeyboardPanelKeys::GetCommand(int index) const {
    return valid_index(index) ? GetCommandByCode(kVirtualKeys[static_cast<std::size_t>(index)]) : nullptr;
}

Ftion* KeyboardPanelKeys::GetCommandByCode(UINT virtualKey) const {
    const Commands& c = commands();
    const auto it = c.find(virtualKey);
    return it == c.end() ? nullptr : it->second;
}

CString KeyboardPanelKeys::GetKeyText(int index) const { return valid_index(index) ? record(index).Label() : CString(); }

bool KeyboardPanelKeys::HandleKey(UINT virtualKey, LPARAM lParam) {
    const int index = KeyIndexOf(virtualKey);
    if (index >= 0 && record(index).enabled == 0) return true;
    Ftion* command = GetCommandByCode(virtualKey);
    if (!command) return false;
    const bool repeat = (lParam & CMyButton::kRepeatBit) != 0;
    if (!command->repeatable) {
        if (repeat) return true;
        command->Call();
        return true;
    }
    if (!repeat) {
        repeatCounter_ = 0;
        key_repeat_count() = 0;
        command->Call();
        return true;
    }
    if (repeatCounter_ < 3) {
        ++repeatCounter_;
        return true;
    }
    repeatCounter_ = 0;
    ++key_repeat_count();
    command->Call();
    return true;
}

void KeyboardPanelKeys::Reset() {
    current_ = 0;
    layouts_.clear();
    keyTexts_.clear();
    commands_.clear();
    ClearPairLabels();
    layouts_.push_back(NewLayout());
    keyTexts_.emplace_back(10);
    commands_.emplace_back();
    Refresh();
}

void KeyboardPanelKeys::SetTextLayouts(const CString& excludedCharacters, bool numeric, bool lowerCase,
                                       bool upperCase, bool plain, bool colonSet) {
    current_ = 0;
    layouts_.clear();
    keyTexts_.clear();
    commands_.clear();
    ClearPairLabels();
    k2210::KeyTextSets alphabet;
    if (lowerCase || upperCase) k2210::load_key_texts(excludedCharacters, alphabet);
    auto add_text_layout = [&](const k2210::KeyText* texts, CFont* font) {
        Layout l = NewLayout();
        for (int d = 0; d < 10; ++d) {
            SoftKeyRecord& r = l[static_cast<std::size_t>(d)];
            r.enabled = 1;
            r.ownText = texts[d].label;
            r.secondText = texts[d].secondText;
            r.labelFont = font;
            r.secondFont = key_theme::hint_font();
        }
        layouts_.push_back(std::move(l));
        keyTexts_.emplace_back(texts, texts + 10);
        commands_.emplace_back();
    };
    if (lowerCase) add_text_layout(alphabet.lower, key_theme::key_font());
    if (upperCase) add_text_layout(alphabet.upper, key_theme::key_font());
    if (numeric) {
        k2210::KeyText digits[10];
        for (int d = 0; d < 10; ++d) {
            digits[d].digit = d;
            digits[d].label.Format(L"%d", d);
            digits[d].characters = digits[d].label;
            if (d == 0) {
                digits[d].secondText = colonSet ? L".:" : L".-e";
                digits[d].characters += digits[d].secondText;
            }
            digits[d].characterCount = digits[d].characters.GetLength();
        }
        add_text_layout(digits, key_theme::numeric_key_font());
    }
    if (plain) {
        layouts_.push_back(NewLayout());
        keyTexts_.emplace_back(10);
        commands_.emplace_back();
    }
    for (Layout& l : layouts_) {
        for (int i = 10; i < kKeys; ++i) {
            SoftKeyRecord r = new_record();
            r.enabled = 1;
            r.repeatable = !(i == 10 || i == 15 || i == 18);
            l[static_cast<std::size_t>(i)] = r;
        }
    }
    if (layouts_.empty()) {
        layouts_.push_back(NewLayout());
        keyTexts_.emplace_back(10);
        commands_.emplace_back();
    }
    Refresh();
}

void KeyboardPanelKeys::SetCurrentLayout(int i) {
    if (i < 0 || i >= layout_count()) return;
    current_ = i;
    Refresh();
}

void KeyboardPanelKeys::NextLayout() {
    current_ = (current_ + 1) % std::max(1, layout_count());
    Refresh();
}

void KeyboardPanelKeys::Refresh() {
    for (int i = 0; i < kKeys; ++i) ApplyKey(i);
    for (int n = 0; n < kPairs; ++n) ShowLabel(n);
}

void KeyboardPanelKeys::Push() {
    stack_.push_back(Snapshot{current_, layouts_, keyTexts_, commands_, spare_, pairLabels_});
    Reset();
}

void KeyboardPanelKeys::Pop() {
    if (stack_.empty()) return;
    Snapshot s = std::move(stack_.back());
    stack_.pop_back();
    current_ = s.current;
    layouts_ = std::move(s.layouts);
    keyTexts_ = std::move(s.keyTexts);
    commands_ = std::move(s.commands);
    spare_ = s.spare;
    pairLabels_ = std::move(s.pairLabels);
    Refresh();
}

// --- the panel windows

void KeyboardPanel::SetLayout(const std::vector<int>& positions, int orientation) {
    positions_ = positions;
    orientation_ = orientation;
    if (m_hWnd) Invalidate();
}

void KeyboardPanel::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, key_theme::panel_background());
    const int f = std::max(1, window_geometry().keyboardPenWidth);
    CRect frame(client);
    frame.DeflateRect(f / 2, f / 2);
    if (orientation_ == 0) frame.left = client.left - 10;
    if (orientation_ == 1) frame.bottom = client.bottom + 10;
    if (orientation_ == 2) frame.right = client.right + 10;
    CBrush* oldBrush = dc.SelectObject(key_theme::keyboard_brush());
    CPen* oldPen = dc.SelectObject(key_theme::keyboard_pen());
    dc.RoundRect(&frame, CPoint(20, 20));  // corners of radius 10
    for (std::size_t i = 1; i + 1 < positions_.size(); ++i) {
        const int at = f / 2 + positions_[i];
        if (orientation_ == 1) {
            dc.MoveTo(at, client.bottom);
            dc.LineTo(at, client.top + 4 * f);
        } else if (orientation_ == 0) {
            dc.MoveTo(client.left, at);
            dc.LineTo(client.right - 4 * f, at);
        } else {
            dc.MoveTo(client.right, at);
            dc.LineTo(client.left + 4 * f, at);
        }
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// --- globals

KeyboardPanelKeys& keyboard_panel_keys() {
    static KeyboardPanelKeys keys;
    return keys;
}
bool& key_panel_shown() {
    static bool shown = false;
    return shown;
}
int& key_repeat_count() {
    static int count = 0;
    return count;
}
KeyboardPanelWindows& keyboard_panel_windows() {
    static KeyboardPanelWindows windows;
    return windows;
}

void destroy_keyboard_panel() {
    KeyboardPanelWindows& w = keyboard_panel_windows();
    for (KeyboardPanel& p : w.panels)
        if (p.GetSafeHwnd()) p.DestroyWindow();
    for (IconBitmap& i : w.keyPictures) i.Release();
    for (IconBitmap& i : w.disabledKeyPictures) i.Release();
    for (IconBitmap& i : w.pairPictures) i.Release();
    key_panel_shown() = false;
}

void create_keyboard_panel() {
    destroy_keyboard_panel();
    CWnd* main = AfxGetMainWnd();
    if (!main) return;
    KeyboardPanelWindows& w = keyboard_panel_windows();
    const WindowGeometry& g = window_geometry();
    const int f = g.keyboardPenWidth;
    const CRect content(content_rect());
    CRect client;
    main->GetClientRect(&client);
    const auto& pictures = screen_layout().pictures;
    auto picture = [&](int slotFromPanelKeys) {
        return pictures[static_cast<std::size_t>(ScreenLayout::kFirstPanelKey + slotFromPanelKeys)];
    };
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    const int labelHeight = font_height(key_theme::key_font());
    auto make_label = [&](int n, CWnd* parent, int x, int y, int width) {
        MyStaticDisplay& l = w.labels[static_cast<std::size_t>(n)];
        l.CreateLabel(CString(), parent, key_theme::key_font(), theme::screenTextColor, key_theme::keyboard_brush(), x,
                      y, width, labelHeight, SS_CENTER | SS_CENTERIMAGE, false);
        l.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    };

    // Side panel: keys 0 to 5 between the seven side boundaries.
    const std::vector<int> side = relative(g.sideKeyTops);
    if (side.size() == 7) {
        const int W = g.leftButtonsWidth;
        KeyboardPanel& p = w.panels[0];
        p.Create(nullptr, L"", style, CRect(0, content.top, W, content.top + side[6] + f), main, 0);
        p.ModifyStyleEx(0, WS_EX_NOACTIVATE);  // the panel's keys serve the dialogs too
        p.SetLayout(side, 0);
        for (int i = 0; i < 6; ++i)
            w.keys[static_cast<std::size_t>(i)].Create(&p, CMyButton::kLeft, CRect(0, side[i] + f, W - f - 5, side[i + 1]),
                                                   KeyboardPanelKeys::kVirtualKeys[static_cast<std::size_t>(i)]);
        for (int n = 0; n < 3; ++n) make_label(n, &p, 0, side[2 * n + 1] - labelHeight / 2, W - 2 * f);
    }
    // Bottom panel: keys 6 to 9 between the five bottom boundaries.
    const std::vector<int> bottom = relative(g.bottomKeyLefts);
    if (bottom.size() == 5) {
        const int left = g.bottomKeyLefts.front();
        const int rowHeight = client.bottom - content.bottom;
        KeyboardPanel& p = w.panels[1];
        p.Create(nullptr, L"", style, CRect(left, content.bottom, left + bottom[4] + f, client.bottom), main, 0);
        p.ModifyStyleEx(0, WS_EX_NOACTIVATE);  // the panel's keys serve the dialogs too
        p.SetLayout(bottom, 1);
        for (int i = 0; i < 4; ++i)
            w.keys[static_cast<std::size_t>(6 + i)].Create(&p, CMyButton::kBottom,
                                                       CRect(bottom[i] + f + 5, f, bottom[i + 1] - 5, rowHeight),
                                                       KeyboardPanelKeys::kVirtualKeys[static_cast<std::size_t>(6 + i)]);
        const int labelWidth = g.leftButtonsWidth - 2 * f;
        for (int n = 0; n < 2; ++n)
            make_label(3 + n, &p, bottom[2 * n + 1] - labelWidth / 2, rowHeight - labelHeight, labelWidth);
    }
    // The pair pictures at the size of the last side key.
    const CMyButton& lastSide = w.keys[5];
    CRect lastRect;
    if (lastSide.GetSafeHwnd()) lastSide.GetClientRect(&lastRect);
    for (int i = 0; i < 8; ++i)
        w.pairPictures[static_cast<std::size_t>(i)].Load(picture(9 + i), lastRect.Width(), lastRect.Height(),
                                                         key_theme::keyboard_brush(), 0);
    // Navigation panel: Escape, the arrow cross, Enter, Backspace, Tab, Home.
    const std::vector<int> nav = relative(g.sideKeyTopsEven);
    const int W = client.right - content.right;
    if (nav.size() == 7 && W > 0) {
        KeyboardPanel& p = w.panels[2];
        p.Create(nullptr, L"", style, CRect(content.right, content.top, client.right, content.top + nav[6] + f), main, 0);
        p.ModifyStyleEx(0, WS_EX_NOACTIVATE);  // the panel's keys serve the dialogs too
        p.SetLayout(nav, 2);
        const int h = (W - f) / 2, xm = f + h, xr = f + 2 * h;
        const int t = (nav[2] - f - nav[1]) / 3;
        const CRect rects[9] = {
            {f + 5, nav[0] + f, W, nav[1]},                     // Escape
            {f, nav[1] + f, xr, nav[1] + f + t},                // Up
            {f, nav[1] + f + t, xm, nav[2] - t},                // Left
            {xm, nav[1] + f + t, xr, nav[2] - t},               // Right
            {f, nav[2] - t, xr, nav[2]},                        // Down
            {f + 5, nav[2] + f, W, nav[3]},                     // Enter
            {f + 5, nav[3] + f, W, nav[4]},                     // Backspace
            {f + 5, nav[4] + f, W, nav[5]},                     // Tab
            {f + 5, nav[5] + f, W, nav[6]},                     // Home
        };
        // Skin slots from the first panel key: butReturn, butUp, butDown, butLeft, butRight, butEscape,
        // butHome, butTab, butBackspace.
        const int slots[9] = {5, 1, 3, 4, 2, 0, 8, 7, 6};
        for (int i = 0; i < 9; ++i) {
            CMyButton& b = w.keys[static_cast<std::size_t>(10 + i)];
            b.Create(&p, CMyButton::kRight, rects[i], KeyboardPanelKeys::kVirtualKeys[static_cast<std::size_t>(10 + i)]);
            IconBitmap& face = w.keyPictures[static_cast<std::size_t>(i)];
            face.Load(picture(slots[i]), rects[i].Width(), rects[i].Height(), key_theme::keyboard_brush(), 0);
            // The arrow cross's halves are narrower than a key picture: whole faces side by side,
            // not two cut ones running into one slab.
            if (window_geometry().layoutType >= 2) face.FitInto(rects[i].Width(), rects[i].Height());
            b.defaultPicture = &face;
            // Disabled, a key keeps its own shape with its glyph faded (an empty face in its
            // place made the cross one blank slab).
            IconBitmap& faded = w.disabledKeyPictures[static_cast<std::size_t>(i)];
            faded.CopyFaded(face, 35);
            if (!faded.empty()) b.disabledPicture = &faded;
        }
    }
    key_panel_shown() = true;
    keyboard_panel_keys().Reset();
}

CRect bottom_panel_rect() {
    KeyboardPanel& p = keyboard_panel_windows().panels[1];
    if (!p.GetSafeHwnd()) return CRect();
    CRect r;
    p.GetWindowRect(&r);
    if (CWnd* parent = p.GetParent()) parent->ScreenToClient(&r);
    return r;
}

LRESULT notify_keyboard_panel() {
    if (!key_panel_shown()) return 0;
    CWnd* main = AfxGetMainWnd();
    return main ? main->SendMessage(WM_SCREEN_REFRESH) : 0;
}

void post_screen_update() {
    if (!key_panel_shown()) return;
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_SCREEN_UPDATE);
}
