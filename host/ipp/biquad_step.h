// One step of a biquad section in transposed direct form II, written once
// for the plain filter (ippsIIR_64f) and the one-pass cascades of dsp/:
//
//   y  = b0 x + z1
//   z1 = b1 x - a1 y + z2
//   z2 = b2 x - a2 y
//
// in two roundings. BiquadStep rounds every product and sum on its own, as
// the plain filter does (build it without contraction: -ffp-contract=off).
// BiquadStepFused uses fused multiply-adds (one rounding each): half the
// operations, and one fused operation between a section's output and its next
// state. Its samples differ from the plain ones in the last bits, and by more
// where poles sit next to z = 1 (a 10 Hz high-pass at 65 536 Hz amplifies any
// change of rounding some thousand times), so it serves the filters that are
// far from that. Every fused operation is correctly rounded, so the bits do
// not depend on where it is computed: an FMA instruction or the library's
// exact software fma.
#pragma once

#include "host/simd.h"

namespace host {

enum class BiquadRounding {
    kPlain,  // every product and sum rounded on its own
    kFused,  // fused multiply-adds
};

// r = a * b + c rounded once; a vector of doubles (GCC vector extension)
// lane by lane. (Results by reference: no vector passes by value through a
// function built without the vector's instruction set.)
struct FusedMulAdd {
    template <class T>
    K2_INLINE void operator()(T& r, const T& a, const T& b, const T& c) const {
        if constexpr (sizeof(T) == sizeof(double)) {
            r = __builtin_fma(a, b, c);
        } else {
            for (unsigned l = 0; l < sizeof(T) / sizeof(double); ++l) r[l] = __builtin_fma(a[l], b[l], c[l]);
        }
    }
};

// The plain filter's step: na1 = -a1 and na2 = -a2 (coefficients divided by
// a0); adding a negated product is subtracting it, bit for bit. in and y may
// be the same.
template <class T>
K2_INLINE void BiquadStep(const T& b0, const T& b1, const T& b2, const T& na1,
                                                      const T& na2, T& z1, T& z2, const T& in, T& y) {
    const T x = in;
    y = b0 * x + z1;
    z1 = b1 * x + na1 * y + z2;
    z2 = b2 * x + na2 * y;
}

// The fused step, with the same arguments. Fma may be any correctly rounded
// fused multiply-add (a vector instruction in vector kernels).
template <class T, class Fma = FusedMulAdd>
K2_INLINE void BiquadStepFused(const T& b0, const T& b1, const T& b2, const T& na1,
                                                           const T& na2, T& z1, T& z2, const T& in, T& y,
                                                           Fma fma = {}) {
    const T x = in;
    T t;
    fma(t, b1, x, z2);  // b1 x + z2
    const T u = b2 * x;
    fma(y, b0, x, z1);   // y = b0 x + z1
    fma(z1, na1, y, t);  // z1 = (b1 x + z2) - a1 y
    fma(z2, na2, y, u);  // z2 = b2 x - a2 y
}

}  // namespace host
