#include "core/signal/signal_transforms.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/signal/spectral.h"
#include "core/signal/vector_ops.h"
#include "core/units/amplitude.h"
#include "core/units/angle_wrap.h"
#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace {

// A value that is no value stays exactly what it was, whatever the
// conversion made of it (scaled, integrated, inverted or in dB).
void keep_no_values(const std::vector<double>& source, std::vector<double>& out) {
    const std::size_t n = std::min(source.size(), out.size());
    for (std::size_t i = 0; i < n; ++i)
        if (is_no_value(source[i])) out[i] = source[i];
}

// Two outputs computed from two inputs: where either input is no value,
// both outputs are none either.
void mark_no_values(const std::vector<double>& a, const std::vector<double>& b, std::vector<double>& first,
                    std::vector<double>& second) {
    const std::size_t n = std::min({a.size(), b.size(), first.size(), second.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (is_no_value(a[i]) || is_no_value(b[i])) {
            set_no_value(first[i]);
            set_no_value(second[i]);
        }
    }
}

}  // namespace

// --- amplitude and phase from real and imaginary parts

TransformAmplPhase::TransformAmplPhase(Signal& real, Signal& imaginary)
    : real_(&real), imaginary_(&imaginary), amplitude_(real, imaginary, this), phase_(real, imaginary, this) {
    amplitude_.SetName(L"A");
    amplitude_.SetOwnData(std::make_shared<SignalCharacteristicsAmpl>());
    phase_.SetName(L"P");
    phase_.SetUnit(degree_signal_unit());
    phase_.SetOwnData(std::make_shared<SignalCharacteristicsCommon>());
}

void TransformAmplPhase::UpdateAttributes() {
    if (valid) return;
    real_->UpdateAttributes();
    imaginary_->UpdateAttributes();
    valid = true;
}

void TransformAmplPhase::UpdateComponent(std::int32_t id) {
    if (!NeedsUpdate(id)) return;
    const std::vector<double>& re = real_->Update(id).GetComponent(id);
    const std::vector<double>& im = imaginary_->Update(id).GetComponent(id);
    std::vector<double>& amplitude = amplitude_.GetWritableComponent(id);
    std::vector<double>& phase = phase_.GetWritableComponent(id);
    magnitude(re, im, amplitude);
    phase_degrees(re, im, phase);
    mark_no_values(re, im, amplitude, phase);
    done[id] = true;
}

// --- real and imaginary parts from amplitude and phase

TransformRealImag::TransformRealImag(Signal& amplitude, Signal& phase)
    : amplitude_(&amplitude), phase_(&phase), real_(amplitude, phase, this), imaginary_(amplitude, phase, this) {
    real_.SetName(L"Re");
    imaginary_.SetName(L"Im");
    real_.SetOwnData(std::make_shared<SignalCharacteristicsCommon>());
    imaginary_.SetOwnData(std::make_shared<SignalCharacteristicsCommon>());
}

void TransformRealImag::UpdateAttributes() {
    if (valid) return;
    amplitude_->UpdateAttributes();
    phase_->UpdateAttributes();
    valid = true;
}

void TransformRealImag::UpdateComponent(std::int32_t id) {
    if (!NeedsUpdate(id)) return;
    const std::vector<double>& p = phase_->Update(id).GetComponent(id);
    multiply_constant(p, 0.017453292519943295, scratch_);
    const std::vector<double>& m = amplitude_->Update(id).GetComponent(id);
    std::vector<double>& re = real_.GetWritableComponent(id);
    std::vector<double>& im = imaginary_.GetWritableComponent(id);
    polar_to_cart(m, scratch_, re, im);
    mark_no_values(m, p, re, im);
    done[id] = true;
}

// --- unit transforms

TransformUnit::TransformUnit(Signal& source) : source_(&source), output_(source, this) {}

void TransformUnit::UpdateAttributes() {
    if (valid) return;
    const std::shared_ptr<SignalUnit> src = source_->UpdateAttributes().GetUnit();
    const std::shared_ptr<SignalUnit> dst = output_.GetUnit();
    if (!src->IsEqual(*dst)) {
        ComputeParameters(*src, *dst);
        if (!IsIdentity()) {
            output_.SetOwnData(MakeCharacteristics());
            valid = true;
            return;
        }
    }
    output_.ShareData(*source_);
    ResetParameters();
    valid = true;
}

void TransformUnit::UpdateComponent(std::int32_t id) {
    if (!NeedsUpdate(id)) return;
    source_->Update(id);
    if (output_.OwnsData()) ComputeComponent(id);
    done[id] = true;
}

void TransformAmplDisplayUnit::ComputeParameters(const SignalUnit&, const SignalUnit& target) {
    const std::int32_t d = target.GetDetection();
    factor_ = d == 0 ? 1.0 : detection_factor(DetectRms, d);
    decibel_ = target.GetMetric() == AxeDb;
    if (decibel_) factor_ /= target.GetDbReference();
}

void TransformAmplDisplayUnit::ComputeComponent(std::int32_t id) {
    const std::vector<double>& source = SourceValues(id);
    std::vector<double>& out = OutputValues(id);
    multiply_constant(source, factor_, out);
    if (decibel_) to_db(out);
    keep_no_values(source, out);
}

double TransformAmplDisplayUnit::ConvertValue(double x) const {
    if (is_no_value(x)) return x;
    x *= factor_;
    if (!decibel_) return x;
    return x < 1e-18 ? DBL_MAX : 20.0 * std::log10(x);
}

std::shared_ptr<SignalCharacteristics> TransformAmplDisplayUnit::MakeCharacteristics() {
    return std::make_shared<SignalCharacteristicsAmplInDisplayUnit>(this);
}

namespace {

double display_peak(double sourcePeak, double factor, bool decibel) {
    if (is_no_value(sourcePeak)) return DBL_MAX;
    const double p = sourcePeak * factor;
    if (!decibel) return p;
    return p < 1e-18 ? DBL_MAX : 20.0 * std::log10(p);
}

}  // namespace

double TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit::GetPeak() {
    if (peak != kNotComputed) return peak;
    const std::int32_t id = owner != nullptr ? owner->id : 0;
    SignalCharacteristicsAmpl& src = transform->source_->GetCharacteristics(id)->AsAmpl();
    peak = display_peak(src.GetPeak(), transform->factor_, transform->decibel_);
    return peak;
}

double TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit::GetPeakHold() {
    if (peakHold != kNotComputed) return peakHold;
    const std::int32_t id = owner != nullptr ? owner->id : 0;
    SignalCharacteristicsAmpl& src = transform->source_->GetCharacteristics(id)->AsAmpl();
    peakHold = display_peak(src.GetPeakHold(), transform->factor_, transform->decibel_);
    return peakHold;
}

void TransformAmplViewUnit::ComputeParameters(const SignalUnit& source, const SignalUnit& target) {
    unit_conversion(source.GetUnit(), target.GetUnit(), factor_, offset_);
}

void TransformAmplViewUnit::ComputeComponent(std::int32_t id) {
    const std::vector<double>& source = SourceValues(id);
    std::vector<double>& out = OutputValues(id);
    scale_offset(source, factor_, offset_, out);
    keep_no_values(source, out);
}

void TransformFrfViewUnit::ComputeParameters(const SignalUnit& source, const SignalUnit& target) {
    const Unit& sd = source.GetDenominatorUnit();
    const Unit& sn = source.GetNumeratorUnit();
    const Unit& td = target.GetDenominatorUnit();
    const Unit& tn = target.GetNumeratorUnit();
    inverted_ = (sd.GetQuantity() == QuantityForce && tn.GetQuantity() == QuantityForce) ||
                (sn.GetQuantity() == QuantityForce && td.GetQuantity() == QuantityForce);
    double f1 = 1.0, f2 = 1.0, offset = 0.0;
    std::int32_t o1 = 0, o2 = 0;
    unit_conversion_ex(sd, inverted_ ? tn : td, f1, offset, o1);
    unit_conversion_ex(sn, inverted_ ? td : tn, f2, offset, o2);
    factor_ = f2 / f1;
    order_ = o2 - o1;
}

void TransformFrfViewUnit::ComputeComponent(std::int32_t id) {
    const std::vector<double>& source = SourceValues(id);
    std::vector<double>& out = OutputValues(id);
    multiply_constant(source, factor_, out);
    if (order_ != 0) integrate_over_abscissa(out, *output_.GetAbscissa(), order_);
    if (inverted_) reciprocal_guarded(out);
    keep_no_values(source, out);
}

// --- phase view

TransformPhaseViewUnit::TransformPhaseViewUnit(Signal& phase, TransformUnit& settings)
    : source_(&phase), settings_(&settings), output_(phase, this) {
    settings.GetOutput().AddConsumer(output_);
}

void TransformPhaseViewUnit::UpdateAttributes() {
    if (valid) return;
    const std::int32_t order = settings_->GetOrder();
    inverted_ = settings_->IsInverted();
    if (order != 0 || inverted_ || range360_) {
        output_.SetOwnData(nullptr);
        offset_ = order >= -2 && order <= 2 ? (phaseConvention_ ? 90.0 : -90.0) * order : 0.0;
    } else {
        output_.ShareAll(*source_);
        offset_ = 0.0;
    }
    valid = true;
}

void TransformPhaseViewUnit::UpdateComponent(std::int32_t id) {
    if (!NeedsUpdate(id)) return;
    const std::vector<double>& src = source_->Update(id).GetComponent(id);
    if (output_.OwnsData()) {
        std::vector<double>& v = output_.GetWritableComponent(id);
        if (offset_ != 0.0) add_constant(src, offset_, v);
        else copy_values(src, v);
        if (inverted_) negate_values(v);
        for (double& x : v) {
            x = range360_ ? normalize_angle_360(x) : normalize_angle_180(x);
        }
    }
    done[id] = true;
}

void TransformPhaseViewUnit::SetRange360(bool on) {
    if (on == range360_) return;
    range360_ = on;
    output_.InvalidateAll();
}

void TransformPhaseViewUnit::SetPhaseConvention(bool on) {
    if (on == phaseConvention_) return;
    phaseConvention_ = on;
    output_.InvalidateAll();
}

// --- swap

TransformSwapSignals::TransformSwapSignals(Signal& first, Signal& second, TransformUnit& settings)
    : firstSource_(&first), secondSource_(&second), settings_(&settings), first_(first, second, this),
      second_(second, first, this) {
    settings.GetOutput().AddConsumer(first_);
    settings.GetOutput().AddConsumer(second_);
}

void TransformSwapSignals::UpdateAttributes() {
    if (valid) return;
    Signal& forFirst = settings_->IsInverted() ? *secondSource_ : *firstSource_;
    Signal& forSecond = &forFirst == firstSource_ ? *secondSource_ : *firstSource_;
    forFirst.UpdateAttributes();
    first_.ShareAll(forFirst);
    forSecond.UpdateAttributes();
    second_.ShareAll(forSecond);
    valid = true;
}

void TransformSwapSignals::UpdateComponent(std::int32_t id) {
    if (!NeedsUpdate(id)) return;
    firstSource_->Update(id);
    secondSource_->Update(id);
    done[id] = true;
}

}  // namespace k2210
