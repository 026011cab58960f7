// The progress bar of the job dialogs: a white area with a one-pixel black
// frame, filled from the left with the owner's brush, the percentage text
// centred on it.
#pragma once

#include "host/ui/dc.h"
#include "host/ui/wnd.h"

class ProgresBar : public CWnd {
public:
    // A child window (control id 0) at the rectangle; the fill brush is not owned.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom, CBrush* fill_brush);
    // Fill right edge := percent x width / 100; stores the text and draws.
    void SetProgress(int percent, const CString& text);
    void Draw();

    const CString& Text() const { return text_; }
    const CRect& FillRect() const { return fill_; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    void Paint(CDC& dc);

    CRect whole_;
    CRect fill_;
    CString text_;
    CFont font_;
    CPen pen_{PS_SOLID, 1, RGB(0, 0, 0)};
    CBrush white_{RGB(255, 255, 255)};
    CBrush* fill_brush_ = nullptr;
};
