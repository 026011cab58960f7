#include "gui/framework/my_button.h"

#include <algorithm>

#include "gui/framework/icon_bitmap.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/base/product_identity.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/window_geometry.h"

namespace {

bool small_layout() { return window_geometry().layoutType < 2; }

// The side keys' pictures of our skin leave no extra text indent.
constexpr int kSideKeyIndent = 0;
constexpr int kEdgeMargin = 3;

}  // namespace

BOOL CMyButton::Create(CWnd* parent, int keyPosition, const RECT& rect, UINT id) {
    state_.enabled = 1;
    position_ = keyPosition;
    labelRect_ = rect;
    SoftKeyImages& images = soft_key_images();
    if (keyPosition == kLeft) defaultPicture = disabledPicture = &images.emptyLeft;
    if (keyPosition == kRight) defaultPicture = disabledPicture = &images.emptyRight;
    if (keyPosition == kBottom) defaultPicture = disabledPicture = &images.emptyBottom;
    if (!CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id)) return FALSE;
    if (!engine_build()) RegisterTouchWindow(m_hWnd, TWF_WANTPALM);
    return TRUE;
}

void CMyButton::SetState(const SoftKeyRecord& state) {
    if ((state.enabled != 0) != (state_.enabled != 0)) EnableWindow(state.enabled != 0);
    if (state.Label() != label_ || state.labelFont != state_.labelFont) LayoutLabel(state.Label(), state.labelFont);
    state_ = state;
    if (m_hWnd) InvalidateRect(nullptr, TRUE);
}

void CMyButton::LayoutLabel(const CString& text, CFont* font) {
    label_ = text;
    labelFont_ = font;
    if (!m_hWnd) return;
    CRect avail;
    GetClientRect(&avail);
    if (small_layout()) {
        const int indent = kSideKeyIndent + 6;
        // A few pixels off the screen edge too, so that a label that just fits keeps clear of the
        // key face's rim.
        if (position_ == kLeft) {
            avail.top += 6, avail.bottom -= 6, avail.right -= indent, avail.left += kEdgeMargin;
        } else if (position_ == kRight) {
            avail.top += 6, avail.bottom -= 6, avail.left += indent, avail.right -= kEdgeMargin;
        } else {
            avail.left += 6, avail.right -= 6, avail.bottom -= 2;
        }
    }
    // The key's font, else the small key font, else smaller entries of the bold table: the
    // first in which the text, broken at its spaces, fits the key whole; a word wider than the
    // key in all of them is broken inside. A caption is never cut.
    auto fits = [&](CFont* f, CString& wrapped, CSize& size, bool hard) {
        wrapped = text;
        if (f) {
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            dc.SelectObject(f);
            size = hard ? wrap_text_hard(dc, wrapped, avail.Width()) : wrap_text(dc, wrapped, avail.Width(), false);
        } else {
            size = CSize(0, 0);
        }
        return size.cx <= avail.Width() && size.cy <= avail.Height();
    };
    CString wrapped;
    CSize size;
    if (!fits(font, wrapped, size, false) && !fits(labelFont_ = key_theme::small_key_font(), wrapped, size, false)) {
        CFont* small = labelFont_;
        const int smallHeight = font_height(small);
        bool found = false;
        for (int i = FontTable::kSize - 1; i >= 0 && !found; --i) {
            CFont* f = font_from_table(theme::fontTableBold, i);
            if (!f || font_height(f) >= smallHeight) continue;
            labelFont_ = f;
            found = fits(f, wrapped, size, false);
        }
        if (!found && !fits(labelFont_ = small, wrapped, size, true)) {
            CFont* smallest = font_from_table(theme::fontTableBold, 0);
            if (smallest && font_height(smallest) < smallHeight) labelFont_ = smallest;
            fits(labelFont_, wrapped, size, true);
        }
    }
    shownLabel_ = wrapped;
    CRect r;
    r.left = avail.left + (avail.Width() - size.cx) / 2;
    r.right = r.left + size.cx;
    if (small_layout() && position_ == kBottom) {
        r.bottom = avail.bottom;
        r.top = r.bottom - size.cy;
    } else {
        r.top = avail.top + (avail.Height() - size.cy) / 2;
        r.bottom = r.top + size.cy;
    }
    r &= avail;
    labelRect_ = r;
}

bool CMyButton::IsHeld() const { return CWnd::GetCapture() == this && (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

void CMyButton::PostKey(UINT msg, LPARAM lp) const {
    CWnd* target = CWnd::GetFocus();
    if (!target) target = AfxGetMainWnd();
    if (target) target->PostMessage(msg, GetDlgCtrlID(), lp);
}

void CMyButton::Release() {
    PostKey(WM_KEYUP, 0);
    if (CWnd::GetCapture() == this) ReleaseCapture();
}

void CMyButton::StopTimers() {
    KillTimer(0);
    KillTimer(1);
}

void CMyButton::Press() {
    SetCapture();
    SetTimer(0, kHoldMs);
    PostKey(WM_KEYDOWN, 0);
}

void CMyButton::OnLButtonDown(UINT, CPoint) { Press(); }
void CMyButton::OnLButtonDblClk(UINT, CPoint) { Press(); }

void CMyButton::OnLButtonUp(UINT, CPoint) {
    PostKey(WM_KEYUP, 0);
    if (CWnd::GetCapture() == this) ReleaseCapture();
}

void CMyButton::OnTimer(UINT_PTR id) {
    if (id == 0) {
        KillTimer(0);
        if (state_.repeatable && IsHeld()) {
            SetTimer(1, kRepeatMs);
            return;
        }
        Release();
    } else if (id == 1) {
        if (IsHeld()) {
            PostKey(WM_KEYDOWN, kRepeatBit);
        } else {
            KillTimer(1);
            Release();
        }
    }
}

void CMyButton::OnCaptureChanged(CWnd*) { StopTimers(); }

void CMyButton::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const bool enabled = IsWindowEnabled() != 0;
    IconBitmap* face = nullptr;
    if (enabled) face = state_.picture ? state_.picture : defaultPicture;
    if (!enabled || !face) face = disabledPicture;
    if (face && !face->empty())
        face->Draw(&dc, client);
    else
        dc.FillRect(&client, key_theme::key_background());
    if (!enabled) return;
    CFont* old = dc.GetCurrentFont();
    // The characters under the caption (a digit's ".-e") stand below it, never on it: where the
    // space under the centred caption is too small for them the caption moves up.
    CRect r = labelRect_;
    CSize second(0, 0);
    // Keys that name no font for them show those characters in the hint font, as the key panel does.
    CFont* secondFont = state_.secondFont ? state_.secondFont : key_theme::hint_font();
    if (!state_.secondText.IsEmpty()) {
        if (secondFont) dc.SelectObject(secondFont);
        second = dc.GetTextExtent(state_.secondText);
        const int room = static_cast<int>(r.top - client.top);
        const int short_by = static_cast<int>(r.bottom + second.cy - (client.bottom - 1));
        if (!label_.IsEmpty() && short_by > 0) r.OffsetRect(0, -std::min(short_by, std::max(0, room)));
    }
    if (!label_.IsEmpty()) {
        if (labelFont_) dc.SelectObject(labelFont_);
        dc.SetTextColor(small_layout() ? static_cast<COLORREF>(instrument_globals().buttonTextColor & 0xFFFFFF)
                                       : key_theme::key_text_colour());
        dc.SetBkMode(TRANSPARENT);
        // The label's rectangle is its letters' advance; a bold "f" or "/" inks a pixel or two past
        // it. Drawn clipped to that rectangle they lose their right edge, so the text is drawn in
        // the same place with the room to the key's edges (equal on both sides, so the centring
        // stays) and down to its bottom.
        CRect shown = r;
        const int room = static_cast<int>(std::min(r.left - client.left, client.right - r.right));
        if (room > 0) shown.InflateRect(room, 0);
        shown.bottom = std::max(shown.bottom, client.bottom);
        dc.DrawText(shownLabel_, &shown, DT_CENTER | DT_VCENTER);
    }
    if (!state_.secondText.IsEmpty()) {
        if (secondFont) dc.SelectObject(secondFont);
        dc.SetTextAlign(TA_TOP | TA_CENTER);
        dc.SetBkMode(TRANSPARENT);
        const int below = label_.IsEmpty() ? r.top : r.bottom;
        const int top = below + std::max(0, (static_cast<int>(client.bottom) - below - static_cast<int>(second.cy)) / 2);
        dc.TextOut((r.left + r.right) / 2, top, state_.secondText);
        dc.SetTextAlign(TA_TOP | TA_LEFT);
    }
    if (old) dc.SelectObject(old);
}
