// CGraphPelto: the machine-condition (Pelto) result as a dashboard of display
// widgets: the machine and bearing level bars with their values in the header
// row beside the ISO 20816 zone icon, four corner level bars of the fault
// classes, a pie of the four fault-class shares with its colour legend and
// caption. No curve, no properties, no navigation.
//
// The pie has its "% Distribution" caption; the machine bar's velocity is in the
// units type's unit. Unframed, it draws before the first result.
#pragma once

#include <array>

#include "core/units/unit.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/display_widgets.h"
#include "gui/graphs/pelto_view.h"

class CGraphPelto : public CGraph {
public:
    static constexpr int kLevels = 20;
    // The six bar displays, in the order of the result's level bytes.
    enum Bars { HeaderA, HeaderB, CornerTopLeft, CornerBottomLeft, CornerTopRight, CornerBottomRight, kBars };

    // Icons from the program's store unless another is given.
    explicit CGraphPelto(PeltoIconStore* icons = nullptr);
    ~CGraphPelto() override;

    bool HasProperties() const override { return false; }
    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateKindState() override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override {}
    void DrawCurves() override;
    bool HasData() const override;
    bool HasProgress() const override;

    // A level byte (0 to 255) as lit bars: 0 for 0, else 1 + b * 20 / 255, at most 20.
    static int BarLevel(std::uint8_t b);
    // Lit bars of the six displays (header A, header B, top left, bottom left, top right,
    // bottom right) and the chart's shares in its order, as last drawn.
    const std::array<int, 6>& Levels() const { return levels_; }
    const std::array<double, 4>& ChartShares() const { return chart_; }
    const CString& ValueTextA() const { return textA_; }
    const CString& ValueTextB() const { return textB_; }
    const CRect& BarRect(int i) const { return bars_[static_cast<std::size_t>(i)].OuterRect(); }
    const DisplayIconBars& BarDisplay(int i) const { return bars_[static_cast<std::size_t>(i)]; }
    const CRect& LegendRect(int i) const { return legend_[static_cast<std::size_t>(i)]; }
    const CRect& ChartRect() const { return chartRect_; }
    const PieDiagram& Chart() const { return pie_; }
    const DisplayIconIso& ZoneIcon(bool low) const { return low ? zoneIconLow_ : zoneIcon_; }
    const PeltoView& View() const { return view_; }

private:
    PeltoIconStore* icons_;
    PeltoView view_;
    k2210::Unit unit2_;  // value 2 shown in the velocity unit of the units type
    std::array<DisplayIconBars, kBars> bars_;
    DisplayIconIso zoneIcon_, zoneIconLow_;
    PieDiagram pie_;
    std::array<CRect, 4> legend_{};
    CRect chartRect_;
    std::array<CBrush, 4> brushes_;
    std::array<int, 6> levels_{};
    std::array<double, 4> chart_{};
    CString textA_, textB_;
};
