// Jacobi elliptic functions for the elliptic (Cauer) filter design, computed
// by Landen transformations: the modulus k is carried down a short sequence
// of moduli that shrinks to zero, where the functions become trigonometric,
// and the result is carried back up. Arguments u are in units of the
// quarter period K(k) (u = 1 is K), so cd(1) = 0 and sn(1) = 1.
#pragma once

#include <complex>
#include <vector>

namespace coef::elliptic {

using cd = std::complex<double>;

// The descending Landen sequence of 0 < k < 1 (down to a modulus below 1e-300
// or ten steps, far more than double precision needs).
std::vector<double> landen_sequence(double k);
// The complete elliptic integral K(k).
double complete_integral(double k);
// cd(u K, k) and sn(u K, k) for complex u.
cd cd_of(cd u, double k);
cd sn_of(cd u, double k);
// The inverses: u with cd(u K, k) = w (real part reduced into (-2, 2]), and
// with sn(u K, k) = w.
cd arc_cd(cd w, double k);
cd arc_sn(cd w, double k);
// The modulus k1 that an order-N elliptic filter of selectivity k reaches
// (the degree equation N K'(k)/K(k) = K'(k1)/K(k1)).
double degree_modulus(int order, double k);

}  // namespace coef::elliptic
