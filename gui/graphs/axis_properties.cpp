// GraphAxis set-up from a graph's properties: units, scaling and texts, and
// whether the view resets or keeps a zoomed window in proportion.
#include <cmath>

#include "core/defs/data_type.h"
#include "core/units/amplitude.h"
#include "core/units/unit_conversion.h"
#include "gui/graphs/graph_axis.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_label.h"

namespace {

CString unit_text(const k2210::Unit& unit) {
    const std::wstring text = unit.ToText();
    return text.empty() ? CString(L"-") : CString(text.c_str());
}

k2210::Unit measured_unit(const k2210::DataCellTypeParam& definition) {
    const k2210::Unit* unit = definition.GetUnit();
    return unit != nullptr ? *unit : k2210::Unit();
}

// Our conversions give target = factor * x + offset; the axis adds its offset
// before scaling.
double offset_before_factor(double factor, double offset) { return factor != 0.0 ? offset / factor : 0.0; }

}  // namespace

bool GraphAxis::ApplyUnits(const AxisProperties& p, bool plain, bool withOrder, bool& orderChanged) {
    const k2210::Unit source = measured_unit(p.definition);
    k2210::Unit display = plain || p.displayUnit.IsEmpty() ? source : p.displayUnit;
    double factor = 1.0, offset = 0.0;
    std::int32_t order = 0;
    bool ok = withOrder ? k2210::unit_conversion_ex(source, display, factor, offset, order)
                        : k2210::unit_conversion(source, display, factor, offset);
    if (!ok || plain) {
        display = source;
        factor = 1.0;
        offset = 0.0;
        order = 0;
    }
    bool reset = false;
    if (!(sourceUnit_ == source)) sourceUnit_ = source, reset = true;
    if (!(displayUnit_ == display)) displayUnit_ = display, reset = true;
    orderChanged = withOrder && order != integrationOrder_;
    integrationOrder_ = withOrder ? order : 0;
    const double newOffset = offset_before_factor(factor, offset);
    const double reference = display.GetScale();
    const int mode = p.axisMode;
    if (mode != mode_ || phase_ || factor != unitFactor_ || newOffset != unitOffset_ || reference != reference_ ||
        p.dynamicRange != dynamicRange_)
        reset = true;
    mode_ = mode;
    phase_ = false;
    unitFactor_ = factor;
    unitOffset_ = newOffset;
    reference_ = reference;
    dynamicRange_ = p.dynamicRange;
    return reset;
}

void GraphAxis::ApplyProperties(const AxisProperties& p) {
    bool orderChanged = false;
    bool reset = ApplyUnits(p, true, false, orderChanged);
    if (scaleKind_ != ScaleLinear || square_) reset = true;
    scaleKind_ = ScaleLinear;
    square_ = false;
    const bool rebuild = amplitudeFactor_ != 1.0;
    amplitudeFactor_ = 1.0;
    if (reset) Reset();
    else if (rebuild) Rebuild();
    sourceUnitText_ = unit_text(sourceUnit_);
    unitText_ = unit_text(displayUnit_);
    labelText_ = unitText_;
    SetRange(-p.limit, p.limit);
}

void GraphAxis::ApplyPropertiesLinear(const AxisProperties& p) {
    bool orderChanged = false;
    bool reset = ApplyUnits(p, false, false, orderChanged);
    if (scaleKind_ != ScaleLinear || square_ || relativeDb_) reset = true;
    scaleKind_ = ScaleLinear;
    square_ = false;
    relativeDb_ = false;
    const bool noKind = p.definition.EffectiveType() == k2210::DataTypeComplexSmax;
    const double amplitude = noKind ? 1.0 : k2210::detection_factor(k2210::DetectRms, p.amplitudeKind);
    const bool rebuild = amplitude != amplitudeFactor_ || densityDivisor_ != 1.0;
    amplitudeFactor_ = amplitude;
    densityDivisor_ = 1.0;
    if (reset) Reset();
    else if (rebuild) Rebuild();
    sourceUnitText_ = unit_text(sourceUnit_);
    unitText_ = unit_text(displayUnit_);
    if (!noKind) {
        unitText_ += L" ";
        unitText_ += format_detector(p.amplitudeKind);
    }
    labelText_ = unitText_;
    SetRange(0.0, p.limit);
}

void GraphAxis::ApplyPropertiesSpectrum(const AxisProperties& p) {
    bool orderChanged = false;
    bool reset = ApplyUnits(p, false, true, orderChanged);
    if (orderChanged) {
        ResetEnvelope();
        reset = true;
    }
    if (p.scaleKind != scaleKind_) reset = true;
    scaleKind_ = p.scaleKind;
    if (p.relativeDb != relativeDb_) reset = true;
    relativeDb_ = p.relativeDb;

    double k = k2210::detection_factor(k2210::DetectRms, p.amplitudeKind);
    const double lineSpacing = p.definition.GetAbscissaStep();
    const double r = lineSpacing * p.unitScale;
    bool square = false;
    double t = 1.0;
    switch (p.densityKind) {
        case 1: square = true; break;
        case 2: t = std::sqrt(r); break;
        case 3: square = true, t = r; break;
        case 4:
            square = true, t = r;
            k = lineSpacing != 0.0 ? k / lineSpacing : k;
            break;
        default: break;
    }
    if (square != square_) reset = true;
    square_ = square;
    const double amplitude = t != 0.0 ? k / t : k;
    const bool rebuild = amplitude != amplitudeFactor_ || t != densityDivisor_;
    amplitudeFactor_ = amplitude;
    densityDivisor_ = t;
    if (reset) Reset();
    else if (rebuild) Rebuild();

    sourceUnitText_ = unit_text(sourceUnit_);
    const CString unit = unit_text(displayUnit_);
    switch (p.densityKind) {
        case 1: unitText_ = L"(" + unit + L")\u00B2"; break;
        case 2: unitText_ = unit + L"/\u221AHz"; break;
        case 3: unitText_ = L"(" + unit + L")\u00B2/Hz"; break;
        case 4: unitText_ = L"(" + unit + L")\u00B2s/Hz"; break;
        default: unitText_ = unit; break;
    }
    unitText_ += L" ";
    unitText_ += format_detector(p.amplitudeKind);
    if (scaleKind_ == ScaleDecibel) {
        labelText_ = L"dB";
        if (!relativeDb_) {
            labelText_ += L" (";
            labelText_ += unitText_;
            labelText_ += L" / ";
            labelText_ += format_value(GetReference(), 3, true, true, false, false);
            labelText_ += L")";
        }
    } else {
        labelText_ = unitText_;
    }
    SetRange(0.0, p.limit);
}
