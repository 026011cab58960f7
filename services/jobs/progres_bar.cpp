#include "services/jobs/progres_bar.h"

BOOL ProgresBar::Create(CWnd* parent, int left, int top, int right, int bottom, CBrush* fill_brush) {
    fill_brush_ = fill_brush;
    const int width = right - left;
    const int height = bottom - top;
    if (!CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(left, top, right, bottom), parent, 0)) return FALSE;
    whole_ = CRect(0, 0, width, height);
    fill_ = CRect(1, 1, 1, height);
    font_.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    BringWindowToTop();
    Draw();
    return TRUE;
}

void ProgresBar::SetProgress(int percent, const CString& text) {
    text_ = text;
    fill_.right = percent * (whole_.right - whole_.left) / 100;
    Draw();
}

void ProgresBar::Draw() {
    if (!GetSafeHwnd()) return;
    Invalidate(FALSE);
    UpdateWindow();
}

void ProgresBar::OnPaint() {
    CPaintDC dc(this);
    // Drawn into a back buffer and shown in one copy, so the bar never flickers.
    CDC back;
    back.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, whole_.Width(), whole_.Height());
    CBitmap* old_bitmap = back.SelectObject(&bitmap);
    Paint(back);
    dc.BitBlt(0, 0, whole_.Width(), whole_.Height(), &back, 0, 0, SRCCOPY);
    back.SelectObject(old_bitmap);
}

void ProgresBar::Paint(CDC& dc) {
    CPen* old_pen = dc.SelectObject(&pen_);
    CBrush* old_brush = dc.SelectObject(&white_);
    dc.Rectangle(&whole_);
    if (fill_brush_) dc.SelectObject(fill_brush_);
    dc.SelectObject(GetStockObject(NULL_PEN));
    if (fill_.right > fill_.left) dc.Rectangle(&fill_);
    dc.SetBkMode(TRANSPARENT);
    CFont* old_font = dc.SelectObject(&font_);
    CRect r = whole_;
    dc.DrawText(text_, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old_font);
    dc.SelectObject(old_brush);
    dc.SelectObject(old_pen);
}
