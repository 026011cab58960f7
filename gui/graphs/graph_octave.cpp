#include "gui/graphs/graph_octave.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/buffers/spectrum_buffers.h"
#include "core/records/graph_properties.h"
#include "core/units/amplitude.h"
#include "platform/format/unit_label.h"
#include "dsp/bands/band_centres.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"

namespace {
k2210::DataBufferOctave* octave_of(k2210::DataBuffer* b) { return dynamic_cast<k2210::DataBufferOctave*>(b); }
}  // namespace

CGraphOctave::CGraphOctave() {
    auto view = std::make_unique<ViewDynamics>();
    view->AddWindow(&barWindow);
    view_ = std::move(view);
}

CGraphOctave::~CGraphOctave() { DestroyWindow(); }

bool CGraphOctave::IsLinkCompatible(const CGraph& other) const {
    if (buffer_ == nullptr || other.GetBuffer() == nullptr) return false;
    const auto& a = buffer_->GetDefinition(), & b = other.GetBuffer()->GetDefinition();
    return a.params.octave.GetFs(a.type) == b.params.octave.GetFs(b.type);
}

int CGraphOctave::BandsPerOctave() const {
    return buffer_ != nullptr ? buffer_->GetDefinition().params.octave.GetBandsPerOctave() : 1;
}

int CGraphOctave::Weighting() const {
    return buffer_ != nullptr ? buffer_->GetDefinition().params.octave.octweighting : 0;
}

// The bands are weighted only over the audio range (range 0); elsewhere the
// weighted total would repeat the linear one.
bool CGraphOctave::HasWeightedTotal() const {
    const int w = Weighting();
    return buffer_ != nullptr && w >= 1 && w <= 4 && buffer_->GetDefinition().params.octave.octrange == 0;
}

double CGraphOctave::BandValue(int band) const {
    const double* v = buffer_ != nullptr ? buffer_->GetDisplayData() : nullptr;
    const int n = buffer_ != nullptr ? std::min(buffer_->GetDisplayCount(), BandCount()) : 0;
    return v != nullptr && band >= 0 && band < n ? v[band] : 0.0;
}

double CGraphOctave::Total(int which) const {
    k2210::DataBufferOctave* o = octave_of(buffer_);
    const double* t = o != nullptr ? o->GetTotals() : nullptr;
    return t != nullptr ? t[which] : 0.0;
}

// The step grows by one band every five levels of a held key.
void CGraphOctave::CursorLeft(int level) {
    std::int32_t& c = ViewRec().cursor;
    c = std::max(c - (level / 5 + 1), 0);
}

void CGraphOctave::CursorRight(int level) {
    std::int32_t& c = ViewRec().cursor;
    c = std::min(c + (level / 5 + 1), lastPosition);
}

void CGraphOctave::RefreshAxes() { barWindow.xAxis.SetIndexRange(0, std::max(BandCount() - 1, 0)); }

void CGraphOctave::LayoutKind(int, int left, int right, int top, int bottom, int) {
    area = CRect(left, top, right, bottom);
    LayoutBars();
}

void CGraphOctave::LayoutBars() {
    if (area.IsRectEmpty()) return;
    const int d = std::max(10, m_width / 35);
    CRect bands = area;
    barWindow.LayoutAxes(area, 1, true);
    plotRight = barWindow.plotRect.right;
    int rest = plotRight;
    if (HasWeightedTotal()) {
        wBar = CRect(plotRight - 3 - d, 0, plotRight - 3, 0);
        rest = wBar.left - 2;
    } else {
        wBar.SetRectEmpty();
    }
    lBar = CRect(rest - 3 - d, 0, rest - 3, 0);
    bands.right -= area.right - (lBar.left - 3);
    barWindow.LayoutAxes(bands, 1, true);
    // The read-out line (the unit at its left, the read-out at its right) sits above the bars,
    // inside the window's label area: the bars and the top tick label start below it.
    const int line = std::max(barWindow.lineHeight, theme::textHeight);  // the read-out's font
    readoutRect = CRect(area.left, area.top, area.right, area.top + line);
    barWindow.plotRect.top += line;
    barWindow.plotRegion.DeleteObject();
    barWindow.plotRegion.CreateRectRgn(barWindow.plotRect.left, barWindow.plotRect.top, barWindow.plotRect.right + 1,
                                       barWindow.plotRect.bottom + 1);
    barWindow.yAxis.SetPixelRange(barWindow.plotRect.bottom, barWindow.plotRect.top);
    lBar.top = wBar.top = barWindow.plotRect.top;
    lBar.bottom = barWindow.plotRect.bottom + 1;
    if (HasWeightedTotal()) wBar.bottom = lBar.bottom;
    else wBar.top = 0;
    auto region = [](CRgn& r, const CRect& rc) {
        r.DeleteObject();
        r.CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
    };
    region(lRegion, lBar);
    region(wRegion, wBar);
    region(stripRegion, CRect(barWindow.plotRect.left, lBar.top, plotRight, lBar.bottom));
    lCentre = lBar.CenterPoint().x;
    wCentre = wBar.CenterPoint().x;
}

void CGraphOctave::UpdateTextsFromData() {
    if (buffer_ == nullptr) return;
    const k2210::DataCellTypeParam& def = buffer_->GetDefinition();
    const int count = std::max(buffer_->GetDisplayCount(), 0);
    lastPosition = count + (HasWeightedTotal() ? 1 : 0);
    LayoutBars();
    CGraphDynamic::UpdateTextsFromData();
    averages = buffer_->GetHeader().GetAverages();
    xUnitText_ = format_settings::frequency_symbol();
    static const wchar_t* const kLetters[] = {L"", L"A", L"B", L"C", L"D"};
    const int w = Weighting();
    weightLabel = w >= 1 && w <= 4 ? kLetters[w] : L"";
    const int bpo = BandsPerOctave();
    centres.assign(static_cast<std::size_t>(count), 0.0);
    if (count > 0) band_centres(def.params.octave.GetFs(def.type), bpo, centres.data(), count);
    // The cursor stays on its band across a new result, even of another resolution.
    k2210::ViewBuffer& v = ViewRec();
    if (k2210::DataBufferOctave* o = octave_of(buffer_)) {
        if (o->cursorMode == 1) {
            v.cursor = count;
        } else if (o->cursorMode == 2 && HasWeightedTotal()) {
            v.cursor = lastPosition;
        } else if (count > 0 && o->cursorFrequency > 0) {
            const auto it = std::lower_bound(centres.begin(), centres.end(), o->cursorFrequency);
            int k = static_cast<int>(it - centres.begin());
            if (k >= count) k = count - 1;
            if (k > 0 && std::fabs(centres[k - 1] - o->cursorFrequency) <= std::fabs(centres[k] - o->cursorFrequency))
                --k;
            v.cursor = k;
        }
    }
    labels.clear();
    for (double c : centres) labels.push_back(FormatBandCentre(c, bpo));
    RefreshAxes();
}

void CGraphOctave::UpdateAfterData() {
    if (buffer_ == nullptr) return;
    if (!HasData() || BandCount() != heldBands) {
        holds.assign(centres.size(), -DBL_MAX);
        holdL = holdW = -DBL_MAX;
        heldBands = BandCount();
    }
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    GraphAxis& y = barWindow.yAxis;
    y.SetUnitFactor(k2210::detection_factor(3, k2210::pick_code_default3(p, 3)));
    y.SetDynamicRange(p.rangeDb);
    y.SetScaleKind(p.axisY);
    y.SetMode(std::clamp(p.scaleMode, 0, 2));
    y.SetRange(0.0, p.scaleValue);
    // The bars' own label: the unit with the display detection, or the dB form of the scale.
    const int detection = k2210::pick_code_default3(p, 3);
    build_axis_label(ordinateText, buffer_->GetDefinition().GetUnitForDisplay(), &detection, p.axisY);
    auto view = std::make_unique<ViewDynamics>();
    view->Attach(&buffer_->GetDefinition(), &ViewRec());
    view->AddWindow(&barWindow);
    view_ = std::move(view);
}

void CGraphOctave::UpdateKindState() {
    if (buffer_ == nullptr) return;
    if (!HasData()) {
        progressText_.Empty();
        statusText_.Empty();
        speedText_.Empty();
        barWindow.yAxis.ResetEnvelope();
        return;
    }
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
    double top = std::max(Total(0), Total(1));
    for (int b = 0; b < BandCount(); ++b) top = std::max(top, BandValue(b));
    barWindow.yAxis.SetDefaultRange(0.0, top > 0 && std::isfinite(top) ? top : 1.0);
}

void CGraphOctave::DrawCurves() {
    if (!ShouldDrawCurves()) return;
    DrawBars();
    DrawReadout();
}

void CGraphOctave::DrawBars() {
    const int n = BandCount();
    if (n <= 0) return;
    for (int b = 0; b < n && b < static_cast<int>(holds.size()); ++b) holds[b] = std::max(holds[b], BandValue(b));
    holdL = std::max(holdL, Total(0));
    if (HasWeightedTotal()) holdW = std::max(holdW, Total(1));
    CDC& dc = m_memDC;
    dc.SetTextColor(textColour_);
    barWindow.DrawYAxis(dc, barWindow.plotRect);
    // Band labels under the bars, the totals' letters under theirs.
    std::vector<TickLabel> ticks;
    barWindow.MakeBandTicks(ticks, dc, centres.data(), n, 0, n - 1, BandsPerOctave());
    SignalWindowProporcional::ExtraTick l{lCentre, lLabel}, w;
    if (HasWeightedTotal()) w = {wCentre, weightLabel};
    CFont* oldFont = dc.SelectObject(&theme::fontSmall);
    barWindow.DrawBandXAxis(dc, ticks, plotRight, l, w);
    dc.SelectObject(oldFont);
    dc.SelectClipRgn(&stripRegion);
    barWindow.DrawYGrid(dc, CRect(barWindow.plotRect.left, lBar.top, plotRight, lBar.bottom), false);
    dc.SelectClipRgn(nullptr);
    ColourSet& bars = graph_colors().signalGeneral;
    CPen* oldPen = dc.SelectObject(&bars.pen);
    CBrush* oldBrush = dc.SelectObject(&bars.brush);
    barWindow.SelectClip(dc);
    barWindow.DrawOctaveBars(dc, buffer_->GetDisplayData(), 0, std::min(n, buffer_->GetDisplayCount()) - 1);
    barWindow.ClearClip(dc);
    auto total = [&](CRgn& r, const CRect& rc, double v) {
        dc.SelectClipRgn(&r);
        barWindow.DrawBar(dc, rc, v);
        dc.SelectClipRgn(nullptr);
    };
    total(lRegion, lBar, Total(0));
    if (HasWeightedTotal()) total(wRegion, wBar, Total(1));
    // Held maxima: a short line over each bar at its highest value so far.
    dc.SelectObject(&graph_colors().referencePen);
    barWindow.SelectClip(dc);
    barWindow.DrawBandLevels(dc, holds.data(), 0, std::min(n, static_cast<int>(holds.size())) - 1);
    barWindow.ClearClip(dc);
    if (holdL > -DBL_MAX) barWindow.DrawBarTop(dc, lBar.left, lBar.right - 1, holdL);
    if (HasWeightedTotal() && holdW > -DBL_MAX) barWindow.DrawBarTop(dc, wBar.left, wBar.right - 1, holdW);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CGraphOctave::DrawReadout() {
    if (!showCursorText || !HasData()) return;
    k2210::DataBufferOctave* o = octave_of(buffer_);
    k2210::ViewBuffer& v = ViewRec();
    const int n = BandCount();
    v.cursor = std::clamp(v.cursor, 0, lastPosition);
    auto shown = [&](double y) { return format_status_value(barWindow.yAxis.DisplayChain().Apply(y)); };
    CDC& dc = m_memDC;
    if (v.cursor < n) {
        if (o != nullptr) {
            o->cursorMode = 0;
            o->cursorFrequency = centres[static_cast<std::size_t>(v.cursor)];
        }
        const double y = BandValue(v.cursor);
        readout1_.Format(L"f=%s;Y=%s", labels[static_cast<std::size_t>(v.cursor)].GetString(), shown(y).GetString());
        CPen* old = dc.SelectObject(&graph_colors().cursorPen);
        dc.SelectClipRgn(&stripRegion);
        barWindow.DrawBandCursor(dc, v.cursor, y, plotRight);
        dc.SelectClipRgn(nullptr);
        dc.SelectObject(old);
    } else {
        const bool weighted = v.cursor > n;
        if (o != nullptr) o->cursorMode = weighted ? 2 : 1;
        const double y = Total(weighted ? 1 : 0);
        readout1_.Format(L"%s=%s", (weighted ? weightLabel : lLabel).GetString(), shown(y).GetString());
        const CRect& rc = weighted ? wBar : lBar;
        CPen* old = dc.SelectObject(&graph_colors().cursorPen);
        dc.SelectClipRgn(weighted ? &wRegion : &lRegion);
        barWindow.DrawBar(dc, rc, y);
        dc.SelectClipRgn(nullptr);
        barWindow.DrawBandLevelCursor(dc, weighted ? wCentre : lCentre, y, plotRight);
        dc.SelectObject(old);
    }
    dc.SetTextColor(textColour_);
    DrawCursorText(barWindow);
    barWindow.DrawLabelLeft(dc, ordinateText, 0);
    if (!statusText_.IsEmpty()) DrawStatusLine(barWindow, 1);
}
