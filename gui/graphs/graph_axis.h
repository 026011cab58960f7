// One axis (horizontal or vertical) of a signal window: the ranges the graph
// feeds it, the chains of value transforms built from its unit and scale
// settings, the auto-scaled full range, the visible window inside it for
// zooming and shifting, the value-to-pixel maps, mouse zoom and pan reported
// to a feedback object, the unit and label texts, and the tick builder.
//
// Three kinds of numbers meet here: physical values (the measured unit),
// display values (through the display chain: unit, phase wrap, square,
// amplitude factor, decibels) and pixels. Every range but the source ranges
// holds display values. Transform links are rebuilt on every configuration
// change and navigation command: no caller may keep one across them.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/defs/definition.h"
#include "core/units/unit.h"
#include "gui/graphs/axis_ticks.h"
#include "gui/graphs/transform.h"
#include "host/cstring.h"

class CDC;
class GraphAxis;

// Receives the windows chosen by mouse zoom and pan; writes itself into the
// feedback pointer of every axis it serves (`GraphAxis::SetFeedback`).
class AxeFeedbackI {
public:
    virtual ~AxeFeedbackI() = default;
    virtual void RangeChanged(GraphAxis& axis, double min, double max) = 0;
};

// What a graph's properties give an axis: the measurement definition, the
// buffer's display settings and the graph's relative-decibel flag.
struct AxisProperties {
    k2210::DataCellTypeParam definition;
    std::int32_t amplitudeKind = 3;  // 1 peak, 2 peak-to-peak, 3 RMS
    k2210::Unit displayUnit;         // empty: the measured unit
    std::int32_t axisMode = 2;       // GraphAxis::Mode
    std::int32_t scaleKind = 0;      // GraphAxis::ScaleKind
    double dynamicRange = 0.0;       // dB
    double limit = 1.0;              // maximum of the data range
    std::int32_t densityKind = 0;    // 0 none, 1 power, 2 amplitude density, 3 power density, 4 energy density
    bool relativeDb = false;
    // The scale of the definition's unit (1 when it has none).
    double unitScale = 1.0;
};

class GraphAxis {
public:
    enum ScaleKind { ScaleLinear = 0, ScaleLogarithmic = 1, ScaleDecibel = 2 };
    // Which source range is auto-scaled.
    enum Mode { ModeEnvelope = 0, ModeDefault = 1, ModeData = 2 };

    GraphAxis();
    ~GraphAxis();
    GraphAxis(const GraphAxis&) = delete;
    GraphAxis& operator=(const GraphAxis&) = delete;

    // --- configuration; every setter does nothing for an equal value
    void SetMode(int mode);
    // With dbStyle a decibel kind becomes a linear axis with a decibel-style window.
    void SetScaleKind(int kind, bool dbStyle = false);
    void SetRoundRange(bool on);
    void SetRoundMax(bool on);
    void SetIncludeZero(bool on);
    void SetZoomEnabled(bool on);
    void SetPhase(bool on);
    void SetSquare(bool on);
    void SetReference(double value);
    void SetDynamicRange(double db);
    void SetUnitFactor(double value);
    void SetUnitOffset(double value);
    void SetExpansion(double value);
    void SetPixelRange(int start, int end);
    void SetPixelShift(int shift);
    void SetLabelStyle(int style);
    void SetMaxMargin(double value) { maxMargin_ = value; }
    void SetAutoMax(double value) { autoMax_ = value; }
    void SetRelativeDb(bool on) { relativeDb_ = on; }
    void ResetEnvelope();
    void SetIndexRange(int first, int last);
    void SetRange(double min, double max);
    void SetDefaultRange(double min, double max, double envelopeMin = DBL_MAX, double envelopeMax = DBL_MAX);
    void SetFeedback(AxeFeedbackI* feedback) { feedback_ = feedback; }

    // --- from a graph's properties (see axis_properties.cpp)
    // Horizontal axes of spectra: the measured unit, linear.
    void ApplyProperties(const AxisProperties& p);
    // Order-analysis graphs: linear, with the amplitude kind.
    void ApplyPropertiesLinear(const AxisProperties& p);
    // Vertical axes of spectra: scale kind, amplitude kind and density.
    void ApplyPropertiesSpectrum(const AxisProperties& p);

    // The reference in display units; ReferenceLabel "unit / reference".
    double GetReference() const;
    CString ReferenceLabel() const;
    void GetSourceRange(double& min, double& max) const;

    // --- mapping
    int ValueToPixel(double physical) const;
    const Transform& DisplayToPixel() const { return *displayToPixel_; }
    const Transform& PhysicalToPixel() const { return *physicalToPixel_; }
    const Transform& DisplayChain() const { return *displayChain_; }
    const Transform& ValueChain() const { return *valueChain_; }
    // The display value at a pixel; false (value untouched) when the window
    // is empty or the result is not a finite number.
    bool PixelToValue(double pixel, double& value) const;

    // --- navigation
    bool CanZoom() const;
    void ZoomIn();
    void ZoomOut();
    void ZoomInAt(double physical);
    void ZoomOutAt(double physical);
    void ShiftUp();
    void ShiftDown();
    void EnsureVisible(double physical);
    void ZoomToWidth(double centre, double factor);
    void SetVisibleRange(double min, double max);
    void ResetView();
    // Mouse: reported to the feedback, the axis itself does not change.
    void BeginDrag();
    void Pan(int fromPixel, int toPixel);
    void ZoomAt(int pixel, double factor);

    // --- ticks
    void UpdateTicks(CDC& dc);
    void UpdateDateTicksIfChanged(CDC& dc, std::int64_t timeBase);
    void UpdateTimeTicksIfChanged(CDC& dc);
    AxisTicks& Ticks() { return ticks_; }
    const AxisTicks& Ticks() const { return ticks_; }

    // --- state
    int GetScaleKind() const { return scaleKind_; }
    int GetMode() const { return mode_; }
    int GetLabelStyle() const { return labelStyle_; }
    bool IsDbRange() const { return dbRange_; }
    bool IsSquare() const { return square_; }
    bool IsPhase() const { return phase_; }
    bool IsRelativeDb() const { return relativeDb_; }
    bool IsZoomEnabled() const { return zoomEnabled_; }
    double GetUnitFactor() const { return unitFactor_; }
    double GetUnitOffset() const { return unitOffset_; }
    double GetAmplitudeFactor() const { return amplitudeFactor_; }
    double GetDensityDivisor() const { return densityDivisor_; }
    int GetIntegrationOrder() const { return integrationOrder_; }
    double GetReferenceValue() const { return reference_; }
    double GetDynamicRange() const { return dynamicRange_; }
    int GetPixelStart() const { return pixelStart_; }
    int GetPixelEnd() const { return pixelEnd_; }
    int GetPixelShift() const { return pixelShift_; }
    // The widening of the range about its centre (the aspect factor of equal-scale plots).
    double GetExpansion() const { return expansion_; }
    double GetDefaultMin() const { return defaultMin_; }
    double GetDefaultMax() const { return defaultMax_; }
    double GetEnvelopeMin() const { return envelopeMin_; }
    double GetEnvelopeMax() const { return envelopeMax_; }
    double GetDataMin() const { return dataMin_; }
    double GetDataMax() const { return dataMax_; }
    double GetVisibleMin() const { return visibleMin_; }
    double GetVisibleMax() const { return visibleMax_; }
    double GetFullMin() const { return fullMin_; }
    double GetFullMax() const { return fullMax_; }
    const k2210::Unit& GetSourceUnit() const { return sourceUnit_; }
    const k2210::Unit& GetDisplayUnit() const { return displayUnit_; }
    const CString& GetSourceUnitText() const { return sourceUnitText_; }
    const CString& GetUnitText() const { return unitText_; }
    const CString& GetLabelText() const { return labelText_; }
    // The chain rebuilds since construction (a cost the benchmark watches).
    std::uint64_t GetRebuildCount() const { return rebuilds_; }

private:
    template <class T, class... Args>
    T* Make(Args&&... args);
    void DeleteTransforms();
    void BuildChains();
    void AutoScale(double& min, double& max) const;
    void BuildFullRange();
    void BuildPixelMaps();
    void Reset();
    void Rebuild();
    bool IsLogOrDb() const { return scaleKind_ == ScaleLogarithmic || scaleKind_ == ScaleDecibel; }
    void Clamp(double& lo, double& hi) const;
    // The window of half the width about c, clamped (ZoomIn and ZoomInAt).
    void ZoomInAround(double c);
    void SetWindow(double lo, double hi);
    // The common steps of property application; true when a reset is needed.
    bool ApplyUnits(const AxisProperties& p, bool plain, bool withOrder, bool& orderChanged);

    double autoMax_ = DBL_MAX;
    AxeFeedbackI* feedback_ = nullptr;
    int scaleKind_ = ScaleLinear;
    int mode_ = ModeData;
    int labelStyle_ = 0;
    bool roundRange_ = true;
    bool roundMax_ = false;
    bool includeZero_ = true;
    bool zoomEnabled_ = true;
    bool phase_ = false;
    bool square_ = false;
    bool relativeDb_ = false;
    bool dbRange_ = false;
    double unitFactor_ = 1.0;
    double unitOffset_ = 0.0;
    int integrationOrder_ = 0;
    double expansion_ = 1.0;
    double reference_ = 1.0;
    double dynamicRange_ = 0.0;
    double amplitudeFactor_ = 1.0;
    double densityDivisor_ = 1.0;
    int pixelShift_ = 0;
    int pixelStart_ = 0;
    int pixelEnd_ = 1;
    double defaultMin_ = 0.0, defaultMax_ = 0.9;
    double envelopeMin_ = DBL_MAX, envelopeMax_ = -DBL_MAX;
    double dataMin_ = 0.0, dataMax_ = 0.9;
    double visibleMin_ = 0.0, visibleMax_ = 0.9;
    double fullMin_ = 0.0, fullMax_ = 0.9;
    double dragMin_ = 0.0, dragMax_ = 0.9;
    double maxMargin_ = 0.0;
    const Transform* valueChain_ = nullptr;
    const TransformLog1* dbTransform_ = nullptr;
    const Transform* displayChain_ = nullptr;
    const Transform* displayToPixel_ = nullptr;
    const Transform* physicalToPixel_ = nullptr;
    std::vector<std::unique_ptr<Transform>> ownedTransforms_;
    k2210::Unit sourceUnit_;
    k2210::Unit displayUnit_;
    CString sourceUnitText_;
    CString unitText_;
    CString labelText_;
    AxisTicks ticks_;
    std::int64_t lastTimeBase_ = 0;
    std::uint64_t rebuilds_ = 0;
};

// Axis range helpers of general use.
// The next value of 1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10 times a power of ten at
// or above x (below x when down); 0 stays 0, negatives round the other way.
double nice_axis_value(double x, bool down = false);
// The same rounding up over another ascending step table (count entries from 1 to 10).
double nice_axis_value(double x, const double* steps, int count);
// A decibel top raised to the next whole multiple of half the span (1 .. 20).
double round_up_to_step(double value, int span);
// A positive maximum rounded up to 1.5 or a whole mantissa.
double round_max_mantissa(double value);
