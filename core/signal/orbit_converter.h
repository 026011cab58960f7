// Two vibration sensors mounted at angles A and B around a shaft, turned
// into two orthogonal components: the basis of the orbit, Smax and
// shaft-centre measurements. With d = sin(A - B):
//   first  = (B x cos A - A x cos B) / d
//   second = (A x sin B - B x sin A) / d
// Sensors in line (d = 0) give no geometry: the converter refuses them, and
// ConvertOne answers the no-value marker rather than dividing by zero.
#pragma once

#include <vector>

class OrbitConverter {
public:
    OrbitConverter() = default;
    virtual ~OrbitConverter() { Free(); }
    OrbitConverter(const OrbitConverter&) = delete;
    OrbitConverter& operator=(const OrbitConverter&) = delete;

    // Frees the work buffer and detaches the signals (sample count 0).
    void Free();
    // Angles in degrees; true when sin(A - B) is not 0. Detaches the signals.
    bool SetAngles(double angleA, double angleB);
    // Keeps the two signals (not owned) of `count` samples when both are given
    // and the angles are not in line; false leaves nothing attached.
    bool Attach(const double* signalA, const double* signalB, int count, double angleA, double angleB);
    // Converts the first `count` attached samples (at most the attached count);
    // false when nothing is attached.
    bool Convert(double* first, double* second, int count);
    // One pair: a of sensor A, b of sensor B; false (both no value) when the
    // angles are in line or either input is no value.
    bool ConvertOne(double a, double b, double& first, double& second) const;

    double Determinant() const { return det_; }
    bool HasGeometry() const { return det_ != 0.0; }
    int Count() const { return count_; }

private:
    void Angles(double angleA, double angleB);

    double sinA_ = 0.0, cosA_ = 1.0, sinB_ = 0.0, cosB_ = 1.0;
    double det_ = 0.0;
    int count_ = 0;
    const double* a_ = nullptr;
    const double* b_ = nullptr;
    std::vector<double> work_;
};
