#include "core/buffers/time_buffers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace k2210 {

namespace {
std::int32_t clamp_count(std::int32_t n, std::uint32_t capacity) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, capacity));
}
}  // namespace

// --- DataBufferTime

DataBufferTime::DataBufferTime() {
    kind_ = AxisTime;
    componentIds_ = {3};
}

std::int32_t DataBufferTime::Count() const { return clamp_count(GetValueCount(), capacity_); }

void DataBufferTime::Resize(std::uint32_t n) {
    if (capacity_ >= n) return;
    samples_ = std::make_unique<double[]>(n);
    flags_ = std::make_unique<std::uint8_t[]>(n);
    capacity_ = n;
    arrays_ = {samples_.get()};
    flagArrays_ = {flags_.get()};
}

void DataBufferTime::ExportValues(DataBufferOld& compact) {
    const std::int32_t n = Count();
    compact.Resize(static_cast<std::uint32_t>(n));
    std::uint8_t* out = compact.GetData();
    if (out == nullptr || compact.GetByteSize() < 9u * static_cast<std::uint32_t>(n)) return;
    for (std::int32_t i = 0; i < n; ++i) {
        out[9 * i] = flags_[i];
        put_double(out + 9 * i + 1, samples_[i]);
    }
}

void DataBufferTime::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    std::uint32_t n = compact.GetCount();
    if (in == nullptr || compact.GetByteSize() < 9ull * n) n = 0;
    GetHeader().SetValueCount(static_cast<std::int32_t>(n));
    Resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        flags_[i] = in[9 * i];
        samples_[i] = get_double(in + 9 * i + 1);
    }
}

void DataBufferTime::Refresh() {
    const std::int32_t n = Count();
    if (n == 0) return;
    minimum_ = maximum_ = samples_[0];
    for (std::int32_t i = 1; i < n; ++i) {
        if (samples_[i] > maximum_) maximum_ = samples_[i];
        if (samples_[i] < minimum_) minimum_ = samples_[i];
    }
}

std::int64_t DataBufferTime::WriteValues(Stream& stream) {
    const std::int32_t n = GetValueCount();
    if (n <= 0 || static_cast<std::uint32_t>(n) > capacity_) return 0;
    if (!WriteDoubles(stream, samples_.get(), static_cast<std::size_t>(n))) return 0;
    if (!stream.Write(flags_.get(), static_cast<std::uint32_t>(n))) return 0;
    return 9ll * n;
}

void DataBufferTime::MarkNoValue() {
    for (std::uint32_t i = 0; i < capacity_; ++i) {
        samples_[i] = DBL_MAX;
        flags_[i] = 0;
    }
}

bool DataBufferTime::ReadSingle(const RecordInfo& r, std::int32_t n) {
    (void)r;
    return ReadDoubles(*GetStream(), samples_.get(), static_cast<std::size_t>(n)) &&
           (n == 0 || GetStream()->Read(flags_.get(), static_cast<std::uint32_t>(n)));
}

bool DataBufferTime::ReadRecord(int index) {
    const RecordInfo* rec = records_.At(index);
    const std::int32_t n = rec != nullptr ? rec->header.GetValueCount() : -1;
    const RecordInfo* r = (n >= 0 && static_cast<std::uint32_t>(n) <= capacity_) ? SeekRecord(index, 9ll * n) : nullptr;
    if (r == nullptr || !ReadSingle(*r, n)) {
        MarkNoValue();
        return false;
    }
    return true;
}

// --- DataBufferVornNew

bool DataBufferVornNew::ReadRecord(int index) {
    const RecordInfo* rec = records_.At(index);
    const std::int32_t n = rec != nullptr ? rec->header.GetValueCount() : -1;
    if (n < 0 || static_cast<std::uint32_t>(n) > capacity_) {
        MarkNoValue();
        return false;
    }
    if (rec->header.bytes[RecordHeader::kSingleChannel] == 1) return DataBufferTime::ReadRecord(index);
    const RecordInfo* r = SeekRecord(index, 17ll * n);
    if (r == nullptr) {
        MarkNoValue();
        return false;
    }
    Resize(static_cast<std::uint32_t>(n));
    channelA_.assign(static_cast<std::size_t>(n), 0.0);
    channelB_.assign(static_cast<std::size_t>(n), 0.0);
    Stream& s = *GetStream();
    if (!ReadDoubles(s, channelA_.data(), channelA_.size()) || !ReadDoubles(s, channelB_.data(), channelB_.size()) ||
        (n > 0 && !s.Read(flags_.get(), static_cast<std::uint32_t>(n)))) {
        MarkNoValue();
        return false;
    }
    if (n == 0) return true;
    const bool aFirst = std::fabs(channelA_[0]) > std::fabs(channelB_[0]);
    for (std::int32_t i = 0; i < n; ++i) {
        const bool even = (i % 2) == 0;
        samples_[i] = (even == aFirst) ? channelA_[static_cast<std::size_t>(i)] : channelB_[static_cast<std::size_t>(i)];
    }
    return true;
}

// --- DataBufferVorn

DataBufferVorn::DataBufferVorn() {
    kind_ = AxisTime;
    componentIds_ = {15, 16};
}

std::int32_t DataBufferVorn::Count() const { return clamp_count(GetValueCount(), capacity_); }

void DataBufferVorn::Resize(std::uint32_t n) {
    if (capacity_ >= n) return;
    a_ = std::make_unique<double[]>(n);
    b_ = std::make_unique<double[]>(n);
    flags_ = std::make_unique<std::uint8_t[]>(n);
    capacity_ = n;
    arrays_ = {a_.get(), b_.get()};
    flagArrays_ = {flags_.get()};
}

void DataBufferVorn::ExportValues(DataBufferOld& compact) {
    const std::int32_t n = Count();
    compact.Resize(static_cast<std::uint32_t>(n));
    std::uint8_t* out = compact.GetData();
    if (out == nullptr || compact.GetByteSize() < 17u * static_cast<std::uint32_t>(n)) return;
    for (std::int32_t i = 0; i < n; ++i) {
        put_double(out + 17 * i, a_[i]);
        put_double(out + 17 * i + 8, b_[i]);
        out[17 * i + 16] = flags_[i];
    }
}

void DataBufferVorn::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    std::uint32_t n = compact.GetCount();
    if (in == nullptr || compact.GetByteSize() < 17ull * n) n = 0;
    GetHeader().SetValueCount(static_cast<std::int32_t>(n));
    Resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        a_[i] = get_double(in + 17 * i);
        b_[i] = get_double(in + 17 * i + 8);
        flags_[i] = in[17 * i + 16];
    }
}

void DataBufferVorn::Refresh() {
    const std::int32_t n = Count();
    if (n == 0) return;
    minimum_ = a_[0];
    maximum_ = b_[0];
    for (std::int32_t i = 1; i < n; ++i) {
        if (b_[i] > maximum_) maximum_ = b_[i];
        if (a_[i] < minimum_) minimum_ = a_[i];
    }
}

std::int64_t DataBufferVorn::WriteValues(Stream& stream) {
    const std::int32_t n = GetValueCount();
    if (n <= 0 || static_cast<std::uint32_t>(n) > capacity_) return 0;
    if (!WriteDoubles(stream, a_.get(), static_cast<std::size_t>(n)) ||
        !WriteDoubles(stream, b_.get(), static_cast<std::size_t>(n)) ||
        !stream.Write(flags_.get(), static_cast<std::uint32_t>(n)))
        return 0;
    return 17ll * n;
}

bool DataBufferVorn::ReadRecord(int index) {
    const RecordInfo* rec = records_.At(index);
    const std::int32_t n = rec != nullptr ? rec->header.GetValueCount() : -1;
    const RecordInfo* r = (n >= 0 && static_cast<std::uint32_t>(n) <= capacity_) ? SeekRecord(index, 17ll * n) : nullptr;
    Stream* s = GetStream();
    if (r == nullptr || !ReadDoubles(*s, a_.get(), static_cast<std::size_t>(n)) ||
        !ReadDoubles(*s, b_.get(), static_cast<std::size_t>(n)) ||
        (n > 0 && !s->Read(flags_.get(), static_cast<std::uint32_t>(n)))) {
        for (std::uint32_t i = 0; i < capacity_; ++i) {
            a_[i] = b_[i] = DBL_MAX;
            flags_[i] = 0;
        }
        return false;
    }
    return true;
}

}  // namespace k2210
