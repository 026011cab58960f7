// One channel's result of a light engine, as the screens show it.
#pragma once

#include <cstdint>

#include "host/cstring.h"

struct ChannelValue {
    double value = 0.0;        // in the sensor's unit
    double sensitivity = 1.0;  // volts per unit
    CString unit = L"-";
    std::uint8_t icpFault = 0;
    std::uint8_t acOverload = 0;

    void Reset() { *this = ChannelValue{}; }
};
