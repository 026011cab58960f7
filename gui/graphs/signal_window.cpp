#include "gui/graphs/signal_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/format_settings.h"

namespace {

// A DC for measuring only (what a screen DC is used for here).
struct MeasureDc {
    CDC dc;
    MeasureDc() { dc.CreateCompatibleDC(nullptr); }
};

int text_height_in(CFont& font) {
    MeasureDc m;
    CFont* old = m.dc.SelectObject(&font);
    const int h = text_height(m.dc);
    m.dc.SelectObject(old);
    return h;
}

}  // namespace

// --- SignalWindow

SignalWindow::SignalWindow() = default;
// The mappers point into the window (and its axes), so they go first; the regions after them.
SignalWindow::~SignalWindow() {
    cascadeMapper.reset();
    cursorMapper.reset();
    plotRegion.DeleteObject();
    windowRegion.DeleteObject();
}

// Room for the widest axis label, "+888888.88888", measured once when the theme is built.
int SignalWindow::GetLeftMargin() { return theme::axisLabelWidth; }

bool SignalWindow::PointToIndex(POINT point, int& index) const {
    return cursorMapper != nullptr && cursorMapper->PointToIndex(point, index);
}

bool SignalWindow::PointToCascadeIndex(POINT point, int& index, double& depthValue) const {
    return cascadeMapper != nullptr && cascadeMapper->PointToIndex(point, index, depthValue);
}

// A window without value axes (the static and trend graphs' plot areas) ignores the mouse's
// zoom, drag and pan; the dynamic kinds override these.
void SignalWindow::SetXRange(int, int, bool) {}
void SignalWindow::ZoomAt(int, int, double, bool, bool) {}
void SignalWindow::Pan(int, int, int, int) {}
void SignalWindow::BeginDrag() {}

void SignalWindow::InstallCursorMapper(std::unique_ptr<Pt2Cursor> mapper) {
    if (mapper.get() != cursorMapper.get()) cursorMapper = std::move(mapper);
}

void SignalWindow::InstallCascadeMapper(std::unique_ptr<Pt2Cursor2> mapper) {
    if (mapper.get() != cascadeMapper.get()) cascadeMapper = std::move(mapper);
}

void SignalWindow::Layout(const CRect& rect, int labelLines, bool axesMargins) {
    captionRect = rect;
    labelRect = rect;
    windowRegion.DeleteObject();
    windowRegion.CreateRectRgnIndirect(&rect);
    lineHeight = text_height_in(axesMargins ? theme::fontSmall : theme::fontTextBold);
    plotRect = rect;
    if (axesMargins) {
        plotRect.right -= 5;
        plotRect.bottom -= theme::axisLabelHeight;
        plotRect.left += useLeftMargin ? GetLeftMargin() : 5;
    } else {
        plotRect.top += labelLines * lineHeight;
    }
    plotRegion.DeleteObject();
    plotRegion.CreateRectRgn(plotRect.left, plotRect.top, plotRect.right + 1, plotRect.bottom + 1);
    textLevel = 7;
}

void SignalWindow::SelectClip(CDC& dc) const { dc.SelectClipRgn(const_cast<CRgn*>(&plotRegion)); }

void SignalWindow::ClearClip(CDC& dc) const { dc.SelectClipRgn(nullptr); }

void SignalWindow::DrawCaption(CDC& dc, const CString& text, const CString& suffix) const {
    if (text.IsEmpty()) return;
    CFont* old = dc.SelectObject(&theme::fontLarge);
    CRect r = captionRect;
    dc.DrawText(text, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (!suffix.IsEmpty()) {
        const int w = static_cast<int>(dc.GetTextExtent(text).cx);
        CRect s = captionRect;
        s.left = captionRect.left + captionRect.Width() / 2 + w / 2 + 1;
        dc.DrawText(suffix, &s, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_LEFT);
    }
    dc.SelectObject(old);
}

void SignalWindow::DrawLabelLeft(CDC& dc, const CString& text, int row) const {
    CRect r = labelRect;
    if (row > 0) r.top += row * lineHeight;
    dc.DrawText(text, &r, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
}

void SignalWindow::DrawLabelRight(CDC& dc, const CString& text, int row) const {
    CRect r = labelRect;
    if (row > 0) r.top += row * lineHeight;
    // A line that stands over the plot ends inside its right edge: the edge's grid line would
    // otherwise run through the last character.
    const CSize s = dc.GetTextExtent(text);
    if (r.top + s.cy > plotRect.top && r.top < plotRect.bottom && r.right > plotRect.right - 3)
        r.right = std::max<int>(r.left, plotRect.right - 3);
    // Elsewhere (a read-out's row under the graph's title) it keeps the gap the title keeps
    // from the window's edge: ending on it, it read as run into the graph's frame.
    r.right = std::max<int>(r.left, std::min<int>(r.right, captionRect.right - kRightTextGap));
    dc.DrawText(text, &r, DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT);
}

void SignalWindow::DrawCentredText(CDC& dc, const CString& text) const {
    CRect r = plotRect;
    dc.DrawText(text, &r, DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_VCENTER);
}

void SignalWindow::DrawCornerTextBottomRight(CDC& dc, const CString& text, const CRect& rect) {
    const UINT old = dc.SetTextAlign(TA_BOTTOM | TA_RIGHT);
    dc.TextOut(rect.right - 1, rect.bottom - 1, text);
    dc.SetTextAlign(old);
}

void SignalWindow::DrawCornerTextTopLeft(CDC& dc, const CString& text, const CRect& rect) {
    dc.SetTextAlign(TA_LEFT);
    dc.TextOut(rect.left + 2, rect.top, text);
}

void SignalWindow::SetTopLeftNote(const CString& text, CFont* font, int inset, bool clearOfCurve) {
    topLeftNote = text;
    topLeftNoteFont = font;
    topLeftNoteInset = inset;
    topLeftNoteClearOfCurve = clearOfCurve;
    topLeftNoteShift = -1;
}

void SignalWindow::DrawTopLeftNote(CDC& dc) const {
    if (topLeftNote.IsEmpty()) return;
    const CRect box = TopLeftNoteBox(dc);
    CFont* old = topLeftNoteFont != nullptr ? dc.SelectObject(topLeftNoteFont) : nullptr;
    CRect r = plotRect;
    r.left = box.left - 2;
    DrawCornerTextTopLeft(dc, topLeftNote, r);
    if (old != nullptr) dc.SelectObject(old);
    // The next drawing places it afresh over its own curves.
    topLeftNoteShift = -1;
}

CRect SignalWindow::TopLeftNoteBox(CDC& dc) const {
    if (topLeftNote.IsEmpty()) return CRect();
    CFont* old = topLeftNoteFont != nullptr ? dc.SelectObject(topLeftNoteFont) : nullptr;
    const CSize s = dc.GetTextExtent(topLeftNote);
    if (old != nullptr) dc.SelectObject(old);
    // Where DrawCornerTextTopLeft puts it: 2 pixels in from the (inset) left edge.
    const int left = plotRect.left + topLeftNoteInset + 2;
    CRect box(left, plotRect.top, left + s.cx, plotRect.top + s.cy);
    if (topLeftNoteShift < 0) topLeftNoteShift = topLeftNoteClearOfCurve ? TopLeftNoteShiftClearOfCurve(dc, box) : 0;
    box.OffsetRect(topLeftNoteShift, 0);
    return box;
}

void SignalWindow::DrawTextAbovePlot(CDC& dc, const char* text) const {
    if (text == nullptr) return;
    const UINT old = dc.SetTextAlign(TA_BOTTOM | TA_RIGHT);
    dc.TextOut(plotRect.right, plotRect.top, CString(text));
    dc.SetTextAlign(old);
}

void SignalWindow::DrawPlotFrame(CDC& dc) const {
    CPen* old = dc.SelectObject(&graph_colors().cursorPen);
    dc.MoveTo(plotRect.left, plotRect.top);
    dc.LineTo(plotRect.left, plotRect.bottom);
    dc.LineTo(plotRect.right, plotRect.bottom);
    dc.LineTo(plotRect.right, plotRect.top);
    dc.LineTo(plotRect.left, plotRect.top);
    dc.SelectObject(old);
}

// --- SignalWindowDynamic

void SignalWindowDynamic::LayoutAxes(const CRect& rect, int labelLines, bool axesMargins) {
    Layout(rect, labelLines, axesMargins);
    xAxis.SetPixelRange(plotRect.left, plotRect.right);
    yAxis.SetPixelRange(plotRect.bottom, plotRect.top);
}

void SignalWindowDynamic::KeepReadoutRow() {
    // The read-out is written in the graph's text font, which may stand higher than the tick labels' row.
    plotRect.top += std::max(lineHeight, theme::textHeight);
    // Its right end over the plot's right edge, as a read-out written over the plot ends, not on
    // the graph's frame.
    labelRect.right = std::min<int>(labelRect.right, plotRect.right - 3);
    plotRegion.DeleteObject();
    plotRegion.CreateRectRgn(plotRect.left, plotRect.top, plotRect.right + 1, plotRect.bottom + 1);
    yAxis.SetPixelRange(plotRect.bottom, plotRect.top);
}

double SignalWindowDynamic::UnitPixelWidth(const GraphAxis& axis) {
    return RawPixel(axis, 1.0) - RawPixel(axis, 0.0) - 1.0;
}

SignalWindowDynamic::AxisMap SignalWindowDynamic::MapOf(const GraphAxis& axis) {
    AxisMap m;
    m.axis = &axis;
    m.linear = axis.GetScaleKind() == GraphAxis::ScaleLinear && !axis.IsPhase() && !axis.IsSquare();
    if (m.linear) {
        m.offset = RawPixel(axis, 0.0);
        m.factor = RawPixel(axis, 1.0) - m.offset;
        m.linear = std::isfinite(m.offset) && std::isfinite(m.factor) && m.offset != DBL_MAX;
    }
    return m;
}

void SignalWindowDynamic::PolyStart(CDC& dc, int x, int y) {
    polyDc_ = &dc;
    poly_.clear();
    poly_.push_back(POINT{x, y});
}

void SignalWindowDynamic::PolyChunk() {
    if (polyDc_ == nullptr) return;
    polyDc_->Polyline(poly_.data(), static_cast<int>(poly_.size()));
    const POINT last = poly_.back();
    poly_.clear();
    poly_.push_back(last);
}

void SignalWindowDynamic::PolyFlush(CDC& dc) {
    if (poly_.size() >= 2) dc.Polyline(poly_.data(), static_cast<int>(poly_.size()));
    if (!poly_.empty()) dc.MoveTo(poly_.back());
    poly_.clear();
    polyDc_ = nullptr;
}

bool SignalWindowDynamic::XInside(int d) const {
    const int a = xAxis.GetPixelStart() + xAxis.GetPixelShift(), b = xAxis.GetPixelEnd() + xAxis.GetPixelShift();
    return d >= std::min(a, b) && d <= std::max(a, b);
}

void SignalWindowDynamic::ZoomAt(int px, int py, double factor, bool zoomX, bool zoomY) {
    bool doX = zoomX, doY = zoomY;
    if (!uniformZoom) {
        if (px < plotRect.left) {
            doX = false;  // over the y labels
        } else if (py > labelRect.bottom - labelRect.Height() / 10) {
            doY = false;  // over the x labels
        }
    }
    if (doX) xAxis.ZoomAt(px, factor);
    if (doY) yAxis.ZoomAt(py, factor);
}

void SignalWindowDynamic::Pan(int fromX, int fromY, int toX, int toY) {
    xAxis.Pan(fromX, toX);
    yAxis.Pan(fromY, toY);
}

void SignalWindowDynamic::BeginDrag() {
    xAxis.BeginDrag();
    yAxis.BeginDrag();
}

int SignalWindowDynamic::CursorStepAmount(int span, int acceleration, bool unitStep) const {
    if (unitStep && acceleration < 10) return 1;
    const long long width = std::llabs(static_cast<long long>(xAxis.GetPixelEnd()) - xAxis.GetPixelStart());
    if (width <= 0) return 1;  // no plot to measure a pixel's worth of samples by
    const long long perPixel = std::max<long long>(1, span / width);
    const long long boost = std::max(0, acceleration - 10) / 5 + 1;
    return static_cast<int>(std::min<long long>(perPixel * boost, INT32_MAX));
}

int SignalWindowDynamic::SearchPeakRight(const double* values, int firstUsable, int lastUsable, int cursor,
                                         int firstVisible, int lastVisible, int acceleration, bool linearStep,
                                         bool unitStep) const {
    if (lastUsable <= 0 || cursor > lastUsable) return 0;
    long long s = std::min(std::max(cursor, firstVisible), lastVisible);
    if (linearStep && xAxis.GetScaleKind() == GraphAxis::ScaleLinear) {
        s += CursorStepAmount(lastVisible - firstVisible, acceleration, unitStep);
    } else if (values != nullptr) {
        const int t = XPixel(cursor) + acceleration / 5;
        long long i = s + 1;
        for (;; ++i) {
            if (i >= lastUsable) return lastUsable;
            if (XPixel(static_cast<double>(i)) > t) break;
        }
        if (linearStep) return static_cast<int>(i);
        s = i;
        const int column = XPixel(static_cast<double>(s));
        for (long long j = s + 1; j <= lastUsable && XPixel(static_cast<double>(j)) <= column; ++j)
            if (values[j] > values[s]) s = j;
    }
    s = std::min<long long>(s, lastUsable);
    s = std::max<long long>(s, firstUsable);
    return static_cast<int>(s);
}

int SignalWindowDynamic::SearchPeakLeft(const double* values, int firstUsable, int lastUsable, int cursor,
                                        int firstVisible, int lastVisible, int acceleration, bool linearStep,
                                        bool unitStep) const {
    if (lastUsable <= 0) return 0;
    long long s = std::min(cursor, lastUsable);
    s = std::max<long long>(s, firstVisible);
    s = std::min<long long>(s, lastVisible);
    if (linearStep && xAxis.GetScaleKind() == GraphAxis::ScaleLinear) {
        s -= CursorStepAmount(lastVisible - firstVisible, acceleration, unitStep);
    } else if (values != nullptr) {
        const int t = XPixel(cursor) - acceleration / 5;
        long long i = s - 1;
        for (;; --i) {
            if (i <= 0) return firstUsable;
            if (XPixel(static_cast<double>(i)) < t) break;
        }
        if (linearStep) return static_cast<int>(i);
        s = i;
        const int column = XPixel(static_cast<double>(s));
        for (long long j = s - 1; j >= 0 && XPixel(static_cast<double>(j)) >= column; --j)
            if (values[j] > values[s]) s = j;
    }
    s = std::min<long long>(s, lastUsable);
    s = std::max<long long>(s, firstUsable);
    return static_cast<int>(s);
}

bool SignalWindowDynamic::StepRightByPixels(const double* positions, int current, int fallback, int count,
                                            int minPixels, int& index) const {
    if (positions == nullptr || count <= 0) return false;
    int i = current >= 0 ? current : fallback;
    if (i >= count - 1) return false;
    if (i < 0) {
        index = 0;
        return true;
    }
    const int base = XPixel(positions[i]);
    while (i < count - 1 && XPixel(positions[i]) - base < minPixels) ++i;
    index = i;
    return true;
}

bool SignalWindowDynamic::StepLeftByPixels(const double* positions, int current, int fallback, int count,
                                           int minPixels, int& index) const {
    if (positions == nullptr || count <= 0) return false;
    int i = current >= 0 ? current : fallback;
    if (i <= 0) return false;
    if (i >= count) {
        index = count - 1;
        return true;
    }
    const int base = XPixel(positions[i]);
    for (int j = i - 1; j >= 0; --j) {
        if (base - XPixel(positions[j]) >= minPixels) {
            index = j;
            return true;
        }
    }
    index = 0;
    return true;
}

// --- SignalWindow2D and the x-y kinds

SignalWindow2D::SignalWindow2D() {
    xAxis.SetMode(GraphAxis::ModeData);
    yAxis.SetMode(GraphAxis::ModeDefault);
}

POINT SignalWindow2D::ValueToPoint(double x, double y) const { return POINT{XPixel(x), YPixel(y)}; }

void SignalWindow2D::LayoutEqualScale(const CRect& rect, int labelLines, bool axesMargins) {
    uniformZoom = true;
    LayoutAxes(rect, labelLines, axesMargins);
    EqualScale();
}

void SignalWindow2D::KeepReadoutRow() {
    SignalWindowDynamic::KeepReadoutRow();
    if (uniformZoom) EqualScale();
}

void SignalWindow2D::EqualScale() {
    const int cx = std::abs(xAxis.GetPixelEnd() - xAxis.GetPixelStart());
    const int cy = std::abs(yAxis.GetPixelEnd() - yAxis.GetPixelStart());
    if (cx <= 0 || cy <= 0) return;
    if (cy > cx) {
        yAxis.SetExpansion(static_cast<double>(cy) / cx);
        xAxis.SetExpansion(1.0);
    } else {
        xAxis.SetExpansion(static_cast<double>(cx) / cy);
        yAxis.SetExpansion(1.0);
    }
}

void SignalWindowProporcional::SetXRange(int first, int last, bool roundEnd) {
    if (barsMode) {
        xAxis.SetIndexRange(first, last);
        return;
    }
    xAxis.SetRoundMax(roundEnd);
    xAxis.SetRange(first, last);
}

void SignalWindowProporcional::SetPhaseAxis() {
    const int phaseRange = format_settings::phase_range();
    yAxis.SetLabelStyle(1);
    yAxis.SetPhase(phaseRange == 1);
    yAxis.SetMode(GraphAxis::ModeData);
    if (phaseRange == 1)
        yAxis.SetRange(0.0, 360.0);
    else
        yAxis.SetRange(-180.0, 180.0);
}

SignalWindowCircular::SignalWindowCircular() {
    uniformZoom = true;
    // The radius labels may stand at the ends of their short scale, and the end values show.
    yAxis.Ticks().SetKeepInside(false);
    yAxis.Ticks().SetShowEnds(true);
}

POINT SignalWindowCircular::ValueToPoint(double radiusValue, double angle) const {
    const double r = RawPixel(yAxis, radiusValue);
    return POINT{centreX + round_pixel(r * std::cos(angle)), centreY - round_pixel(r * std::sin(angle))};
}

void SignalWindowCircular::LayoutCircle(const CRect& rect, int labelLines, bool axesMargins) {
    Layout(rect, labelLines, axesMargins);
    const int h = text_height_in(theme::fontSmall);
    plotRect.top += h;
    plotRect.right -= h;
    centreX = (plotRect.left + plotRect.right) / 2;
    centreY = (plotRect.top + plotRect.bottom) / 2;
    const int r = std::min(plotRect.Height(), plotRect.Width()) / 6;
    innerRadius = r;
    middleRadius = 2 * r;
    outerRadius = 3 * r;
    yAxis.SetPixelRange(r, 3 * r);
}

SignalWindowFlat::SignalWindowFlat() {
    yAxis.SetMode(GraphAxis::ModeData);
    colourAxis.SetMode(GraphAxis::ModeData);
}

int SignalWindowFlat::GetLeftMargin() {
    colourBarWidth = captionRect.Width() / 15;
    return colourBarWidth + theme::axisShortLabelWidth + theme::axisLabelWidth;
}

// --- 3-D

SignalWindow3D::SignalWindow3D() { zAxis.SetMode(GraphAxis::ModeData); }

void SignalWindow3D::Layout3D(const CRect& rect, int labelLines, bool axesMargins) {
    Layout(rect, labelLines, axesMargins);
    const int h = plotRect.Width() / 3, v = plotRect.Height() / 3;
    frontRect = CRect(plotRect.left, plotRect.top + v, plotRect.right - h, plotRect.bottom);
    backRect = CRect(plotRect.left + h, plotRect.top, plotRect.right, plotRect.bottom - v);
    const int len = static_cast<int>(std::hypot(h, v));
    xAxis.SetPixelRange(frontRect.left, frontRect.right);
    yAxis.SetPixelRange(frontRect.bottom, frontRect.top);
    zAxis.SetPixelRange(0, len);
    if (len > 0) {
        depthStepX = static_cast<double>(h) / len;
        depthStepY = -static_cast<double>(v) / len;
    }
}

void SignalWindow3D::SetDepth(double depthValue) {
    const int d = zAxis.ValueToPixel(depthValue);
    xAxis.SetPixelShift(static_cast<int>(d * depthStepX));
    yAxis.SetPixelShift(static_cast<int>(d * depthStepY));
}

void SignalWindow3D::EndDepthDrawing(CDC& dc) {
    ClearClip(dc);
    xAxis.SetPixelShift(0);
    yAxis.SetPixelShift(0);
}

void SignalWindow3D::ZoomAt(int px, int py, double factor, bool zoomX, bool zoomY) {
    double depth = 0.0;
    const POINT p{px, py};
    if (cursorMapper != nullptr) {
        const double* depths = cursorMapper->GetDepthValues();
        if (depths == nullptr) return;
        int index = 0;
        // Without a sample under the pointer there is no line to zoom on, and the depth array
        // is not read.
        if (!cursorMapper->PointToIndex(p, index)) return;
        depth = depths[index];
    } else if (cascadeMapper != nullptr) {
        int index = 0;
        depth = -1.0;
        cascadeMapper->PointToIndex(p, index, depth);
    } else {
        return;
    }
    SetDepth(depth);
    if (zoomX) xAxis.ZoomAt(px, factor);
    if (zoomY) yAxis.ZoomAt(py, factor);
    xAxis.SetPixelShift(0);
    yAxis.SetPixelShift(0);
}

void SignalWindow3DPolar::Layout3DEqualScale(const CRect& rect, int labelLines, bool axesMargins) {
    Layout3D(rect, labelLines, axesMargins);
    const int cx = std::abs(xAxis.GetPixelEnd() - xAxis.GetPixelStart());
    const int cy = std::abs(yAxis.GetPixelEnd() - yAxis.GetPixelStart());
    if (cx <= 0 || cy <= 0) return;
    if (cy > cx)
        yAxis.SetExpansion(static_cast<double>(cy) / cx);
    else
        xAxis.SetExpansion(static_cast<double>(cx) / cy);
}
