// What the values of a signal mean: the signal unit (plain, amplitude with
// detection and axis metric, or a ratio of two units), the abscissa (where
// each value lies on the x axis) and the cached peak statistics of one value
// vector. Units and abscissas are shared and never change after construction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/units/unit.h"

namespace k2210 {

class SignalPacket;

// Axis metrics of the y axis.
enum AxeMetrics : std::int32_t { AxeLin = 0, AxeLog = 1, AxeDb = 2 };

// The one empty unit every empty-unit answer refers to.
const Unit& empty_unit();

class SignalUnit {
public:
    virtual ~SignalUnit() = default;
    virtual const Unit& GetUnit() const { return empty_unit(); }
    virtual const Unit& GetDenominatorUnit() const { return empty_unit(); }
    virtual const Unit& GetNumeratorUnit() const { return empty_unit(); }
    virtual std::int32_t GetDetection() const { return 0; }
    virtual std::int32_t GetMetric() const { return AxeLin; }
    virtual double GetDbReference() const { return 1.0; }
    virtual std::int32_t GetExtra() const { return 0; }
    // Another class is never equal, whatever its unit.
    virtual bool IsEqual(const SignalUnit& other) const = 0;
};

class SignalUnitCommon : public SignalUnit {
public:
    explicit SignalUnitCommon(const Unit& unit) : unit_(unit) {}
    const Unit& GetUnit() const override { return unit_; }
    bool IsEqual(const SignalUnit& other) const override;

private:
    Unit unit_;
};

class SignalUnitAmpl : public SignalUnit {
public:
    // RMS, linear, reference 1.
    explicit SignalUnitAmpl(const Unit& unit) : unit_(unit) {}
    SignalUnitAmpl(const Unit& unit, std::int32_t detection, std::int32_t metric, double dbReference)
        : unit_(unit), detection_(detection), metric_(metric), dbReference_(dbReference) {}
    const Unit& GetUnit() const override { return unit_; }
    std::int32_t GetDetection() const override { return detection_; }
    std::int32_t GetMetric() const override { return metric_; }
    double GetDbReference() const override { return dbReference_; }
    std::int32_t GetExtra() const override { return extra_; }
    bool IsEqual(const SignalUnit& other) const override;

private:
    Unit unit_;
    std::int32_t detection_ = 3;
    std::int32_t metric_ = AxeLin;
    double dbReference_ = 1.0;
    std::int32_t extra_ = 0;
};

// Numerator per denominator: a frequency response.
class SignalUnitFrf : public SignalUnit {
public:
    SignalUnitFrf(const Unit& denominator, const Unit& numerator, std::int32_t metric)
        : denominator_(denominator), numerator_(numerator), metric_(metric) {}
    const Unit& GetUnit() const override { return numerator_; }
    const Unit& GetDenominatorUnit() const override { return denominator_; }
    const Unit& GetNumeratorUnit() const override { return numerator_; }
    std::int32_t GetMetric() const override { return metric_; }
    bool IsEqual(const SignalUnit& other) const override;

private:
    Unit denominator_;
    Unit numerator_;
    std::int32_t metric_;
};

// Value i lies at start + i x step.
struct SignalAbscissa {
    SignalAbscissa(double startValue, double stepValue, std::wstring axisName, const Unit& axisUnit)
        : start(startValue), step(stepValue), name(std::move(axisName)), unit(axisUnit) {}
    double start;
    double step;
    std::wstring name;
    Unit unit;
    // Same start and step; null is never the same.
    bool IsSame(const SignalAbscissa* other) const {
        return other != nullptr && start == other->start && step == other->step;
    }
};

class SignalCharacteristicsAmpl;
class SignalCharacteristicsCommon;
class SignalCharacteristicsTime;

// Peak cache of one packet; its class states the kind of signal.
class SignalCharacteristics {
public:
    virtual ~SignalCharacteristics() = default;
    virtual std::shared_ptr<SignalCharacteristics> CreateEmpty() const;
    virtual void ResetPeak() {}
    virtual void ResetPeakHold() {}
    virtual double GetPeak() { return 0.0; }
    virtual double GetPeakHold() { return 0.0; }

    // Throw std::bad_cast for another class.
    SignalCharacteristicsAmpl& AsAmpl();
    SignalCharacteristicsCommon& AsCommon();
    SignalCharacteristicsTime& AsTime();

    // The packet this object was last attached to; not owned.
    SignalPacket* owner = nullptr;
};

class SignalCharacteristicsCommon : public SignalCharacteristics {
public:
    std::shared_ptr<SignalCharacteristics> CreateEmpty() const override;
    void ResetPeak() override { peak = kNotComputed; }
    void ResetPeakHold() override { peakHold = kNotComputed; }
    // Largest absolute value of the owner's values; DBL_MAX (no value) when
    // there are none, which never raises the hold.
    double GetPeak() override;
    double GetPeakHold() override;

    static constexpr double kNotComputed = -1.7976931348623157e308;
    double peak = kNotComputed;
    double peakHold = kNotComputed;
};

class SignalCharacteristicsAmpl : public SignalCharacteristicsCommon {
public:
    std::shared_ptr<SignalCharacteristics> CreateEmpty() const override;
};

class SignalCharacteristicsTime : public SignalCharacteristicsCommon {
public:
    std::shared_ptr<SignalCharacteristics> CreateEmpty() const override;
};

// Shared static objects.
const std::shared_ptr<SignalUnit>& default_signal_unit();   // Common, empty unit
const std::shared_ptr<SignalUnit>& degree_signal_unit();    // Common, "°"
const std::shared_ptr<SignalAbscissa>& default_abscissa();  // 0, 1, "", empty unit
const std::shared_ptr<SignalCharacteristics>& default_characteristics();

}  // namespace k2210
