#include "core/buffers/single_buffers.h"

#include <cmath>
#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace {
constexpr double kDegree = 0.017453292519943295;

bool is_sound_level(const DataCellTypeParam& d) { return d.type == 20 || d.type == 21; }

// Older sound-level records keep dB; current ones (format 1) linear values.
double linear_level(const RecordInfo& r, double value) {
    if (r.header.GetValueFormat() != 0 || !is_sound_level(r.definition)) return value;
    return std::pow(10.0, value / 20.0) * r.definition.GetUnitOrDefault().GetDbReference();
}

double record_value(const RecordInfo& r, std::size_t i) { return i < r.values.size() ? r.values[i] : 0.0; }
}  // namespace

// --- shared frame

DataBufferScalars::DataBufferScalars(int stored, int arrays, int scalars)
    : stored_(stored), scalars_(static_cast<std::uint32_t>(scalars)) {
    kind_ = AxisNone;
    for (int i = 0; i < arrays; ++i) arrays_.push_back(&values_[i]);
}

void DataBufferScalars::NoValues() {
    for (double& v : values_) v = DBL_MAX;
}

void DataBufferScalars::ExportValues(DataBufferOld& compact) {
    compact.Resize(1);
    std::uint8_t* out = compact.GetData();
    if (out == nullptr || compact.GetByteSize() < 8u * static_cast<std::uint32_t>(stored_)) return;
    for (int i = 0; i < stored_; ++i) put_double(out + 8 * i, values_[i]);
}

void DataBufferScalars::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    if (in == nullptr || compact.GetByteSize() < 8u * static_cast<std::uint32_t>(stored_)) return;
    for (int i = 0; i < stored_; ++i) values_[i] = get_double(in + 8 * i);
}

std::int64_t DataBufferScalars::WriteValues(Stream& stream) {
    return WriteDoubles(stream, values_, static_cast<std::size_t>(stored_)) ? 8 * stored_ : 0;
}

void DataBufferScalars::TakeRecordValues(const RecordInfo& r) {
    for (int i = 0; i < stored_; ++i) values_[i] = record_value(r, static_cast<std::size_t>(i));
}

bool DataBufferScalars::ReadRecord(int index) {
    const RecordInfo* r = records_.At(index);
    if (r == nullptr) {
        NoValues();
        return false;
    }
    TakeRecordValues(*r);
    return true;
}

void DataBufferScalars::InitSummaryFromRecord(RecordSummary& entry, const RecordInfo& r) const {
    double v[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    for (int i = 0; i < stored_ && i < 3; ++i) v[i] = record_value(r, static_cast<std::size_t>(i));
    entry.Set(r.header.GetTime(), r.header.GetSpeed(), v[0], v[1], v[2], r.header.GetStatus());
}

void DataBufferScalars::InitSummary(RecordSummary& entry) const {
    double v[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    for (int i = 0; i < stored_ && i < 3; ++i) v[i] = values_[i];
    const RecordHeader& h = GetHeader();
    entry.Set(h.GetTime(), h.GetSpeed(), v[0], v[1], v[2], h.GetStatus());
}

void DataBufferScalars::UpdateStatistics() {
    if (!statistics_) return;
    statistics_->Begin(GetHeader());
    for (std::uint32_t i = 0; i < scalars_; ++i) statistics_->Set(i, Scalar(i));
}

void DataBufferScalars::SummaryValues(const RecordInfo& r, double* row) {
    for (std::uint32_t i = 0; i < scalars_; ++i) row[i] = record_value(r, i);
}

void DataBufferScalars::UpdateSummary() {
    if (!summary_) return;
    const Unit* unit = GetOwnDefinition().GetUnit();
    summary_->unit = unit != nullptr ? *unit : Unit{};
    for (const RecordInfo& r : records_.records) {
        double row[5] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
        SummaryValues(r, row);
        summary_->Begin(r.header);
        for (std::uint32_t i = 0; i < scalars_; ++i) summary_->Set(i, row[i]);
    }
}

// --- Static

DataBufferStatic::DataBufferStatic() : DataBufferScalars(1, 1, 1) { componentIds_ = {1}; }

void DataBufferStatic::Reset() { values_[0] = minimum_ = maximum_ = DBL_MAX; }

void DataBufferStatic::TakeRecordValues(const RecordInfo& r) {
    values_[0] = linear_level(r, record_value(r, 0));
    minimum_ = maximum_ = DBL_MAX;
}

void DataBufferStatic::SummaryValues(const RecordInfo& r, double* row) {
    double v = linear_level(r, record_value(r, 0));
    const Unit* to = GetOwnDefinition().GetUnit();
    const Unit* from = r.definition.GetUnit();
    if (to != nullptr && from != nullptr) (void)try_convert_value(v, *from, *to);
    row[0] = v;
}

bool DataBufferStatic::SetAlarmLimits(const ValueLimits* limits) {
    alarmLimits_ = limits;
    return true;
}

bool DataBufferStatic::CheckAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status) {
    return CheckScalarAlarms(ignoreIcp, ignoreOverload, status,
                             [this](const ValueLimits& l) { return l.Check(values_[0]); });
}

void DataBufferStatic::UpdateRange(double x) {
    if (GetHeader().GetAverages() > 1) {
        minimum_ = std::min(minimum_, x);
        maximum_ = markers::is_no_value(maximum_) ? x : std::max(maximum_, x);
    } else {
        minimum_ = maximum_ = x;
    }
}

// --- Ultrasound

DataBufferUltrasound::DataBufferUltrasound() : DataBufferScalars(2, 2, 2) {
    componentIds_ = {17, 19};
    for (int i = 0; i < 2; ++i) {
        MeasRecord record = MeasRecord::Default();
        DataCellTypeParam& d = record.definition;
        d = default_definition;
        d.type = DataTypeStat;
        d.ResetParamBlock(DataTypeStat);
        StatParams& p = d.params.stat;
        p.detect = i == 0 ? 1 : 3;  // "True 0-P", then "Crest"
        p.fmin = 30000.0f;
        p.fmax = 50000.0f;
        p.samples = 65536;
        p.avgnum = 1;
        p.unit = units::Pa;
        p.channel = 0;
        internal_[i] = std::make_unique<DataBufferHolder>();
        internal_[i]->CreateFromRecord(record, 0);
    }
}

DataBufferUltrasound::~DataBufferUltrasound() = default;

DataBuffer* DataBufferUltrasound::GetInternal(int i) const {
    return (i == 0 || i == 1) && internal_[i] ? internal_[i]->Get() : nullptr;
}

void DataBufferUltrasound::Reset() {
    values_[0] = values_[1] = DBL_MAX;
    for (auto& h : internal_)
        if (h && h->Get() != nullptr) h->Get()->Clear();
}

// --- Gaps

bool centre_from_gaps(double a, double b, double gapA, double gapB, double& x, double& y) {
    x = y = DBL_MAX;
    if (!(a >= -360.0 && a <= 360.0 && b >= -360.0 && b <= 360.0)) return false;
    if (!markers::is_valid_value(gapA) || !markers::is_valid_value(gapB)) return false;
    const double s = std::sin((a - b) * kDegree);
    if (!(std::fabs(s) >= 0.5)) return false;
    x = (std::cos(a * kDegree) * gapB - std::cos(b * kDegree) * gapA) / s;
    y = (std::sin(b * kDegree) * gapA - std::sin(a * kDegree) * gapB) / s;
    return true;
}

DataBufferGaps::DataBufferGaps() : DataBufferScalars(2, 2, 4) { componentIds_ = {4, 5, 2, 3}; }

void DataBufferGaps::Refresh() {
    centre_from_gaps(GetAuxSensor(0).angle, GetAuxSensor(1).angle, values_[0], values_[1], values_[2], values_[3]);
}

void DataBufferGaps::InitSummaryFromRecord(RecordSummary& entry, const RecordInfo& r) const {
    entry.Set(r.header.GetTime(), r.header.GetSpeed(), record_value(r, 0), record_value(r, 1), DBL_MAX,
              r.header.GetStatus());
}

void DataBufferGaps::TrendRowsOfReading(double* row) const {
    for (int i = 0; i < 4; ++i) row[i] = values_[i];
}

bool DataBufferGaps::TrendRowsOfRecord(const RecordInfo& r, double* row) {
    row[0] = record_value(r, 0);
    row[1] = record_value(r, 1);
    row[2] = row[3] = DBL_MAX;
    if (r.dcSensors.size() > 1)
        centre_from_gaps(r.dcSensors[0].angle, r.dcSensors[1].angle, row[0], row[1], row[2], row[3]);
    return true;
}

void DataBufferGaps::UpdateSummary() {
    if (!summary_) return;
    const Unit* to = GetOwnDefinition().GetUnit();
    summary_->unit = to != nullptr ? *to : Unit{};
    double lastA = DBL_MAX, lastB = DBL_MAX;
    bool geometry = false;  // before the first valid pair there is none
    for (const RecordInfo& r : records_.records) {
        double gapA = record_value(r, 0), gapB = record_value(r, 1);
        const Unit* from = r.definition.GetUnit();
        if (to != nullptr && from != nullptr) {
            (void)try_convert_value(gapA, *from, *to);
            (void)try_convert_value(gapB, *from, *to);
        }
        const double a = r.dcSensors.size() > 0 ? r.dcSensors[0].angle : 0.0;
        const double b = r.dcSensors.size() > 1 ? r.dcSensors[1].angle : 0.0;
        if (a != lastA || b != lastB) {
            geometry = a >= -360.0 && a <= 360.0 && b >= -360.0 && b <= 360.0;
            if (geometry) {
                lastA = a;
                lastB = b;
            }
        }
        double x = DBL_MAX, y = DBL_MAX;
        if (geometry) centre_from_gaps(a, b, gapA, gapB, x, y);
        summary_->Begin(r.header);
        summary_->Set(0, gapA);
        summary_->Set(1, gapB);
        summary_->Set(2, x);
        summary_->Set(3, y);
    }
}

// --- PhaseShift

DataBufferPhaseShift::DataBufferPhaseShift() : DataBufferScalars(3, 3, 5) { componentIds_ = {8, 9, 18, 13, 14}; }

namespace {
void complex_pair(double amplitude, double phase, double& re, double& im) {
    if (!markers::is_valid_value(amplitude) || !markers::is_valid_value(phase)) {
        re = im = DBL_MAX;
        return;
    }
    re = amplitude * std::cos(phase * kDegree);
    im = amplitude * std::sin(phase * kDegree);
}
}  // namespace

double DataBufferPhaseShift::Scalar(std::uint32_t i) const {
    if (i < 3) return values_[i];
    double re, im;
    complex_pair(values_[0], values_[1], re, im);
    return i == 3 ? re : im;
}

void DataBufferPhaseShift::TrendRowsOfReading(double* row) const {
    for (std::uint32_t i = 0; i < 5; ++i) row[i] = Scalar(i);
}

bool DataBufferPhaseShift::TrendRowsOfRecord(const RecordInfo& r, double* row) {
    for (std::uint32_t i = 0; i < 3; ++i) row[i] = record_value(r, i);
    complex_pair(row[0], row[1], row[3], row[4]);
    return true;
}

void DataBufferPhaseShift::SummaryValues(const RecordInfo& r, double* row) {
    for (std::uint32_t i = 0; i < 3; ++i) row[i] = record_value(r, i);
    complex_pair(row[0], row[1], row[3], row[4]);
}

}  // namespace k2210
