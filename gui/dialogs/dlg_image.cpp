#include "gui/dialogs/dlg_image.h"

#include <algorithm>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "platform/localisation/text_sections.h"

DlgImage::DlgImage() = default;

DlgImage::~DlgImage() {
    if (oldPicture_ != nullptr) pictureDc_.SelectObject(oldPicture_);
    if (GetSafeHwnd()) DestroyWindow();
}

void DlgImage::SetRect(int left, int top, int right, int bottom) {
    rect_ = CRect(left, top, std::max(left, right), std::max(top, bottom));
    laidOut_ = false;
}

int DlgImage::Layout() {
    const int wd = rect_.Width(), hd = rect_.Height();
    CString shown = title_;
    const int t = title_.IsEmpty() ? 0 : static_cast<int>(measure_wrapped_with_font(font, shown, std::max(1, wd - 10), true).cy);
    titleArea_ = CRect(5, 5, std::max(5, wd - 5), t + 5);
    pictureArea_ = CRect(5, t + 10, std::max(5, wd - 5), std::max(t + 10, hd - 5));
    laidOut_ = true;
    return t + 10;
}

CDC* DlgImage::PrepareImage() {
    if (!laidOut_) Layout();
    const int w = std::max(1, pictureArea_.Width()), h = std::max(1, pictureArea_.Height());
    if (oldPicture_ != nullptr) {
        pictureDc_.SelectObject(oldPicture_);
        oldPicture_ = nullptr;
    }
    pictureDc_.DeleteDC();
    picture_.DeleteObject();
    if (!pictureDc_.CreateCompatibleDC(nullptr)) return nullptr;
    if (!picture_.CreateCompatibleBitmap(&pictureDc_, w, h)) return nullptr;
    oldPicture_ = pictureDc_.SelectObject(&picture_);
    const CRect all(0, 0, w, h);
    pictureDc_.FillRect(&all, backgroundBrush);
    return &pictureDc_;
}

bool DlgImage::OnInitDialog() {
    MyDialog::OnInitDialog();
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        for (int k : {15, 10, 18}) keys.SetKey(k, nullptr, true, nullptr, nullptr);
    } else {
        SoftButtonBar& bar = dialog_bar();
        bar.SetPageCount(1);
        bar.SetButton(12, &soft_key_images().start, &k2210::buttons_texts().Ok, true);
    }
    if (!laidOut_) Layout();
    // The rectangle is on the screen; the dialog sits in its owner window.
    CRect r = rect_;
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
    SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
    return true;
}

void DlgImage::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CPen* oldPen = dc.SelectObject(framePen != nullptr ? framePen : dc.GetCurrentPen());
    CBrush* oldBrush = dc.SelectObject(backgroundBrush);
    dc.Rectangle(&client);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    if (!title_.IsEmpty()) {
        CFont* oldFont = dc.SelectObject(font);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        const COLORREF oldColour = dc.SetTextColor(textColour);
        CRect t = titleArea_;
        dc.DrawText(title_, &t, DT_CENTER | DT_WORDBREAK);
        dc.SetTextColor(oldColour);
        dc.SetBkMode(oldMode);
        dc.SelectObject(oldFont);
    }
    if (picture_.GetSafeHandle() != nullptr) {
        BITMAP bm{};
        picture_.GetBitmap(&bm);
        dc.BitBlt(pictureArea_.left, pictureArea_.top, bm.bmWidth, bm.bmHeight, &pictureDc_, 0, 0, SRCCOPY);
    }
}
