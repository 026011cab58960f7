// The widgets of the module pages: two chained columns of aligned value rows,
// a calculator pad page, the balancer's polar chart with its vectors and the
// half-transparent history, and a blade chart of numbered sectors.
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "app/shots/shot_registry.h"
#include "gui/framework/ftion.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/polar_geometry.h"
#include "gui/widgets/display3.h"
#include "gui/widgets/pad_key.h"
#include "services/ui/pictures.h"

namespace {

const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

// The client area of the main window that lies on the desktop.
CRect visible_client(CWnd& main) {
    CRect client, desktop;
    main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    main.ScreenToClient(&desktop);
    client &= desktop;
    return client;
}

void caption(CDC& dc, int x, int y, const wchar_t* text) {
    CFont* old = dc.SelectObject(&theme::fontMediumBold);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(theme::ink);
    dc.TextOut(x, y, CString(text));
    dc.SelectObject(old);
}

// A window keeping the rows of two columns; the rows' windows are its children.
class RowsWindow : public shots::PaintWindow {
public:
    using shots::PaintWindow::PaintWindow;
    Display3Group left, right;
    std::array<Display3, 5> leftRows;
    std::array<Display3, 5> rightRows;
    // The second plane, stacked up from the bottom edge.
    Display3Group lowerLeft, lowerRight;
    std::array<Display3, 3> lowerLeftRows;
    std::array<Display3, 3> lowerRightRows;
};

struct RowTexts {
    const wchar_t *label, *value, *unit;
};

// Two chained columns: the second starts right of the first one's units.
template <std::size_t N>
void fill_columns(Display3Group& first, Display3Group& second, std::array<Display3, N>& firstRows,
                  std::array<Display3, N>& secondRows, const RowTexts (&left)[N], const RowTexts (&right)[N]) {
    std::vector<Display3*> firstColumn;
    for (Display3& row : firstRows) firstColumn.push_back(&row);
    first.SetNext(&second);
    second.SetAlignWith(firstColumn);
    for (std::size_t i = 0; i < N; ++i) {
        firstRows[i].SetAll(left[i].label, left[i].value, left[i].unit);
        secondRows[i].SetAll(right[i].label, right[i].value, right[i].unit);
    }
    first.LayoutChain();
}

void aligned_rows(shots::ShotContext& c) {
    const CRect r = visible_client(c.main);
    const int lowerCaption = r.bottom - 3 * 56 - 60;
    auto& w = c.Keep(std::make_unique<RowsWindow>([lowerCaption](CDC& dc, const CRect& all) {
        dc.FillSolidRect(&all, theme::dialogBackground);
        caption(dc, 20, 12, L"Correction, plane 1");
        caption(dc, 20, lowerCaption, L"Correction, plane 2");
    }));
    create_child_window(w, &c.main, r, 0);
    const RowTexts left[] = {{L"Mass:", L"12.5", L"g"},
                             {L"Angle:", L"-135", L"\u00B0"},
                             {L"Residual unbalance of the rotor:", L"0.0023", L"g\u00B7mm"},
                             {L"Speed:", L"1490", L"RPM"},
                             {L"Balancing grade:", L"G 2.5", L""}},
                   right[] = {{L"Vibration:", L"4.71", L"mm/s"},
                              {L"Phase:", L"+212.4", L"\u00B0"},
                              {L"Trial mass:", L"8", L"g"},
                              {L"Radius:", L"150", L"mm"},
                              {L"Split:", L"3 / 12", L""}};
    CFont* font = font_from_table(theme::fontTable, 29);
    const int half = r.Width() / 2;
    auto create = [&](Display3Group& group, Display3& row, const wchar_t* label) {
        row.Create(&group, &w, font, font, theme::ink, &theme::paperBrush, &theme::dialogBackgroundBrush, label);
    };
    int top = 60;
    for (std::size_t i = 0; i < w.leftRows.size(); ++i) {
        create(w.left, w.leftRows[i], left[i].label);
        top = w.leftRows[i].PlaceBelow(20, half, top, 56);
    }
    top = 60;
    for (std::size_t i = 0; i < w.rightRows.size(); ++i) {
        create(w.right, w.rightRows[i], right[i].label);
        top = w.rightRows[i].PlaceBelow(half, r.Width() - 20, top, 56);
    }
    fill_columns(w.left, w.right, w.leftRows, w.rightRows, left, right);

    // Plane 2 from the bottom up; its residual is out of tolerance and shown in red.
    const RowTexts lowerLeft[] = {{L"Mass:", L"3.1", L"g"}, {L"Angle:", L"+48", L"\u00B0"},
                                  {L"Residual:", L"0.0410", L"g\u00B7mm"}},
                   lowerRight[] = {{L"Vibration:", L"1.08", L"mm/s"}, {L"Phase:", L"-17.9", L"\u00B0"},
                                   {L"Tolerance:", L"0.0250", L"g\u00B7mm"}};
    int bottom = r.bottom - 20;
    for (std::size_t i = w.lowerLeftRows.size(); i-- > 0;) {
        create(w.lowerLeft, w.lowerLeftRows[i], lowerLeft[i].label);
        create(w.lowerRight, w.lowerRightRows[i], lowerRight[i].label);
        w.lowerRightRows[i].PlaceAbove(half, r.Width() - 20, bottom, 56);
        bottom = w.lowerLeftRows[i].PlaceAbove(20, half - 160, bottom, 56);
    }
    w.lowerLeftRows[2].SetColours(theme::dialogText, &theme::dialogBackgroundBrush);
    fill_columns(w.lowerLeft, w.lowerRight, w.lowerLeftRows, w.lowerRightRows, lowerLeft, lowerRight);
}

// A page of pad keys as the standard calculator draws it.
class PadPage : public CWnd {
public:
    PadPage() {
        const wchar_t* labels[] = {L"7", L"8", L"9", L"\u00F7", L"4", L"5", L"6", L"\u00D7",
                                   L"1", L"2", L"3", L"\u2212", L"0", L".", L"=", L"+"};
        for (int i = 0; i < 16; ++i) {
            const float x = 2.0f + 24.5f * static_cast<float>(i % 4), y = 22.0f + 19.5f * static_cast<float>(i / 4);
            const int flags = i % 4 == 3 ? PadKey::kFilled | PadKey::kLargeFont : PadKey::kFilled;
            keys.emplace_back(labels[i], PadKey::PercentRect{x, y, x + 23.5f, y + 18.5f}, &command, flags);
        }
        keys.emplace_back(L"C", PadKey::PercentRect{2.0f, 2.0f, 25.5f, 19.0f}, &command, 0);
        keys.emplace_back(L"\u221A", PadKey::PercentRect{27.5f, 2.0f, 50.0f, 19.0f}, &command, PadKey::kNoFrame);
        keys[13].SetEnabled(false);  // a second point is not allowed
    }
    void Place(int cx, int cy) {
        for (PadKey& k : keys) {
            k.Layout(cx, cy);
            k.SetFont(font_from_table(theme::fontTable, k.IsLargeFont() ? 22 : 18));
        }
    }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect all;
        GetClientRect(&all);
        dc.FillSolidRect(&all, theme::paper);
        CRect display(static_cast<int>(all.Width() * 0.52), static_cast<int>(all.Height() * 0.02),
                      static_cast<int>(all.Width() * 0.98), static_cast<int>(all.Height() * 0.19));
        dc.FrameRect(&display, &theme::inkBrush);
        CFont* old = dc.SelectObject(font_from_table(theme::fontTable, 24));
        dc.SetTextColor(theme::ink);
        dc.SetBkMode(TRANSPARENT);
        display.DeflateRect(8, 0);
        dc.DrawText(CString(L"1482.6"), &display, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        dc.SelectObject(old);
        for (std::size_t i = 0; i < keys.size(); ++i) keys[i].Paint(dc, i == 5);  // "5" held down
    }
    std::vector<PadKey> keys;
    Ftion command{[] { return true; }};
};

void pad_page(shots::ShotContext& c) {
    const CRect r = visible_client(c.main);
    auto& page = c.Keep(std::make_unique<PadPage>());
    page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, r, &c.main, 0);
    page.Place(r.Width(), r.Height());
}

// Earlier readings scattered around the current vector.
void history(std::vector<double>& amplitudes, std::vector<double>& angles) {
    for (int i = 0; i < 40; ++i) {
        amplitudes.push_back(5.0 + 1.2 * std::sin(i * 0.7));
        angles.push_back(40.0 + 25.0 * std::cos(i * 1.3));
    }
}

void polar_chart(shots::ShotContext& c) {
    const CRect r = visible_client(c.main);
    c.Paint(r, [](CDC& dc, const CRect& all) {
        dc.FillSolidRect(&all, theme::paper);
        PolarGeometry g;
        CFont* old = dc.SelectObject(&theme::fontSmall);
        dc.SetTextColor(theme::polarLine);
        const CRect area(all.left + 20, all.top + 20, all.left + all.Width() / 2 + 160, all.bottom - 20);
        g.DrawPolarChart(dc, area, 8.0, L"Plane 1  [mm/s]", false);
        g.DrawRingValues(dc);
        std::vector<double> amplitudes, angles;
        history(amplitudes, angles);
        g.PlotHistory(dc, amplitudes, angles);
        g.PlotVector(dc, 6.2, 48.0);  // the current reading
        g.PlotComplex(dc, std::polar(2.4, 200.0 * 3.14159265358979 / 180.0), RGB(0, 0, 255), 255, 5);  // the trial run
        dc.SelectObject(&theme::polarAccentPen);
        g.DrawRadialArrow(dc, g.radius, 24, 48.0);
        g.DrawCross(dc, static_cast<int>(g.innerRadius * 0.3), 228.0, 6);

        // The same vectors on the angle scale, 0° up and counted clockwise.
        PolarGeometry s;
        const CRect side(area.right + 40, all.top + 60, all.right - 20, all.bottom - 60);
        s.Layout(side, 8.0, 8, 10, 10, 10, 10, true);
        s.SetZeroAngle(-90);  // clockwise from the top
        s.SetClockwise(true);
        s.DrawGrid(dc);
        s.DrawAngleScale(dc);
        s.PlotHistory(dc, amplitudes, angles);
        s.PlotVector(dc, 6.2, 48.0);
        s.DrawTitle(dc, L"Angle scale, clockwise");
        dc.SelectObject(old);
    });
}

// Blades as numbered sectors with weights in some of them.
class SectorWindow : public CWnd {
public:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect all;
        GetClientRect(&all);
        dc.FillSolidRect(&all, theme::paper);
        CFont* old = dc.SelectObject(&theme::fontMedium);
        dc.SetTextColor(theme::ink);
        dc.SetBkMode(TRANSPARENT);
        PolarGeometry g;
        const CRect area(all.left + 40, all.top + 40, all.right - 40, all.bottom - 40);
        g.Layout(area, 1.0, 10, 40, 40, 40, 40, false);
        g.SetZeroAngle(-90);  // clockwise from the top
        g.SetClockwise(true);
        CBrush* oldBrush = dc.SelectObject(&sectorBrush);
        CPen* oldPen = dc.SelectObject(&sectorPen);
        g.DrawSectors(dc, g.radius, 12);
        // The hub: the blades start outside it, so the rotation caption stands on clear ground.
        const int hub = g.radius / 4 + 16 + text_height(dc) + 8;
        utils::fill_ellipse(dc, theme::paper, 255,
                            RECT{g.centre.x - hub, g.centre.y - hub, g.centre.x + hub, g.centre.y + hub});
        dc.SelectObject(&theme::polarAccentPen);
        dc.SelectObject(&theme::polarAccentBrush);
        for (const int k : {1, 4, 9}) g.DrawMetafileAtSector(dc, g.radius * 3 / 4, k, nullptr, 9);
        dc.SelectObject(&theme::inkPen);
        g.DrawSmoothCircle(dc, g.radius / 4, 1.5f);
        g.DrawDirectionArrow(dc, g.radius / 4 + 12, 0);
        g.DrawSectorNumbers(dc, g.radius + 22, 1, {});
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        dc.SelectObject(old);
        caption(dc, 20, 12, L"12 blades, weights at 1, 4 and 9");
    }
    CBrush sectorBrush{RGB(225, 235, 250)};
    CPen sectorPen{PS_SOLID, 1, RGB(120, 140, 190)};
};

void polar_sectors(shots::ShotContext& c) {
    const CRect r = visible_client(c.main);
    auto& w = c.Keep(std::make_unique<SectorWindow>());
    w.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, r, &c.main, 0);
}

}  // namespace

K2_SHOT("module_aligned_rows", pc_size(), aligned_rows);
K2_SHOT("module_pad_page", pc_size(), pad_page);
K2_SHOT("module_polar_chart", pc_size(), polar_chart);
K2_SHOT("module_polar_sectors", pc_size(), polar_sectors);
