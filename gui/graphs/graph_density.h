// CGraphDensity: the amplitude distribution of a density measurement as two
// bar histograms over logarithmic amplitude bins, the positive amplitudes and
// the negative ones mirrored (they run from right to left). The bars show the
// percentage of all readings in each bin; one cursor walks the bins of both
// histograms as one path. AxeValuesCreatorForDensity labels the bin edges
// with as many decimals (2 to 5) as keep neighbouring labels apart.
//
// Each bin range is limited by the lower and upper x modes; the cursor reads
// "A=(…, …); Y=…%; n=…; tot=…"; an empty bin map leaves its half empty and the other
// takes the plot. No zoom, scroll, shift or links.
#pragma once

#include <climits>
#include <cstdint>
#include <map>

#include "gui/graphs/axis_ticks.h"
#include "gui/graphs/graph_dynamic.h"

class AxeValuesCreatorForDensity : public AxeValuesCreator {
public:
    AxeValuesCreatorForDensity(const double* binScale, const std::map<std::int32_t, std::int32_t>* counts,
                               bool positive)
        : binScale_(binScale), counts_(counts), positive_(positive) {}
    std::vector<TickLabel> CreateLabels(CDC& dc, const GraphAxis& axis, double min, double max) override;
    double ScaleValue(double x) override { return x; }
    double InverseScaleValue(double x) override { return x; }
    int Decimals() const { return decimals_; }

private:
    // Labels with the current decimals; false when two neighbours read alike and more may help.
    bool TryLabels(CDC& dc, const GraphAxis& axis, double min, double max, std::vector<TickLabel>& out);

    const double* binScale_;
    const std::map<std::int32_t, std::int32_t>* counts_;
    bool positive_;
    int decimals_ = 2;
};

// One histogram: the bins firstBin .. endBin (both shown; empty when firstBin >= endBin).
class DensityBinWindow : public WindowForDensity {
public:
    bool Empty() const { return firstBin >= endBin; }
    double Edge(std::int64_t bin) const;
    std::int32_t Bin(double x) const;
    void ResetExtent() {
        extentMin = INT_MAX;
        extentMax = INT_MIN;
    }
    bool HasExtent() const { return extentMin < extentMax; }

    bool positive = true;
    double binScale = 0.0602059991327962;
    std::int32_t firstBin = 0, endBin = INT_MIN;
    std::int32_t extentMin = INT_MAX, extentMax = INT_MIN;
    std::int64_t total = 0;
    std::map<int, double> percent;
    const std::map<std::int32_t, std::int32_t>* counts = nullptr;
    AxeValuesCreatorForDensity* labels = nullptr;  // owned by the x axis's ticks
};

class CGraphDensity;

// Picking over the non-empty histograms: a touched bin becomes the cursor's.
class ViewForDensity : public View {
public:
    explicit ViewForDensity(CGraphDensity& graph) : graph_(graph) {}
    bool PickAt(POINT point) override;

private:
    CGraphDensity& graph_;
};

class CGraphDensity : public CGraphDynamic {
public:
    CGraphDensity();
    ~CGraphDensity() override;

    bool IsLinkCompatible(const CGraph&) const override { return false; }
    bool CanCursorRight() override;
    bool CanCursorLeft() override;
    bool CanZoomXIn() override { return false; }
    bool CanZoomXOut() override { return false; }
    bool CanZoomYIn() override { return false; }
    bool CanZoomYOut() override { return false; }
    bool CanScrollLeft() override { return false; }
    bool CanScrollRight() override { return false; }
    bool CanShiftYUp() override { return false; }
    bool CanShiftYDown() override { return false; }
    int GetLastIndex() override { return 0; }
    int GetFirstIndex() override { return 0; }
    SignalWindowDynamic* GetSignalWindow() override { return &positiveWindow; }
    void CursorLeft(int level) override;
    void CursorRight(int level) override;
    void ZoomYIn() override {}
    void ZoomYOut() override {}
    void ShiftYUp(int) override {}
    void ShiftYDown(int) override {}
    void RefreshAxes() override;
    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateKindState() override;
    void UpdateAfterData() override;
    void DrawCurves() override;

    // --- state the tests read
    DensityBinWindow& PositiveWindow() { return positiveWindow; }
    DensityBinWindow& NegativeWindow() { return negativeWindow; }
    bool CursorInPositive() const { return current == &positiveWindow; }
    std::int32_t CurrentBin() const { return currentBin; }
    void SetCursor(bool positive, std::int32_t bin) {
        current = positive ? &positiveWindow : &negativeWindow;
        currentBin = bin;
    }
    // Recomputes the histograms now (the drawing does it when a refresh marked them).
    void Rebuild();

private:
    void LayoutWindows();
    void Fill(DensityBinWindow& w, const std::map<std::int32_t, std::int32_t>& counts, bool positive,
              std::int64_t total, double& maxPercent, const DensityBinWindow& other);
    void NormaliseCursor();
    void DrawWindow(DensityBinWindow& w);
    void DrawReadout(DensityBinWindow& w);
    DensityBinWindow& Other(const DensityBinWindow& w) { return &w == &positiveWindow ? negativeWindow : positiveWindow; }

    DensityBinWindow positiveWindow, negativeWindow;
    DensityBinWindow* current = &negativeWindow;
    std::int32_t currentBin = 0;
    bool rebuildPending = true;
    CRect area;
};
