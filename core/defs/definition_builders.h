// Ready-made measurement definitions: a type with its default settings, and
// the overall value, spectrum and waveform the demo and the tests measure.
// Each is a plain definition that the caller may change further.
#pragma once

#include <cstdint>

#include "core/defs/definition.h"

namespace k2210 {

// `type` with the default block of its effective type; a wrapper (density,
// min/max) wraps `baseType`, which other types ignore.
DataCellTypeParam make_definition(std::int32_t type, std::int32_t baseType = DataTypeStat);

// An overall value on one channel with the detection `detect` (0 RMS, 1 peak,
// 2 peak-peak, ...); 10..1000 Hz, 4096 samples, mm/s.
DataCellTypeParam make_overall_definition(std::int32_t detect, std::uint8_t channel = 0);

// A spectrum of `lines` lines up to `fmax` Hz on one channel; other settings default.
DataCellTypeParam make_spectrum_definition(std::uint32_t lines, float fmax, std::uint8_t channel = 0);

// A waveform of `samples` samples with the band up to `fmax` Hz on one channel.
DataCellTypeParam make_waveform_definition(std::uint32_t samples, float fmax, std::uint8_t channel = 0);

}  // namespace k2210
