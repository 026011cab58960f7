// For the waveform animation's tests and pictures: a small tripod model with
// three measurement directions (x, y, z at its top), ".model" files of it in a
// models folder, and time-waveform buffers filled with chosen samples.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/time_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/json/json_helpers.h"
#include "core/datafile/record_header.h"
#include "host/file_io.h"
#include "modules/shape/shape_model.h"

namespace wav_animation_testing {

inline constexpr double kHalfPi = 1.5707963267948966;

// Three legs to a top vertex "T"; directions 1 (x), 2 (y) and 3 (z) at "T";
// `directions` of them (1 to 3, more adds further z arrows at the feet).
inline ShapeModel TripodModel(int directions = 3) {
    ShapeModel m;
    m.vertices = {{"A", 0.0, 0.0, 0.0}, {"B", 1.0, 0.0, 0.0}, {"C", 0.5, 0.9, 0.0}, {"T", 0.5, 0.3, 1.0}};
    m.edges = {{"A", "B"}, {"B", "C"}, {"C", "A"}, {"A", "T"}, {"B", "T"}, {"C", "T"}};
    const ModelDirection all[] = {{1, "T", 0.0, 0.0}, {2, "T", kHalfPi, 0.0}, {3, "T", 0.0, kHalfPi}};
    for (int i = 0; i < directions; ++i) {
        if (i < 3) m.dirs.push_back(all[i]);
        else m.dirs.push_back({i + 1, std::string(1, static_cast<char>('A' + (i - 3) % 3)), 0.0, kHalfPi});
    }
    return m;
}

// The model's file form, as the models folder holds it.
inline void WriteModelFile(const std::wstring& path, const ShapeModel& model) {
    std::ofstream out(host::native_path(path), std::ios::binary);
    out << k2210::json_file_text(WriteModelJson(model));
}

// A waveform buffer of `n` samples (`sample(i)`) on `channel` with cell id `cellId`;
// the band up to 1000 Hz (2560 samples per second).
inline void FillWaveform(k2210::DataBufferHolder& holder, std::uint32_t cellId, std::uint32_t n,
                         const std::function<double(std::uint32_t)>& sample, std::uint8_t channel = 0) {
    holder.Create(k2210::make_waveform_definition(n, 1000.0f, channel), cellId);
    auto* t = dynamic_cast<k2210::DataBufferTime*>(holder.Get());
    if (t == nullptr) return;
    t->Resize(n);
    for (std::uint32_t i = 0; i < n; ++i) t->GetData()[i] = sample(i);
    k2210::RecordHeader h;
    h.SetValueCount(static_cast<std::int32_t>(n));
    t->BeginRecord(h, false, false);
    t->Refresh();
}

}  // namespace wav_animation_testing
