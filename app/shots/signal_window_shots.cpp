// The signal windows on computed data, dark and light: a generator spectrum
// (curve, stems, envelope, reference), a record's min/max band, an orbit, a
// circular time plot, a trend with limits and zone dots, octave bars, a 3-D
// box grid, cursors and markers, and value overlays.
#include <cmath>
#include <vector>

#include "app/shots/shot_registry.h"
#include "core/records/project_alarms.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/text_table.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/legend_box.h"
#include "gui/graphs/limits_checker.h"
#include "gui/graphs/signal_window.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Two fixed alarm levels: warning above 4, alarm above 7.
class ShotLimits : public LimitsChecker {
public:
    ShotLimits() {
        warning_.color = 0xE0C000;
        alarm_.color = 0xE02020;
    }
    AlarmLevelRecord Evaluate(double value, double) const override {
        AlarmLevelRecord r;
        if (value > 7.0) r.alarm = &alarm_;
        else if (value > 4.0) r.alarm = &warning_;
        return r;
    }
    std::vector<std::pair<double, const k2210::ProjectAlarm*>> LimitList() const override {
        return {{4.0, &warning_}, {7.0, &alarm_}};
    }

private:
    k2210::ProjectAlarm warning_, alarm_;
};

// The data of the gallery, computed once.
struct Data {
    std::vector<double> spectrum, mins, maxs, orbitX, orbitY, radii, angles, trendX, trendY, octave, octavePeak;
    Data() {
        spectrum.resize(3200);
        for (int i = 0; i < 3200; ++i) {
            double v = 0.002 + 0.001 * std::fabs(std::sin(i * 0.7));
            for (int h = 1; h <= 8; ++h) {
                const double d = i - 250.0 * h;
                v += (1.0 / h) * std::exp(-d * d / 6.0);
            }
            spectrum[i] = v;
        }
        const int n = 20000;
        mins.resize(n);
        maxs.resize(n);
        for (int i = 0; i < n; ++i) {
            const double envelope = 0.3 + 0.7 * std::exp(-std::fmod(i, 5000.0) / 900.0);
            const double s = std::sin(i * 0.013) * 0.2;
            mins[i] = s - envelope;
            maxs[i] = s + envelope;
        }
        for (int i = 0; i <= 360; ++i) {
            const double a = i * kPi / 180.0;
            orbitX.push_back(40.0 * std::cos(a) + 8.0 * std::cos(2 * a));
            orbitY.push_back(25.0 * std::sin(a) + 6.0 * std::sin(3 * a));
            radii.push_back(2.0 + 0.6 * std::sin(3 * a) + 0.3 * std::cos(7 * a));
            angles.push_back(a);
        }
        for (int i = 0; i < 40; ++i) {
            trendX.push_back(i);
            trendY.push_back(i == 17 ? DBL_MAX : 2.5 + 0.15 * i + std::sin(i * 0.6));
        }
        for (int i = 0; i < 24; ++i) {
            octave.push_back(20.0 + 40.0 * std::exp(-(i - 12.0) * (i - 12.0) / 40.0) + (i % 3) * 3.0);
            octavePeak.push_back(octave.back() + 4.0);
        }
    }
};

const Data& data() {
    static const Data d;
    return d;
}

void index_axes(SignalWindowDynamic& w, int count, double yMin, double yMax) {
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(0, count - 1);
    w.yAxis.SetMode(GraphAxis::ModeData);
    w.yAxis.SetRange(yMin, yMax);
}

// A panel: its caption above, the window below.
CRect caption_and_rest(CDC& dc, const CRect& r, const wchar_t* caption, SignalWindow& w) {
    CFont* old = dc.SelectObject(&theme::fontTextBold);
    const int h = text_height(dc) + 4;
    CRect c(r.left, r.top, r.right, r.top + h);
    dc.SetTextColor(graph_colors().axes);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(caption, &c, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    dc.SelectObject(old);
    (void)w;
    return CRect(r.left, r.top + h, r.right, r.bottom);
}

void axes_and_grid(CDC& dc, SignalWindowProporcional& w) {
    dc.SetTextColor(graph_colors().axes);
    w.DrawXAxis(dc, w.plotRect);
    w.DrawYAxis(dc, w.plotRect);
    w.DrawXGrid(dc, w.plotRect, true);
    w.DrawYGrid(dc, w.plotRect, true);
}

void spectrum_panel(CDC& dc, const CRect& r) {
    SignalWindowProporcional w;
    w.LayoutAxes(caption_and_rest(dc, r, L"Spectrum 3 200 lines: curve, envelope, reference", w), 0, true);
    index_axes(w, 3200, 0.0, 1.2);
    axes_and_grid(dc, w);
    GraphColors& gc = graph_colors();
    w.SelectClip(dc);
    w.DrawLevelLineWithPen(dc, &gc.referencePen, 0.35);
    w.DrawPeakEnvelope(dc, &gc.signal[1].pen, data().spectrum.data(), 0, 3199);
    w.DrawValues(dc, &gc.signal[0].pen, data().spectrum.data(), 0, 3199);
    w.ClearClip(dc);
    w.DrawPlotFrame(dc);
}

void stems_panel(CDC& dc, const CRect& r) {
    SignalWindowProporcional w;
    w.LayoutAxes(caption_and_rest(dc, r, L"Spectrum stems, harmonics and a marker", w), 0, true);
    index_axes(w, 3200, 0.0, 1.2);
    axes_and_grid(dc, w);
    GraphColors& gc = graph_colors();
    w.SelectClip(dc);
    w.DrawStems(dc, &gc.signal[2].pen, data().spectrum.data(), 0, 3199);
    w.DrawHarmonicLines(dc, &gc.cursorDotPen, 1000, 250, 3);
    w.ClearClip(dc);
    w.DrawMarkerLabel(dc, 1750, L"BPFO", true, false);
    w.DrawCursor(dc, &gc.cursorPen, 1000, data().spectrum[1000], true, true);
    dc.SelectObject(&gc.faultFreqsBrush);
    dc.SelectObject(&gc.faultFreqsPen);
    w.DrawTriangleMarker(dc, 1750);
}

void band_panel(CDC& dc, const CRect& r) {
    SignalWindowProporcional w;
    w.LayoutAxes(caption_and_rest(dc, r, L"Record min/max band, 20 000 positions", w), 0, true);
    index_axes(w, 20000, -1.5, 1.5);
    axes_and_grid(dc, w);
    w.SelectClip(dc);
    w.DrawMinMaxBand(dc, &graph_colors().signal[0].pen, data().mins.data(), data().maxs.data(), 0, 19999);
    w.ClearClip(dc);
}

void orbit_panel(CDC& dc, const CRect& r) {
    SignalWindow2D w;
    const CRect rest = caption_and_rest(dc, r, L"Orbit with its direction", w);
    w.xAxis.SetMode(GraphAxis::ModeData);
    w.xAxis.SetRange(-60, 60);
    w.yAxis.SetMode(GraphAxis::ModeData);
    w.yAxis.SetRange(-60, 60);
    w.LayoutEqualScale(rest, 0, true);
    dc.SetTextColor(graph_colors().axes);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    w.xAxis.UpdateTicks(dc);
    w.DrawXAxisTicks(dc, w.xAxis, w.plotRect.bottom + 1);
    dc.SelectObject(old);
    w.DrawYAxis(dc, w.plotRect);
    w.DrawXGrid(dc, w.plotRect, true);
    w.DrawYGrid(dc, w.plotRect, true);
    GraphColors& gc = graph_colors();
    w.SelectClip(dc);
    w.DrawXY(dc, &gc.signal[0].pen, data().orbitX.data(), data().orbitY.data(), 0, 360);
    w.DrawDirectionArrow(dc, data().orbitX.data(), data().orbitY.data(), 361, -60, 60, 16, &gc.orbitArrowPen);
    w.DrawDot(dc, data().orbitX[0], data().orbitY[0], 3, &gc.orbitArrowPen, &gc.orbitArrowBrush);
    w.DrawVector(dc, &gc.cursorPen, data().orbitX[90], data().orbitY[90]);
    w.ClearClip(dc);
}

void circle_panel(CDC& dc, const CRect& r) {
    SignalWindowCircular w;
    const CRect rest = caption_and_rest(dc, r, L"Circular time plot", w);
    w.yAxis.SetMode(GraphAxis::ModeData);
    w.yAxis.SetRange(0, 3);
    w.LayoutCircle(rest, 0, true);
    GraphColors& gc = graph_colors();
    w.DrawRingGrid(dc);
    w.DrawPolarCurve(dc, &gc.signal[3].pen, data().radii.data(), data().angles.data(), 0, 360);
    w.DrawRadiusLine(dc, &gc.cursorPen, 2.5, kPi / 4);
}

void trend_panel(CDC& dc, const CRect& r) {
    SignalWindowProporcional w;
    w.LayoutAxes(caption_and_rest(dc, r, L"Trend with limits and zone dots", w), 0, true);
    // A reading of room at each end: the zone dots are wider than half a reading's step, and the
    // last one would be cut by the clip at the plot's right edge.
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(-1.0, 40.0);
    w.yAxis.SetMode(GraphAxis::ModeData);
    w.yAxis.SetRange(0, 10);
    axes_and_grid(dc, w);
    static const ShotLimits limits;
    w.SelectClip(dc);
    w.DrawTrendXY(dc, graph_colors().signal[0], data().trendX.data(), data().trendY.data(), 0, 39, true, &limits,
                  nullptr);
    w.ClearClip(dc);
}

void octave_panel(CDC& dc, const CRect& r) {
    SignalWindowProporcional w;
    w.LayoutAxes(caption_and_rest(dc, r, L"1/3-octave bars with peak levels", w), 0, true);
    w.barsMode = true;
    w.SetXRange(0, 23, false);
    w.yAxis.SetMode(GraphAxis::ModeData);
    w.yAxis.SetRange(0, 80);
    dc.SetTextColor(graph_colors().axes);
    w.DrawYAxis(dc, w.plotRect);
    w.DrawYGrid(dc, w.plotRect, false);
    GraphColors& gc = graph_colors();
    dc.SelectObject(&gc.signal[0].brush);
    dc.SelectObject(&gc.signal[0].pen);
    w.DrawOctaveBars(dc, data().octave.data(), 0, 23);
    dc.SelectObject(&gc.signal[1].pen);
    w.DrawBandLevels(dc, data().octavePeak.data(), 0, 23);
    dc.SelectObject(&gc.graphSelectedBrush);
    dc.SelectObject(&gc.cursorPen);
    w.DrawBandCursor(dc, 12, data().octave[12], w.plotRect.right);
    std::vector<double> centres;
    for (int i = 0; i < 24; ++i) centres.push_back(1000.0 * std::pow(2.0, (i - 16) / 3.0));
    std::vector<TickLabel> ticks;
    w.MakeBandTicks(ticks, dc, centres.data(), 24, 0, 23, 3);
    dc.SetTextColor(gc.axes);
    w.DrawBandXAxis(dc, ticks, w.plotRect.right, {}, {});
}

void box_panel(CDC& dc, const CRect& r) {
    SignalWindow3D w;
    w.Layout3D(caption_and_rest(dc, r, L"3-D cascade box", w), 0, true);
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(0, 3199);
    w.yAxis.SetMode(GraphAxis::ModeData);
    w.yAxis.SetRange(0, 1.2);
    w.zAxis.SetRoundRange(false);
    w.zAxis.SetRange(0, 5);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    w.xAxis.UpdateTicks(dc);
    w.yAxis.UpdateTicks(dc);
    dc.SelectObject(old);
    w.DrawBoxGrid(dc, true);
    GraphColors& gc = graph_colors();
    for (int k = 5; k >= 0; --k) {
        w.SetDepth(k);
        dc.SelectObject(&gc.signal[k % 4].pen);
        for (int i = 0; i < 3200; i += 4) {
            const POINT p = w.ValueToPointNoDepth(i, data().spectrum[i] * (0.5 + 0.1 * k));
            if (i == 0)
                dc.MoveTo(p);
            else
                dc.LineTo(p);
        }
    }
    w.EndDepthDrawing(dc);
    dc.SetTextColor(graph_colors().axes);
    old = dc.SelectObject(&theme::fontSmall);
    w.xAxis.UpdateTicks(dc);  // the depth shifts rebuilt the axes
    w.yAxis.UpdateTicks(dc);
    dc.SelectObject(old);
    w.DrawXAxisTicks(dc, w.xAxis, w.frontRect.bottom + 1);
    w.DrawYAxisTicks(dc, w.yAxis, w.frontRect.left - 1);
}

void overlay_panel(CDC& dc, const CRect& r) {
    SignalWindowDynamic w;
    w.LayoutAxes(caption_and_rest(dc, r, L"Value overlay with table and alarm", w), 0, false);
    Tools::Table table;
    GraphColors& gc = graph_colors();
    for (const wchar_t* row : {L"RMS 4.71", L"Peak 9.02", L"Crest 1.91"}) {
        table.Add(std::make_shared<Tools::TableStrCell>(row, &theme::fontSmall, DT_LEFT, gc.textNotSelected));
        table.NewRow();
    }
    static CBrush zone(RGB(224, 192, 0));
    OverlayAlarmStatus status{&zone, L"Warning", L"ISO zone C", L"!"};
    dc.SetTextColor(gc.textSelected);
    w.DrawValueOverlay(dc, L"4.71", L"mm/s", &table, &status, L"(V)", 1.25, 8.4, false, true);
}

void gallery(shots::ShotContext& c, bool light) {
    // Only the part of the main window on the desktop: a placed window may reach past its edge.
    CRect client, desktop;
    c.main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    c.main.ScreenToClient(&desktop);
    client &= desktop;
    c.Paint(client, [light](CDC& dc, const CRect& r) {
        GraphColors& gc = graph_colors();
        if (light)
            gc.SetLight();
        else
            gc.SetDark();
        gc.RebuildTools();
        dc.FillSolidRect(&r, gc.background);
        const int w = r.Width() / 3, h = r.Height() / 3;
        void (*panels[9])(CDC&, const CRect&) = {spectrum_panel, stems_panel,  band_panel,
                                                   orbit_panel,    circle_panel, trend_panel,
                                                   octave_panel,   box_panel,    overlay_panel};
        for (int i = 0; i < 9; ++i) {
            const CRect cell(r.left + (i % 3) * w + 4, r.top + (i / 3) * h + 2, r.left + (i % 3 + 1) * w - 14,
                             r.top + (i / 3 + 1) * h - 4);
            CFont* font = dc.SelectObject(&theme::fontSmall);
            panels[i](dc, cell);
            if (font != nullptr) dc.SelectObject(font);
        }
        gc.SetDark();
        gc.RebuildTools();
    });
}

}  // namespace

K2_SHOT("signal_windows_dark", {shots::all_sizes().front()}, [](shots::ShotContext& c) { gallery(c, false); });
K2_SHOT("signal_windows_light", {shots::all_sizes().front()}, [](shots::ShotContext& c) { gallery(c, true); });
