// Text panels and the colour scale: framed readings, captions and status lines
// fitted to their boxes, a label-value-unit result table, and a run-up cascade
// drawn as a colour map with its colour bar.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/shots/shot_registry.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/colour_scale.h"
#include "gui/graphs/graph_display.h"
#include "gui/graphs/signal_window.h"

namespace {

// The client area of the main window that lies on the desktop.
CRect visible_client(CWnd& main) {
    CRect client, desktop;
    main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    main.ScreenToClient(&desktop);
    client &= desktop;
    return client;
}

// A window that keeps the rows of a result table; the rows' panels are its children.
class TableWindow : public shots::PaintWindow {
public:
    using shots::PaintWindow::PaintWindow;
    std::vector<std::unique_ptr<LabelValueUnitRow>> rows;
};

// A panel set up by `setup` before it is made (its first size draws it).
template <class Setup>
CGraphDisplay& panel(shots::ShotContext& c, CWnd& parent, const CRect& rect, const wchar_t* text, Setup setup) {
    auto& p = c.Keep(std::make_unique<CGraphDisplay>());
    p.SetText(text);
    setup(p);
    create_child_window(p, &parent, rect, static_cast<UINT>(-1));
    return p;
}

void text_panels(shots::ShotContext& c) {
    const CRect r = visible_client(c.main);
    const int half = r.left + r.Width() / 2;
    auto& canvas = c.Keep(std::make_unique<TableWindow>([half](CDC& dc, const CRect& all) {
        dc.FillSolidRect(&all, graph_colors().background);
        CFont* old = dc.SelectObject(&theme::fontMediumBold);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(graph_colors().textSelected);
        dc.TextOut(20, 12, CString(L"Text panels"));
        dc.TextOut(half + 20, 12, CString(L"Calibration result"));
        dc.SelectObject(old);
    }));
    create_child_window(canvas, &c.main, r, 0);

    const int x0 = 20, x1 = half - 20;
    int y = 50;
    // A big framed reading in a large font of the table.
    panel(c, canvas, CRect(x0, y, x1, y + 150), L"1482.6 rpm", [](CGraphDisplay& p) {
        p.fitByFontTable = true;
        p.font = font_from_table(theme::fontTable, 24);
        p.format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    });
    y += 165;
    // The same reading in a small box: the largest font of the table that fits.
    panel(c, canvas, CRect(x0, y, x0 + 140, y + 60), L"1482.6 rpm", [](CGraphDisplay& p) {
        p.fitByFontTable = true;
        p.font = font_from_table(theme::fontTable, 24);
        p.format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    });
    // Fits no font: "-".
    panel(c, canvas, CRect(x0 + 160, y, x0 + 200, y + 60), L"4711.0815 mm/s", [](CGraphDisplay& p) {
        p.fitByFontTable = true;
        p.format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    });
    // A caption without frame, in an own colour.
    panel(c, canvas, CRect(x0 + 220, y, x1, y + 60), L"Motor drive end, horizontal", [](CGraphDisplay& p) {
        p.framed = false;
        p.textColour = RGB(0, 190, 255);
        p.format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    });
    y += 75;
    // A status line that wraps in the panel font.
    const int threeLines = CGraphDisplay().GetHeightForLines(3), oneLine = CGraphDisplay().GetHeightForLines(1);
    panel(c, canvas, CRect(x0, y, x1, y + threeLines),
          L"Bearing temperature above the warning level: check the lubrication and the load before the next run.",
          [](CGraphDisplay& p) { p.format = DT_CENTER; });
    y += threeLines + 15;
    // Too long for its box in the panel font: wrapped in the small font.
    panel(c, canvas, CRect(x0, y, x1, y + oneLine + 8),
          L"Sensor cable open on channel 3: the readings of this channel are not used for the result until the "
          L"cable is connected again.",
          [](CGraphDisplay& p) {
              p.textColour = graph_colors().textWarning;
              p.format = DT_CENTER;
          });
    y += oneLine + 23;
    // On an own background.
    static CBrush dark(RGB(0, 60, 110));
    panel(c, canvas, CRect(x0, y, x1, y + oneLine), L"Measurement 3 of 8 running", [](CGraphDisplay& p) {
        p.background = &dark;
        p.textColour = RGB(255, 255, 255);
        p.format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    });

    // The result table: label, value and unit columns measured in the panels' font.
    struct Line {
        const wchar_t *label, *value, *unit;
    };
    const Line lines[] = {{L"Sensitivity", L"100.32", L"mV/g"},     {L"Deviation", L"0.32", L"%"},
                          {L"Reference level", L"9.81", L"m/s²"},  {L"Frequency", L"159.2", L"Hz"},
                          {L"Bias voltage", L"11.87", L"V"},         {L"Temperature", L"23.4", L"°C"},
                          {L"Result", L"1234567890123", L"pC/ms⁻²"}};
    CDC& mdc = *canvas.GetDC();
    CFont* old = mdc.SelectObject(&theme::fontMedium);
    int labelWidth = 0, unitWidth = 0;
    for (const Line& l : lines) {
        auto row = std::make_unique<LabelValueUnitRow>();
        row->Create(&canvas, l.label, l.unit);
        labelWidth = std::max<int>(labelWidth, row->MeasureLabel(mdc).cx);
        unitWidth = std::max<int>(unitWidth, row->MeasureUnit(mdc).cx);
        canvas.rows.push_back(std::move(row));
    }
    const int valueWidth = LabelValueUnitRow::MeasureValue(mdc, 8).cx;
    const int rowHeight = canvas.rows.front()->value.GetHeightForLines(1);
    mdc.SelectObject(old);
    canvas.ReleaseDC(&mdc);
    const int tx0 = half + 20, tx1 = tx0 + labelWidth + 8, tx2 = tx1 + valueWidth + 16, tx3 = tx2 + unitWidth + 8;
    int ty = 50;
    for (std::size_t i = 0; i < canvas.rows.size(); ++i) {
        LabelValueUnitRow& row = *canvas.rows[i];
        if (i == canvas.rows.size() - 2) row.SetTextColour(RGB(0, 180, 0));
        row.Move(tx0, tx1, tx2, tx3, ty, ty + rowHeight);
        row.SetValue(lines[i].value);
        ty += rowHeight + 4;
    }
}

// A run-up: eight orders over 60 spectra of 800 lines as the speed rises, in decibels.
struct Cascade {
    static constexpr int kLines = 800, kSpectra = 60;
    std::vector<std::vector<double>> db;
    std::vector<CascadeLine> lines;
    Cascade() {
        db.assign(kSpectra, std::vector<double>(kLines));
        for (int k = 0; k < kSpectra; ++k) {
            const double speedLine = 20.0 + 1.5 * k;  // the first order's line
            for (int i = 0; i < kLines; ++i) {
                double a = 1e-4 * (1.0 + 0.5 * std::sin(i * 0.37 + k));
                for (int h = 1; h <= 8; ++h) {
                    const double d = i - h * speedLine;
                    a += (1.0 / h) * std::exp(-d * d / 8.0);
                }
                const double dr = i - 310.0;  // a resonance band
                a += 0.03 * std::exp(-dr * dr / 900.0) * (1.0 + std::sin(k * 0.2));
                db[k][i] = 20.0 * std::log10(a);
            }
            if (k == 41) db[k][500] = DBL_MAX;  // a missing value leaves its cell empty
        }
        for (int k = 0; k < kSpectra; ++k) lines.push_back({static_cast<double>(k) * 0.5, db[k].data()});
    }
};

void colour_map(shots::ShotContext& c) {
    static Cascade cascade;
    static SignalWindowFlat window;
    c.Paint(visible_client(c.main), [](CDC& dc, const CRect& r) {
        GraphColors& gc = graph_colors();
        dc.FillSolidRect(&r, gc.background);
        CRect area = r;
        area.DeflateRect(20, 20);
        area.top += 30;
        window.LayoutAxes(area, 0, true);
        window.xAxis.SetRoundRange(false);
        window.xAxis.SetRange(-0.5, Cascade::kLines - 0.5);
        window.xAxis.SetUnitFactor(0.5);  // 0.5 Hz a line
        window.yAxis.SetRoundRange(false);
        window.yAxis.SetRange(0.0, (Cascade::kSpectra - 1) * 0.5);
        window.DrawColourMap(dc, cascade.lines, 0, Cascade::kLines - 1, -80.0, 0.0);
        window.DrawColourBar(dc, -80.0, 0.0);
        dc.SetTextColor(gc.textNotSelected);
        window.DrawYAxis(dc, window.plotRect);
        CFont* old = dc.SelectObject(&theme::fontSmall);
        window.xAxis.UpdateTicks(dc);
        window.DrawXAxisTicks(dc, window.xAxis, window.plotRect.bottom + 1);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(gc.textNotSelected);
        const CRect bar = window.ColourBarRect();
        dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
        dc.TextOut(bar.left, bar.top - 2, CString(L"dB"));
        dc.TextOut(window.plotRect.left - 40, window.plotRect.top - 2, CString(L"t [s]"));
        dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
        dc.TextOut(window.plotRect.right, window.plotRect.top - 2, CString(L"f [Hz]"));
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.SelectObject(&theme::fontMediumBold);
        dc.SetTextColor(gc.textSelected);
        dc.TextOut(r.left + 20, r.top + 12, CString(L"Run-up cascade, colour map"));
        dc.SelectObject(old);
    });
}

}  // namespace

K2_SHOT("text_panels", {shots::all_sizes().front()}, text_panels);
K2_SHOT("colour_scale", {shots::all_sizes().front()}, colour_map);
