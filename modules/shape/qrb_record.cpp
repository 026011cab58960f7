#include "modules/shape/qrb_record.h"

namespace qrb {

k2210::Sensor zero_sensor() {
    k2210::Sensor s;
    s.reserved = 0;
    s.icp = 0;
    s.sensitivity = 0.0f;
    s.angle = 0.0f;
    s.unit = k2210::Unit();
    s.gapChannel = 0;
    s.part = 0;
    s.sourceType = 0;
    s.sourceSn = 0;
    s.sourceChannel = 0;
    return s;
}

Record::Record(std::size_t sensorCount, std::size_t arrayCount, std::size_t valueCount)
    : sensors(sensorCount, zero_sensor()), arrays(arrayCount, std::vector<double>(valueCount, 0.0)) {
    header.Reset();
}

}  // namespace qrb
