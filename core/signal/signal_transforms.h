// The signal transforms: amplitude and phase from real and imaginary parts
// and back, values in another unit, detection and decibels, and the phase
// view of integrated frequency responses. Each embeds its outputs, brings
// their attributes up to date once per invalidation and computes each
// component once, only when it is read. A value that is no value (the
// marker) stays no value through every transform, the unit transforms
// passing it on unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/signal/signal.h"

namespace k2210 {

class TransformAmplPhase : public SignalTransform {
public:
    TransformAmplPhase(Signal& real, Signal& imaginary);
    void UpdateAttributes() override;
    void UpdateComponent(std::int32_t id) override;
    Signal& GetFirstOutput() { return amplitude_; }
    Signal& GetSecondOutput() { return phase_; }

private:
    Signal* real_;
    Signal* imaginary_;
    Signal amplitude_;
    Signal phase_;
};

class TransformRealImag : public SignalTransform {
public:
    TransformRealImag(Signal& amplitude, Signal& phase);
    void UpdateAttributes() override;
    void UpdateComponent(std::int32_t id) override;
    Signal& GetFirstOutput() { return real_; }
    Signal& GetSecondOutput() { return imaginary_; }

private:
    Signal* amplitude_;
    Signal* phase_;
    Signal real_;
    Signal imaginary_;
    std::vector<double> scratch_;
};

// A one-output transform into a target unit set by the owner.
class TransformUnit : public SignalTransform {
public:
    explicit TransformUnit(Signal& source);
    void UpdateAttributes() override;
    void UpdateComponent(std::int32_t id) override;
    virtual std::int32_t GetOrder() { return 0; }
    virtual bool IsInverted() { return false; }
    virtual bool IsIdentity() const = 0;
    virtual void ResetParameters() = 0;
    virtual void ComputeParameters(const SignalUnit& source, const SignalUnit& target) = 0;
    virtual void ComputeComponent(std::int32_t id) = 0;
    virtual std::shared_ptr<SignalCharacteristics> MakeCharacteristics() { return nullptr; }

    // The target unit; an equal unit changes nothing.
    void SetUnit(const std::shared_ptr<SignalUnit>& unit) { output_.SetUnit(unit); }
    Signal& GetOutput() { return output_; }
    Signal& GetSource() { return *source_; }

protected:
    // The source's values of `id` (after its update) and the output's writable ones.
    const std::vector<double>& SourceValues(std::int32_t id) { return source_->GetComponent(id); }
    std::vector<double>& OutputValues(std::int32_t id) { return output_.GetWritableComponent(id); }

    Signal* source_;
    Signal output_;
};

// RMS amplitudes shown with the target's detection, linear or in dB.
class TransformAmplDisplayUnit : public TransformUnit {
public:
    class SignalCharacteristicsAmplInDisplayUnit : public SignalCharacteristicsAmpl {
    public:
        explicit SignalCharacteristicsAmplInDisplayUnit(TransformAmplDisplayUnit* t) : transform(t) {}
        // Derived from the source's amplitude peaks, not from the values;
        // std::bad_cast when the source carries no amplitude characteristics.
        double GetPeak() override;
        double GetPeakHold() override;
        TransformAmplDisplayUnit* transform;
    };

    explicit TransformAmplDisplayUnit(Signal& source) : TransformUnit(source) {}
    bool IsIdentity() const override { return factor_ == 1.0 && !decibel_; }
    void ResetParameters() override { factor_ = 1.0; decibel_ = false; }
    void ComputeParameters(const SignalUnit& source, const SignalUnit& target) override;
    void ComputeComponent(std::int32_t id) override;
    std::shared_ptr<SignalCharacteristics> MakeCharacteristics() override;
    // One value through the current factor and dB step; valid after UpdateAttributes.
    double ConvertValue(double x) const;

private:
    double factor_ = 1.0;
    bool decibel_ = false;
};

// Values in another unit of the same quantity (scale and offset).
class TransformAmplViewUnit : public TransformUnit {
public:
    explicit TransformAmplViewUnit(Signal& source) : TransformUnit(source) {}
    std::int32_t GetOrder() override { UpdateAttributes(); return 0; }
    bool IsIdentity() const override { return factor_ == 1.0 && offset_ == 0.0; }
    void ResetParameters() override { factor_ = 1.0; offset_ = 0.0; }
    void ComputeParameters(const SignalUnit& source, const SignalUnit& target) override;
    void ComputeComponent(std::int32_t id) override;

private:
    double factor_ = 1.0;
    double offset_ = 0.0;
};

// Frequency-response amplitudes in other numerator and denominator units:
// scale, integrate per line, and invert a force ratio.
class TransformFrfViewUnit : public TransformUnit {
public:
    explicit TransformFrfViewUnit(Signal& source) : TransformUnit(source) {}
    std::int32_t GetOrder() override { UpdateAttributes(); return order_; }
    bool IsInverted() override { UpdateAttributes(); return inverted_; }
    bool IsIdentity() const override { return factor_ == 1.0 && order_ == 0 && !inverted_; }
    void ResetParameters() override { factor_ = 1.0; order_ = 0; inverted_ = false; }
    void ComputeParameters(const SignalUnit& source, const SignalUnit& target) override;
    void ComputeComponent(std::int32_t id) override;

private:
    double factor_ = 1.0;
    std::int32_t order_ = 0;
    bool inverted_ = false;
};

// Phase in degrees shifted by the integration order of a unit transform,
// negated with its inversion, wrapped into (-180, 180] or [0, 360).
class TransformPhaseViewUnit : public SignalTransform {
public:
    TransformPhaseViewUnit(Signal& phase, TransformUnit& settings);
    void UpdateAttributes() override;
    void UpdateComponent(std::int32_t id) override;
    void SetUnit(const std::shared_ptr<SignalUnit>& unit) { output_.SetUnit(unit); }
    void SetRange360(bool on);
    void SetPhaseConvention(bool on);
    Signal& GetOutput() { return output_; }

private:
    Signal* source_;
    TransformUnit* settings_;
    Signal output_;
    double offset_ = 0.0;
    bool inverted_ = false;
    bool range360_ = false;
    bool phaseConvention_ = false;
};

// Exchanges two signals when the settings transform reports an inversion.
class TransformSwapSignals : public SignalTransform {
public:
    TransformSwapSignals(Signal& first, Signal& second, TransformUnit& settings);
    void UpdateAttributes() override;
    void UpdateComponent(std::int32_t id) override;
    Signal& GetFirstOutput() { return first_; }
    Signal& GetSecondOutput() { return second_; }

private:
    Signal* firstSource_;
    Signal* secondSource_;
    TransformUnit* settings_;
    Signal first_;
    Signal second_;
};

}  // namespace k2210
