// Directions for the solver's random searches: one unit complex number per
// plane, each with its own uniformly distributed angle.
#pragma once

#include <complex>
#include <cstdint>
#include <random>

#include <Eigen/Dense>

#include "host/cstring.h"

namespace balancing {

class DirectionGenerator {
public:
    virtual ~DirectionGenerator() = default;
    // Advances to the next iteration; true while iterations remain.
    virtual bool Next() = 0;
    virtual Eigen::VectorXcd Generate() = 0;
    // Starts the iteration count again.
    virtual void Reset() = 0;
    virtual CString GetName() const = 0;
};

// Angles from a Mersenne Twister with its default seed: every generator draws
// the same sequence, so the searches are reproducible.
class DirectionGeneratorRandom final : public DirectionGenerator {
public:
    DirectionGeneratorRandom(Eigen::Index dimension, std::uint32_t iterationLimit);

    bool Next() override;
    Eigen::VectorXcd Generate() override;
    void Reset() override { counter_ = 0; }
    CString GetName() const override;

    // One angle in [0, 360) degrees: two engine words as a 53-bit fraction
    // (low word first, as std::generate_canonical forms it), scaled; a draw
    // that rounds to 360 is repeated.
    double NextAngle();

private:
    Eigen::VectorXcd direction_;
    std::uint32_t limit_;
    std::uint32_t counter_ = 0;
    std::mt19937 engine_;  // default seed 5489
};

}  // namespace balancing
