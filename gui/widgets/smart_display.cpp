#include "gui/widgets/smart_display.h"

#include <algorithm>
#include <cmath>

#include "gui/framework/text_entry_dialog.h"
#include "gui/framework/ui_theme.h"
#include "services/ui/pictures.h"
#include "services/ui/rect_layout.h"

namespace smart {

namespace {

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// A percentage of the smaller side in pixels, halves away from zero.
int percent_of_side(const CRect& r, float percent) {
    const double side = std::min(r.Width(), r.Height());
    return static_cast<int>(std::lround(side * percent / 100.0));
}

// The rectangle shrunk by m on every side, never turned inside out.
CRect shrunk(CRect r, int m) {
    m = std::max(m, 0);
    const int mx = std::min(m, r.Width() / 2), my = std::min(m, r.Height() / 2);
    r.DeflateRect(mx, my);
    return r;
}

}  // namespace

// --- Display

Display::~Display() {
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL Display::Create(CWnd* parent, const RECT& rect, const Style& s, const CString& t) {
    style = s;
    text = t;
    return CWnd::Create(nullptr, L"", kChildStyle, rect, parent, 1);
}

void Display::Repaint() {
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void Display::Click() {
    if (!clickHandler) return;
    clickHandler->OnClick(this);
    Repaint();
}

CRect Display::GetInnerRect() const {
    CRect r;
    if (!GetSafeHwnd()) return r;
    GetClientRect(&r);
    return shrunk(r, percent_of_side(r, std::max(style.frameWidth, 0.0f) + style.innerMargin));
}

void Display::DrawContent(CDC&) {}

void Display::ShrinkFontToFit(CDC& dc, const FontTable& table, int& size) {
    if (text.IsEmpty() || style.fixedFont) return;
    const CRect r = GetInnerRect();
    fit_index_wrapped(dc, table, size, r.Width(), r.Height(), text, style.wrap);
    size = std::max(size, 0);  // nothing fits: the smallest entry
}

void Display::SetFittedFont(const FontTable& table, const CString& fitText) {
    if (!GetSafeHwnd()) return;
    const CRect r = GetInnerRect();
    CClientDC dc(this);
    const int index = font_fit_index(table, dc, r.Width(), r.Height(), fitText, FontTable::kSize - 1);
    style.font = font_from_table(table, std::max(index, 0));
    Repaint();
}

void Display::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    if (style.frameWidth > 0) {
        dc.FillSolidRect(&r, style.frameColor);
        r = shrunk(r, percent_of_side(r, style.frameWidth));
    }
    const bool pressedFace = style.pressable && CWnd::GetCapture() == this;
    dc.FillSolidRect(&r, pressedFace ? style.pressedColor : style.backColor);

    CRect inner = GetInnerRect();
    dc.SetTextColor(style.textColor);
    dc.SetBkMode(TRANSPARENT);
    CFont* old = style.font ? dc.SelectObject(style.font) : nullptr;
    if (style.wrap) {
        CString wrapped = text;
        wrap_text(dc, wrapped, inner.Width(), false);
        draw_text_in_rect(dc, wrapped, inner, static_cast<int>(style.format));
    } else {
        dc.DrawText(text, &inner, style.format | DT_SINGLELINE | DT_NOPREFIX);
    }
    DrawContent(dc);
    if (old) dc.SelectObject(old);
}

void Display::OnLButtonDown(UINT, CPoint) {
    // Always captured, so that a release outside is seen and ends the press without a click.
    pressed_ = true;
    SetCapture();
    Repaint();
}

void Display::OnLButtonUp(UINT, CPoint p) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (CWnd::GetCapture() == this) ReleaseCapture();
    CRect client;
    GetClientRect(&client);
    if (wasPressed && client.PtInRect(p) && clickHandler) {
        // The handler may run a modal editor; the window is asked again afterwards.
        clickHandler->OnClick(this);
    }
    Repaint();
}

void Display::OnCaptureChanged(CWnd* w) {
    if (w != this) pressed_ = false;
    Repaint();
    CWnd::OnCaptureChanged(w);
}

int fit_common_font(CDC& dc, const std::vector<Display*>& displays, const FontTable& normal, const FontTable& bold,
                    int start) {
    int size = std::clamp(start, 0, FontTable::kSize - 1);
    for (Display* d : displays)
        if (d && d->GetSafeHwnd()) d->ShrinkFontToFit(dc, d->style.bold ? bold : normal, size);
    for (Display* d : displays) {
        if (!d || d->style.fixedFont) continue;
        d->style.font = font_from_table(d->style.bold ? bold : normal, size);
        if (d->GetSafeHwnd()) d->Invalidate(FALSE);
    }
    return size;
}

// --- Entry

Entry::Entry() { clickHandler = this; }

void Entry::SetText(const CString& t, bool redraw) {
    text = t;
    if (redraw) Repaint();
}

void Entry::EnableEntry(bool on) { clickHandler = on ? this : nullptr; }

bool Entry::Activate() { return Edit(); }

bool Entry::OnClick(Display*) {
    if (beforeEdit && !beforeEdit()) return false;
    if (!Edit()) return false;
    if (onChanged) onChanged->Call();
    if (afterEdit) return afterEdit();
    return true;
}

bool TextEntry::Edit() {
    // The dialog starts empty: the shown text is not offered for editing.
    CTextEditDlg dlg(editText, CString(), 32, nullptr, true, CString());
    if (dlg.RunModal() != 1) return false;
    SetText(dlg.GetText(), true);
    return true;
}

bool CustomEntry::Edit() { return editor ? editor->CallBool() : false; }

// --- ImageBox

ImageBox::~ImageBox() {
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL ImageBox::Create(CWnd* parent, const RECT& rect, utils::Picture* picture, bool enlargeIt) {
    image = picture;
    enlarge = enlargeIt;
    return CWnd::Create(nullptr, L"", kChildStyle, rect, parent, 1);
}

void ImageBox::SetImage(utils::Picture* picture) {
    image = picture;
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void ImageBox::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, background ? background : &theme::screenBackgroundBrush);
    if (!image || image->empty()) return;
    const CRect fitted =
        utils::fit_box(utils::picture_width(*image), utils::picture_height(*image), client, enlarge, false);
    if (!fitted.IsRectEmpty()) image->DrawPlain(dc, fitted);
}

}  // namespace smart
