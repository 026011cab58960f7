// CGraphStaticUltrasound: the graph of the ultrasound measurement, whose
// reading is a level in dB and a shock factor. Shown as both values of the
// newest reading in large text (the reference in the legend table), or as
// two trends against time, one above the other, with the reference line in
// the level window.
//
// The value text reads "Level: 42 dB, Shock Factor: 3.3" ("-" and the unit on an
// overload), the reference in its "R" row.
#pragma once

#include "gui/graphs/graph_trend.h"

namespace k2210 {
class ReferenceValue;
}

class CGraphStaticUltrasound : public CGraphStatic {
public:
    CGraphStaticUltrasound();
    ~CGraphStaticUltrasound() override;

    bool HasProperties() const override { return trendCapable_ || historyAtCreate_; }
    bool CanZoomYIn() override;
    bool CanZoomYOut() override;
    bool CanShiftYUp() override;
    bool CanShiftYDown() override;
    void ZoomYIn() override;
    void ZoomYOut() override;
    void ShiftYUp(int level) override;
    void ShiftYDown(int level) override;
    void LayoutWindows(int left, int right, int top, int bottom, int titleHeight) override;
    void UpdateKindState() override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override;
    void DrawCurves() override;
    SignalWindowDynamic* GetTrendWindow() override { return trendXRangeSet_ ? &levelWindow_ : nullptr; }
    SignalWindowDynamic* GetSignalWindow() override { return &levelWindow_; }
    virtual void UpdateValueText();

    // --- state the tests read
    SignalWindowProporcional& LevelWindow() { return levelWindow_; }
    SignalWindowProporcional& ShockFactorWindow() { return shockFactorWindow_; }
    const k2210::ReferenceValue* Reference() const { return reference_; }
    double ReferenceValue() const { return referenceValue_; }
    // Row 0 the level, 1 the shock factor.
    double ExactValue(int row) const { return exact_[row]; }
    double NearestValue(int row) const { return nearest_[row]; }
    const CString& Readout(int i) const { return readouts_[i]; }
    const CString& ValueText() const { return valueText_; }

private:
    bool DrawTrendView();
    void DrawValueDisplay();

    SignalWindowProporcional levelWindow_, shockFactorWindow_;
    AxeFeedbackOrdinate feedbackLevel_, feedbackShock_;
    const k2210::ReferenceValue* reference_ = nullptr;
    double referenceValue_ = DBL_MAX;
    double exact_[2] = {0.0, 0.0};
    double nearest_[2] = {0.0, 0.0};
    CString readouts_[2];
    CString valueText_;
};
