#include "gui/graphs/graph_dynamic.h"

#include <algorithm>
#include <cmath>

#include "dsp/block_stats.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "platform/settings/instrument_globals.h"

// --- CGraphDynamic

bool CGraphDynamic::CanCursorLeft() { return Holds() && showCursorText && GetFirstIndex() < ViewRec().cursor; }
bool CGraphDynamic::CanCursorRight() { return Holds() && showCursorText && ViewRec().cursor < GetLastIndex(); }
bool CGraphDynamic::CanZoomXIn() { return Holds() && minZoomWindow < ViewRec().last - ViewRec().first; }
bool CGraphDynamic::CanZoomXOut() {
    return Holds() && (ViewRec().minimum < ViewRec().first || ViewRec().last < ViewRec().maximum);
}
bool CGraphDynamic::CanScrollLeft() { return Holds() && ViewRec().minimum < ViewRec().first; }
bool CGraphDynamic::CanScrollRight() { return Holds() && ViewRec().last < ViewRec().maximum; }

void CGraphDynamic::UpdateTextsFromData() {
    CGraph::UpdateTextsFromData();
    ResizeView();
}

void CGraphDynamic::UpdateTimeAxisFor(SignalWindowDynamic& window, double value, CString& unitText) {
    const double t = buffer_ != nullptr ? buffer_->GetMeasurementTime() : 0.0;
    if (t == 0) {
        window.xAxis.SetUnitFactor(value);
        unitText.Empty();
    } else if (t <= 5.0) {
        window.xAxis.SetUnitFactor(value * 1000.0);
        unitText = L"ms";
    } else {
        window.xAxis.SetUnitFactor(value);
        unitText = L"s";
    }
}

void CGraphDynamic::UpdateTimeAxis(SignalWindowDynamic& window) {
    if (buffer_ == nullptr) return;
    UpdateTimeAxisFor(window, ViewRec().step, xUnitText_);
}

void CGraphDynamic::DrawTriggerMark(SignalWindowDynamic& window) {
    if (buffer_ == nullptr) return;
    const k2210::DataBuffer::Marker marker = buffer_->GetMarker();
    const k2210::ViewBuffer& v = ViewRec();
    if (!marker.on || marker.index < v.first || marker.index > v.last) return;
    window.DrawTopTick(m_memDC, marker.index);
}

void CGraphDynamic::DrawTimeWindow(SignalWindowDynamic& window, const TimeWindowSpec* spec, int endIndex,
                                   double sampleStep) {
    if (spec == nullptr || buffer_ == nullptr || (spec->kind != 2 && spec->kind != 3)) return;
    const double dt = sampleStep > 0 ? sampleStep : ViewRec().step;
    if (dt <= 0) return;
    // From the record's trigger sample, where the processor placed the window it applied.
    const std::int32_t t0 = buffer_->GetHeader().Get<std::int32_t>(k2210::RecordHeader::kPretrigger);
    const double s = t0 + std::trunc(spec->start / (1000.0 * dt));
    const double length = std::trunc(spec->length / (1000.0 * dt));
    if (spec->kind == 2) window.DrawRectangularWindow(m_memDC, s, s + length);
    else window.DrawExponentialWindow(m_memDC, s, s + length, endIndex);
}

void CGraphDynamic::WidenWindowAround(k2210::ViewBuffer& view, int centre, int low, int high) {
    const int w = view.last - view.first;
    int first = centre - w, last = centre + w;
    if (last > high) {
        first -= last - high;
        last = high;
    }
    if (first < low) {
        last += low - first;
        first = low;
    }
    view.first = std::max(first, low);
    view.last = std::min(last, high);
}

// --- CGraphDynamicTimeOrbit

int CGraphDynamicTimeOrbit::CursorMode() const {
    return buffer_ != nullptr ? buffer_->GetMeasRecord().graphProperties.timeCursorType : 0;
}

bool CGraphDynamicTimeOrbit::CanBandNarrow() {
    const int mode = CursorMode();
    return Holds() && HasBandCursors() && (mode == 1 || mode == 2) && ViewRec().spacing > 1;
}

bool CGraphDynamicTimeOrbit::CanBandWiden() {
    if (!Holds() || !HasBandCursors()) return false;
    const k2210::ViewBuffer& v = ViewRec();
    switch (CursorMode()) {
    case 1: return v.spacing < v.maximum;
    case 2: return v.cursor + v.spacing < v.maximum;
    default: return false;
    }
}

void CGraphDynamicTimeOrbit::BandNarrow(int level) {
    const int mode = CursorMode();
    if (mode != 1 && mode != 2) return;
    k2210::ViewBuffer& v = ViewRec();
    v.spacing -= StepCount(level);
    if (v.spacing <= 0) v.spacing = 1;
}

void CGraphDynamicTimeOrbit::BandWiden(int level) {
    k2210::ViewBuffer& v = ViewRec();
    switch (CursorMode()) {
    case 1:
        v.spacing = std::min(v.spacing + StepCount(level), v.maximum);
        break;
    case 2:
        v.spacing += StepCount(level);
        if (v.cursor + v.spacing > v.maximum) v.spacing = v.maximum - v.cursor;
        break;
    default:
        break;
    }
}

double CGraphDynamicTimeOrbit::AbscissaDisplayValue(const SignalWindowDynamic& window, int index) const {
    // An axis with a value creator of its own (degrees from the tacho marks) reads in its scale.
    const AxisTicks& ticks = window.xAxis.Ticks();
    if (ticks.GetCreator() != nullptr) return ticks.CreatorValue(index);
    return window.xAxis.DisplayChain().Apply(index);
}

void CGraphDynamicTimeOrbit::DrawCursorReadout(SignalWindowDynamic& window, const double* values, double totalRms,
                                               double totalPeak, const CString& label) {
    if (buffer_ == nullptr || values == nullptr) return;
    k2210::ViewBuffer& v = ViewRec();
    if (v.cursor < v.minimum || v.cursor > v.maximum) return;
    auto shown = [&](double y) { return format_status_value(window.yAxis.DisplayChain().Apply(y)); };
    const double y = values[v.cursor];
    const CString t = format_value_4(AbscissaDisplayValue(window, v.cursor));
    const int mode = CursorMode();
    CPen* cursorPen = &graph_colors().cursorPen;
    CPen* secondPen = &graph_colors().cursorMirroredPen;
    if (mode == 1 || mode == 2) {
        EnsureBandWidth();
        const CString d = format_value_4(v.spacing * window.xAxis.GetUnitFactor());
        // The band's repetition rate as a speed, in the configured speed unit.
        const double f = v.spacing > 0 && v.step > 0 ? 1.0 / (v.spacing * v.step) : DBL_MAX;
        const CString fText = f < DBL_MAX ? format_value(f * format_settings::speed_factor(),
                                                         format_settings::precision_graph(), true, true, true, false)
                                          : CString(L"-");
        const CString unit = format_settings::speed_symbol();
        if (mode == 1) {
            const int lines = std::max(instrument_globals().graphProperties.periodicLines, 0);
            window.DrawHarmonicLines(m_memDC, secondPen, v.cursor, v.spacing, lines);
            window.DrawCursor(m_memDC, cursorPen, v.cursor, y, true, true);
            readout1_.Format(L"t=%s; d=%s; f=%s%s; %s=%s; totRMS=%s; tot0P=%s", t.GetString(), d.GetString(),
                             fText.GetString(), unit.GetString(), label.GetString(), shown(y).GetString(),
                             shown(totalRms).GetString(), shown(totalPeak).GetString());
        } else {
            const int e = v.cursor + v.spacing;
            const int n = v.count;
            const double r = rms_of_range(values, v.cursor, e, n, 0.0);
            const double p = peak_of_range(values, v.cursor, e, n, 0.0);
            window.DrawHorizontalLineWithPen(m_memDC, secondPen, r);
            if (e <= v.last) window.DrawMarkerWithPen(m_memDC, secondPen, e);
            window.DrawCursor(m_memDC, cursorPen, v.cursor, y, true, true);
            readout1_.Format(L"t=%s; d=%s; f=%s%s; %s=%s; RMS=%s; 0P=%s", t.GetString(), d.GetString(),
                             fText.GetString(), unit.GetString(), label.GetString(), shown(y).GetString(),
                             shown(r).GetString(),
                             shown(p).GetString());
        }
        return;
    }
    window.DrawCursor(m_memDC, cursorPen, v.cursor, y, true, true);
    ReadoutTimeTotals(window, v.cursor, y, totalRms, totalPeak, label);
}
