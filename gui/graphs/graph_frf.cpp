#include "gui/graphs/graph_frf.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <typeinfo>

#include "core/buffers/frequency_response_buffers.h"
#include "core/num/spectrum_lines.h"
#include "gui/framework/ui_theme.h"
#include "measure/instrument/unit_cache.h"
#include "platform/settings/graph_properties_globals.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_label.h"
#include "platform/settings/instrument_globals.h"

namespace {

// The current and the held peak of a signal: its characteristics when it has
// them, else the largest absolute value it holds.
struct Peaks {
    double current = 0.0, held = 0.0;
};
Peaks peaks_of(k2210::Signal& s) {
    Peaks p;
    s.Update(0);
    try {
        if (auto c = s.GetCharacteristics(0)) {
            p.current = c->GetPeak();
            p.held = c->GetPeakHold();
        }
    } catch (const std::bad_cast&) {
    }
    // A result filled without its characteristics (an imported one) still scales by its values.
    if (!std::isfinite(p.current)) p.current = 0.0;
    for (double v : s.GetComponent(0))
        if (v != DBL_MAX && std::isfinite(v)) p.current = std::max(p.current, std::abs(v));
    if (!(p.held >= p.current) || !std::isfinite(p.held)) p.held = p.current;
    if (p.current <= 0) p.current = p.held = 1.0;
    return p;
}

const double* data_of(k2210::Signal& s) { return s.Update(0).GetComponentData(0); }

CString unit_label_of(const k2210::Signal& s) {
    return s.GetUnit() != nullptr ? format_db_unit_label(*s.GetUnit()) : CString();
}

void coherence_axis(GraphAxis& y) {
    y.SetMode(GraphAxis::ModeData);
    y.SetRange(0.0, 1.2);
    y.SetZoomEnabled(false);
    y.SetLabelStyle(3);
}

}  // namespace

CGraphFresp::CGraphFresp() {
    heightClass = 3;
    for (Role r : {CohOver3, Coh5, CohUpper, CohLower}) coherence_axis(windows_[r].yAxis);
    for (Role r : {Phase0, Phase4}) {
        windows_[r].yAxis.SetMode(GraphAxis::ModeData);
        windows_[r].yAxis.SetZoomEnabled(false);
    }
    for (auto& w : windows_) w.xAxis.SetRoundRange(false);
    for (Role r : {TimeA, TimeB}) windows_[r].xAxis.SetMaxMargin(1.0);
    auto view = std::make_unique<ViewDynamics>();
    view->AddWindow(&windows_[Mag3]);
    view_ = std::move(view);
}

CGraphFresp::~CGraphFresp() {
    for (auto& w : windows_) {
        w.xAxis.SetFeedback(nullptr);
        w.yAxis.SetFeedback(nullptr);
    }
    polar_.xAxis.SetFeedback(nullptr);
    polar_.yAxis.SetFeedback(nullptr);
    DestroyWindow();
}

k2210::DataBufferFresp* CGraphFresp::Fresp() const { return dynamic_cast<k2210::DataBufferFresp*>(buffer_); }

int CGraphFresp::View() const {
    if (buffer_ == nullptr) return 3;
    const int v = buffer_->GetMeasRecord().graphProperties.frfView;
    return v >= 0 && v <= 7 ? v : 3;
}

k2210::ViewBuffer* CGraphFresp::TimeView() {
    k2210::DataBufferFresp* f = Fresp();
    return f != nullptr ? &f->GetSecondView() : nullptr;
}

double CGraphFresp::At(const double* values) const {
    if (values == nullptr || buffer_ == nullptr) return DBL_MAX;
    const k2210::ViewBuffer& v = buffer_->GetView();
    return v.cursor >= 0 && v.cursor < std::min(v.count, buffer_->GetValueCount()) ? values[v.cursor] : DBL_MAX;
}

CPen* CGraphFresp::StylePen(int channel) const {
    const ColourSet* style = ChannelStyle(channel);
    return const_cast<CPen*>(&(style != nullptr ? style : &graph_colors().signalGeneral)->pen);
}

// The coherence shares a plot with the FRF curve: in a colour of its own, not a shade of the
// curve's (the general colour and its light shade are both green).
const ColourSet& CGraphFresp::CoherencePen() {
    const ColourSet& other = graph_colors().signal[3];
    COLORREF curve = graph_colors().signalGeneral.colour;
    if (!channelColours_.empty()) curve = channelColours_[0]->colour;
    return curve == other.colour ? graph_colors().signalGeneralLight : other;
}

CPen* CGraphFresp::ChannelPen(int i) {
    if (static_cast<int>(channelColours_.size()) > i) return const_cast<CPen*>(&channelColours_[i]->pen);
    return &graph_colors().signalGeneral.pen;
}

void CGraphFresp::LayoutKind(int, int left, int right, int top, int bottom, int) {
    const CRect whole(left, top, right, bottom);
    const int middle = top + (bottom - top) / 2;
    const CRect upper(left, top, right, middle), lower(left, middle, right, bottom);
    auto place = [](SignalWindowDynamic& w, const CRect& r) {
        // The read-out line sits above the plot, inside the window's label area.
        w.LayoutAxes(r, 1, true);
        w.plotRect.top += w.lineHeight;
        w.plotRegion.DeleteObject();
        w.plotRegion.CreateRectRgn(w.plotRect.left, w.plotRect.top, w.plotRect.right + 1, w.plotRect.bottom + 1);
        w.yAxis.SetPixelRange(w.plotRect.bottom, w.plotRect.top);
    };
    for (Role r : {Mag3, Phase4, Coh5, CohOver3}) place(windows_[r], whole);
    for (Role r : {Mag0, Re1, TimeA, SpecA, CohUpper}) place(windows_[r], upper);
    for (Role r : {Phase0, Im1, TimeB, SpecB, CohLower}) place(windows_[r], lower);
    polar_.LayoutEqualScale(whole, 1, true);
}

void CGraphFresp::SetupTimeView() {
    k2210::ViewBuffer* tv = TimeView();
    if (tv == nullptr) return;
    const k2210::DataCellTypeParam& d = buffer_->GetDefinition();
    const int fs = d.GetFs();
    const double dt = fs > 0 ? 1.0 / fs : 0.0;
    const int n = k2210::lines_to_samples(static_cast<int>(d.params.fresp.lines));
    if (n > 0 && (tv->count != n || tv->step != dt)) tv->Setup(n, dt, 0.0);
    for (Role r : {TimeA, TimeB}) windows_[r].SetXRange(tv->first, tv->last, false);
}

void CGraphFresp::UpdateTextsFromData() {
    if (buffer_ == nullptr) return;
    CGraphDynamic::UpdateTextsFromData();
    const int fs = buffer_->GetDefinition().GetFs();
    const double dt = fs > 0 ? 1.0 / fs : 0.0;
    UpdateTimeAxisFor(windows_[TimeA], dt, timeUnitText_);
    UpdateTimeAxisFor(windows_[TimeB], dt, timeUnitText_);
    // The two channels' own styles; the theme's default one without such a channel.
    const k2210::DataCellTypeParam& def = buffer_->GetDefinition();
    std::uint8_t a = 0, b = 0;
    channelStyles_[0] = def.GetChannel1(a) ? &graph_colors().signal[a % 4] : &graph_colors().signalGeneral;
    channelStyles_[1] = def.GetChannel2(b) ? &graph_colors().signal[b % 4] : &graph_colors().signalGeneral;
    SetupTimeView();
}

void CGraphFresp::UpdateAfterData() {
    k2210::DataBufferFresp* f = Fresp();
    if (f == nullptr) return;
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    // The instrument's unit settings, as the processor applies them.
    f->CreateFrfUnit(k2210::frf_unit_settings(instrument_globals()));
    const int view = View();
    heightClass = view >= 3 && view <= 5 ? 1 : view >= 0 && view <= 7 ? 2 : 3;
    xUnitText_ = CString(speed_unit_name().c_str());
    const double factor = speed_unit_factor() * ViewRec().step;
    const int xKind = p.axisX == 1 ? GraphAxis::ScaleLogarithmic : GraphAxis::ScaleLinear;
    for (int r = 0; r < kProportionalCount; ++r) {
        if (r == TimeA || r == TimeB) continue;
        windows_[r].xAxis.SetScaleKind(xKind);
        windows_[r].xAxis.SetUnitFactor(factor);
    }
    const int mode = std::clamp(p.scaleMode, 0, 2);
    const double full = p.scaleValue > 0 && std::isfinite(p.scaleValue) ? p.scaleValue : 1.0;
    for (Role r : {Mag0, Mag3, SpecA, SpecB}) {
        GraphAxis& y = windows_[r].yAxis;
        y.SetScaleKind(p.axisY == 2 ? GraphAxis::ScaleDecibel : p.axisY == 1 ? GraphAxis::ScaleLogarithmic
                                                                              : GraphAxis::ScaleLinear,
                       p.axisY == 2);
        y.SetMode(mode);
        y.SetDynamicRange(p.rangeDb);
        y.SetRange(0.0, full);
    }
    for (Role r : {Phase0, Phase4}) {
        windows_[r].SetPhaseAxis();
        windows_[r].yAxis.SetZoomEnabled(false);
    }
    for (GraphAxis* y : {&windows_[Re1].yAxis, &windows_[Im1].yAxis, &polar_.xAxis, &polar_.yAxis}) {
        y->SetMode(mode);
        y->SetRange(-full, full);
    }
    for (Role r : {TimeA, TimeB}) windows_[r].yAxis.SetMode(mode == GraphAxis::ModeData ? GraphAxis::ModeDefault : mode);

    auto v = std::make_unique<ViewDynamics>();
    k2210::ViewBuffer* tv = TimeView();
    v->Attach(&buffer_->GetDefinition(), view == 6 && tv != nullptr ? tv : &ViewRec());
    switch (view) {
        case 0: v->AddWindow(&windows_[Mag0]); v->AddWindow(&windows_[Phase0]); break;
        case 1: v->AddWindow(&windows_[Re1]); v->AddWindow(&windows_[Im1]); break;
        case 2: v->AddWindow(&polar_); break;
        case 3: v->AddWindow(&windows_[Mag3]); break;
        case 4: v->AddWindow(&windows_[Phase4]); break;
        case 5: v->AddWindow(&windows_[Coh5]); break;
        case 6: v->AddWindow(&windows_[TimeA]); v->AddWindow(&windows_[TimeB]); break;
        default: v->AddWindow(&windows_[SpecA]); v->AddWindow(&windows_[SpecB]); break;
    }
    view_ = std::move(v);

    mainAbscissa_.Attach(&ViewRec(), false);
    mainAbscissa_.SetAxes(&windows_[SpecA].xAxis, &windows_[SpecB].xAxis, &windows_[Mag3].xAxis,
                          &windows_[Phase4].xAxis, &windows_[Coh5].xAxis, &windows_[Mag0].xAxis);
    mainAbscissa_.AddAxes(&windows_[Phase0].xAxis, &windows_[Re1].xAxis, &windows_[Im1].xAxis,
                          &windows_[CohOver3].xAxis, &windows_[CohUpper].xAxis, &windows_[CohLower].xAxis);
    if (tv != nullptr) {
        timeAbscissa_.Attach(tv, false);
        timeAbscissa_.SetAxes(&windows_[TimeA].xAxis, &windows_[TimeB].xAxis);
    }
    ordinates_[0].SetAxes(&windows_[Re1].yAxis, &polar_.xAxis);
    ordinates_[1].SetAxes(&windows_[Im1].yAxis, &polar_.yAxis);
    ordinates_[2].SetAxes(&windows_[SpecA].yAxis);
    ordinates_[3].SetAxes(&windows_[SpecB].yAxis);
    ordinates_[4].SetAxes(&windows_[TimeA].yAxis);
    ordinates_[5].SetAxes(&windows_[TimeB].yAxis);
    ordinates_[6].SetAxes(&windows_[Mag0].yAxis, &windows_[Mag3].yAxis);
    ordinates_[7].SetAxes(&windows_[Phase0].yAxis, &windows_[Phase4].yAxis);
    ordinates_[8].SetAxes(&windows_[Coh5].yAxis, &windows_[CohOver3].yAxis, &windows_[CohUpper].yAxis,
                          &windows_[CohLower].yAxis);
    RefreshAxes();
}

void CGraphFresp::UpdateKindState() {
    if (!HasData()) {
        progressText_.Empty();
        speedText_.Empty();
        statusText_.Empty();
        return;
    }
    ResizeView();
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
}

// --- drawing

void CGraphFresp::NoteUnit(SignalWindow& w, const CString& unit) {
    w.SetTopLeftNote(unit, &theme::fontSmall, 2);
}

void CGraphFresp::DrawWindowFrame(SignalWindow& w, const CString& xUnit) {
    CDC& dc = m_memDC;
    dc.SetTextColor(textColour_);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    CRect corner = w.plotRect;
    corner.bottom -= 2;
    SignalWindow::DrawCornerTextBottomRight(dc, xUnit, corner);
    w.DrawTopLeftNote(dc);
    dc.SelectObject(old);
    DrawCursorText(w);
}

void CGraphFresp::DrawCoherenceScale(SignalWindowProporcional& coh) {
    // 0, 0.5 and 1 inside the right edge of the overlay, in the coherence colour; a label at the
    // height of the frequency unit in the bottom-right corner (DrawWindowFrame) stands above it.
    CDC& dc = m_memDC;
    CFont* old = dc.SelectObject(&theme::fontSmall);
    dc.SetTextColor(CoherencePen().colour);
    const CSize unit = dc.GetTextExtent(xUnitText_);
    const CRect unitBox(coh.plotRect.right - 1 - unit.cx, coh.plotRect.bottom - 3 - unit.cy, coh.plotRect.right - 1,
                        coh.plotRect.bottom - 3);
    for (double c : {0.0, 0.5, 1.0}) {
        const int y = coh.YPixel(c);
        CString t = c == 0.0 ? CString(L"0") : c == 1.0 ? CString(L"1") : CString(L"0.5");
        const CSize s = dc.GetTextExtent(t);
        const int top = std::clamp(y - s.cy / 2, coh.plotRect.top, coh.plotRect.bottom - s.cy);
        CRect box(coh.plotRect.right - s.cx - 3, top, coh.plotRect.right - 3, top + s.cy);
        CRect both;
        // Beside the unit the "0" read as "0 Hz": it stands above the unit instead.
        if (!xUnitText_.IsEmpty() && both.IntersectRect(&box, &unitBox)) box.OffsetRect(0, unitBox.top - 1 - box.bottom);
        dc.TextOut(box.left, box.top, t);
    }
    dc.SelectObject(old);
    dc.SetTextColor(textColour_);
}

void CGraphFresp::DrawMagnitude(SignalWindowProporcional& w, SignalWindowProporcional& coh, const double* mag,
                                const double* cohValues, const k2210::Signal& signal) {
    CDC& dc = m_memDC;
    const k2210::ViewBuffer& v = ViewRec();
    const int n = std::min(v.count, buffer_->GetValueCount());
    const int first = std::clamp(v.first, 0, n - 1), last = std::clamp(v.last, 0, n - 1);
    const int style = buffer_->GetMeasRecord().graphProperties.graphLines;
    NoteUnit(w, unit_label_of(signal));
    w.SelectClip(dc);
    if (cohValues != nullptr) coh.DrawValues(dc, const_cast<CPen*>(&CoherencePen().pen), cohValues, first, last);
    if (mag != nullptr) {
        if (style == 1 || style == 2) w.DrawStems(dc, ChannelPen(0), mag, first, last);
        if (style != 1) w.DrawValues(dc, style == 2 ? &graph_colors().signalGeneral.pen : ChannelPen(0), mag, first, last);
        if (v.cursor >= 0 && v.cursor < n) w.DrawCursor(dc, &graph_colors().cursorPen, v.cursor, mag[v.cursor], true, true);
    }
    w.ClearClip(dc);
    DrawCoherenceScale(coh);
    ReadoutFrequencyCoherence(w, coh, At(mag), At(cohValues), CString(signal.GetName().c_str()));
    DrawWindowFrame(w, xUnitText_);
}

void CGraphFresp::DrawPolar() {
    k2210::DataBufferFresp* f = Fresp();
    k2210::Signal& reS = f->GetRealView();
    k2210::Signal& imS = f->GetImagView();
    const double* re = data_of(reS);
    const double* im = data_of(imS);
    const Peaks pr = peaks_of(reS), pi = peaks_of(imS);
    const double p = std::max(pr.current, pi.current), h = std::max(pr.held, pi.held);
    polar_.xAxis.SetDefaultRange(-p, p, -h, h);
    polar_.yAxis.SetDefaultRange(-p, p, -h, h);
    CDC& dc = m_memDC;
    dc.SetTextColor(textColour_);
    {
        CFont* f0 = dc.SelectObject(&theme::fontSmall);
        polar_.xAxis.UpdateTicks(dc);
        polar_.DrawXAxisTicks(dc, polar_.xAxis, polar_.plotRect.bottom + 1);
        dc.SelectObject(f0);
    }
    polar_.DrawYAxis(dc, polar_.plotRect);
    polar_.DrawXGrid(dc, polar_.plotRect, instrument_globals().graphGrid);
    polar_.DrawYGrid(dc, polar_.plotRect, instrument_globals().graphGrid);
    // Both parts are in the response's unit: the imaginary one up the left, the real one at the right end.
    const CString unit = unit_label_of(reS);
    NoteUnit(polar_, unit);
    const k2210::ViewBuffer& v = ViewRec();
    const int n = std::min(v.count, buffer_->GetValueCount());
    if (re == nullptr || im == nullptr || n <= 0) {
        // No point to read: the frame's read-out must not keep the last view's.
        readout1_ = L"";
        DrawWindowFrame(polar_, unit);
        return;
    }
    const int first = std::clamp(v.first, 0, n - 1), last = std::clamp(v.last, 0, n - 1);
    polar_.SelectClip(dc);
    polar_.DrawXY(dc, ChannelPen(0), re, im, first, last);
    if (At(re) != DBL_MAX && At(im) != DBL_MAX)
        polar_.DrawDot(dc, At(re), At(im), 4, &graph_colors().cursorPen, nullptr);
    polar_.ClearClip(dc);
    ReadoutXY(polar_, At(re), At(im), CString(reS.GetName().c_str()), CString(imS.GetName().c_str()));
    DrawWindowFrame(polar_, unit);
}

void CGraphFresp::DrawTime() {
    k2210::DataBufferFresp* f = Fresp();
    k2210::ViewBuffer* tv = TimeView();
    SetupTimeView();
    // Time 0 at the trigger; a trigger that moved takes the time cursor along.
    const k2210::DataBuffer::Marker trigger = buffer_->GetMarker();
    const int t0 = trigger.on ? trigger.index : 0;
    for (Role r : {TimeA, TimeB}) windows_[r].xAxis.SetUnitOffset(-t0 * windows_[r].xAxis.GetUnitFactor());
    if (t0 != alignedTrigger_) {
        alignedTrigger_ = t0;
        tv->cursor = std::clamp(t0, tv->minimum, tv->maximum);
    }
    CDC& dc = m_memDC;
    for (int i = 0; i < 2; ++i) {
        SignalWindowProporcional& w = windows_[i == 0 ? TimeA : TimeB];
        k2210::Signal& s = i == 0 ? f->GetTimeInView() : f->GetTimeOutView();
        const double* values = data_of(s);
        const Peaks pk = peaks_of(s);
        w.yAxis.SetDefaultRange(-pk.current, pk.current, -pk.held, pk.held);
        dc.SetTextColor(textColour_);
        w.DrawXAxis(dc, w.plotRect);
        w.DrawYAxis(dc, w.plotRect);
        w.DrawXGrid(dc, w.plotRect, instrument_globals().graphGrid);
        w.DrawYGrid(dc, w.plotRect, instrument_globals().graphGrid);
        const int n = values != nullptr ? std::min(tv->count, static_cast<int>(s.GetComponent(0).size())) : 0;
        double atCursor = DBL_MAX;
        NoteUnit(w, unit_label_of(s));
        if (n > 0) {
            const int first = std::clamp(tv->first, 0, n - 1), last = std::clamp(tv->last, 0, n - 1);
            w.SelectClip(dc);
            w.DrawValues(dc, StylePen(i), values, first, last);
            const k2210::DataCellTypeParam& d = buffer_->GetDefinition();
            const k2210::WindowParam& wp = i == 0 ? d.params.fresp.window : d.params.fresp.window2;
            TimeWindowSpec spec{static_cast<int>(wp.type), wp.shift_ms, wp.length_ms};
            DrawTimeWindow(w, &spec, tv->last);
            DrawMarkerLine(w);
            if (tv->cursor >= 0 && tv->cursor < n) {
                atCursor = values[tv->cursor];
                w.DrawCursor(dc, &graph_colors().cursorPen, tv->cursor, atCursor, true, true);
            }
            w.ClearClip(dc);
        }
        ReadoutTime(w, tv->cursor, atCursor, CString(s.GetName().c_str()));
        DrawWindowFrame(w, timeUnitText_);
    }
}

void CGraphFresp::DrawCurves() {
    if (!ShouldDrawCurves()) return;
    k2210::DataBufferFresp* f = Fresp();
    if (f == nullptr) return;
    const k2210::ViewBuffer& v = ViewRec();
    const int n = std::min(v.count, buffer_->GetValueCount());
    if (n <= 0) return;
    const int first = std::clamp(v.first, 0, n - 1), last = std::clamp(v.last, 0, n - 1);
    const int view = View();
    CDC& dc = m_memDC;
    const bool grid = instrument_globals().graphGrid;
    auto axes = [&](SignalWindowProporcional& w) {
        dc.SetTextColor(textColour_);
        w.DrawXAxis(dc, w.plotRect);
        w.DrawYAxis(dc, w.plotRect);
        w.DrawXGrid(dc, w.plotRect, grid);
        w.DrawYGrid(dc, w.plotRect, grid);
    };
    auto plain = [&](SignalWindowProporcional& w, k2210::Signal& s, CPen* pen, bool phase, bool stems) {
        const double* values = data_of(s);
        axes(w);
        NoteUnit(w, phase ? PhaseUnitText() : unit_label_of(s));
        w.SelectClip(dc);
        if (values != nullptr) {
            if (stems) w.DrawStems(dc, pen, values, first, last);
            else w.DrawValues(dc, pen, values, first, last);
            if (v.cursor >= 0 && v.cursor < n)
                w.DrawCursor(dc, &graph_colors().cursorPen, v.cursor, values[v.cursor], true, true);
        }
        w.ClearClip(dc);
        const CString name(s.GetName().c_str());
        if (phase) ReadoutPhase(w, At(values), name);
        else ReadoutFrequency(w, At(values), name);
        DrawWindowFrame(w, xUnitText_);
    };
    auto magnitude_range = [&](SignalWindowProporcional& w, k2210::Signal& s) {
        const Peaks pk = peaks_of(s);
        w.yAxis.SetDefaultRange(0.0, pk.current, 0.0, pk.held);
    };
    switch (view) {
        case 0:
        case 3: {
            SignalWindowProporcional& w = windows_[view == 0 ? Mag0 : Mag3];
            SignalWindowProporcional& coh = windows_[view == 0 ? CohUpper : CohOver3];
            k2210::Signal& mag = f->GetAmplitudeView();
            magnitude_range(w, mag);
            axes(w);
            DrawMagnitude(w, coh, data_of(mag), f->GetCohData(), mag);
            // The values at the lines the user marked, magnitude and coherence side by side.
            DrawMarkedValuesTable3(w, coh, {data_of(mag), n, CString(mag.GetName().c_str())},
                                   {f->GetCohData(), n, CString(L"Coh")});
            if (view == 0) plain(windows_[Phase0], f->GetPhaseView(), ChannelPen(0), true, false);
            break;
        }
        case 1: {
            k2210::Signal& reS = f->GetRealView();
            k2210::Signal& imS = f->GetImagView();
            const Peaks pr = peaks_of(reS), pi = peaks_of(imS);
            const double p = std::max(pr.current, pi.current), h = std::max(pr.held, pi.held);
            for (int i = 0; i < 2; ++i) {
                SignalWindowProporcional& w = windows_[i == 0 ? Re1 : Im1];
                SignalWindowProporcional& coh = windows_[i == 0 ? CohUpper : CohLower];
                k2210::Signal& s = i == 0 ? reS : imS;
                const double* values = data_of(s);
                const double* c = f->GetCohData();
                w.yAxis.SetDefaultRange(-p, p, -h, h);
                axes(w);
                NoteUnit(w, unit_label_of(s));
                w.SelectClip(dc);
                if (c != nullptr) coh.DrawValues(dc, const_cast<CPen*>(&CoherencePen().pen), c, first, last);
                if (values != nullptr) {
                    w.DrawValues(dc, ChannelPen(0), values, first, last);
                    if (v.cursor >= 0 && v.cursor < n)
                        w.DrawCursor(dc, &graph_colors().cursorPen, v.cursor, values[v.cursor], true, true);
                }
                w.ClearClip(dc);
                DrawCoherenceScale(coh);
                ReadoutFrequencyCoherence(w, coh, At(values), At(c), CString(s.GetName().c_str()));
                DrawWindowFrame(w, xUnitText_);
            }
            break;
        }
        case 2: DrawPolar(); break;
        case 4: {
            k2210::Signal& s = f->GetPhaseView();
            plain(windows_[Phase4], s, ChannelPen(0), true, false);
            DrawMarkedValuesTable2(windows_[Phase4], {data_of(s), n, CString(s.GetName().c_str())});
            break;
        }
        case 5: {
            SignalWindowProporcional& w = windows_[Coh5];
            k2210::Signal& s = f->GetCohView();
            const double* c = data_of(s);
            axes(w);
            NoteUnit(w, CString());
            w.SelectClip(dc);
            if (c != nullptr) {
                w.DrawValues(dc, const_cast<CPen*>(&CoherencePen().pen), c, first, last);
                if (v.cursor >= 0 && v.cursor < n) w.DrawCursor(dc, &graph_colors().cursorPen, v.cursor, c[v.cursor], true, true);
            }
            w.ClearClip(dc);
            readout1_ = L"";
            ReadoutFrequency2(w, At(c), L"Coh");
            DrawMarkedValuesTable2(w, {c, n, CString(L"Coh")});
            DrawWindowFrame(w, xUnitText_);
            break;
        }
        case 6: DrawTime(); break;
        default: {
            const bool stems = buffer_->GetMeasRecord().graphProperties.graphLines == 1;
            for (int i = 0; i < 2; ++i) {
                SignalWindowProporcional& w = windows_[i == 0 ? SpecA : SpecB];
                k2210::Signal& s = i == 0 ? f->GetAutoInView() : f->GetAutoOutView();
                magnitude_range(w, s);
                plain(w, s, StylePen(i), false, stems);
            }
            break;
        }
    }
    if (!statusText_.IsEmpty()) DrawStatusLine(view == 2 ? static_cast<SignalWindow&>(polar_) : windows_[Mag3], 1);
}
