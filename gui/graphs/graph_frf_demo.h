// Free frequency-response and cepstrum buffers of computed results for the
// screenshots and benchmarks of their graphs: the response of a damped
// single resonance at 300 Hz between two channels, and the cepstrum of a
// 50 Hz harmonic series.
#pragma once

#include <cstdint>
#include <memory>

#include "core/buffers/data_buffer.h"

// `lines` spectral lines up to `fmax` Hz; the two time blocks of
// lines_to_samples(lines) samples.
std::unique_ptr<k2210::DataBuffer> make_frf_demo_buffer(std::uint32_t lines = 800, float fmax = 1600.0f);
// `count` cepstrum values of a 50 Hz series sampled at `rate` Hz.
std::unique_ptr<k2210::DataBuffer> make_cepstrum_demo_buffer(std::int32_t count = 1024, double rate = 4096.0);
