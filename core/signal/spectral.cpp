#include "core/signal/spectral.h"

#include <cmath>
#include <new>

#include "core/io/block.h"
#include "core/json/json_helpers.h"

namespace k2210 {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr std::uint32_t kMaxViewCount = 1u << 29;
}  // namespace

void integrate_spectrum(double* values, std::int32_t count, double step, std::int32_t order, double start) {
    if (order == 0 || values == nullptr || count <= 0) return;
    const double a = step * kTwoPi;
    const double c = start * kTwoPi;
    for (std::int32_t i = 0; i < count; ++i) {
        const double w = i * a + c;
        const double aw = std::fabs(w);
        switch (order) {
        case 1:
            if (aw >= 1e-15) values[i] /= aw;
            break;
        case 2:
            if (aw >= 1e-15) values[i] /= aw * aw;
            break;
        case -1: values[i] *= aw; break;
        case -2: values[i] *= w * w; break;
        default: return;
        }
    }
}

void integrate_over_abscissa(std::vector<double>& values, const SignalAbscissa& abscissa, std::int32_t order) {
    integrate_spectrum(values.data(), static_cast<std::int32_t>(values.size()), abscissa.step, order,
                       abscissa.start);
}

void add_order_phase_shift(std::vector<double>& values, std::int32_t order, bool phaseConvention) {
    if (order == 0 || order < -2 || order > 2) return;
    const double offset = (phaseConvention ? 90.0 : -90.0) * order;
    for (double& v : values) v += offset;
}

bool SpecWindowParam::Read(Stream& stream) {
    *this = SpecWindowParam();
    BlockReader r;
    if (!r.Begin(stream)) return false;
    const int inside = r.Inside();
    if (inside < 0) return false;
    if (inside > 0) {
        std::uint8_t raw[8];
        if (!r.ReadRaw(raw, sizeof raw)) {
            if (stream.error == Eof) stream.error = StructSizeError;
            return false;
        }
        type = block_detail::Decode<std::int32_t>(raw);
        reserved = block_detail::Decode<std::int32_t>(raw + 4);
    }
    return r.Read4(shift_ms) && r.Read4(length_ms) && r.End();
}

bool SpecWindowParam::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(type) && w.Write4(reserved) && w.Write4(shift_ms) &&
           w.Write4(length_ms) && w.End();
}

bool SpecWindowParam::FromJson(const Json::Value& object) {
    if (const Json::Value* v = json_find_cstr(object, "type")) {
        std::uint32_t t = 0;
        if (json_to_uint(*v, t)) type = static_cast<std::int32_t>(t);
    }
    if (const Json::Value* v = json_find_cstr(object, "shift_ms")) json_to_float(*v, shift_ms);
    const Json::Value* length = json_find_cstr(object, "length_ms");
    return length != nullptr && json_to_float(*length, length_ms);
}

void SpecWindowParam::ToJson(Json::Value& object) const {
    json_assign_int(object["type"], type);
    json_assign_float(object["shift_ms"], shift_ms);
    json_assign_float(object["length_ms"], length_ms);
}

bool SpecWindowParam::operator==(const SpecWindowParam& other) const {
    return type == other.type && shift_ms == other.shift_ms && length_ms == other.length_ms;
}

float* SpecWindowParam::GetShift() {
    return type == WindowTransient || type == WindowExponential ? &shift_ms : nullptr;
}

float* SpecWindowParam::GetLength() {
    return type == WindowTransient || type == WindowExponential ? &length_ms : nullptr;
}

double SpecWindowParam::GetNoiseBandwidth() const { return window_noise_bandwidth(type); }

double window_noise_bandwidth(std::int32_t type) {
    if (type == WindowHanning) return 1.5;
    if (type == WindowFlatTop) return 3.7693699432470793;
    return 1.0;
}

const wchar_t* window_name(std::int32_t type) {
    static const wchar_t* const names[] = {L"hanning", L"rectangular", L"transient", L"exponential", L"flat top"};
    return type >= 0 && type < 5 ? names[type] : L"";
}

double exp_avg_coefficient(std::int32_t n) {
    const double m = n >= 1 ? n : 1;
    return std::exp(std::log(0.05) / m);
}

double time_to_ms_offset(std::int32_t index, double period, std::int32_t reference) {
    return static_cast<double>(index - reference) * period * 1000.0;
}

std::int32_t index_offset_by_time(double timeMs, double period, std::int32_t reference) {
    const double t = std::trunc(timeMs / (period * -1000.0));
    if (!std::isfinite(t) || std::fabs(t) > 2147483647.0) return reference;
    return reference - static_cast<std::int32_t>(t);
}

void json_set_int_member(Json::Value& object, const char* name, std::int32_t value) {
    json_assign_int(object[name], value);
}

void json_get_int_member(const Json::Value& object, const char* name, std::int32_t* value) {
    const Json::Value* v = json_find_cstr(object, name);
    std::uint32_t x = 0;
    if (v != nullptr && value != nullptr && json_to_uint(*v, x)) *value = static_cast<std::int32_t>(x);
}

void SpectrumViewBuffer::Resize(std::uint32_t n) {
    if (n > capacity) {
        Release();
        if (n >= kMaxViewCount) throw std::bad_alloc();
        try {
            magnitude = new double[n];
            phase = new double[n];
        } catch (...) {
            Release();
            throw;
        }
        capacity = n;
    }
    count = n;
}

void SpectrumViewBuffer::Release() {
    delete[] magnitude;
    delete[] phase;
    magnitude = phase = nullptr;
    count = capacity = 0;
}

void WaveformViewBuffer::Resize(std::uint32_t n) {
    if (n > capacity) {
        Release();
        if (n >= kMaxViewCount) throw std::bad_alloc();
        try {
            samples = new double[n];
            marks = new std::uint8_t[n];
        } catch (...) {
            Release();
            throw;
        }
        capacity = n;
    }
    count = n;
}

void WaveformViewBuffer::Release() {
    delete[] samples;
    delete[] marks;
    samples = nullptr;
    marks = nullptr;
    count = capacity = 0;
}

}  // namespace k2210
