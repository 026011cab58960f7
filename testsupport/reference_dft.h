// Plain discrete Fourier transforms for the tests to compare the fast
// transforms with: a direct sum per bin in long double, N^2 operations, so
// keep N to a few thousand. The forward transforms are divided by N, as the
// signal-processing library's are.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace testsupport {

namespace reference_dft_detail {
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// e^(-2 pi i k t / n); k t is reduced modulo n first, so the angle stays
// small and exact for long signals too.
inline std::complex<long double> twiddle(std::size_t k, std::size_t t, std::size_t n) {
    const long double a = -2 * kPi * static_cast<long double>((k * t) % n) / static_cast<long double>(n);
    return std::polar(1.0L, a);
}
}  // namespace reference_dft_detail

// The forward transform of a real signal in the packed CCS layout: Re0, Im0,
// Re1, Im1, ... for the bins 0 .. N/2, that is 2 (N/2 + 1) values.
inline std::vector<double> reference_real_dft(const std::vector<double>& x) {
    const std::size_t n = x.size();
    std::vector<double> out(2 * (n / 2 + 1));
    for (std::size_t k = 0; k <= n / 2 && n > 0; ++k) {
        std::complex<long double> s = 0;
        for (std::size_t t = 0; t < n; ++t)
            s += static_cast<long double>(x[t]) * reference_dft_detail::twiddle(k, t, n);
        out[2 * k] = static_cast<double>(s.real() / n);
        out[2 * k + 1] = static_cast<double>(s.imag() / n);
    }
    return out;
}

// The forward transform of a complex signal given as its real and imaginary
// parts (of equal length N): the bins 0 .. N-1.
inline std::vector<std::complex<double>> reference_complex_dft(const std::vector<double>& re,
                                                               const std::vector<double>& im) {
    const std::size_t n = re.size() < im.size() ? re.size() : im.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<long double> s = 0;
        for (std::size_t t = 0; t < n; ++t)
            s += std::complex<long double>(re[t], im[t]) * reference_dft_detail::twiddle(k, t, n);
        out[k] = {static_cast<double>(s.real() / n), static_cast<double>(s.imag() / n)};
    }
    return out;
}

// One bin at any frequency (cycles per sample, need not be a multiple of
// 1/N), not divided by N: the sum of x[t] e^(-2 pi i f t).
inline std::complex<double> reference_dft_bin(const std::vector<double>& x, double cyclesPerSample) {
    std::complex<long double> s = 0;
    for (std::size_t t = 0; t < x.size(); ++t)
        s += static_cast<long double>(x[t]) *
             std::polar(1.0L, -2 * reference_dft_detail::kPi * static_cast<long double>(cyclesPerSample) *
                                  static_cast<long double>(t));
    return {static_cast<double>(s.real()), static_cast<double>(s.imag())};
}

}  // namespace testsupport
