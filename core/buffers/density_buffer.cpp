#include "core/buffers/density_buffer.h"

#include <ostream>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/io/stream.h"

namespace k2210 {

DataBufferDensity::DataBufferDensity() = default;

DataBufferDensity::~DataBufferDensity() {
    CloseOnDestroy();
}

void DataBufferDensity::ExportValues(DataBufferOld& compact) {
    auto* bytes = dynamic_cast<DataBufferOldBytes*>(&compact);
    if (bytes == nullptr) return;
    std::vector<std::uint8_t>& v = bytes->GetBytes();
    v.clear();
    StreamMem s;
    if (!s.AttachVector(&v) || !histogram_.Write(s)) v.clear();
}

void DataBufferDensity::ImportValues(DataBufferOld& compact) {
    auto* bytes = dynamic_cast<DataBufferOldBytes*>(&compact);
    if (bytes == nullptr) return;
    std::vector<std::uint8_t>& v = bytes->GetBytes();
    StreamMem s;
    DensityHistogram h;
    if (!v.empty() && s.Attach(v.data(), static_cast<std::uint32_t>(v.size())) && h.Load(s))
        histogram_ = h;
    else
        histogram_.Clear();
}

std::uint32_t DataBufferDensity::GetExportSize(const DataBufferOld&) const {
    const std::uint32_t* bands = GetDefinition().BandsPerIntervalField();
    return DensityHistogram::EstimateSize(bands != nullptr ? *bands : 5u);
}

std::int64_t DataBufferDensity::WriteValues(Stream& stream) {
    return histogram_.Write(stream) ? histogram_.GetStoredSize() : 0;
}

bool DataBufferDensity::ReadRecord(int index) {
    histogram_.Clear();
    const RecordInfo* r = records_.At(index);
    if (r == nullptr || GetStream() == nullptr) return false;
    if (r->header.GetDataSize() <= 4) return true;  // an empty block
    // The block is read from the record's own bytes, so a length or count
    // that claims more cannot reach into the next record.
    RecordDataReader reader;
    if (!ReadRawRecord(index, reader)) return false;
    StreamMem s;
    DensityHistogram h;
    if (!s.Attach(reader.buffer.data(), static_cast<std::uint32_t>(reader.size)) || !h.Load(s)) {
        GetStream()->error = s.error != NoError ? s.error : StructSizeError;
        return false;
    }
    histogram_ = h;
    return true;
}

void DataBufferDensity::GetDescription(std::ostream& out) const {
    const DensityHistogram& h = histogram_;
    OctaveBands bands;
    bands.SetStep(h.interval, h.bandsPerInterval);
    out << "interval: " << h.interval << ";" << std::endl;
    out << "bands per interval: " << h.bandsPerInterval << ";" << std::endl;
    out << "done [seconds]: " << GetHeader().Get<std::int32_t>(RecordHeader::kElapsed) << ";" << std::endl;
    out << "total: " << h.Total() << ";" << std::endl;
    for (const auto& [k, n] : h.negativeCounts)
        out << k << ";" << -bands.BandEdge(std::int64_t{k} + 1) << ";" << -bands.BandEdge(k) << ";" << n
            << ";" << std::endl;
    if (h.zeroCount != 0) out << "0;0;" << h.zeroCount << ";" << std::endl;
    for (const auto& [k, n] : h.positiveCounts)
        out << k << ";" << bands.BandEdge(k) << ";" << bands.BandEdge(std::int64_t{k} + 1) << ";" << n << ";"
            << std::endl;
}

void DataBufferDensity::RebuildInner() {
    DataCellTypeParam d = GetOwnDefinition();
    d.type = d.base_type;
    auto holder = std::make_unique<DataBufferHolder>();
    holder->Create(d, GetCellNumber());
    inner_ = std::move(holder);
    histogram_.Clear();
}

DataBuffer* DataBufferDensity::GetInner() const {
    return inner_ ? inner_->Get() : nullptr;
}

}  // namespace k2210
