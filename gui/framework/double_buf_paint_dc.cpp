#include "gui/framework/double_buf_paint_dc.h"

DoubleBufPaintDC::DoubleBufPaintDC(CWnd* window) : windowDc_(window) {
    if (window != nullptr) window->GetClientRect(&client_);
    CreateCompatibleDC(&windowDc_);
    if (client_.Width() > 0 && client_.Height() > 0) {
        bitmap_.CreateCompatibleBitmap(&windowDc_, client_.Width(), client_.Height());
        previous_ = SelectObject(&bitmap_);
    }
}

DoubleBufPaintDC::~DoubleBufPaintDC() {
    if (bitmap_.GetSafeHandle() != nullptr) {
        windowDc_.BitBlt(client_.left, client_.top, client_.Width(), client_.Height(), this, 0, 0, SRCCOPY);
        if (previous_ != nullptr) SelectObject(previous_);
        bitmap_.DeleteObject();
    }
    DeleteDC();
}
