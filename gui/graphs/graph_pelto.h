// CGraphPelto: the machine-condition (Pelto) result as a dashboard: two
// header level bars with the overall values, four corner level bars, a
// chart of the four fault-class shares with its colour legend and caption.
// No curve, no properties, no navigation.
#pragma once

#include <array>

#include "gui/graphs/graph.h"

class CGraphPelto : public CGraph {
public:
    static constexpr int kLevels = 20;

    CGraphPelto();
    ~CGraphPelto() override;

    bool HasProperties() const override { return false; }
    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateKindState() override;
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
    const CRect& BarRect(int i) const { return bars_[static_cast<std::size_t>(i)]; }
    const CRect& LegendRect(int i) const { return legend_[static_cast<std::size_t>(i)]; }
    const CRect& ChartRect() const { return chartRect_; }

private:
    void DrawBars(const CRect& r, int lit, const CString& text);
    void DrawChart();

    std::array<CRect, 6> bars_{};
    std::array<CRect, 4> legend_{};
    CRect chartRect_, zoneRect_;
    std::array<CBrush, 4> brushes_;
    std::array<int, 6> levels_{};
    std::array<double, 4> chart_{};
    CString textA_, textB_;
};
