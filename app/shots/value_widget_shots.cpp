// The value display widgets on one sheet: the six level-bar widgets of the
// machine-condition graph (one undefined), the four ISO zone discs, the
// phasor diagram of a three-phase motor, value widgets, the fault-share pie
// with its caption, captioned value lines and the verdict texts.
#include <array>
#include <memory>
#include <vector>

#include "app/shots/shot_registry.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/captioned_value.h"
#include "gui/graphs/display_widgets.h"
#include "gui/graphs/pelto_view.h"
#include "platform/localisation/text_sections.h"

namespace {

const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

CRect visible_client(CWnd& main) {
    CRect client, desktop;
    main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    main.ScreenToClient(&desktop);
    client &= desktop;
    return client;
}

PeltoResult sheet_result(int machine, int bearing) {
    PeltoResult r;
    r.present = true;
    k2210::PeltoIndicators& p = r.indicators;
    p.overall = 4.71;
    p.bearing = 1.32;
    p.overallLevel = static_cast<std::uint8_t>(machine);
    p.bearingLevel = static_cast<std::uint8_t>(bearing);
    p.unbalanceLevel = 200;
    p.misalignmentLevel = 60;
    p.loosenessLevel = 12;
    p.otherLevel = 0;
    p.unbalance = 5.0;
    p.misalignment = 2.0;
    p.looseness = 1.0;
    p.other = 0.5;
    r.zone = 2;
    r.zoneLimit = 4.5f;
    r.isoClass = 2;
    return r;
}

struct Sheet {
    // The icons of the skin the pictures are taken with.
    PeltoIconStore icons{screen_layout().shippedFolder};
    std::array<DisplayIconBars, 6> bars;
    std::array<DisplayIconIso, 4> zones;
    DisplayPhasorDiagram phasors;
    std::array<DisplayValue, 3> values;
    PieDiagram pie;
    DisplayText pieCaption;
    std::array<DisplayText, 3> verdicts;
    std::array<CaptionedValue, 2> lines;
};

void paint_sheet(Sheet& s, CDC& dc, const CRect& all) {
    GraphColors& colours = graph_colors();
    dc.FillSolidRect(&all, colours.background);
    PeltoIconStore& icons = s.icons;
    icons.SetColor(colours.signal[0].colour);
    PeltoView view;
    view.SetResult(sheet_result(120, 30));

    DisplayGrid grid(all);
    grid.Split(2, 3, 1, 1);

    // Level bars: machine, bearing, unbalance, misalignment, looseness, other (the last undefined).
    DisplayGrid barGrid(grid.CellRect(0, 0));
    barGrid.Split(6, 1, 0, 4);
    const std::array<MemBitmap*, 6> barIcons = {icons.MachineIcon(),      icons.BearingIcon(),
                                                icons.UnbalanceIcon(),    icons.MisalignmentIcon(),
                                                icons.LoosenessIcon(),    icons.OtherIcon()};
    const std::array<int, 6> levels = {120, 30, 200, 60, 12, 0};
    const std::array<CString, 6> labels = {view.Value2Text() + L" mm/s", view.Value1Text() + L" g", L"", L"", L"", L""};
    dc.SetTextColor(colours.textNotSelected);
    for (std::size_t i = 0; i < s.bars.size(); ++i) {
        s.bars[i].SetFramed(true);
        s.bars[i].SetIcon(barIcons[i]);
        s.bars[i].PlaceWithLabel(barGrid.CellRect(static_cast<int>(i), 0), true);
        s.bars[i].DrawLevelOrUndefined(&dc, labels[i], static_cast<BYTE>(levels[i]));
    }

    // Zone discs A to D.
    DisplayGrid zoneGrid(grid.CellRect(0, 1));
    zoneGrid.Split(4, 1, 0, 4);
    for (std::size_t i = 0; i < s.zones.size(); ++i) {
        s.zones[i].SetFramed(true);
        s.zones[i].SetIcon(icons.IsoIcon());
        s.zones[i].Place(zoneGrid.CellRect(static_cast<int>(i), 0));
        dc.SetTextColor(colours.textNotSelected);
        s.zones[i].Draw(&dc, view.ClassText(), view.LimitText() + L"mm/s", static_cast<int>(i) + 1);
    }

    // The phasor diagram.
    s.phasors.SetFramed(true);
    s.phasors.SetPhaseColor(0, colours.signal[0].colour);
    s.phasors.SetPhaseColor(1, colours.signal[1].colour);
    s.phasors.SetPhaseColor(2, colours.signal[2].colour);
    s.phasors.SetRect(grid.CellRect(0, 2));
    s.phasors.Draw(&dc, 119.2f, 121.5f, 119.3f, false);

    // Three phase currents, the second one without a value.
    DisplayGrid bottom(grid.CellRect(1, 0));
    bottom.Split(4, 1, 0, 4);
    const double currents[3] = {12.34, 1.7976931348623157e308, 11.9};
    for (std::size_t i = 0; i < s.values.size(); ++i) {
        s.values[i].SetFramed(true);
        s.values[i].SetLabel(L"I", CString(static_cast<wchar_t>(L'1' + i)));
        s.values[i].SetUnit(L"A");
        s.values[i].SetTextColor(colours.signal[i].colour);
        s.values[i].SetRect(bottom.CellRect(static_cast<int>(i), 0));
        s.values[i].Draw(&dc, currents[i]);
    }
    // Two captioned lines of the ultrasound display.
    const CRect lineCell = bottom.CellRect(3, 0);
    dc.SetTextColor(colours.textNotSelected);
    dc.SetBkMode(TRANSPARENT);
    s.lines[0].SetFonts(&theme::fontText, &theme::fontTextBold);
    s.lines[1].SetFonts(&theme::fontText, &theme::fontTextBold);
    s.lines[0].SetCaption(L"Level: ");
    s.lines[0].SetUnit(L" dB");
    s.lines[1].SetCaption(L"Shock Factor: ");
    for (CaptionedValue& l : s.lines) l.SetValueWidthProbe(L"888");
    CFont* old = dc.GetCurrentFont();
    s.lines[0].Draw(&dc, lineCell.left + 10, lineCell.top + lineCell.Height() / 2, L"42");
    s.lines[1].Draw(&dc, lineCell.left + 10, lineCell.bottom - 4, L"3.3");
    dc.SelectObject(old);

    // The fault shares in the order unbalance, looseness, other, misalignment.
    const CRect pieCell = grid.CellRect(1, 1);
    const auto shares = view.Shares();
    s.pieCaption.SetFramed(false);
    s.pieCaption.SetTextColor(colours.textNotSelected);
    s.pieCaption.SetFont(&theme::fontTextBold);
    s.pieCaption.SetRect(CRect(pieCell.left, pieCell.top, pieCell.right, pieCell.top + s.pieCaption.HeightForLines(1)));
    s.pieCaption.Draw(&dc, k2210::pelto_texts().PercentDistribution, true);
    s.pie.SetRect(CRect(pieCell.left, s.pieCaption.OuterRect().bottom, pieCell.right, pieCell.bottom - 6));
    s.pie.SetValues({shares[0], shares[2], shares[3], shares[1]});
    s.pie.SetBrushes({&colours.signal[0].brush, &colours.signal[1].brush, &colours.signal[2].brush,
                      &colours.signal[3].brush});
    s.pie.Draw(&dc);

    // The verdicts: good, a warning with its cause, danger with the bearing.
    DisplayGrid verdictGrid(grid.CellRect(1, 2));
    verdictGrid.Split(3, 1, 0, 4);
    const std::array<PeltoResult, 3> verdicts = {sheet_result(40, 40), sheet_result(120, 30), sheet_result(200, 180)};
    for (std::size_t i = 0; i < s.verdicts.size(); ++i) {
        PeltoStatus status;
        status.SetResult(verdicts[i]);
        s.verdicts[i].SetFramed(true);
        s.verdicts[i].SetTextColor(colours.textNotSelected);
        s.verdicts[i].SetRect(verdictGrid.CellRect(static_cast<int>(i), 0));
        s.verdicts[i].Draw(&dc, status.StatusText(), false);
    }
}

void widget_sheet(shots::ShotContext& c) {
    const CRect r = visible_client(c.main);
    auto sheet = std::make_shared<Sheet>();
    CWnd& w = c.Paint(r, [sheet](CDC& dc, const CRect& all) { paint_sheet(*sheet, dc, all); });
    (void)w;
}

}  // namespace

K2_SHOT("value_widgets", pc_size(), widget_sheet);
