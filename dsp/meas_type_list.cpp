#include "dsp/meas_type_list.h"

#include "core/defs/data_type.h"
#include "core/io/block.h"
#include "core/io/stream.h"

namespace {

using k2210::DataCellTypeParam;
using k2210::MeasTypeEntry;

DataCellTypeParam of_type(std::int32_t type) {
    DataCellTypeParam d = k2210::default_definition;
    d.type = d.base_type = type;
    d.ResetParamBlock(type);
    return d;
}

MeasTypeEntry overall(const char* name, std::int32_t detect, float fmin, float fmax, const k2210::Unit& unit,
                      std::uint32_t samples) {
    MeasTypeEntry e{0, name, of_type(k2210::DataTypeStat)};
    k2210::StatParams& p = e.definition.params.stat;
    p.detect = detect;
    p.fmin = fmin;
    p.fmax = fmax;
    p.unit = unit;
    p.samples = samples;
    p.avgnum = 1;
    return e;
}

MeasTypeEntry waveform(const char* name, float fmin, float fmax, const k2210::Unit& unit, std::uint32_t samples) {
    MeasTypeEntry e{0, name, of_type(k2210::DataTypeTime)};
    k2210::TimeParams& p = e.definition.params.time;
    p.fmin = fmin;
    p.fmax = fmax;
    p.unit = unit;
    p.samples = samples;
    p.avgnum = 1;
    return e;
}

MeasTypeEntry spectrum(const char* name, float fmin, float fmax, const k2210::Unit& unit, std::uint32_t avgnum) {
    MeasTypeEntry e{0, name, of_type(k2210::DataTypeSpec)};
    k2210::SpecParams& p = e.definition.params.spec;
    p.fmin = fmin;
    p.fmax = fmax;
    p.unit = unit;
    p.lines = 1600;
    p.avgnum = avgnum;
    p.overlap = 0;
    p.window = k2210::WindowParam{};
    p.window.type = 0;
    p.window.shift_ms = 0.0f;
    p.window.length_ms = 100.0f;
    p.truezoom = false;
    p.fcenter = 6400.0f;
    p.full = false;
    p.channel2 = 1;
    p.window2 = p.window;
    return e;
}

}  // namespace

std::vector<MeasTypeEntry> MeasTypeList::MakeDefaults() {
    using namespace k2210::units;
    std::vector<MeasTypeEntry> list;
    MeasTypeEntry speed{0, "SPEED", of_type(k2210::DataTypeSpeed)};
    speed.definition.params.speed_dc.unit = Hz;
    speed.definition.params.speed_dc.avgnum = 1;
    list.push_back(speed);
    // One second of signal at the standard rate of the band's upper edge;
    // the bearing waveforms take half of it.
    list.push_back(overall("ISO RMS", 0, 10, 1000, MmPerS, 4096));
    list.push_back(overall("BEARING RMS", 0, 5000, 25600, G, 65536));
    list.push_back(overall("LBEARING RMS", 0, 500, 25600, G, 65536));
    list.push_back(overall("OVERALL RMS", 0, 0, 25600, G, 65536));
    list.push_back(overall("ISO 0P", 1, 10, 1000, MmPerS, 4096));
    list.push_back(overall("BEARING 0P", 1, 5000, 25600, G, 65536));
    list.push_back(overall("LBEARING 0P", 1, 500, 25600, G, 65536));
    list.push_back(overall("OVERALL 0P", 1, 0, 25600, G, 65536));
    list.push_back(waveform("SUBTYPE_ISO_TIME", 10, 1000, MmPerS, 4096));
    list.push_back(waveform("BEARING TIME", 5000, 25600, G, 32768));
    list.push_back(waveform("LBEARING TIME", 500, 25600, G, 32768));
    list.push_back(waveform("OVERALL TIME", 0, 25600, G, 65536));
    list.push_back(spectrum("ISO SPEC", 10, 1600, MmPerS, 4));
    list.push_back(spectrum("OVERALL SPEC", 0, 25600, G, 16));
    for (std::size_t i = 0; i < list.size(); ++i) list[i].definition.subtype = static_cast<std::int32_t>(i + 1);
    return list;
}

void MeasTypeList::Insert(const MeasTypeEntry& entry, std::size_t index) {
    if (index >= entries_.size()) entries_.push_back(entry);
    else entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), entry);
}

void MeasTypeList::Erase(std::size_t index) {
    if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool MeasTypeList::Save(k2210::Stream& stream) const {
    k2210::BlockWriter head;
    if (!head.Begin(stream, 4) || !head.End()) return false;
    for (const MeasTypeEntry& e : entries_) {
        DataCellTypeParam d = e.definition;  // writing refreshes its legacy fields
        k2210::BlockWriter w;
        if (!w.Begin(stream, 4 + k2210::string_field_size(e.name) + d.GetStoredSize()) || !w.WriteString(e.name) ||
            !d.Write(stream) || !w.End())
            return false;
    }
    return true;
}

bool MeasTypeList::Load(k2210::Stream& stream) {
    entries_.clear();
    k2210::BlockReader head;
    if (!head.Begin(stream) || !head.End()) return false;
    for (;;) {
        const std::int64_t position = stream.GetPosition();
        const std::int64_t size = stream.GetSize();
        if (position < 0 || position >= size) return true;
        MeasTypeEntry e;
        k2210::BlockReader r;
        if (!r.Begin(stream) || !r.ReadString(e.name)) return false;
        const int inside = r.Inside();
        if (inside < 0) return false;
        if (inside > 0 && !e.definition.Load(stream)) return false;
        if (!r.End()) return false;
        entries_.push_back(std::move(e));
    }
}
