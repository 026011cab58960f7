#include "measure/processors/alarm_levels.h"

#include <cmath>

#include "core/units/amplitude.h"
#include "core/units/unit_conversion.h"

void AlarmLevels::Setup(const k2210::DataCellTypeParam* definition, const k2210::IsoClass* machineClass) {
    valid_ = false;
    if (definition == nullptr || machineClass == nullptr || !machineClass->IsValid() ||
        !definition->IsSpecialOverall2())
        return;
    const k2210::Unit* unit = definition->GetUnit();
    double factor = 1.0, offset = 0.0;
    std::int32_t order = 0;
    if (unit == nullptr || !k2210::unit_conversion_ex(k2210::units::MmPerS, *unit, factor, offset, order) || order != 0)
        return;
    valid_ = true;
    const std::int32_t* kind = definition->GetValueKindPtr();
    factor *= k2210::detection_factor_ex(0, kind ? *kind : 0);
    limitAB_ = machineClass->LimitAB() * factor + offset;
    limitBC_ = machineClass->LimitBC() * factor + offset;
    limitCD_ = machineClass->LimitCD() * factor + offset;
}

void AlarmLevels::Classify(double value, std::int32_t& zone, float& limit) const {
    if (!valid_) {
        limit = 0.0f;
        return;
    }
    const double v = std::fabs(value);
    if (v > limitCD_) {
        zone = 4;
        limit = static_cast<float>(limitCD_);
    } else if (v > limitBC_) {
        zone = 3;
        limit = static_cast<float>(limitBC_);
    } else if (v > limitAB_) {
        zone = 2;
        limit = static_cast<float>(limitAB_);
    } else {
        zone = 1;
        limit = 0.0f;
    }
}

std::vector<double> AlarmLevels::GetLimits() const {
    if (!valid_) return {};
    return {limitAB_, limitBC_, limitCD_};
}
