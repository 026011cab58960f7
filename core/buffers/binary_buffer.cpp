#include "core/buffers/binary_buffer.h"

#include <cfloat>
#include <mutex>

namespace k2210 {

DataBufferBinary::DataBufferBinary() {
    flagArrays_ = {&state_};
}

void DataBufferBinary::ExportValues(DataBufferOld& compact) {
    std::uint8_t* out = compact.GetData();
    if (out != nullptr && compact.GetByteSize() >= 1) out[0] = state_;
}

void DataBufferBinary::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    if (in != nullptr && compact.GetByteSize() >= 1) state_ = in[0];
}

std::int64_t DataBufferBinary::WriteValues(Stream& stream) {
    return stream.Write(&state_, 1) ? 1 : 0;
}

bool DataBufferBinary::ReadRecord(int index) {
    const RecordInfo* r = records_.At(index);
    state_ = r != nullptr ? r->binaryValue : 0;
    return r != nullptr;
}

bool DataBufferBinary::SetAlarmLimits(const ValueLimits* limits) {
    alarmLimits_ = limits;
    return true;
}

bool DataBufferBinary::CheckAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status) {
    return CheckScalarAlarms(ignoreIcp, ignoreOverload, status,
                             [this](const ValueLimits& l) { return l.CheckState(state_); });
}

void DataBufferBinary::InitSummaryFromRecord(RecordSummary& entry, const RecordInfo& r) const {
    entry.Set(r.header.GetTime(), r.header.GetSpeed(), r.binaryValue, DBL_MAX, DBL_MAX, r.header.GetStatus());
}

void DataBufferBinary::InitSummary(RecordSummary& entry) const {
    const RecordHeader& h = GetHeader();
    entry.Set(h.GetTime(), h.GetSpeed(), state_, DBL_MAX, DBL_MAX, h.GetStatus());
}

}  // namespace k2210
