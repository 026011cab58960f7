// One step of a biquad section in transposed direct form II, written once
// for the plain filter (ippsIIR_64f) and the one-pass cascades of dsp/, so
// that both round every sample the same way.
//
//   y  = b0 x + z1
//   z1 = b1 x - a1 y + z2
//   z2 = b2 x - a2 y
//
// with fused multiply-adds (one rounding each): half the operations of the
// unfused form, and only one fused operation between a section's output and
// its next state. Every fused operation is correctly rounded, so the result
// does not depend on where it is computed: an FMA instruction where the
// function is built for one, the library's exact software fma elsewhere.
#pragma once

namespace host {

// r = a * b + c rounded once; a vector of doubles (GCC vector extension)
// lane by lane. (Results by reference: no vector passes by value through a
// function built without the vector's instruction set.)
struct FusedMulAdd {
    template <class T>
    inline __attribute__((always_inline)) void operator()(T& r, const T& a, const T& b, const T& c) const {
        if constexpr (sizeof(T) == sizeof(double)) {
            r = __builtin_fma(a, b, c);
        } else {
            for (unsigned l = 0; l < sizeof(T) / sizeof(double); ++l) r[l] = __builtin_fma(a[l], b[l], c[l]);
        }
    }
};

// The section's step: na1 = -a1 and na2 = -a2 (coefficients divided by a0).
// in and y may be the same. Fma may be any correctly rounded fused
// multiply-add (a vector instruction in vector kernels): the bits are the same.
template <class T, class Fma = FusedMulAdd>
inline __attribute__((always_inline)) void BiquadStep(const T& b0, const T& b1, const T& b2, const T& na1,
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
