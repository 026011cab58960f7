// Tick values and labels of a graph axis. `AxisTicks` chooses tick values for
// the visible window (linear, logarithmic, orders, time of day, date and time),
// formats their labels and packs them along the axis so that no two overlap;
// the signal window draws the resulting list. A value creator
// (`AxeValuesCreator`) may produce the labels instead. Labels are measured in
// the device context's current font.
//
// Also the number helpers of the axes.
#pragma once

#include <cmath>

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/cstring.h"

class CDC;
class GraphAxis;
class Transform;

struct TickLabel {
    CString text;
    int pos = 0;    // the text box's left edge (horizontal axis) or top edge (vertical axis)
    int pixel = 0;  // the tick along the axis
    bool emphasised = false;  // the value 0, or a reference mark: drawn as the emphasised grid line
};

// Lets a graph kind choose the ticks of an axis itself.
class AxeValuesCreator {
public:
    virtual ~AxeValuesCreator() = default;
    // The labels for the visible window [min, max] of `axis`.
    virtual std::vector<TickLabel> CreateLabels(CDC& dc, const GraphAxis& axis, double min, double max) = 0;
    // An axis value in the creator's own scale (degrees, for instance) and back.
    virtual double ScaleValue(double x) = 0;
    virtual double InverseScaleValue(double x) = 0;
};

class AxisTicks {
public:
    // Which algorithm built the list.
    enum Kind { KindCreator = 0, KindLinear = 1, KindLogarithmic = 2, KindOrders = 3, KindTimeOfDay = 4,
                KindDateTime = 5 };
    // Step styles of the linear build.
    enum Style { StyleDecimal = 0, StyleAngles = 1, StyleOrders = 2, StyleUpToOne = 3, StyleTens = 4 };

    AxisTicks() = default;
    AxisTicks(const AxisTicks&) = delete;
    AxisTicks& operator=(const AxisTicks&) = delete;

    void BuildLinear(CDC& dc, int pixelStart, int pixelEnd, double min, double max, int style);
    // Pixels through the axis's display-to-pixel map.
    void BuildLogarithmic(CDC& dc, int pixelStart, int pixelEnd, double min, double max,
                          const Transform& displayToPixel);
    void BuildOrders(CDC& dc, int pixelStart, int pixelEnd, double min, double max);
    // Values in seconds, labelled as durations.
    void BuildTimeOfDay(CDC& dc, int pixelStart, int pixelEnd, double min, double max);
    // Values in seconds after `timeBase` (an absolute time in 100-ns units).
    void BuildDateTime(CDC& dc, int pixelStart, int pixelEnd, double min, double max, std::int64_t timeBase);
    // False without a creator.
    bool BuildWithCreator(CDC& dc, const GraphAxis& axis, double min, double max);

    // Replaces (and deletes) the value creator; null removes it.
    void SetCreator(std::unique_ptr<AxeValuesCreator> creator);
    AxeValuesCreator* GetCreator() const { return creator_.get(); }
    // x in the creator's scale and back; x itself without a creator. The
    // no-value marker stays.
    double CreatorValue(double x) const;
    double CreatorInverse(double x) const;

    // Forgets the last build (an axis rebuild calls it).
    void Invalidate();
    // Whether the last build was of `kind` over the same window and pixels.
    bool Matches(int kind, int pixelStart, int pixelEnd, double min, double max) const;

    const std::vector<TickLabel>& GetLabels() const { return labels_; }
    int GetLastKind() const { return lastKind_; }
    void SetKeepInside(bool on) { keepInside_ = on; }
    void SetShowEnds(bool on) { showEnds_ = on; }
    bool GetKeepInside() const { return keepInside_; }
    bool GetShowEnds() const { return showEnds_; }
    // The probe sizes of the last build: the text "88888".
    int GetLabelWidth() const { return labelWidth_; }
    int GetLabelHeight() const { return labelHeight_; }
    // The builds done since construction (an unchanged axis builds nothing).
    std::uint64_t GetBuildCount() const { return builds_; }

private:
    bool Begin(CDC& dc, int kind, int pixelStart, int pixelEnd, double min, double max);
    void ResetPass();
    void ChooseFormat(double min, double max, double step);
    CString FormatLabel(double x) const;
    int TextSize(const CString& text) const;
    int Lo() const { return horizontal_ ? pixelStart_ : pixelEnd_; }
    int Hi() const { return horizontal_ ? pixelEnd_ : pixelStart_; }
    // Packs `current_`; false when it does not fit.
    bool Pack(bool forced, bool edgeFree);
    void SetCurrent(const CString& text, int pixel, bool emphasised);
    void PackEndLabels(bool minEnd, bool maxEnd, double min, double max, int localPixelMin, int localPixelMax);
    void ShowEnds(double min, double max, int pixelMin, int pixelMax, int pixelZero);
    void Cull();
    void LinearLike(double min, double max, int style, bool timeOfDay);

    std::unique_ptr<AxeValuesCreator> creator_;
    bool keepInside_ = true;
    bool showEnds_ = false;
    std::vector<TickLabel> labels_;
    int lastKind_ = 0;
    int pixelStart_ = 0;
    int pixelEnd_ = 0;
    double cachedMin_ = DBL_MAX;
    double cachedMax_ = 0.0;
    int gap_ = 0;
    TickLabel current_;
    CDC* dc_ = nullptr;
    bool horizontal_ = true;
    TickLabel minEndLabel_;
    TickLabel maxEndLabel_;
    int lowLimit_ = 0;
    int highLimit_ = 0;
    bool ascending_ = true;
    int labelHeight_ = 0;
    int labelWidth_ = 0;
    int spacing_ = 1;
    bool significant_ = true;
    bool scientific_ = false;
    int decimals_ = 0;
    double scale_ = 1.0;
    CString exponentText_;
    // Time-of-day labels: durations with the classes of the maximum and the step.
    bool duration_ = false;
    int durationMaxClass_ = 0;
    int durationStepClass_ = 0;
    std::uint64_t builds_ = 0;
};

// Number helpers of the axes.
// The 1-2-5 step at or above `raw`; 0 for raw <= 0.
double nice_step_125(double raw);
// Decimals of "%.*f" of x at maxDecimals with trailing zeros removed.
int EffectiveDecimals(double x, int maxDecimals);
// "%.4f" without trailing zeros and point ("-" for the no-value marker).
CString FormatTrimmed(double x);
// 1 for n <= 0; else the smallest 3 * 2^k above n (mode 1: n + 1 below 3).
int GridCount(int n, int mode);
// Makes [min, max] a usable positive range (see the axis builders).
void FitPositiveRange(double& min, double& max);
// A pixel from a map's double: rounded half away from zero, clamped to
// +-10000 (the no-value marker lands at 10000, outside every window). Inline: the curve
// drawings call it for every sample.
inline int round_pixel(double p) {
    if (!(p < 10000.0)) return 10000;  // NaN too
    if (p <= -10000.0) return -10000;
    // Halves away from zero without a library call or a branch: p - trunc(p) is exact here.
    const int t = static_cast<int>(p);
    const double f = p - t;
    return t + static_cast<int>(f >= 0.5) - static_cast<int>(f <= -0.5);
}
