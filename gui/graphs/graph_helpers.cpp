// Drawing helpers every graph kind shares (status, empty graph, value table,
// marker lines, border curves) and the hand-over to the properties dialog.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/borders/border_curves.h"
#include "core/records/bearing.h"
#include "core/signal/signal.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/point_reduction.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_wnd.h"
#include "platform/format/enum_text.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"

GraphMessageBox& graph_message_box() {
    static GraphMessageBox box = [](const CString& caption, const CString& text) { message_box(caption, text); };
    return box;
}

bool CGraph::ShouldDrawCurves() {
    if (!HasData()) {
        DrawEmpty();
        return false;
    }
    if (HasProgress()) return true;
    if (statusText_.IsEmpty()) UpdateStatusText();
    if (statusText_.IsEmpty() || StatusIsBorderCrossing()) return true;
    DrawStatusInPlot();
    return false;
}

namespace {

void draw_unit_or_table(CDC& dc, SignalWindow& w, Tools::Table& table, const CString& unit, CFont* font) {
    if (!table.IsEmpty()) {
        table.Layout();
        table.Draw(dc, w.plotRect.left, w.plotRect.top, w.plotRect.right, w.plotRect.bottom);
    } else if (!unit.IsEmpty()) {
        CFont* old = dc.SelectObject(font);
        w.DrawLabelLeft(dc, L"U:" + unit, 0);
        dc.SelectObject(old);
    }
}

}  // namespace

void CGraph::DrawStatusInPlot() {
    const COLORREF old = m_memDC.SetTextColor(statusColour_);
    mainWindow_.DrawCaption(m_memDC, statusText_, CString());
    m_memDC.SetTextColor(old);
    draw_unit_or_table(m_memDC, mainWindow_, valueTable_, unitText_, textFont_);
}

CRect CGraph::UncoveredSpan(const CRect& rect) const {
    CRect span = rect;
    if (GetSafeHwnd() == nullptr) return span;
    // Windows above this one (a list panel opened beside the graph, say) at every level up to the
    // top: one that covers the rectangle's whole height narrows it to what lies beside it.
    for (const CWnd* w = this; w != nullptr && w->GetParent() != nullptr; w = w->GetParent()) {
        for (const CWnd* above : w->GetParent()->children()) {
            if (above == w) break;
            if (!above->IsWindowVisible()) continue;
            CRect r;
            above->GetWindowRect(&r);
            ScreenToClient(&r);
            if (r.top > span.top || r.bottom < span.bottom || r.right <= span.left || r.left >= span.right) continue;
            if (r.left <= span.left) span.left = std::min(r.right, span.right);
            else if (r.right >= span.right) span.right = std::max(r.left, span.left);
            // One standing inside the rectangle (the settings panel over its soft key in the
            // middle of the bottom row): the wider part beside it.
            else if (r.left - span.left >= span.right - r.right) span.right = r.left;
            else span.left = r.right;
        }
    }
    return span.Width() > 0 ? span : rect;
}

void CGraph::RedrawIfCoverChanged() {
    if (emptyLine_.IsRectEmpty() || UncoveredSpan(emptyLine_) == emptyShown_) return;
    if (buffer_ != nullptr) {
        std::lock_guard g(buffer_->GetLock());
        Redraw();
    } else {
        Redraw();
    }
}

void CGraph::OnPaint() {
    RedrawIfCoverChanged();
    CWndDoubleBuffer::OnPaint();
}

LRESULT CGraph::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COVER_CHANGED) {
        RedrawIfCoverChanged();
        return 0;
    }
    return CWndDoubleBuffer::WindowProc(msg, wp, lp);
}

void CGraph::DrawEmpty() {
    BeforeDrawEmpty();
    CString caption = k2210::error_texts().NoData;
    if (!noDataDetail.IsEmpty()) caption += L" - " + noDataDetail;
    // Centred in the part of the graph that shows, not under or against a panel over it; a text
    // wider than that part starts at its left edge.
    SignalWindow& w = mainWindow_;
    const CRect whole = w.captionRect;
    CFont* old = m_memDC.SelectObject(&theme::fontLarge);
    const CSize text = m_memDC.GetTextExtent(caption);
    m_memDC.SelectObject(old);
    // The line the text stands on (the rectangle's middle).
    CRect line = whole;
    line.top = whole.top + (whole.Height() - static_cast<int>(text.cy)) / 2;
    line.bottom = line.top + static_cast<int>(text.cy);
    const CRect free = UncoveredSpan(line);
    emptyLine_ = line;
    emptyShown_ = free;
    const CRect shown(free.left, whole.top, free.right, whole.bottom);
    if (static_cast<int>(text.cx) <= shown.Width()) {
        w.captionRect = shown;
        w.DrawCaption(m_memDC, caption, CString());
        w.captionRect = whole;
    } else {
        // Wider than what shows (a measurement's reason beside a panel): the reason on a line of
        // its own under "No Data", each line shortened to the part that shows, never run on
        // under the panel where it would be cut.
        CString first = noDataDetail.IsEmpty() ? caption : CString(k2210::error_texts().NoData);
        CString second = noDataDetail;
        old = m_memDC.SelectObject(&theme::fontLarge);
        ellipsize(m_memDC, first, shown.Width());
        if (!second.IsEmpty()) ellipsize(m_memDC, second, shown.Width());
        const int h = static_cast<int>(text.cy);
        const int lines = second.IsEmpty() ? 1 : 2;
        const int top = shown.top + (shown.Height() - lines * h) / 2;
        CRect r(shown.left, top, shown.right, top + h);
        m_memDC.DrawText(first, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        if (!second.IsEmpty()) {
            r.OffsetRect(0, h);
            m_memDC.DrawText(second, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        }
        m_memDC.SelectObject(old);
    }
    draw_unit_or_table(m_memDC, mainWindow_, valueTable_, unitText_, textFont_);
}

void CGraph::DrawStatusLine(SignalWindow& w, int row) {
    if (statusText_.IsEmpty()) return;
    const COLORREF old = m_memDC.SetTextColor(statusColour_);
    CFont* oldFont = m_memDC.SelectObject(textFont_);
    w.DrawLabelRight(m_memDC, statusText_, row);
    m_memDC.SelectObject(oldFont);
    m_memDC.SetTextColor(old);
}

void CGraph::DrawStatusAt(int x, int y) {
    if (statusText_.IsEmpty()) return;
    const UINT align = m_memDC.SetTextAlign(TA_RIGHT);
    const COLORREF old = m_memDC.SetTextColor(statusColour_);
    CFont* oldFont = m_memDC.SelectObject(textFont_);
    m_memDC.TextOut(x, y, statusText_);
    m_memDC.SelectObject(oldFont);
    m_memDC.SetTextColor(old);
    m_memDC.SetTextAlign(align);
}

CString CGraph::PhaseUnitText() const {
    return format_bool_pair3(buffer_ != nullptr && buffer_->GetHeader().IsBit0());
}

void CGraph::AddValueRow(const CString& name, const CString& value, const CString& unit, std::uint32_t status) {
    const COLORREF colour = graph_colors().textSelected;
    CFont* font = &theme::fontText;
    valueTable_.Add(std::make_shared<Tools::TableStrCell>(name + L": ", font, DT_LEFT | DT_SINGLELINE, colour));
    valueTable_.Add(std::make_shared<Tools::TableStrCell>(value, font, DT_RIGHT | DT_SINGLELINE, colour));
    valueTable_.Add(std::make_shared<Tools::TableStrCell>(L" " + unit, font, DT_LEFT | DT_SINGLELINE, colour));
    if (status != 0) {
        const CString s = L" " + StatusWordText(status, channels_, BufferSpeed());
        valueTable_.Add(std::make_shared<Tools::TableStrCell>(s, font, DT_LEFT | DT_SINGLELINE,
                                                              graph_colors().textWarning));
    }
    valueTable_.NewRow();
    valueTable_.Layout();
}

void CGraph::DrawLeftRightTexts(SignalWindow& w, int y, const CString& left, const CString& right) {
    CFont* old = m_memDC.SelectObject(&theme::fontText);
    const UINT align = m_memDC.SetTextAlign(TA_LEFT);
    m_memDC.TextOut(w.plotRect.left, y, left);
    m_memDC.SetTextAlign(TA_RIGHT);
    m_memDC.TextOut(w.plotRect.right, y, right);
    m_memDC.SetTextAlign(align);
    m_memDC.SelectObject(old);
}

void CGraph::DrawRevolutionMarks(SignalWindowDynamic& w) {
    if (buffer_ == nullptr || buffer_->GetMeasRecord().graphProperties.periodLines[0] == 0) return;
    const double speed = BufferSpeed();
    const double step = ViewRec().step;
    if (speed <= 0 || step <= 0) return;
    w.DrawHarmonicLines(m_memDC, &graph_colors().faultFreqsDotPen, ViewRec().cursor, 1.0 / (speed * step), kHarmonicLines);
}

void CGraph::DrawBearingMarks(SignalWindowDynamic& w, const k2210::BearingGeometry& geometry) {
    if (buffer_ == nullptr) return;
    // The period lines after the speed's: FTF, BSF2, BPFO, BPFI; the first set wins.
    const std::uint8_t* lines = buffer_->GetMeasRecord().graphProperties.periodLines;
    double factor = 0;
    if (lines[1] != 0) factor = geometry.CageFactor();
    else if (lines[2] != 0) factor = 2 * geometry.RollingElementFactor();
    else if (lines[3] != 0) factor = geometry.OuterRaceFactor();
    else if (lines[4] != 0) factor = geometry.InnerRaceFactor();
    else return;
    const double speed = BufferSpeed();
    const double step = ViewRec().step;
    if (speed <= 0 || step <= 0 || !(factor > 0)) return;
    w.DrawHarmonicLines(m_memDC, &graph_colors().faultFreqsDotPen, ViewRec().cursor, 1.0 / (speed * factor * step),
                        kHarmonicLines);
}

void CGraph::DrawBearingMarks(SignalWindowDynamic& w) {
    if (buffer_ == nullptr || channels_.empty()) return;
    if (const k2210::BearingGeometry* bearing = instrument().ChannelItem(channels_.front()))
        DrawBearingMarks(w, *bearing);
}

void CGraph::DrawMarkerLine(SignalWindowDynamic& w) {
    if (buffer_ == nullptr) return;
    const k2210::DataBuffer::Marker marker = buffer_->GetMarker();
    if (!marker.on) return;
    const k2210::ViewBuffer& v = ViewRec();
    if (marker.index < v.first || marker.index > v.last) return;
    w.DrawMarkerWithPen(m_memDC, &graph_colors().triggerPen, marker.index);
}

void CGraph::AlignToMarker(SignalWindowDynamic& w, std::int32_t& cursor, int lo, int hi) {
    const k2210::DataBuffer::Marker marker = buffer_ != nullptr ? buffer_->GetMarker() : k2210::DataBuffer::Marker{};
    const int m = marker.on ? marker.index : 0;
    w.xAxis.SetUnitOffset(-m);
    if (m == alignedMarker_) return;
    cursor = std::clamp(m, std::min(lo, hi), std::max(lo, hi));
    alignedMarker_ = m;
}

void CGraph::DrawChannelMarks(SignalWindowDynamic& w) {
    if (buffer_ == nullptr) return;
    const double step = ViewRec().step;
    if (!(step > 0)) return;
    const double origin = ViewRec().start;
    for (const auto& [channel, list] : buffer_->GetItemMap()) {
        if (!list.IsShown()) continue;
        CPen* pen = channel >= 0 && channel < 3 ? &graph_colors().signal[channel].pen
                                                : &graph_colors().signalGeneral.pen;
        for (const k2210::GraphMark& mark : list.Marks())
            w.DrawMarkerWithPen(m_memDC, pen, (mark.position - origin) / step);
    }
}

std::vector<CString> CGraph::DrawLabelledMarks(SignalWindowDynamic& w) {
    std::vector<CString> drawn;
    if (buffer_ == nullptr) return drawn;
    const double step = ViewRec().step;
    if (!(step > 0)) return drawn;
    const double origin = ViewRec().start;
    // Close marks stay readable at every zoom: each label takes the first
    // level where it clears the right edge of the label before it.
    CFont* oldFont = m_memDC.SelectObject(&theme::fontSmall);
    std::vector<int> levelRight;
    for (const auto& entry : buffer_->GetLabelledMarks())
        for (const k2210::GraphMark& mark : entry.second.Marks()) {
            const double index = (mark.position - origin) / step;
            if (!std::isfinite(index)) continue;
            const int x = w.XPixel(index);
            if (x < w.plotRect.left || x > w.plotRect.right) continue;
            const CString name = LabelledMarkText(mark.kind, mark.label);
            CString value;
            if (mark.flag != 0) value.Format(L"%.1f", w.xAxis.DisplayChain().Apply(index));
            const int half = (std::max(static_cast<int>(m_memDC.GetTextExtent(name).cx),
                                       static_cast<int>(m_memDC.GetTextExtent(value).cx)) + 1) / 2 + 2;
            std::size_t level = 0;
            while (level < levelRight.size() && levelRight[level] > x - half) ++level;
            if (level == levelRight.size()) levelRight.push_back(0);
            levelRight[level] = x + half;
            w.DrawMarkerLabel(m_memDC, index, name, mark.flag != 0, true, static_cast<int>(level));
            drawn.push_back(name);
        }
    m_memDC.SelectObject(oldFont);
    return drawn;
}

CString CGraph::LabelledMarkText(std::int32_t id, const std::wstring& own) {
    static const wchar_t* const kLabels[] = {L"SPEED", L"FTF", L"BSF2", L"BPFO", L"BPFI"};
    constexpr std::int32_t kCount = static_cast<std::int32_t>(sizeof(kLabels) / sizeof(kLabels[0]));
    if (id >= 1 && id <= kCount) return kLabels[id - 1];
    return CString(own.c_str());
}

namespace {

// Holds a table column open to a fixed width; draws nothing.
class ColumnWidthCell : public Tools::TableCell {
public:
    explicit ColumnWidthCell(int width) : width_(width) {}
    CSize Measure() override { return CSize(width_, 0); }
    void Draw(CDC&, int, int, int, int) override {}

private:
    int width_;
};

}  // namespace

void CGraph::DrawMarkedValuesTable3(SignalWindowDynamic& w, SignalWindowDynamic& proportional, const MarkedColumn& d1,
                                    const MarkedColumn& d2) {
    DrawMarkedValues(w, proportional, {&d1, &d2});
}

void CGraph::DrawMarkedValuesTable2(SignalWindowDynamic& proportional, const MarkedColumn& d) {
    DrawMarkedValues(proportional, proportional, {&d});
}

void CGraph::DrawMarkedValues(SignalWindowDynamic& yWindow, SignalWindowDynamic& proportional,
                              const std::vector<const MarkedColumn*>& columns) {
    if (buffer_ == nullptr) return;
    const std::vector<std::int32_t> marked = buffer_->GetMarkedIndexes();
    if (marked.empty()) return;
    const COLORREF colour = graph_colors().textSelected;
    CFont* font = &theme::fontText;
    auto cell = [&](const CString& text, UINT align) {
        return std::make_shared<Tools::TableStrCell>(text, font, align | DT_SINGLELINE, colour);
    };
    // A value the axis cannot show, or an index outside the curve, shows the no-value text.
    auto through = [](const GraphAxis& axis, double v) {
        return v >= DBL_MAX || v <= -DBL_MAX ? DBL_MAX : axis.DisplayChain().Apply(v);
    };
    const CRect& r = proportional.plotRect;
    const int top = r.top + proportional.lineHeight;
    const int bottom = r.bottom - theme::kRowMargin;
    CFont* oldFont = m_memDC.SelectObject(font);
    const int probe = m_memDC.GetTextExtent(CString(theme::kTableProbeText)).cx + 5;
    const int lineHeight = std::max<int>(m_memDC.GetTextExtent(CString(L"8")).cy, 1);
    m_memDC.SelectObject(oldFont);
    // The rows that fit below the header; none: no table.
    const std::size_t rows = static_cast<std::size_t>(std::max((bottom - top) / lineHeight - 1, 0));
    if (rows == 0) return;
    // Every column, the first as the probe says, the value columns alike so that neighbours never touch.
    Tools::Table table;
    for (int column = 0; column <= static_cast<int>(columns.size()); ++column)
        table.PlaceAt(std::make_shared<ColumnWidthCell>(probe), column, 0);
    table.PlaceAt(cell(GetXUnitText(), DT_LEFT), 0, 0);
    for (const MarkedColumn* c : columns) table.Add(cell(c->name, DT_RIGHT));
    table.NewRow();
    for (std::size_t i = 0; i < marked.size() && i < rows; ++i) {
        const int index = marked[i];
        table.Add(cell(format_status_value(through(proportional.xAxis, index)), DT_LEFT));
        for (const MarkedColumn* c : columns) {
            const bool inside = c->values != nullptr && index >= 0 && index < c->count;
            table.Add(cell(format_status_value(inside ? through(yWindow.yAxis, c->values[index]) : DBL_MAX),
                           DT_RIGHT));
        }
        table.NewRow();
    }
    table.Layout();
    const CSize size = table.Measure();
    CPen* oldPen = m_memDC.SelectObject(&graph_colors().tablePen);
    CBrush* oldBrush = m_memDC.SelectObject(&graph_colors().tableBrush);
    m_memDC.Rectangle(r.left, top, r.left + size.cx + 1, std::min(top + size.cy + 1, bottom));
    m_memDC.SelectObject(oldBrush);
    m_memDC.SelectObject(oldPen);
    table.Draw(m_memDC, r.left, top, r.right, bottom);
}

void CGraph::ResizeView() {
    if (buffer_ == nullptr) return;
    const std::int32_t n = buffer_->GetValueCount();
    k2210::ViewBuffer& v = ViewRec();
    if (n == v.count) return;
    if (n > 0) {
        v.Setup(n, buffer_->GetAbscissaStep(), buffer_->GetAbscissaStart());
        ClampView();
    } else {
        v.count = 0;
    }
}

void CGraph::ResetChangeCounter() {
    if (buffer_ != nullptr) buffer_->ClearChanged();
}

// --- border curves

bool CGraph::FitBordersToView(int count) {
    // The files give the borders in x units; their points are placed by the
    // resolution and point count of the result the graph shows now, which a
    // graph attached before its first reading does not know yet.
    const double step = ViewRec().step > 0 ? ViewRec().step : 1.0;
    count = std::max(count, 0);
    if (borders_ && step == borderStep_ && count == borderCount_) return false;
    const std::uint32_t index = borders_ ? borders_->GetIndex() : 0;
    if (!borderSignal_) borderSignal_ = std::make_unique<k2210::Signal>(L"borders", nullptr);
    borders_ = std::make_unique<k2210::BorderCurves>(buffer_->GetBorderFiles(), borderSignal_.get(), step, count);
    for (std::uint32_t i = 0; i < index; ++i) borders_->Next();
    borderStep_ = step;
    borderCount_ = count;
    borderTestDone_ = false;
    return true;
}

void CGraph::ShowBorderFileName() {
    if (buffer_ == nullptr) return;
    std::wstring path;
    k2210::Ret result = k2210::NoError;
    {
        // The lock only for loading: the error box below is modal.
        std::lock_guard g(buffer_->GetLock());
        if (buffer_->GetBorderFiles().empty()) return;
        FitBordersToView(buffer_->GetValueCount());
        path = borders_->CurrentFile();
        result = borders_->Load();
        borderTestDone_ = false;
    }
    if (result == k2210::NoError) {
        const std::size_t slash = path.find_last_of(L"\\/");
        timedMessage_ = CString(slash == std::wstring::npos ? path.c_str() : path.c_str() + slash + 1);
        if (GetSafeHwnd() != nullptr) SetTimer(kTimedMessageTimer, kTimedMessageMs);
        return;
    }
    CString caption;
    caption.Format(L"%s (%s)", k2210::messages_texts().ErrReadFile.GetString(), path.c_str());
    CString text = k2210::ret_text(result);
    if (result == 27) {
        CString line;
        line.Format(L" (line %d)", borders_->GetErrorLine());
        text += line;
    }
    if (graph_message_box()) graph_message_box()(caption, text);
}

void CGraph::NextBorderSet() {
    if (buffer_ == nullptr) return;
    {
        std::lock_guard g(buffer_->GetLock());
        if (buffer_->GetBorderFiles().empty()) return;
        if (borders_) borders_->Next();
    }
    ShowBorderFileName();
    Refresh();
}

void CGraph::DrawBorders(SignalWindowDynamic& w, const double* values, int count) {
    if (!borders_ || buffer_ == nullptr || values == nullptr || count <= 0) return;
    // A result of another resolution or length: the same file again, placed
    // for it; its name and any error were told when it was chosen.
    if (FitBordersToView(count)) borders_->Load();
    if (!borders_->IsLoaded()) return;
    if (!borderTestDone_) {
        borderTestDone_ = true;
        borderSignal_->PrepareComponentVector(k2210::BorderCurves::kValues).assign(values, values + count);
        // Check compares only the points the curve and both borders have.
        const bool allInside = borders_->Check(borderInside_);
        bordersCrossed_ = !allInside;
        if (bordersCrossed_) {
            statusColour_ = graph_colors().textWarning;
            if (!statusText_.IsEmpty()) statusText_ += L" & ";
            statusText_ += k2210::error_texts().BordersCrossed;
        }
    }
    const std::vector<double>& lower = borderSignal_->GetComponent(k2210::BorderCurves::kLower);
    const std::vector<double>& upper = borderSignal_->GetComponent(k2210::BorderCurves::kUpper);
    const k2210::ViewBuffer& v = ViewRec();
    const int first = std::max(v.first, 0);
    auto valid = [](double y) { return y < DBL_MAX && y > -DBL_MAX; };
    // Anti-aliased polylines through each run of points [a, b] that `take` accepts.
    std::vector<POINT> points;
    auto drawRuns = [&](const utils::SmoothPen& pen, int last, auto take, auto y) {
        for (int i = first; i <= last;) {
            if (!take(i)) {
                ++i;
                continue;
            }
            points.clear();
            for (; i <= last && take(i); ++i) points.push_back(POINT{w.XPixel(i), w.YPixel(y(i))});
            draw_smooth_polyline(m_memDC, pen, points.data(), points.size());
        }
    };
    if (bordersCrossed_) {
        // The measured curve where it leaves the borders, with the step in and out of them.
        const int last = std::min<int>({v.last, count - 1, static_cast<int>(borderInside_.size()) - 1});
        auto outside = [&](int i) {
            if (!valid(values[i])) return false;
            for (int k = std::max(i - 1, first); k <= std::min(i + 1, last); ++k)
                if (!borderInside_[static_cast<std::size_t>(k)]) return true;
            return false;
        };
        drawRuns(utils::SmoothPen{graph_colors().textWarning, 255, 1.0f, false}, last, outside,
                 [&](int i) { return values[i]; });
    }
    const utils::SmoothPen borderPen{graph_colors().reference, 125, 2.0f, false};
    for (const std::vector<double>* c : {&lower, &upper}) {
        const int last = std::min<int>(v.last, static_cast<int>(c->size()) - 1);
        drawRuns(borderPen, last, [&](int i) { return valid((*c)[static_cast<std::size_t>(i)]); },
                 [&](int i) { return (*c)[static_cast<std::size_t>(i)]; });
    }
}

// --- properties

bool CGraph::ShowProperties() {
    if (!HasProperties() || buffer_ == nullptr) return false;
    GraphPropertiesData d;
    std::int32_t* cursor = GetCursorAddress();
    std::int32_t* second = GetSecondCursorAddress();
    SignalWindowDynamic* mainWindow = GetMainSignalWindow();
    SignalWindowDynamic* secondWindow = GetSecondSignalWindow();
    {
        std::lock_guard g(buffer_->GetLock());
        d.buffer = buffer_;
        d.propertyFlag = GetPropertyFlag();
        d.hasCursor = cursor != nullptr;
        d.cursor = cursor != nullptr ? *cursor : 0;
        d.dataStart = GetDataStart();
        d.dataEnd = GetDataEnd();
        d.bandWidth = ViewRec().spacing;
        d.dataLength = d.dataEnd - d.dataStart;
        d.xUnitText = GetXUnitText();
        d.xAxis = mainWindow != nullptr ? &mainWindow->xAxis : nullptr;
        d.extra1 = GetPropertyExtra1();
        d.extra2 = GetPropertyExtra2();
        d.hasSecondCursor = second != nullptr;
        d.secondCursor = second != nullptr ? *second : 0;
        d.secondCursorMin = GetSecondCursorMin();
        d.secondCursorMax = GetSecondCursorMax();
        d.secondCursorText = GetSecondCursorText() != nullptr ? GetSecondCursorText() : L"";
        d.secondXAxis = secondWindow != nullptr ? &secondWindow->xAxis : nullptr;
        d.historyMode = history_time().mode == 1;
        d.hasCurve = !buffer_->GetDefinition().IsScalarType() && !buffer_->GetDefinition().IsBinary();
        const auto* host = dynamic_cast<const CGraphWnd*>(GetHostWindow());
        d.analyserWorkspace = host != nullptr && host->IsRunupContext();
        d.pending = IsPending();
        d.measurement = buffer_->GetMeasRecord();
    }
    GraphPropertiesRunner& run = graph_properties_runner();
    if (!run || run(d) != 1) return false;
    {
        std::lock_guard g(buffer_->GetLock());
        if (cursor != nullptr && d.cursorChanged) {
            ResetPending(true);
            *cursor = d.cursor;
        }
        ViewRec().spacing = d.bandWidth;
        KeepCursorVisible();
        if (second != nullptr) {
            *second = d.secondCursor;
            ClampSecondCursor();
        }
        // The dialog's record: its definition, and its display settings when they changed.
        buffer_->SetDefinition(d.measurement.definition, false);
        if (d.measurement.graphProperties != buffer_->GetMeasRecord().graphProperties)
            buffer_->SetNodeExtras(d.measurement.graphProperties);
        UpdateAfterData();
        UpdateKindState();
        if (shown_) {
            Redraw();
            buffer_->ClearChanged();
        }
    }
    SyncLinkedGraphs();
    return true;
}
