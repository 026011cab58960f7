#include "platform/numeric/processor_block_state.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/units/unit_conversion.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"

UnitConversion::UnitConversion(const k2210::Unit& source, const k2210::Unit& target, bool tolerant)
    : source_(source), target_(target) {
    double scale = 1.0;
    double offset = 0.0;
    if (k2210::unit_conversion(source, target, scale, offset)) {
        scale_ = scale;
        offset_ = offset;
        return;
    }
    if (tolerant) return;
    const CString from = source.ToCString();
    const CString to = target.ToCString();
    CString detail;
    detail.Format(L"Error while converting units: %s, %s", from, to);
    throw utils::UtilsError(k2210::messages_texts().ErrConvertingUnits + L": " + from + L", " + to, detail);
}

UnitConversion::UnitConversion(double scale, double offset) : scale_(scale), offset_(offset) {}

const CString& UnitConversion::TargetLabel() {
    if (target_label_.IsEmpty()) target_label_ = unit_label(&target_);
    return target_label_;
}

CString unit_label(const k2210::Unit* unit) {
    if (unit == nullptr) return L"-";
    const CString symbol = unit->ToCString();
    if (symbol.IsEmpty()) return L"-";
    if (symbol[0] >= L'0' && symbol[0] <= L'9') return L" " + symbol;
    return symbol;
}

int clamp_round(double value) {
    if (std::isnan(value)) return 0;
    if (value > 10000.0) return 10000;
    if (value < -10000.0) return -10000;
    return static_cast<int>(std::lround(value));
}

int percent_of_length(int percent, int length) {
    if (percent <= 0 || length == 0) return 0;
    const std::int64_t result = static_cast<std::int64_t>(percent) * length / 100;
    return static_cast<int>(std::min<std::int64_t>(result, static_cast<std::int64_t>(length) - 1));
}

int signed_percent_of_length(int percent, int length) {
    if (percent > 0) return percent_of_length(percent, length);
    if (percent < 0 && percent != INT_MIN) return -percent_of_length(-percent, length);
    return 0;
}

bool TriggerDelayState::Init(BYTE initial_value, int delay_percent, int block_length) {
    initial = initial_value;
    value = initial_value;
    delay = (delay_percent < 0 && delay_percent != INT_MIN && block_length != 0)
                ? percent_of_length(-delay_percent, block_length)
                : 0;
    count = 0;
    delay_pending = delay != 0 ? 1 : 0;
    delaying = 0;
    return true;
}

BYTE TriggerDelayState::Update(const BYTE* trigger) {
    if (delaying) {
        if (count < INT_MAX) ++count;
        if (count > delay) value = 1;
    } else if (trigger != nullptr && *trigger == 1) {
        if (delay_pending) {
            count = 0;
            delaying = 1;
        } else {
            value = 1;
        }
    }
    return value;
}

BYTE TriggerDelayState::Reset() {
    value = initial;
    count = 0;
    delaying = 0;
    return initial;
}

void latch_if_set(BYTE& target, BYTE source) {
    if (source != 0) target = source;
}

void trace_stub() {}
void trace_stub(const void*) {}

void MinMaxPair::Start(int factor) {
    group_ = 2 * factor;
    count_ = 0;
    min_ = DBL_MAX;
    max_ = -DBL_MAX;
}

bool MinMaxPair::Add(double sample) {
    if (count_ == 0) {
        min_ = DBL_MAX;
        max_ = -DBL_MAX;
    }
    if (sample < min_) {
        min_ = sample;
        min_index_ = count_;
    }
    if (sample > max_) {
        max_ = sample;
        max_index_ = count_;
    }
    ++count_;
    // ">=" so that a factor below 1 emits per sample instead of never.
    if (count_ < group_) return false;
    if (min_index_ < max_index_) {
        first_ = min_;
        second_ = max_;
    } else {
        first_ = max_;
        second_ = min_;
    }
    count_ = 0;
    return true;
}

double largest_magnitude(const std::vector<std::complex<double>>& values) {
    double largest = 0.0;
    for (const auto& v : values) largest = std::max(largest, std::hypot(v.real(), v.imag()));
    return largest;
}

void set_hour_from_12h(SYSTEMTIME& time, bool pm) {
    if (time.wHour > 12) time.wHour = 12;
    if (time.wHour == 0) time.wHour = 1;
    if (!pm && time.wHour == 12)
        time.wHour = 0;
    else if (pm && time.wHour < 12)
        time.wHour = static_cast<WORD>(time.wHour + 12);
}
