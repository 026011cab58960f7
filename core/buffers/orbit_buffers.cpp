#include "core/buffers/orbit_buffers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/buffers/single_buffers.h"

namespace k2210 {

namespace {
constexpr double kDegree = 0.017453292519943295;
}  // namespace

// --- Orbit

DataBufferOrbit::DataBufferOrbit() {
    kind_ = AxisTime;
    componentIds_ = {4, 5, 2, 3};
    countDamage_ = StructSizeError;
}

std::int32_t DataBufferOrbit::Count() const {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(GetValueCount(), 0, capacity_));
}

void DataBufferOrbit::Resize(std::uint32_t n) {
    if (capacity_ >= n) return;
    channel1_ = std::make_unique<double[]>(n);
    channel2_ = std::make_unique<double[]>(n);
    x_ = std::make_unique<double[]>(n);
    y_ = std::make_unique<double[]>(n);
    flags_ = std::make_unique<std::uint8_t[]>(n);
    capacity_ = n;
    arrays_ = {channel1_.get(), channel2_.get()};
    secondArrays_ = {x_.get(), y_.get()};
    flagArrays_ = {flags_.get()};
}

void DataBufferOrbit::ExportValues(DataBufferOld& compact) {
    const std::int32_t n = Count();
    compact.Resize(static_cast<std::uint32_t>(n));
    std::uint8_t* out = compact.GetData();
    if (out == nullptr || compact.GetByteSize() < 18ull * static_cast<std::uint32_t>(n)) return;
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint8_t* a = out + 9 * i;
        std::uint8_t* b = out + 9 * (n + i);
        a[0] = b[0] = flags_[i];
        put_double(a + 1, channel1_[i]);
        put_double(b + 1, channel2_[i]);
    }
}

void DataBufferOrbit::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    std::uint32_t n = compact.GetCount();
    if (in == nullptr || compact.GetByteSize() < 18ull * n) n = 0;
    GetHeader().SetValueCount(static_cast<std::int32_t>(n));
    Resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        flags_[i] = in[9 * i];
        channel1_[i] = get_double(in + 9 * i + 1);
        channel2_[i] = get_double(in + 9 * (n + i) + 1);
    }
}

void DataBufferOrbit::Refresh() {
    // A missing sensor is the default one; a sensor without an angle
    // (FLT_MAX) makes the geometry invalid, and so every corrected sample.
    const double a = GetSensor(0).GetAngle();
    const double b = GetSensor(1).GetAngle();
    minimum_ = DBL_MAX;
    maximum_ = -DBL_MAX;
    const std::int32_t n = Count();
    for (std::int32_t i = 0; i < n; ++i) {
        centre_from_gaps(a, b, channel1_[i], channel2_[i], x_[i], y_[i]);
        // The stored numbers as they are, no-value markers included.
        for (const double v : {channel1_[i], channel2_[i], x_[i], y_[i]}) {
            if (v > maximum_) maximum_ = v;
            if (v < minimum_) minimum_ = v;
        }
    }
}

std::int64_t DataBufferOrbit::WriteValues(Stream& stream) {
    const std::int32_t n = GetValueCount();
    if (n <= 0 || static_cast<std::uint32_t>(n) > capacity_) return 0;
    if (!WriteDoubles(stream, channel1_.get(), static_cast<std::size_t>(n)) ||
        !WriteDoubles(stream, channel2_.get(), static_cast<std::size_t>(n)) ||
        !stream.Write(flags_.get(), static_cast<std::uint32_t>(n)))
        return 0;
    return 17ll * n;
}

void DataBufferOrbit::MarkNoValue() {
    for (std::uint32_t i = 0; i < capacity_; ++i) {
        channel1_[i] = channel2_[i] = x_[i] = y_[i] = DBL_MAX;
        flags_[i] = 0;
    }
}

bool DataBufferOrbit::ReadRecord(int index) {
    const RecordInfo* rec = records_.At(index);
    const std::int32_t n = rec != nullptr ? rec->header.GetValueCount() : -1;
    // The count comes from the file: it must fit the arrays and the record's
    // stored bytes before it is used.
    const RecordInfo* r =
        (n >= 0 && static_cast<std::uint32_t>(n) <= capacity_) ? SeekRecord(index, 17ll * n) : nullptr;
    Stream* s = GetStream();
    if (r == nullptr || !ReadDoubles(*s, channel1_.get(), static_cast<std::size_t>(n)) ||
        !ReadDoubles(*s, channel2_.get(), static_cast<std::size_t>(n)) ||
        (n > 0 && !s->Read(flags_.get(), static_cast<std::uint32_t>(n)))) {
        MarkNoValue();
        return false;
    }
    return true;
}

// --- FOrbit

DataBufferFOrbit::DataBufferFOrbit() {
    kind_ = AxisOrder;
    componentIds_ = {7, 9, 7, 9};
    countDamage_ = StructSizeError;
    arrays_ = {amplitude1_, phase1_, amplitude2_, phase2_};
    Reset();
}

void DataBufferFOrbit::Reset() {
    for (double* a : {amplitude1_, phase1_, amplitude2_, phase2_}) std::fill(a, a + kOrders, DBL_MAX);
}

void DataBufferFOrbit::ExportValues(DataBufferOld& compact) {
    std::uint8_t* out = compact.GetData();
    if (out == nullptr || compact.GetByteSize() < 32u * kOrders) return;
    for (int i = 0; i < kOrders; ++i) {
        put_double(out + 32 * i, amplitude1_[i]);
        put_double(out + 32 * i + 8, phase1_[i]);
        put_double(out + 32 * i + 16, amplitude2_[i]);
        put_double(out + 32 * i + 24, phase2_[i]);
    }
}

void DataBufferFOrbit::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    if (in == nullptr || compact.GetByteSize() < 32u * kOrders) return;
    for (int i = 0; i < kOrders; ++i) {
        amplitude1_[i] = get_double(in + 32 * i);
        phase1_[i] = get_double(in + 32 * i + 8);
        amplitude2_[i] = get_double(in + 32 * i + 16);
        phase2_[i] = get_double(in + 32 * i + 24);
    }
}

void DataBufferFOrbit::Refresh() {
    double best = -DBL_MAX;
    for (const double* a : {amplitude1_, amplitude2_})
        for (int i = 0; i < kOrders; ++i)
            if (!markers::is_no_value(a[i]) && a[i] > best) best = a[i];
    largest_ = best > 0.0 ? best : 1.0;
}

std::int64_t DataBufferFOrbit::WriteValues(Stream& stream) {
    for (const double* a : {amplitude1_, phase1_, amplitude2_, phase2_})
        if (!WriteDoubles(stream, a, kOrders)) return 0;
    return 32 * kOrders;
}

bool DataBufferFOrbit::ReadValues(const RecordInfo* r, Values& out) {
    if (r == nullptr || GetStream() == nullptr) return false;
    const std::int64_t n = std::clamp<std::int64_t>(r->header.GetValueCount(), 0, kOrders);
    if (32 * n > r->header.GetDataSize()) {
        GetStream()->error = countDamage_;
        return false;
    }
    for (double* a : {out.amplitude1, out.phase1, out.amplitude2, out.phase2})
        std::fill(a, a + kOrders, DBL_MAX);
    Stream& s = *GetStream();
    if (!s.Seek(r->dataPos)) return false;
    for (double* a : {out.amplitude1, out.phase1, out.amplitude2, out.phase2})
        if (!ReadDoubles(s, a, static_cast<std::size_t>(n))) return false;
    return true;
}

bool DataBufferFOrbit::ReadRecord(int index) {
    Values v;
    if (!ReadValues(records_.At(index), v)) {
        Reset();
        return false;
    }
    std::copy(std::begin(v.amplitude1), std::end(v.amplitude1), amplitude1_);
    std::copy(std::begin(v.phase1), std::end(v.phase1), phase1_);
    std::copy(std::begin(v.amplitude2), std::end(v.amplitude2), amplitude2_);
    std::copy(std::begin(v.phase2), std::end(v.phase2), phase2_);
    return true;
}

void DataBufferFOrbit::EnterScalars(StatAccumulator& acc, const double* a1, const double* p1,
                                    const double* a2, const double* p2) {
    auto polar = [&acc](std::uint32_t c, double amplitude, double phase) {
        acc.Set(c, amplitude);
        acc.Set(c + 1, phase);
        const bool valid = !markers::is_no_value(amplitude) && !markers::is_no_value(phase);
        acc.Set(c + 2, valid ? amplitude * std::cos(phase * kDegree) : DBL_MAX);
        acc.Set(c + 3, valid ? amplitude * std::sin(phase * kDegree) : DBL_MAX);
    };
    for (int k = 0; k < kOrders; ++k) {
        const std::uint32_t c = 8 * static_cast<std::uint32_t>(k);
        polar(c, a1[k], p1[k]);
        polar(c + 4, a2[k], p2[k]);
    }
}

void DataBufferFOrbit::UpdateStatistics() {
    if (!statistics_) return;
    statistics_->Begin(GetHeader());
    EnterScalars(*statistics_, amplitude1_, phase1_, amplitude2_, phase2_);
}

void DataBufferFOrbit::UpdateSummary() {
    if (!summary_) return;
    const Unit* unit = GetOwnDefinition().GetUnit();
    summary_->unit = unit != nullptr ? *unit : Unit{};
    for (const RecordInfo& r : records_.records) {
        Values v;
        // A record that cannot be read is left out, never filled from the one before.
        if (!ReadValues(&r, v)) continue;
        summary_->Begin(r.header);
        EnterScalars(*summary_, v.amplitude1, v.phase1, v.amplitude2, v.phase2);
    }
}

}  // namespace k2210
