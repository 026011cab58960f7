#include "core/buffers/amp_phase_buffers.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/units/unit_conversion.h"

namespace k2210 {

namespace {
constexpr double kDegree = 0.017453292519943295;

// Values 0 and 1 of a record's index entry, the list padded with zeros to two.
void pad_record_values(RecordInfo& r) {
    if (r.values.size() < 2) r.values.resize(2, 0.0);
}
}  // namespace

DataBufferAps::DataBufferAps() : DataBufferScalars(2, 2, 4) { componentIds_ = {7, 9, 10, 11, 12}; }

void DataBufferAps::PolarToComplex(double a, double p, double& first, double& second) const {
    if (!markers::is_valid_value(a) || !markers::is_valid_value(p)) {
        first = second = DBL_MAX;
        return;
    }
    first = a * std::cos(p * kDegree);
    second = a * std::sin(p * kDegree);
}

void DataBufferSmax::PolarToComplex(double a, double p, double& first, double& second) const {
    if (!markers::is_valid_value(a) || !markers::is_valid_value(p)) {
        first = second = DBL_MAX;
        return;
    }
    first = a * std::sin(p * kDegree);
    second = a * std::cos(p * kDegree);
}

bool DataBufferAps::ReadRecord(int index) {
    RecordInfo* r = records_.At(index);
    if (r == nullptr) {
        NoValues();
        return false;
    }
    pad_record_values(*r);
    values_[0] = r->values[0];
    values_[1] = r->values[1];
    values_[2] = values_[3] = DBL_MAX;
    return true;
}

double DataBufferAps::Scalar(std::uint32_t i) const {
    if (i < 2) return values_[i];
    double first, second;
    PolarToComplex(values_[0], values_[1], first, second);
    return i == 2 ? first : second;
}

void DataBufferAps::SummaryValues(const RecordInfo& r, double* row) {
    double a = r.values.size() > 0 ? r.values[0] : 0.0;
    const double p = r.values.size() > 1 ? r.values[1] : 0.0;
    const Unit* to = GetOwnDefinition().GetUnit();
    const Unit* from = r.definition.GetUnit();
    if (to != nullptr && from != nullptr) (void)try_convert_value(a, *from, *to);
    row[0] = a;
    row[1] = p;
    PolarToComplex(a, p, row[2], row[3]);
}

bool DataBufferAps::SetAlarmLimits(const ValueLimits* limits) {
    alarmLimits_ = limits;
    return true;
}

bool DataBufferAps::CheckAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status) {
    return CheckScalarAlarms(ignoreIcp, ignoreOverload, status,
                             [this](const ValueLimits& l) { return l.Check(values_[0]); });
}

void DataBufferAps::UpdateMinMax(double x) {
    if (GetHeader().GetAverages() > 1) {
        values_[2] = std::min(values_[2], x);
        values_[3] = markers::is_no_value(values_[3]) ? x : std::max(values_[3], x);
    } else {
        values_[2] = values_[3] = x;
    }
}

}  // namespace k2210
