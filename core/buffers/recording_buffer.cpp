#include "core/buffers/recording_buffer.h"

namespace k2210 {

void DataBufferRecord::AcChannel::SetFlags(std::uint8_t first, std::uint8_t second) {
    flags[0] = first;
    flags[1] = second;
    if (first != 0) latched[0] = first;
    if (second != 0) latched[1] = second;
}

void DataBufferRecord::DcChannel::SetFlag(std::uint8_t f) {
    flag = f;
    if (f != 0) latched = f;
}

void DataBufferRecord::Reset() {
    for (AcChannel& c : ac) {
        c.used = c.channel = 0;
        c.samples.clear();
        c.unit = Unit{};
        c.minimum = c.maximum = 0.0;
        c.flags[0] = c.flags[1] = c.latched[0] = c.latched[1] = 0;
    }
    for (DcChannel& c : dc) c = DcChannel{};
    tacho = TachoChannel{};
    recordedAmount = 0;
    maxDuration = 0;
    startByte = 0;
    speedFlag = 0;
    finished = 0;
}

void DataBufferRecord::ClearUsedFlags() {
    for (AcChannel& c : ac) c.used = 0;
    for (DcChannel& c : dc) c.used = 0;
    tacho.used = 0;
    MarkNoLiveValue();
}

int DataBufferRecord::CountUsedAc() const {
    int n = 0;
    for (const AcChannel& c : ac) n += c.used != 0 ? 1 : 0;
    return n;
}

int DataBufferRecord::CountUsedDc() const {
    int n = 0;
    for (const DcChannel& c : dc) n += c.used != 0 ? 1 : 0;
    return n;
}

}  // namespace k2210
