// The list of named, ready-made measurement types the instrument offers
// (speed, ISO velocity, bearing values, waveforms, spectra), its built-in
// default of fifteen entries and its stored form: an empty block, then one
// block per entry with the name and the definition's stored form.
#pragma once

#include <cstddef>
#include <vector>

#include "core/defs/meas_type_entry.h"

namespace k2210 {
class Stream;
}

class MeasTypeList {
public:
    static std::vector<k2210::MeasTypeEntry> MakeDefaults();
    void Reset() { entries_ = MakeDefaults(); }
    // Before `index`; appended when index >= size.
    void Insert(const k2210::MeasTypeEntry& entry, std::size_t index);
    void Erase(std::size_t index);
    // Stops at the first stream error.
    bool Save(k2210::Stream& stream) const;
    // Replaces the list by the entries read; a damaged entry ends the read
    // (the entries before it stay) and gives false.
    bool Load(k2210::Stream& stream);

    std::vector<k2210::MeasTypeEntry>& Entries() { return entries_; }
    const std::vector<k2210::MeasTypeEntry>& Entries() const { return entries_; }

private:
    std::vector<k2210::MeasTypeEntry> entries_;
};
