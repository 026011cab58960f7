#include "core/buffers/spectrum_buffers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/num/spectrum_lines.h"

namespace k2210 {

namespace {
constexpr double kDegree = 0.017453292519943295;

std::int32_t clamp_count(std::int32_t n, std::uint32_t capacity) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, capacity));
}

bool is_order_spectrum(const DataCellTypeParam& d) { return d.EffectiveType() == DataTypeOrdSpec; }

void copy_out(DataBufferOld& compact, const double* values, std::uint32_t n, std::uint32_t extra = 0) {
    compact.Resize(n);
    std::uint8_t* out = compact.GetData();
    const std::uint64_t need = 8ull * (n + extra);
    if (out == nullptr || compact.GetByteSize() < need || values == nullptr) return;
    for (std::uint32_t i = 0; i < n + extra; ++i) put_double(out + 8 * i, values[i]);
}
}  // namespace

// --- Spec

DataBufferSpec::DataBufferSpec() {
    kind_ = AxisFrequency;
    componentIds_ = {6, 9, 20, 21};
    settleArrays_ = &DataBufferSpec::SettlePhase;
}

void DataBufferSpec::DeferPhase(const double* re, const double* im, int n, PhaseConversion toDegrees) {
    if (re == nullptr || im == nullptr || toDegrees == nullptr || n <= 0) return;
    // The copies keep their capacity from record to record: no allocation per block.
    phaseRe_.assign(re, re + n);
    phaseIm_.assign(im, im + n);
    toDegrees_ = toDegrees;
}

void DataBufferSpec::ResolvePhase() const {
    if (toDegrees_ == nullptr) return;
    const PhaseConversion convert = toDegrees_;
    toDegrees_ = nullptr;
    const std::size_t n = std::min<std::size_t>(phaseRe_.size(), capacity_);
    if (phase_ && n > 0) convert(phaseIm_.data(), phaseRe_.data(), 1, phase_.get(), static_cast<int>(n));
}

std::int32_t DataBufferSpec::Count() const { return clamp_count(GetValueCount(), capacity_); }

void DataBufferSpec::Resize(std::uint32_t n) {
    const std::uint32_t* lines = GetDefinition().LinesField();
    m_ = lines != nullptr ? lines_to_samples(static_cast<int>(std::min<std::uint32_t>(*lines, INT32_MAX))) : 0;
    n_ = static_cast<std::int32_t>(n);
    if (capacity_ < n || !main_) {
        main_ = std::make_unique<double[]>(n);
        phase_ = std::make_unique<double[]>(n);
        capacity_ = n;
        CollectArrays();
    }
    auxPairs_[0] = is_order_spectrum(GetDefinition()) ? std::pair<double*, std::int32_t>{nullptr, 0}
                                                      : std::pair<double*, std::int32_t>{main_.get(), n_};
    if (m_ > 0 && blockCapacity_ < static_cast<std::uint32_t>(m_)) {
        block_ = std::make_unique<double[]>(static_cast<std::size_t>(m_));
        blockCapacity_ = static_cast<std::uint32_t>(m_);
    }
}

std::int64_t DataBufferSpec::GetByteSize(std::int64_t n) const {
    std::int64_t size = 16 * n;
    if (static_cast<std::int64_t>(min_.size()) == n) size += 8 * n;
    if (static_cast<std::int64_t>(max_.size()) == n) size += 8 * n;
    return size;
}

void DataBufferSpec::CollectArrays() {
    arrays_ = {main_.get(), phase_.get()};
    if (!min_.empty()) arrays_.push_back(min_.data());
    if (!max_.empty()) arrays_.push_back(max_.data());
}

void DataBufferSpec::ExportValues(DataBufferOld& compact) {
    copy_out(compact, main_.get(), static_cast<std::uint32_t>(Count()));
}

void DataBufferSpec::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    std::uint32_t n = compact.GetCount();
    if (in == nullptr || compact.GetByteSize() < 8ull * n) n = 0;
    GetHeader().SetValueCount(static_cast<std::int32_t>(n));
    Resize(n);
    for (std::uint32_t i = 0; i < n; ++i) main_[i] = get_double(in + 8 * i);
}

void DataBufferSpec::Refresh() {
    if (block_) std::fill(block_.get(), block_.get() + std::min<std::uint32_t>(blockCapacity_, m_), 0.0);
}

void DataBufferSpec::Reset() {
    min_.clear();
    max_.clear();
    std::fill(std::begin(results_), std::end(results_), 0.0);
    CollectArrays();
}

std::int64_t DataBufferSpec::WriteValues(Stream& stream) {
    const std::int32_t n = GetValueCount();
    if (n < 0 || static_cast<std::uint32_t>(n) > capacity_) return 0;
    const std::size_t k = static_cast<std::size_t>(n);
    ResolvePhase();
    if (!WriteDoubles(stream, main_.get(), k) || !WriteDoubles(stream, phase_.get(), k)) return 0;
    if (min_.size() == k && !WriteDoubles(stream, min_.data(), k)) return 0;
    if (max_.size() == k && !WriteDoubles(stream, max_.data(), k)) return 0;
    return GetByteSize(n);
}

bool DataBufferSpec::ReadRecord(int index) {
    toDegrees_ = nullptr;  // the stored record's phase replaces the live one
    const RecordInfo* rec = records_.At(index);
    const std::int32_t n = rec != nullptr ? rec->header.GetValueCount() : -1;
    const RecordInfo* r = (n >= 0 && static_cast<std::uint32_t>(n) <= capacity_) ? SeekRecord(index, 8ll * n) : nullptr;
    const std::size_t k = n > 0 ? static_cast<std::size_t>(n) : 0;
    bool ok = r != nullptr && ReadDoubles(*GetStream(), main_.get(), k);
    if (ok) {
        const std::int64_t s = r->header.GetDataSize();
        if (s < 16ll * n) {
            std::fill(phase_.get(), phase_.get() + k, 0.0);
            min_.clear();
            max_.clear();
        } else {
            ok = ReadDoubles(*GetStream(), phase_.get(), k);
            if (ok && s >= 24ll * n) {
                min_.assign(k, 0.0);
                ok = ReadDoubles(*GetStream(), min_.data(), k);
                if (ok && s >= 32ll * n) {
                    max_.assign(k, 0.0);
                    ok = ReadDoubles(*GetStream(), max_.data(), k);
                } else {
                    max_.clear();
                }
            } else {
                min_.clear();
                max_.clear();
            }
        }
    }
    if (!ok) {
        // No stale values from another record.
        min_.clear();
        max_.clear();
        if (main_) std::fill(main_.get(), main_.get() + capacity_, DBL_MAX);
        if (phase_) std::fill(phase_.get(), phase_.get() + capacity_, DBL_MAX);
    }
    CollectArrays();
    return ok;
}

bool DataBufferSpec::ReadRecordValues(int index, double* dst, std::int32_t count) {
    const RecordInfo* rec = records_.At(index);
    bool ok = dst != nullptr && rec != nullptr && count >= 0 && count <= rec->header.GetValueCount() &&
              SeekRecord(index, 8ll * count) != nullptr && ReadDoubles(*GetStream(), dst, static_cast<std::size_t>(count));
    CollectArrays();
    return ok;
}

void DataBufferSpec::CopyViewFrom(const DataBuffer* other) {
    const auto* spec = dynamic_cast<const DataBufferSpec*>(other);
    if (spec == nullptr || other->GetDefinition().type != GetDefinition().type) return;
    DataBuffer::CopyViewFrom(other);
    view2_ = spec->view2_;
}

// --- Ceps

DataBufferCeps::DataBufferCeps() {
    kind_ = AxisQuefrency;
    componentIds_ = {17};
}

std::int32_t DataBufferCeps::Count() const { return clamp_count(GetValueCount(), capacity_); }

void DataBufferCeps::Resize(std::uint32_t n) {
    if (capacity_ < n || !values_) {
        values_ = std::make_unique<double[]>(n);
        capacity_ = n;
    }
    arrays_ = {values_.get()};
}

void DataBufferCeps::ExportValues(DataBufferOld& compact) {
    copy_out(compact, values_.get(), static_cast<std::uint32_t>(Count()));
}

void DataBufferCeps::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    std::uint32_t n = compact.GetCount();
    if (in == nullptr || compact.GetByteSize() < 8ull * n) n = 0;
    GetHeader().SetValueCount(static_cast<std::int32_t>(n));
    Resize(n);
    for (std::uint32_t i = 0; i < n; ++i) values_[i] = get_double(in + 8 * i);
}

void DataBufferCeps::Refresh() {
    const std::int32_t n = Count();
    if (n == 0) return;
    minimum_ = maximum_ = values_[0];
    for (std::int32_t i = 1; i < n; ++i) {
        minimum_ = std::min(minimum_, values_[i]);
        maximum_ = std::max(maximum_, values_[i]);
    }
}

std::int64_t DataBufferCeps::WriteValues(Stream& stream) {
    const std::int32_t n = GetValueCount();
    if (n < 0 || static_cast<std::uint32_t>(n) > capacity_) return 0;
    return WriteDoubles(stream, values_.get(), static_cast<std::size_t>(n)) ? 8ll * n : 0;
}

bool DataBufferCeps::ReadRecord(int index) {
    const RecordInfo* rec = records_.At(index);
    const std::int32_t n = rec != nullptr ? rec->header.GetValueCount() : -1;
    const RecordInfo* r = (n >= 0 && static_cast<std::uint32_t>(n) <= capacity_) ? SeekRecord(index, 8ll * n) : nullptr;
    if (r == nullptr || !ReadDoubles(*GetStream(), values_.get(), static_cast<std::size_t>(n))) {
        if (values_) std::fill(values_.get(), values_.get() + capacity_, DBL_MAX);
        return false;
    }
    return true;
}

// --- Octave

DataBufferOctave::DataBufferOctave() {
    kind_ = AxisOctave;
    componentIds_ = {6};
}

std::int32_t DataBufferOctave::Count() const { return clamp_count(GetValueCount(), capacity_); }

void DataBufferOctave::Resize(std::uint32_t n) {
    if (capacity_ < n || !array_) {
        array_ = std::make_unique<double[]>(static_cast<std::size_t>(n) + 3);
        capacity_ = n;
    }
    arrays_ = {array_.get()};
    arrayOffset_ = 3;
}

void DataBufferOctave::ExportValues(DataBufferOld& compact) {
    copy_out(compact, array_.get(), static_cast<std::uint32_t>(Count()), 3);
}

void DataBufferOctave::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    std::uint32_t n = compact.GetCount();
    if (in == nullptr || compact.GetByteSize() < 8ull * n + 24) {
        n = 0;
        in = nullptr;
    }
    GetHeader().SetValueCount(static_cast<std::int32_t>(n));
    Resize(n);
    if (in != nullptr)
        for (std::uint32_t i = 0; i < n + 3; ++i) array_[i] = get_double(in + 8 * i);
}

std::int64_t DataBufferOctave::WriteValues(Stream& stream) {
    const std::int32_t n = GetValueCount();
    if (n < 0 || static_cast<std::uint32_t>(n) > capacity_ || !array_) return 0;
    return WriteDoubles(stream, array_.get(), static_cast<std::size_t>(n) + 3) ? 8ll * n + 24 : 0;
}

bool DataBufferOctave::ReadRecord(int index) {
    const RecordInfo* rec = records_.At(index);
    const std::int32_t n = rec != nullptr ? rec->header.GetValueCount() : -1;
    const RecordInfo* r =
        (n >= 0 && static_cast<std::uint32_t>(n) <= capacity_ && array_) ? SeekRecord(index, 8ll * n + 24) : nullptr;
    if (r == nullptr || !ReadDoubles(*GetStream(), array_.get(), static_cast<std::size_t>(n) + 3)) {
        if (array_) std::fill(array_.get(), array_.get() + capacity_ + 3, DBL_MAX);
        return false;
    }
    if (r->header.GetValueFormat() == 0) {  // older records keep levels in dB
        const double ref = r->definition.GetUnitOrDefault().GetDbReference();
        for (std::int32_t i = 0; i < n + 3; ++i) array_[i] = std::pow(10.0, array_[i] / 20.0) * ref;
    }
    return true;
}

void DataBufferOctave::CopyViewFrom(const DataBuffer* other) {
    const auto* octave = dynamic_cast<const DataBufferOctave*>(other);
    if (octave == nullptr || other->GetDefinition().type != GetDefinition().type) return;
    DataBuffer::CopyViewFrom(other);
    cursorFrequency = octave->cursorFrequency;
    cursorMode = octave->cursorMode;
}

// --- Orda

DataBufferOrda::DataBufferOrda() {
    kind_ = AxisOrder;
    componentIds_ = {7, 9, 22, 23};
    std::fill(std::begin(amplitude_), std::end(amplitude_), DBL_MAX);
    std::fill(std::begin(phase_), std::end(phase_), DBL_MAX);
    auxPairs_[0] = {amplitude_, kOrders};
    auxPairs_[1] = {phase_, kOrders};
    CollectArrays();
}

std::int64_t DataBufferOrda::GetByteSize(std::int64_t) const {
    std::int64_t size = 16 * kOrders;
    if (min_.size() == kOrders) size += 8 * kOrders;
    if (max_.size() == kOrders) size += 8 * kOrders;
    return size;
}

void DataBufferOrda::CollectArrays() {
    arrays_ = {amplitude_, phase_};
    if (!min_.empty()) {
        arrays_.push_back(min_.data());
        if (!max_.empty()) arrays_.push_back(max_.data());
    }
}

void DataBufferOrda::ExportValues(DataBufferOld& compact) {
    std::uint8_t* out = compact.GetData();
    if (out == nullptr || compact.GetByteSize() < 16u * kOrders) return;
    for (int i = 0; i < kOrders; ++i) {
        put_double(out + 16 * i, amplitude_[i]);
        put_double(out + 16 * i + 8, phase_[i]);
    }
}

void DataBufferOrda::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    if (in == nullptr || compact.GetByteSize() < 16u * kOrders) return;
    for (int i = 0; i < kOrders; ++i) {
        amplitude_[i] = get_double(in + 16 * i);
        phase_[i] = get_double(in + 16 * i + 8);
    }
}

void DataBufferOrda::Refresh() {
    double best = -DBL_MAX;
    const double* source = max_.size() == kOrders ? max_.data() : amplitude_;
    for (int i = 0; i < kOrders; ++i)
        if (source[i] != DBL_MAX && source[i] > best) best = source[i];
    scaleMaximum_ = best > 0.0 ? best : 1.0;
}

void DataBufferOrda::Reset() {
    std::fill(std::begin(amplitude_), std::end(amplitude_), DBL_MAX);
    std::fill(std::begin(phase_), std::end(phase_), DBL_MAX);
    min_.clear();
    max_.clear();
    CollectArrays();
}

std::int64_t DataBufferOrda::WriteValues(Stream& stream) {
    if (!WriteDoubles(stream, amplitude_, kOrders) || !WriteDoubles(stream, phase_, kOrders)) return 0;
    if (min_.size() == kOrders && !WriteDoubles(stream, min_.data(), kOrders)) return 0;
    if (max_.size() == kOrders && !WriteDoubles(stream, max_.data(), kOrders)) return 0;
    return GetByteSize(kOrders);
}

bool DataBufferOrda::ReadOrderRecord(const RecordInfo* r, OrderRecord& out) {
    out.min.clear();
    out.max.clear();
    if (r == nullptr || GetStream() == nullptr) return false;
    const std::int64_t s = r->header.GetDataSize();
    const std::int64_t n = kOrders;
    if (s < 16 * n) {
        GetStream()->error = CorruptedData;
        return false;
    }
    Stream& st = *GetStream();
    if (!st.Seek(r->dataPos) || !ReadDoubles(st, out.amplitude, kOrders) || !ReadDoubles(st, out.phase, kOrders))
        return false;
    if (s >= 24 * n) {
        out.min.assign(kOrders, 0.0);
        if (!ReadDoubles(st, out.min.data(), kOrders)) return false;
        if (s >= 32 * n) {
            out.max.assign(kOrders, 0.0);
            if (!ReadDoubles(st, out.max.data(), kOrders)) return false;
        }
    }
    return true;
}

bool DataBufferOrda::ReadRecord(int index) {
    OrderRecord rec;
    if (!ReadOrderRecord(records_.At(index), rec)) {
        Reset();
        return false;
    }
    std::copy(std::begin(rec.amplitude), std::end(rec.amplitude), amplitude_);
    std::copy(std::begin(rec.phase), std::end(rec.phase), phase_);
    min_ = std::move(rec.min);
    max_ = std::move(rec.max);
    CollectArrays();
    return true;
}

void DataBufferOrda::EnterScalars(StatAccumulator& acc, const double* amplitude, const double* phase) {
    for (int k = 0; k < kOrders; ++k) {
        const std::uint32_t c = 4 * static_cast<std::uint32_t>(k);
        acc.Set(c, amplitude[k]);
        acc.Set(c + 1, phase[k]);
        if (markers::is_no_value(amplitude[k]) || markers::is_no_value(phase[k])) {
            acc.Set(c + 2, DBL_MAX);
            acc.Set(c + 3, DBL_MAX);
        } else {
            acc.Set(c + 2, amplitude[k] * std::cos(phase[k] * kDegree));
            acc.Set(c + 3, amplitude[k] * std::sin(phase[k] * kDegree));
        }
    }
}

void DataBufferOrda::OrderRows(const double* amplitude, const double* phase, double* out) {
    for (int k = 0; k < kOrders; ++k) {
        double* row = out + 4 * k;
        row[0] = amplitude[k];
        row[1] = phase[k];
        const bool missing = markers::is_no_value(amplitude[k]) || markers::is_no_value(phase[k]);
        row[2] = missing ? DBL_MAX : amplitude[k] * std::cos(phase[k] * kDegree);
        row[3] = missing ? DBL_MAX : amplitude[k] * std::sin(phase[k] * kDegree);
    }
}

void DataBufferOrda::TrendRowsOfReading(double* out) const { OrderRows(amplitude_, phase_, out); }

bool DataBufferOrda::TrendRowsOfRecord(const RecordInfo& record, double* out) {
    OrderRecord rec;
    if (!ReadOrderRecord(&record, rec)) return false;
    OrderRows(rec.amplitude, rec.phase, out);
    return true;
}

void DataBufferOrda::UpdateStatistics() {
    if (!statistics_) return;
    statistics_->Begin(GetHeader());
    EnterScalars(*statistics_, amplitude_, phase_);
}

void DataBufferOrda::UpdateSummary() {
    if (!summary_) return;
    const Unit* unit = GetOwnDefinition().GetUnit();
    summary_->unit = unit != nullptr ? *unit : Unit{};
    for (const RecordInfo& r : records_.records) {
        OrderRecord rec;
        if (!ReadOrderRecord(&r, rec)) continue;  // an unreadable record is left out
        summary_->Begin(r.header);
        EnterScalars(*summary_, rec.amplitude, rec.phase);
    }
}

}  // namespace k2210

namespace k2210 {

bool DataBufferSpec::ReadReference(Stream& stream, bool fromProject) {
    auto reference = std::make_unique<ReferenceSpectrum>();
    const bool loaded = fromProject ? reference->LoadLines(stream, &GetOwnDefinition())
                                    : reference->LoadValues(stream, &GetOwnDefinition());
    return TakeReference(std::move(reference), loaded);
}

}  // namespace k2210
