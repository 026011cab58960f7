#include "core/signal/signal_unit.h"

#include <cfloat>
#include <cmath>
#include <typeinfo>

#include "core/signal/signal.h"
#include "core/signal/vector_ops.h"
#include "core/units/no_value.h"

namespace k2210 {

const Unit& empty_unit() {
    static const Unit unit;
    return unit;
}

bool SignalUnitCommon::IsEqual(const SignalUnit& other) const {
    return typeid(other) == typeid(SignalUnitCommon) && unit_ == other.GetUnit();
}

bool SignalUnitAmpl::IsEqual(const SignalUnit& other) const {
    if (typeid(other) != typeid(SignalUnitAmpl)) return false;
    const auto& o = static_cast<const SignalUnitAmpl&>(other);
    return unit_ == o.unit_ && detection_ == o.detection_ && metric_ == o.metric_ &&
           dbReference_ == o.dbReference_ && extra_ == o.extra_;
}

bool SignalUnitFrf::IsEqual(const SignalUnit& other) const {
    if (typeid(other) != typeid(SignalUnitFrf)) return false;
    const auto& o = static_cast<const SignalUnitFrf&>(other);
    return denominator_ == o.denominator_ && numerator_ == o.numerator_ && metric_ == o.metric_;
}

std::shared_ptr<SignalCharacteristics> SignalCharacteristics::CreateEmpty() const {
    return std::make_shared<SignalCharacteristics>();
}

SignalCharacteristicsAmpl& SignalCharacteristics::AsAmpl() { return dynamic_cast<SignalCharacteristicsAmpl&>(*this); }
SignalCharacteristicsCommon& SignalCharacteristics::AsCommon() {
    return dynamic_cast<SignalCharacteristicsCommon&>(*this);
}
SignalCharacteristicsTime& SignalCharacteristics::AsTime() { return dynamic_cast<SignalCharacteristicsTime&>(*this); }

std::shared_ptr<SignalCharacteristics> SignalCharacteristicsCommon::CreateEmpty() const {
    return std::make_shared<SignalCharacteristicsCommon>();
}
std::shared_ptr<SignalCharacteristics> SignalCharacteristicsAmpl::CreateEmpty() const {
    return std::make_shared<SignalCharacteristicsAmpl>();
}
std::shared_ptr<SignalCharacteristics> SignalCharacteristicsTime::CreateEmpty() const {
    return std::make_shared<SignalCharacteristicsTime>();
}

double SignalCharacteristicsCommon::GetPeak() {
    if (peak != kNotComputed) return peak;
    if (owner == nullptr || owner->values.empty()) {
        peak = DBL_MAX;
        return peak;
    }
    double lo = 0.0, hi = 0.0;
    min_max(owner->values, lo, hi);
    peak = std::max(std::fabs(lo), std::fabs(hi));
    if (peak > peakHold) peakHold = peak;
    return peak;
}

double SignalCharacteristicsCommon::GetPeakHold() {
    if (peak == kNotComputed) GetPeak();
    return peakHold;
}

const std::shared_ptr<SignalUnit>& default_signal_unit() {
    static const std::shared_ptr<SignalUnit> unit = std::make_shared<SignalUnitCommon>(empty_unit());
    return unit;
}

const std::shared_ptr<SignalUnit>& degree_signal_unit() {
    static const std::shared_ptr<SignalUnit> unit = std::make_shared<SignalUnitCommon>(units::Degree);
    return unit;
}

const std::shared_ptr<SignalAbscissa>& default_abscissa() {
    static const std::shared_ptr<SignalAbscissa> abscissa =
        std::make_shared<SignalAbscissa>(0.0, 1.0, std::wstring(), empty_unit());
    return abscissa;
}

const std::shared_ptr<SignalCharacteristics>& default_characteristics() {
    static const std::shared_ptr<SignalCharacteristics> ch = std::make_shared<SignalCharacteristics>();
    return ch;
}

}  // namespace k2210
