// Result buffers of computed signals for the screenshots, tests and
// benchmarks of the graphs: a velocity spectrum of a machine running at
// 25 Hz with its harmonics, or a time signal of the same machine.
#pragma once

#include <cstdint>
#include <memory>

#include "core/buffers/data_buffer.h"

struct DemoBufferSpec {
    std::int32_t type = 4;       // 4 spectrum, 2 time signal
    std::int32_t count = 3201;   // values (spectral lines + 1, or samples)
    double speed = 25.0;         // Hz; 0: none measured
    std::uint32_t averages = 1;  // configured
    std::int32_t readings = 1;   // done
    std::uint32_t status = 0;
    double span = 0.0;           // spectrum: top frequency (Hz); time: length (s); 0: a default
};

// A free buffer (no project, no file) holding one computed reading.
std::unique_ptr<k2210::DataBuffer> make_demo_buffer(const DemoBufferSpec& spec);
// Fills a buffer made by make_demo_buffer again, with the phase of the
// machine moved on by `turn` (0..1), under the buffer's lock.
void refill_demo_buffer(k2210::DataBuffer& buffer, double turn);
