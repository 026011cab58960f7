#include "core/buffers/pelto_buffer.h"

#include <algorithm>
#include <cfloat>

#include "core/buffers/buffer_factory.h"
#include "core/io/block.h"

namespace k2210 {

// --- the result block

DataBufferPeltoVal::DataBufferPeltoVal() {
    ResetBlock();
    resultBlocks_ = {block_.data()};
}

void DataBufferPeltoVal::ResetBlock() {
    block_.fill(0);
    put_double(block_.data() + kNoValueSlot, DBL_MAX);
}

double DataBufferPeltoVal::GetBlockDouble(std::uint32_t offset) const {
    return offset + 8 <= kBlockSize ? get_double(block_.data() + offset) : DBL_MAX;
}

void DataBufferPeltoVal::SetBlockDouble(std::uint32_t offset, double value) {
    if (offset + 8 <= kBlockSize) put_double(block_.data() + offset, value);
}

std::int64_t DataBufferPeltoVal::WriteValues(Stream& stream) {
    return stream.Write(block_.data(), kBlockSize) ? kBlockSize : 0;
}

bool DataBufferPeltoVal::ReadRecord(int index) {
    // A record that cannot be reached or read whole shows the reset block,
    // never the one read before it.
    ResetBlock();
    const RecordInfo* r = SeekRecord(index, 0);
    if (r == nullptr) return false;
    const std::int32_t stored = r->header.GetDataSize();
    const std::uint32_t n = static_cast<std::uint32_t>(std::clamp<std::int32_t>(stored, 0, kBlockSize));
    if (n == 0) return true;
    if (!GetStream()->Read(block_.data(), n)) {
        ResetBlock();
        return false;
    }
    return true;
}

// --- Pelto

namespace {

DataCellTypeParam part_definition(DataType type) {
    DataCellTypeParam d = default_definition;
    d.type = type;
    d.base_type = type;
    d.ResetParamBlock(type);
    return d;
}

DataCellTypeParam velocity_definition() {
    DataCellTypeParam d = part_definition(DataTypeStat);
    StatParams& p = d.params.stat;
    p.fmin = 10.0f;
    p.fmax = 1000.0f;
    p.samples = 4096;
    p.unit = units::MmPerS;
    p.detect = 0;
    p.channel = 0;
    p.avgnum = 1;
    p.trigger = false;
    return d;
}

DataCellTypeParam acceleration_definition() {
    DataCellTypeParam d = velocity_definition();
    StatParams& p = d.params.stat;
    p.fmin = 500.0f;
    p.fmax = 25600.0f;
    p.samples = 65536;
    p.unit = units::G;
    return d;
}

DataCellTypeParam spectrum_definition() {
    DataCellTypeParam d = part_definition(DataTypeSpec);
    SpecParams& p = d.params.spec;
    p.fmin = 10.0f;
    p.fmax = 800.0f;
    p.lines = 800;
    p.unit = units::MmPerS;
    p.channel = 0;
    p.overlap = 0;
    p.avgnum = 1;
    return d;
}

DataCellTypeParam aps_definition() {
    DataCellTypeParam d = part_definition(DataTypeAps);
    ApsParams& p = d.params.aps;
    p.unit = units::MmPerS;
    p.channel = 0;
    p.avgnum = 1;
    p.order = 1.0f;
    p.resolution = 8;
    return d;
}

}  // namespace

DataBufferPelto::DataBufferPelto() {
    const DataCellTypeParam definitions[4] = {velocity_definition(), acceleration_definition(), spectrum_definition(),
                                              aps_definition()};
    for (int i = 0; i < 4; ++i) {
        parts_[i] = std::make_unique<DataBufferHolder>();
        parts_[i]->Create(definitions[i], 0);
        if (DataBuffer* b = parts_[i]->Get()) b->SetFixedSpeed(true, 0.0);
    }
}

DataBufferPelto::~DataBufferPelto() {
    CloseOnDestroy();
    for (int i = 3; i >= 0; --i) parts_[i].reset();
}

DataBuffer* DataBufferPelto::GetPart(int i) const { return i >= 0 && i < 4 && parts_[i] ? parts_[i]->Get() : nullptr; }

const Unit* DataBufferPelto::GetUnit(int channel) const { return channel == 0 ? &units::G : &units::MmPerS; }

std::vector<double> DataBufferPelto::FitToLines(const std::vector<double>& v) const {
    if (v.empty()) return {};
    // The first value, then the second for every further line; a single
    // value has nothing to repeat.
    std::vector<double> out = {v[0]};
    if (v.size() < 2) return out;
    const std::size_t lines = GetLines().size();
    while (out.size() < lines) out.push_back(v[1]);
    return out;
}

void DataBufferPelto::ExportValues(DataBufferOld& compact) {
    compact.Resize(1);
    std::uint8_t* out = compact.GetData();
    if (out == nullptr || compact.GetByteSize() < kBlockSize) return;
    std::copy(block_.begin(), block_.end(), out);
}

void DataBufferPelto::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    if (in == nullptr || compact.GetByteSize() < kBlockSize) return;
    std::copy(in, in + kBlockSize, block_.begin());
}

void DataBufferPelto::Reset() {
    ResetBlock();
    for (auto& part : parts_) {
        if (!part || part->Get() == nullptr) continue;
        part->Get()->Clear();
        part->Get()->SetFixedSpeed(true, 0.0);
    }
}

const DataCellTypeParam& DataBufferPelto::SpectrumDefinition() const {
    const DataBuffer* spectrum = GetPart(PartSpectrum);
    return spectrum != nullptr ? spectrum->GetOwnDefinition() : GetDefinition();
}

double DataBufferPelto::GetMeasurementTime() const { return SpectrumDefinition().GetMeasurementTime(); }
double DataBufferPelto::GetTotalTime(int mode) const { return SpectrumDefinition().GetTotalTime(mode); }
double DataBufferPelto::GetAverageStep(int mode) const { return SpectrumDefinition().GetAverageStep(mode); }

void DataBufferPelto::SyncParts() {
    const PeltoParams& own = GetOwnDefinition().params.pelto;
    for (int i = 0; i < 4; ++i) {
        DataBuffer* part = GetPart(i);
        if (part == nullptr) continue;
        DataCellTypeParam d = part->GetOwnDefinition();
        if (std::uint8_t* channel = d.Channel1Field()) *channel = own.channel;
        if (i == PartVelocity || i == PartSpectrum) {
            if (float* fmin = d.FminField()) *fmin = own.vel_fmin;
        } else if (i == PartAcceleration) {
            if (float* fmin = d.FminField()) *fmin = own.acc_fmin;
        }
        part->GetMeasRecord().definition = d;
    }
    if (DataBuffer* aps = GetPart(PartAps)) aps->ResetStatistics(32, 64, 1);
}

}  // namespace k2210
