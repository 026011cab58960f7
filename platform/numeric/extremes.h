// Extremes of values: the min/max envelope reduction that draws long signals,
// and the largest modulus of complex values.
#pragma once

#include <complex>
#include <vector>

// For every 2 x n samples, their minimum and maximum in order of occurrence.
class MinMaxPair {
public:
    void Start(int factor);
    // True when a group is complete; First and Second then hold its extremes.
    bool Add(double sample);
    double First() const { return first_; }
    double Second() const { return second_; }

private:
    int group_ = 2;
    int count_ = 0;
    int min_index_ = 0;
    int max_index_ = 0;
    double min_ = 0.0;
    double max_ = 0.0;
    double first_ = 0.0;
    double second_ = 0.0;
};

// The largest modulus; 0 for none.
double largest_magnitude(const std::vector<std::complex<double>>& values);
