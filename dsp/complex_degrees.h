// Complex values to and from an amplitude and an angle in degrees, angles in
// [0, 360). (The averagers' phase_degrees gives (-180, 180] instead.)
#pragma once

#include <complex>

double phase_degrees_360(const std::complex<double>& z);
std::complex<double> polar_degrees(double amplitude, double angle);
