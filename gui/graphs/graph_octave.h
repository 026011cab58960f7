// CGraphOctave: an octave or fractional-octave spectrum as a row of band bars
// with a held maximum per band, then the linear total "L" and, when the
// measurement weights its bands, the weighted total under its letter. The
// cursor steps over the bars and totals; there is no zoom, scroll or shift.
//
// The read-out line above the bars has the unit at its left and the read-out at
// its right. A held key steps the cursor one position more every five repeats, and
// the cursor keeps its band frequency over a new result.
#pragma once

#include <vector>

#include "gui/graphs/graph_dynamic.h"

class CGraphOctave : public CGraphDynamic {
public:
    CGraphOctave();
    ~CGraphOctave() override;

    bool IsLinkCompatible(const CGraph& other) const override;
    bool CanZoomXIn() override { return false; }
    bool CanZoomXOut() override { return false; }
    bool CanZoomYIn() override { return false; }
    bool CanZoomYOut() override { return false; }
    bool CanScrollLeft() override { return false; }
    bool CanScrollRight() override { return false; }
    bool CanShiftYUp() override { return false; }
    bool CanShiftYDown() override { return false; }
    int GetLastIndex() override { return lastPosition; }
    SignalWindowDynamic* GetSignalWindow() override { return &barWindow; }
    void CursorLeft(int level) override;
    void CursorRight(int level) override;
    void ZoomXOut() override {}
    void ZoomXIn() override {}
    void ScrollLeft(int) override {}
    void ScrollRight(int) override {}
    void RefreshAxes() override;
    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateKindState() override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override;
    void DrawCurves() override;
    virtual bool IsOctaveGraph() const { return true; }

    // --- state the tests read
    int BandCount() const { return static_cast<int>(centres.size()); }
    bool HasWeightedTotal() const;
    const std::vector<double>& Centres() const { return centres; }
    const std::vector<CString>& Labels() const { return labels; }
    const std::vector<double>& BandHolds() const { return holds; }
    double TotalHold(int which) const { return which == 0 ? holdL : holdW; }
    const CString& WeightLabel() const { return weightLabel; }
    const CRect& TotalBar(int which) const { return which == 0 ? lBar : wBar; }

private:
    int BandsPerOctave() const;
    int Weighting() const;
    double BandValue(int band) const;
    double Total(int which) const;
    void LayoutBars();
    void DrawBars();
    void DrawReadout();

    SignalWindowProporcional barWindow;
    CRect area, readoutRect, lBar, wBar;
    CRgn lRegion, wRegion, stripRegion;
    int plotRight = 0, lCentre = 0, wCentre = 0;
    CString ordinateText;
    std::vector<double> centres;
    std::vector<CString> labels;
    int lastPosition = 0;
    CString lLabel = L"L", weightLabel;
    std::vector<double> holds;
    double holdL = -DBL_MAX, holdW = -DBL_MAX;
    int averages = 0;
    int heldBands = -1;
};
