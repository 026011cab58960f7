#include "gui/framework/launcher_icon.h"

#include "gui/framework/screen_layout.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"

Icon::~Icon() { DestroyWindow(); }

void Icon::SetFrames(MemBitmap* background, utils::Picture* focusFrame, utils::Picture* normalFrame) {
    background_ = background;
    focusFrame_ = focusFrame;
    normalFrame_ = normalFrame;
}

void Icon::LoadPictures(const PicturePair& pictures) {
    utils::load_picture(picture_, pictures.second);
    const utils::ImageFile& selected = pictures.first.kind == utils::kImageKindNone ? pictures.second : pictures.first;
    utils::load_picture(focusPicture_, selected);
}

bool Icon::focused() const { return GetSafeHwnd() && CWnd::GetFocus() == this; }

void Icon::OnSizeChanged(int, int) { Draw(m_memDC); }

void Icon::Draw(CDC& dc) {
    const ScreenLayout& skin = screen_layout();
    const bool focus = focused();
    CRect client(0, 0, m_width, m_height);
    if (background_) {
        CRect inParent;
        GetWindowRect(&inParent);
        if (CWnd* parent = GetParent()) parent->ScreenToClient(&inParent);
        background_->BlitPart(dc, inParent);
    } else {
        dc.FillRect(&client, &theme::buttonFaceBrush);  // the launcher's screen colour
    }
    if (utils::Picture* frame = focus ? focusFrame_ : normalFrame_) frame->Draw(dc, client, skin.transparentColor);
    const CRect pictureRect(skin.pictureLeft, skin.pictureTop, skin.pictureRight, skin.pictureBottom);
    utils::Picture& picture = focus ? focusPicture_ : picture_;
    if (!picture.empty()) picture.Draw(dc, pictureRect, skin.transparentColor);

    if (!text_ || text_->IsEmpty() || skin.iconFontHeight == 0) return;
    CFont* oldFont = dc.SelectObject(&theme::fontIconCaption);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(focus ? skin.iconTextColorSel : skin.iconTextColor);
    int left = skin.iconTextX, right = client.right - 10;
    if (skin.iconTextHAlign == 1) left = client.left + 10;
    if (skin.iconTextHAlign == 2) {
        left = client.left + 10;
        right = skin.iconTextX;
    }
    CString text = *text_;
    wrap_text(dc, text, std::max(right - left, 1), false);
    draw_text_at(dc, text, skin.iconTextX, skin.iconTextY, skin.iconTextVAlign, skin.iconTextHAlign);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

void Icon::Forward(UINT msg, UINT flags, CPoint point) {
    CWnd* parent = GetParent();
    if (!parent) return;
    ClientToScreen(&point);
    parent->ScreenToClient(&point);
    parent->SendMessage(msg, flags, MAKELPARAM(point.x, point.y));
}

void Icon::OnLButtonDown(UINT flags, CPoint point) {
    doubleClicked_ = false;
    SetFocus();
    Forward(WM_LBUTTONDOWN, flags, point);
}

void Icon::OnLButtonDblClk(UINT, CPoint) {
    doubleClicked_ = true;
    SetFocus();
}

void Icon::OnLButtonUp(UINT flags, CPoint point) {
    if (doubleClicked_ && command_) {
        command_(*this);
        return;
    }
    Forward(WM_LBUTTONUP, flags, point);
}

void Icon::OnMouseMove(UINT flags, CPoint point) { Forward(WM_MOUSEMOVE, flags, point); }

void Icon::OnSetFocus(CWnd*) { Redraw(); }
void Icon::OnKillFocus(CWnd*) { Redraw(); }
