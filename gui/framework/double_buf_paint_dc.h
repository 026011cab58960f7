// DoubleBufPaintDC: the paint DC of a WM_PAINT handler that draws into an
// off-screen bitmap of the client size and copies it to the window in one
// step when painting ends, so that a window never shows a half-drawn picture.
// The touch keyboard and its popup, the icon buttons and the graphs' small
// windows paint through it.
#pragma once

#include "host/ui/dc.h"
#include "host/ui/wnd.h"

// Everything drawn on it lands in a bitmap of the client size, copied to the window when it goes
// out of scope. The bitmap is not cleared: the painter covers the whole client area.
class DoubleBufPaintDC : public CDC {
public:
    explicit DoubleBufPaintDC(CWnd* window);
    ~DoubleBufPaintDC() override;
    DoubleBufPaintDC(const DoubleBufPaintDC&) = delete;
    DoubleBufPaintDC& operator=(const DoubleBufPaintDC&) = delete;

    const CRect& ClientRect() const { return client_; }
    // The area to be painted (the window's update rectangle), in client coordinates.
    const RECT& PaintRect() const { return windowDc_.m_ps.rcPaint; }

private:
    CPaintDC windowDc_;
    CBitmap bitmap_;
    CBitmap* previous_ = nullptr;
    CRect client_;
};
