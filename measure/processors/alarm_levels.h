// The vibration-severity zones of ISO 10816 for one overall value: the zone
// limits of the machine class, in the unit and value kind of the
// measurement, and the zone a value falls into.
#pragma once

#include <cstdint>
#include <vector>

#include "core/defs/definition.h"
#include "core/records/bearing.h"

class AlarmLevels {
public:
    // Limits for an overall velocity value of the class (machine group 1 to
    // 4); none for any other definition, class or unit that needs integration.
    void Setup(const k2210::DataCellTypeParam* definition, const k2210::IsoClass* machineClass);
    // Zone 4, 3 or 2 above the C/D, B/C or A/B limit (by magnitude), else 1,
    // with the crossed limit (0 for zone 1). Without limits the limit is 0
    // and the zone is left as it was.
    void Classify(double value, std::int32_t& zone, float& limit) const;
    // [A/B, B/C, C/D] while there are limits, else empty.
    std::vector<double> GetLimits() const;
    bool IsValid() const { return valid_; }

private:
    bool valid_ = false;
    double limitAB_ = 0.0;
    double limitBC_ = 0.0;
    double limitCD_ = 0.0;
};
