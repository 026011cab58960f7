#include "gui/graphs/graph_oil.h"

#include <algorithm>
#include <cmath>

#include "gui/framework/ui_theme.h"
#include "platform/paths/app_paths.h"

void CGraphOil::LoadPictures() { LoadPictures(app_paths().mavel_oiler_pictures); }

void CGraphOil::LoadPictures(const std::vector<std::wstring>& paths) {
    green_ = EmfPictureList();
    yellow_ = EmfPictureList();
    red_ = EmfPictureList();
    for (std::size_t i = 0; i < paths.size(); ++i) (i == 0 ? green_ : i <= 5 ? yellow_ : red_).Add(paths[i]);
}

int CGraphOil::LitSegments(double percent) {
    if (!(percent > 0.0)) return 0;
    if (percent >= 100.0) return kSegments;
    return std::clamp(static_cast<int>(percent / 5.0 + 0.5), 1, kSegments);
}

void CGraphOil::OnSizeChanged(int cx, int cy) {
    pictureRect_ = RECT{3, 3, (4 * cy - 24) / 3 + 3, cy - 3};
    meterRect_ = RECT{pictureRect_.right + 3, 3, cx - 3, cy - 3};
    Redraw();
}

void CGraphOil::Draw(CDC& dc) {
    CRect all(0, 0, m_width, m_height);
    dc.FillRect(&all, &graph_colors().backgroundBrush);
    dc.FrameRgn(&m_clipRgn, &theme::dialogFrameBrush, 3, 3);
    PaintMeter(dc);
    PaintPicture(dc, 0);
}

void CGraphOil::DrawMeter() {
    PaintMeter(m_memDC);
    InvalidateRect(&meterRect_, FALSE);
}

void CGraphOil::DrawPicture(int index) {
    PaintPicture(m_memDC, index);
    InvalidateRect(&pictureRect_, FALSE);
}

void CGraphOil::PaintPicture(CDC& dc, int index) {
    CRect r(pictureRect_);
    dc.FillRect(&r, &graph_colors().backgroundBrush);
    if (current_ != nullptr) current_->Play(&dc, pictureRect_, index);
}

void CGraphOil::PaintMeter(CDC& dc) {
    CRect r(meterRect_);
    dc.FillRect(&r, &graph_colors().backgroundBrush);
    const int w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0) return;
    const int lit = LitSegments(level_);
    const int base = w / kSegments, wider = w % kSegments;
    const int step = std::max(1, h / kSegments);
    int left = r.left;
    for (int i = 0; i < kSegments; ++i) {
        const int width = base + (i < wider ? 1 : 0);
        // One pixel of gap on the right of each segment.
        CRect seg(left, r.bottom - (i + 1) * step, left + width - 1, r.bottom);
        CBrush* brush = i < lit ? &theme::levelBarBrushes[singleColour_ ? 0 : static_cast<std::size_t>(i)]
                                : &theme::levelBarOffBrush;
        if (seg.right > seg.left) dc.FillRect(&seg, brush);
        left += width;
    }
}

CDC* CGraphPlainCanvas::BeginDraw() {
    CRect all(0, 0, m_width, m_height);
    m_memDC.FillRect(&all, &graph_colors().backgroundBrush);
    if (framed) m_memDC.FrameRgn(&m_clipRgn, &theme::dialogFrameBrush, 3, 3);
    return &m_memDC;
}

RECT CGraphPlainCanvas::GetInnerRect() const {
    RECT r{0, 0, m_width, m_height};
    if (framed) r = RECT{3, 3, m_width - 3, m_height - 3};
    return r;
}
