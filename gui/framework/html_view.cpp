#include "gui/framework/html_view.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"

// --- parsing

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The value of attribute `name` in a tag's text ("a href=\"x\""), empty when absent.
std::string attribute(const std::string& tag, const std::string& name) {
    const std::string low = lower(tag);
    std::size_t at = 0;
    while ((at = low.find(name, at)) != std::string::npos) {
        const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(low[at - 1]));
        std::size_t p = at + name.size();
        while (p < low.size() && low[p] == ' ') ++p;
        if (!starts || p >= low.size() || low[p] != '=') {
            at += name.size();
            continue;
        }
        ++p;
        while (p < low.size() && low[p] == ' ') ++p;
        if (p >= tag.size()) return {};
        const char quote = tag[p];
        if (quote == '"' || quote == '\'') {
            const std::size_t end = tag.find(quote, p + 1);
            return tag.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1);
        }
        std::size_t end = p;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end]))) ++end;
        return tag.substr(p, end - p);
    }
    return {};
}

std::wstring decode_entities(const std::wstring& s) {
    std::wstring out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != L'&') {
            out += s[i];
            continue;
        }
        // An entity's name is short: look no further, so that a page of '&' stays linear.
        std::size_t end = std::wstring::npos;
        for (std::size_t j = i + 1; j < s.size() && j - i <= 10 && end == std::wstring::npos; ++j)
            if (s[j] == L';') end = j;
        if (end == std::wstring::npos) {
            out += s[i];
            continue;
        }
        const std::wstring name = s.substr(i + 1, end - i - 1);
        wchar_t c = 0;
        if (name == L"amp") c = L'&';
        else if (name == L"lt") c = L'<';
        else if (name == L"gt") c = L'>';
        else if (name == L"quot") c = L'"';
        else if (name == L"apos") c = L'\'';
        else if (name == L"nbsp") c = 0xA0;
        else if (name.size() > 1 && name[0] == L'#') {
            const bool hex = name[1] == L'x' || name[1] == L'X';
            const unsigned long v = std::wcstoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
            if (v > 0 && v < 0x110000 && (v < 0xD800 || v > 0xDFFF)) c = static_cast<wchar_t>(v);
        }
        if (!c) {
            out += s[i];
            continue;
        }
        out += c;
        i = end;
    }
    return out;
}

}  // namespace

HtmlPage parse_html(const std::string& utf8) {
    HtmlPage page;
    int heading = 0, bold = 0, italic = 0, link = -1;
    bool inTitle = false;
    std::wstring title;
    auto add = [&](HtmlPage::Kind kind, const CString& text = CString()) {
        if ((kind == HtmlPage::kSpace || kind == HtmlPage::kParagraph) && !page.pieces.empty() &&
            page.pieces.back().kind == kind)
            return;
        if (kind == HtmlPage::kSpace && (page.pieces.empty() || page.pieces.back().kind != HtmlPage::kWord)) return;
        HtmlPage::Piece p;
        p.kind = kind;
        p.text = text;
        p.heading = heading;
        p.bold = bold > 0;
        p.italic = italic > 0;
        p.link = link;
        page.pieces.push_back(p);
    };
    auto text = [&](const std::string& raw) {
        const std::wstring t = decode_entities(host::from_utf8(raw));
        if (inTitle) {
            title += t;
            return;
        }
        std::wstring word;
        for (wchar_t c : t) {
            if (c == L' ' || c == L'\t' || c == L'\n' || c == L'\r') {
                if (!word.empty()) add(HtmlPage::kWord, CString(word.c_str()));
                word.clear();
                add(HtmlPage::kSpace);
            } else {
                word += c == 0xA0 ? L' ' : c;
            }
        }
        if (!word.empty()) add(HtmlPage::kWord, CString(word.c_str()));
    };
    // The page in lower case, made at the first script or style only once: their ends are
    // found in it in any case.
    std::string lowered;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t lt = utf8.find('<', i);
        text(utf8.substr(i, lt == std::string::npos ? std::string::npos : lt - i));
        if (lt == std::string::npos) break;
        if (utf8.compare(lt, 4, "<!--") == 0) {
            const std::size_t end = utf8.find("-->", lt + 4);
            i = end == std::string::npos ? utf8.size() : end + 3;
            continue;
        }
        const std::size_t gt = utf8.find('>', lt);
        if (gt == std::string::npos) break;
        const std::string tag = utf8.substr(lt + 1, gt - lt - 1);
        i = gt + 1;
        const bool closing = !tag.empty() && tag[0] == '/';
        std::string name = lower(tag.substr(closing ? 1 : 0));
        name = name.substr(0, name.find_first_of(" \t\r\n/"));
        if (name == "script" || name == "style") {
            if (!closing) {
                if (lowered.empty()) lowered = lower(utf8);
                const std::size_t end = lowered.find("</" + name, i);
                i = end == std::string::npos ? utf8.size() : end;
            }
            continue;
        }
        if (name == "title") inTitle = !closing;
        else if (name == "br") add(HtmlPage::kLineBreak);
        else if (name == "p" || name == "div" || name == "ul" || name == "ol" || name == "table" || name == "tr")
            add(HtmlPage::kParagraph);
        else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
            add(HtmlPage::kParagraph);
            heading = closing ? 0 : std::min(name[1] - '0', 3);
        } else if (name == "li" && !closing) {
            add(HtmlPage::kLineBreak);
            add(HtmlPage::kBullet);
        } else if (name == "b" || name == "strong" || name == "th") bold = std::max(0, bold + (closing ? -1 : 1));
        else if (name == "i" || name == "em") italic = std::max(0, italic + (closing ? -1 : 1));
        else if (name == "a") {
            if (closing) {
                link = -1;
            } else {
                const std::string href = attribute(tag, "href");
                if (!href.empty()) {
                    page.links.push_back(CString(decode_entities(host::from_utf8(href)).c_str()));
                    link = static_cast<int>(page.links.size()) - 1;
                }
            }
        }
    }
    CString t(title.c_str());
    t.Trim();
    page.title = t;
    return page;
}

// --- SimpleBrowser

bool SimpleBrowser::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!create_window_styled(*this, parent, style, rect, id)) return false;
    created_ = true;
    Navigate(L"about:blank");
    return true;
}

LRESULT SimpleBrowser::Send(Notify& n, UINT code) {
    CWnd* parent = GetParent();
    if (!parent) return 0;
    n.hdr.hwndFrom = m_hWnd;
    n.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    n.hdr.code = code;
    return parent->SendMessage(WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

bool SimpleBrowser::OnBeforeNavigate2(const CString& url, const CString& frame) {
    Notify n;
    n.url = url;
    n.frame = frame;
    return Send(n, kBeforeNavigate2) != 0;
}
void SimpleBrowser::OnDocumentComplete(const CString& url) {
    Notify n;
    n.url = url;
    Send(n, kDocumentComplete);
}
void SimpleBrowser::OnDownloadBegin() {
    Notify n;
    Send(n, kDownloadBegin);
}
void SimpleBrowser::OnProgressChange(int progress, int progressMax) {
    Notify n;
    n.progress = progress;
    n.progressMax = progressMax;
    Send(n, kProgressChange);
}
void SimpleBrowser::OnDownloadComplete() {
    Notify n;
    Send(n, kDownloadComplete);
}
void SimpleBrowser::OnNavigateComplete2(const CString& url) {
    Notify n;
    n.url = url;
    Send(n, kNavigateComplete2);
}
void SimpleBrowser::OnStatusTextChange(const CString& text) {
    Notify n;
    n.text = text;
    Send(n, kStatusTextChange);
}
void SimpleBrowser::OnTitleChange(const CString& text) {
    Notify n;
    n.text = text;
    Send(n, kTitleChange);
}

CString SimpleBrowser::Resolve(const CString& href) const {
    std::wstring h(href.GetString());
    if (const std::size_t hash = h.find(L'#'); hash != std::wstring::npos) h.erase(hash);
    if (h.rfind(L"file://", 0) == 0) h.erase(0, 7);
    if (h.empty() || h == L"about:blank") return CString(h.c_str());
    std::filesystem::path p(host::to_utf8(h));
    if (p.is_relative() && !url_.IsEmpty() && url_ != L"about:blank")
        p = std::filesystem::path(host::to_utf8(url_.GetString())).parent_path() / p;
    return CString(host::from_utf8(p.lexically_normal().string()).c_str());
}

void SimpleBrowser::Navigate(const wchar_t* url) {
    if (!created_ || !url) return;
    loaded_ = false;
    Open(Resolve(url), true);
}

bool SimpleBrowser::Open(const CString& target, bool record) {
    if (target.IsEmpty()) return false;
    if (OnBeforeNavigate2(target, CString())) return false;
    OnDownloadBegin();
    OnProgressChange(0, 100);
    page_ = HtmlPage();
    error_.Empty();
    if (target != L"about:blank") {
        std::ifstream in(std::filesystem::path(host::to_utf8(target.GetString())), std::ios::binary);
        if (!in) {
            error_ = L"The page cannot be displayed: " + target;
        } else {
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            page_ = parse_html(bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes);
        }
    }
    url_ = target;
    scroll_ = 0;
    focusedLink_ = -1;
    if (record) {
        if (history_ + 1 < static_cast<int>(visited_.size())) visited_.resize(static_cast<std::size_t>(history_ + 1));
        visited_.push_back(target);
        history_ = static_cast<int>(visited_.size()) - 1;
    }
    Layout();
    Redraw();
    OnProgressChange(100, 100);
    OnDownloadComplete();
    loaded_ = true;
    OnNavigateComplete2(target);
    OnTitleChange(page_.title.IsEmpty() ? target : page_.title);
    OnDocumentComplete(target);
    return true;
}

void SimpleBrowser::GoBack() {
    if (!can_go_back()) return;
    if (Open(visited_[static_cast<std::size_t>(history_ - 1)], false)) --history_;
}

void SimpleBrowser::GoForward() {
    if (!can_go_forward()) return;
    if (Open(visited_[static_cast<std::size_t>(history_ + 1)], false)) ++history_;
}

void SimpleBrowser::OnSizeChanged(int, int) {
    Layout();
    Redraw();
}

void SimpleBrowser::Layout() {
    placed_.clear();
    docHeight_ = 0;
    if (m_width <= 0) return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const int margin = 12, indent = 24;
    const int right = std::max(margin + 40, m_width - margin);
    auto font_of = [](const HtmlPage::Piece& p) -> CFont* {
        if (p.heading == 1) return &theme::fontLarge;
        if (p.heading >= 2) return &theme::fontMediumBold;
        return p.bold ? &theme::fontTextBold : &theme::fontText;
    };
    lineHeight_ = std::max(1, font_height(&theme::fontText));
    int x = margin, y = margin, lineTop = margin, lineH = 0, left = margin;
    std::size_t lineStart = 0;
    auto new_line = [&](int gap) {
        const int h = lineH > 0 ? lineH : lineHeight_;
        // Words of a line share its baseline band: align their bottoms.
        for (std::size_t k = lineStart; k < placed_.size(); ++k) placed_[k].rect.OffsetRect(0, h - placed_[k].rect.Height());
        y = lineTop + h + gap;
        lineTop = y;
        lineH = 0;
        x = left;
        lineStart = placed_.size();
    };
    bool pendingSpace = false;
    for (const HtmlPage::Piece& p : page_.pieces) {
        switch (p.kind) {
            case HtmlPage::kSpace: pendingSpace = true; break;
            case HtmlPage::kLineBreak:
                if (x > left || p.heading) new_line(0);
                pendingSpace = false;
                break;
            case HtmlPage::kParagraph:
                left = margin;
                if (x > left || placed_.size() > lineStart) new_line(lineHeight_ / 2);
                pendingSpace = false;
                break;
            case HtmlPage::kBullet: {
                left = margin + indent;
                x = margin + 6;
                CFont* f = &theme::fontText;
                dc.SelectObject(f);
                const CSize s = dc.GetTextExtent(CString(L"\x2022"));
                placed_.push_back({CRect(x, lineTop, x + s.cx, lineTop + s.cy), CString(L"\x2022"), f, -1, true});
                lineH = std::max(lineH, static_cast<int>(s.cy));
                x = left;
                pendingSpace = false;
                break;
            }
            case HtmlPage::kWord: {
                CFont* f = font_of(p);
                dc.SelectObject(f);
                const CSize space = dc.GetTextExtent(CString(L" "));
                const CSize s = dc.GetTextExtent(p.text);
                int at = x + (pendingSpace && x > left ? space.cx : 0);
                if (at + s.cx > right && x > left) {
                    new_line(0);
                    at = x;
                }
                placed_.push_back({CRect(at, lineTop, at + s.cx, lineTop + s.cy), p.text, f, p.link, false});
                lineH = std::max(lineH, static_cast<int>(s.cy));
                x = at + s.cx;
                pendingSpace = false;
                break;
            }
        }
    }
    if (placed_.size() > lineStart || x > left) new_line(0);
    docHeight_ = y + margin;
    scroll_ = std::clamp(scroll_, 0, std::max(0, docHeight_ - m_height));
}

void SimpleBrowser::Draw(CDC& dc) {
    const CRect client(0, 0, m_width, m_height);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    if (!error_.IsEmpty()) {
        dc.SelectObject(&theme::fontText);
        dc.SetTextColor(RGB(0, 0, 0));
        CRect r(12, 12, m_width - 12, m_height - 12);
        dc.DrawText(error_, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        return;
    }
    CPen linkPen(PS_SOLID, 1, RGB(0, 0, 200));
    for (const Placed& w : placed_) {
        CRect r = w.rect;
        r.OffsetRect(0, -scroll_);
        if (r.bottom < 0 || r.top > m_height) continue;
        dc.SelectObject(w.font);
        dc.SetTextColor(w.link >= 0 ? RGB(0, 0, 200) : RGB(0, 0, 0));
        dc.TextOut(r.left, r.top, w.text);
        if (w.link >= 0) {
            CPen* old = dc.SelectObject(&linkPen);
            dc.MoveTo(r.left, r.bottom - 1);
            dc.LineTo(r.right, r.bottom - 1);
            if (w.link == focusedLink_) {
                CBrush* oldBrush = dc.GetCurrentBrush();
                dc.SelectStockObject(NULL_BRUSH);
                CRect f = r;
                f.InflateRect(1, 0);
                dc.Rectangle(&f);
                if (oldBrush) dc.SelectObject(oldBrush);
            }
            dc.SelectObject(old);
        }
    }
}

void SimpleBrowser::ScrollBy(int dy) {
    const int s = std::clamp(scroll_ + dy, 0, std::max(0, docHeight_ - m_height));
    if (s == scroll_) return;
    scroll_ = s;
    Redraw();
}

void SimpleBrowser::FocusNextLink() {
    if (page_.links.empty()) return;
    focusedLink_ = (focusedLink_ + 1) % static_cast<int>(page_.links.size());
    // The focused link is brought into view.
    for (const Placed& w : placed_) {
        if (w.link != focusedLink_) continue;
        if (w.rect.top < scroll_) scroll_ = w.rect.top;
        else if (w.rect.bottom > scroll_ + m_height) scroll_ = w.rect.bottom - m_height;
        scroll_ = std::clamp(scroll_, 0, std::max(0, docHeight_ - m_height));
        break;
    }
    OnStatusTextChange(Resolve(page_.links[static_cast<std::size_t>(focusedLink_)]));
    Redraw();
}

void SimpleBrowser::FollowFocusedLink() {
    if (focusedLink_ < 0 || focusedLink_ >= static_cast<int>(page_.links.size())) return;
    const CString href = page_.links[static_cast<std::size_t>(focusedLink_)];
    Navigate(href.GetString());
}

void SimpleBrowser::OnLButtonUp(UINT flags, CPoint p) {
    CWndDoubleBuffer::OnLButtonUp(flags, p);
    for (const Placed& w : placed_) {
        CRect r = w.rect;
        r.OffsetRect(0, -scroll_);
        if (w.link >= 0 && r.PtInRect(p)) {
            focusedLink_ = w.link;
            FollowFocusedLink();
            return;
        }
    }
}

BOOL SimpleBrowser::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk >= VK_F13 && vk <= VK_F24) return FALSE;
    const bool panel = key_panel_shown();
    const int page = std::max(lineHeight_, m_height - lineHeight_);
    switch (vk) {
        case VK_BACK:
        case VK_F4:
            if (!panel) return FALSE;
            GoBack();
            return TRUE;
        case VK_F5:
            if (!panel) return FALSE;
            GoForward();
            return TRUE;
        case VK_TAB: FocusNextLink(); return TRUE;
        case VK_F3:
            if (panel) FocusNextLink();
            else ScrollBy(page);
            return TRUE;
        case VK_F6:
            if (!panel) return FALSE;
            ScrollBy(-page);
            return TRUE;
        case VK_F7:
            if (!panel) return FALSE;
            ScrollBy(page);
            return TRUE;
        case VK_F2:
            if (panel) return FALSE;
            ScrollBy(-page);
            return TRUE;
        case VK_PRIOR: ScrollBy(-page); return TRUE;
        case VK_NEXT: ScrollBy(page); return TRUE;
        case VK_UP: ScrollBy(-lineHeight_); return TRUE;
        case VK_DOWN: ScrollBy(lineHeight_); return TRUE;
        case VK_LEFT:
        case VK_RIGHT: return TRUE;
        case VK_RETURN: FollowFocusedLink(); return TRUE;
        default: return FALSE;
    }
}

// --- HtmlDlg

HtmlDlg::HtmlDlg() : root(help_dir(theme::displayType).c_str()) {}

bool HtmlDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    const k2210::ButtonsTexts& b = k2210::buttons_texts();
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        for (int k = 10; k <= 18; ++k) keys.SetKey(k, nullptr, true, nullptr, &keyCommand_);
        const CString* captions[] = {&b.Content, &b.Tab, &b.Back, &b.Forward, &b.PageUp, &b.PageDown};
        for (int k = 0; k < 6; ++k) keys.SetKey(k, captions[k], true, nullptr, &keyCommand_);
    } else {
        SoftKeyImages& img = soft_key_images();
        SoftButtonBar& bar = dialog_bar();
        bar.SetPageCount(1);
        bar.SetButton(12, &img.start, &b.Ok, true);
        bar.SetButton(2, &img.stop, &b.Close, true);
        bar.SetButton(14, &img.up, nullptr, true);
        bar.SetButton(13, &img.down, nullptr, true);
        bar.SetButton(11, &img.left, nullptr, true);
        bar.SetButton(10, &img.right, nullptr, true);
        bar.SetButton(3, nullptr, &b.PageUp, true);
        bar.SetButton(4, nullptr, &b.PageDown, true);
        bar.SetButton(0, nullptr, &b.Content, true);
        bar.SetButton(1, nullptr, &b.Tab, true);
    }
    CRect area(theme::workArea);
    if (CMyStatusBar* bar = main_status_bar(); bar && bar->GetSafeHwnd() && bar->IsWindowVisible()) {
        CRect r;
        bar->GetWindowRect(&r);
        if (CWnd* owner = GetParent()) owner->ScreenToClient(&r);
        area.top = std::max(area.top, r.bottom);
    }
    SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER);
    browser_.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, area.Width(), area.Height()), this,
                    SimpleBrowser::kControlId);
    browser_.SetFocus();
    SetTimer(1, 100);
    return false;
}

void HtmlDlg::OnTimer(UINT_PTR id) {
    if (id != 1) return MyDialog::OnTimer(id);
    KillTimer(1);
    browser_.Navigate(url.GetString());
    if (engine_build()) return;
    // A press and hold on a touch screen would open the pen service's menu instead of clicking:
    // the property switches it off, window by window down the browser's first children.
    static constexpr const wchar_t* kPenService = L"MicrosoftTabletPenServiceProperty";
    for (CWnd* w = browser_.GetSafeHwnd() ? browser_.GetWindow(GW_CHILD) : nullptr; w != nullptr;
         w = w->GetWindow(GW_CHILD)) {
        const ATOM atom = GlobalAddAtom(kPenService);
        SetProp(w->GetSafeHwnd(), kPenService, reinterpret_cast<HANDLE>(1));
        GlobalDeleteAtom(atom);
    }
}

bool HtmlDlg::Inside(const CString& target) const {
    if (target == L"about:blank") return true;
    if (root.IsEmpty()) return false;
    std::error_code ec;
    const auto base = std::filesystem::weakly_canonical(std::filesystem::path(host::to_utf8(root.GetString())), ec);
    if (ec) return false;
    const auto file = std::filesystem::weakly_canonical(std::filesystem::path(host::to_utf8(target.GetString())), ec);
    if (ec) return false;
    const auto rel = file.lexically_relative(base);
    return !rel.empty() && *rel.begin() != ".." && rel.is_relative();
}

LRESULT HtmlDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp) {
        const auto* n = reinterpret_cast<const SimpleBrowser::Notify*>(lp);
        if (n->hdr.hwndFrom == browser_.m_hWnd && n->hdr.code == SimpleBrowser::kBeforeNavigate2)
            return Inside(n->url) ? 0 : 1;  // only the pages of the help folder
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}

BOOL HtmlDlg::PreTranslateMessage(MSG* msg) {
    if (pass_keypad_key_to_main(msg)) return TRUE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return MyDialog::PreTranslateMessage(msg);
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk >= VK_F13 && vk <= VK_F24) return CWnd::PreTranslateMessage(msg);
    if (vk == VK_ESCAPE) EndModal(27);
    else if (vk == (key_panel_shown() ? VK_F2 : VK_F10)) browser_.Navigate(url.GetString());
    return TRUE;
}
