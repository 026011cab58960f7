#include "core/signal/vector_ops.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace k2210 {

void min_max(const double* src, std::size_t n, double& lo, double& hi) {
    lo = hi = 0.0;
    if (src == nullptr || n == 0) return;
    lo = hi = src[0];
    for (std::size_t i = 1; i < n; ++i) {
        lo = std::min(lo, src[i]);
        hi = std::max(hi, src[i]);
    }
}
void min_max(const Values& src, double& lo, double& hi) { min_max(src.data(), src.size(), lo, hi); }

void max_abs(const double* src, std::size_t n, double& out) {
    double lo = 0.0, hi = 0.0;
    min_max(src, n, lo, hi);
    out = std::max(std::fabs(lo), std::fabs(hi));
}
void max_abs(const Values& src, double& out) { max_abs(src.data(), src.size(), out); }

void max_value(const double* src, std::size_t n, double& out) {
    out = -DBL_MAX;
    for (std::size_t i = 0; src != nullptr && i < n; ++i) out = std::max(out, src[i]);
}
void max_value(const Values& src, double& out) { max_value(src.data(), src.size(), out); }

void add_constant(const double* src, double c, double* dst, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i] + c;
}
void add_constant(const Values& src, double c, Values& dst) {
    dst.resize(src.size());
    add_constant(src.data(), c, dst.data(), src.size());
}
void add_constant(Values& values, double c) { add_constant(values.data(), c, values.data(), values.size()); }

void multiply_constant(const double* src, double c, double* dst, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i] * c;
}
void multiply_constant(const Values& src, double c, Values& dst) {
    dst.resize(src.size());
    multiply_constant(src.data(), c, dst.data(), src.size());
}
void multiply_constant(Values& values, double c) {
    multiply_constant(values.data(), c, values.data(), values.size());
}

void scale_offset(const double* src, double factor, double offset, double* dst, std::size_t n) {
    if (factor != 1.0) {
        multiply_constant(src, factor, dst, n);
        if (offset != 0.0) add_constant(dst, offset, dst, n);
    } else if (offset != 0.0) {
        add_constant(src, offset, dst, n);
    } else {
        copy_values(src, dst, n);
    }
}
void scale_offset(const Values& src, double factor, double offset, Values& dst) {
    dst.resize(src.size());
    scale_offset(src.data(), factor, offset, dst.data(), src.size());
}

void copy_values(const double* src, double* dst, std::size_t n) {
    if (n != 0 && src != dst) std::memmove(dst, src, n * sizeof(double));
}
void copy_values(const Values& src, Values& dst) {
    if (&src != &dst) dst = src;
}

void magnitude(const double* re, const double* im, double* dst, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}
void magnitude(const Values& re, const Values& im, Values& dst) {
    const std::size_t n = std::min(re.size(), im.size());
    dst.resize(re.size());
    magnitude(re.data(), im.data(), dst.data(), n);
    std::fill(dst.begin() + static_cast<std::ptrdiff_t>(n), dst.end(), 0.0);
}

void phase_degrees(const double* re, const double* im, double* dst, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = std::atan2(im[i], re[i]) * 57.29577951308232;
}
void phase_degrees(const Values& re, const Values& im, Values& dst) {
    const std::size_t n = std::min(re.size(), im.size());
    dst.resize(re.size());
    phase_degrees(re.data(), im.data(), dst.data(), n);
    std::fill(dst.begin() + static_cast<std::ptrdiff_t>(n), dst.end(), 0.0);
}

void polar_to_cart(const double* m, const double* p, double* re, double* im, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        re[i] = m[i] * std::cos(p[i]);
        im[i] = m[i] * std::sin(p[i]);
    }
}
void polar_to_cart(const Values& m, const Values& p, Values& re, Values& im) {
    const std::size_t n = std::min(m.size(), p.size());
    re.assign(m.size(), 0.0);
    im.assign(m.size(), 0.0);
    polar_to_cart(m.data(), p.data(), re.data(), im.data(), n);
}

void to_db(double* values, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) values[i] = values[i] < 1e-18 ? DBL_MAX : 20.0 * std::log10(values[i]);
}
void to_db(Values& values) { to_db(values.data(), values.size()); }

void reciprocal_guarded(double* values, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) values[i] = values[i] < 1e-18 ? 0.0 : 1.0 / values[i];
}
void reciprocal_guarded(Values& values) { reciprocal_guarded(values.data(), values.size()); }

void negate_values(double* values, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) values[i] = std::copysign(values[i], std::signbit(values[i]) ? 1.0 : -1.0);
}
void negate_values(Values& values) { negate_values(values.data(), values.size()); }

}  // namespace k2210
