// Complex values to and from an amplitude and an angle in degrees, angles in
// [0, 360). (The averagers' phase_degrees gives (-180, 180] instead.)
#pragma once

#include <complex>
#include <cstddef>

double phase_degrees_360(const std::complex<double>& z);
std::complex<double> polar_degrees(double amplitude, double angle);

// out[i] = atan2(im[i * stride], re[i * stride]) in degrees, (-180, 180],
// for a whole spectrum's lines at once. Within 1e-15 of the plain
// std::atan2 (times 180 / pi) relative to each value; zeros, infinities and
// NaNs give exactly the plain value. stride 2 reads interleaved pairs.
void atan2_degrees(const double* im, const double* re, std::ptrdiff_t stride, double* out, int n);
