// Averaging of successive scalar readings: block averages (linear, RMS,
// maximum, minimum, median) that restart after every completed reading, and
// floating forms that keep a window of the last values.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace SignalAnalysis {

template <class T>
T median_of(std::vector<T> v) {
    if (v.empty()) return T(0);
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / T(2);
}

template <class T>
class AvgStat {
public:
    virtual ~AvgStat() = default;
    virtual void Reset() = 0;
    // Takes the new value and replaces it with the current statistic.
    virtual void Add(T& x) = 0;

    std::int32_t wanted = 1;
    std::int32_t count = 0;
};

template <class T>
class AvgStatLin : public AvgStat<T> {
public:
    void Reset() override { sum_ = 0; }
    void Add(T& x) override {
        sum_ += x;
        x = this->count > 0 ? sum_ / this->count : x;
    }

private:
    T sum_ = 0;
};

template <class T>
class AvgStatSqr : public AvgStat<T> {
public:
    void Reset() override { sq_ = 0; }
    void Add(T& x) override {
        sq_ += x * x;
        x = this->count > 0 ? std::sqrt(sq_ / this->count) : x;
    }

private:
    T sq_ = 0;
};

template <class T>
class AvgStatMax : public AvgStat<T> {
public:
    void Reset() override { max_ = -DBL_MAX; }
    void Add(T& x) override {
        max_ = std::max(max_, x);
        x = max_;
    }

private:
    T max_ = -DBL_MAX;
};

template <class T>
class AvgStatMin : public AvgStat<T> {
public:
    void Reset() override { min_ = DBL_MAX; }
    void Add(T& x) override {
        min_ = std::min(min_, x);
        x = min_;
    }

private:
    T min_ = DBL_MAX;
};

template <class T>
class AvgStatMed : public AvgStat<T> {
public:
    void Reset() override { values_.clear(); }
    void Add(T& x) override {
        values_.push_back(x);
        x = median_of(values_);
    }

private:
    std::vector<T> values_;
};

// The window of the last `wanted` values; `count` follows its size.
template <class T>
class AvgStatFloat : public AvgStat<T> {
public:
    void Reset() override { this->count = static_cast<std::int32_t>(window_.size()); }
    void Add(T& x) override {
        if (this->wanted > 0 && window_.size() >= static_cast<std::size_t>(this->wanted)) window_.pop_front();
        window_.push_back(x);
        this->count = static_cast<std::int32_t>(window_.size());
        x = Value();
    }
    virtual T Value() const = 0;

protected:
    std::deque<T> window_;
};

template <class T>
class AvgStatFloatLin : public AvgStatFloat<T> {
public:
    T Value() const override {
        T s = 0;
        for (T v : this->window_) s += v;
        return this->window_.empty() ? T(0) : s / static_cast<T>(this->window_.size());
    }
};

template <class T>
class AvgStatFloatSqr : public AvgStatFloat<T> {
public:
    T Value() const override {
        T s = 0;
        for (T v : this->window_) s += v * v;
        return this->window_.empty() ? T(0) : std::sqrt(s / static_cast<T>(this->window_.size()));
    }
};

template <class T>
class AvgStatFloatMax : public AvgStatFloat<T> {
public:
    T Value() const override {
        return this->window_.empty() ? T(0) : *std::max_element(this->window_.begin(), this->window_.end());
    }
};

template <class T>
class AvgStatFloatMin : public AvgStatFloat<T> {
public:
    T Value() const override {
        return this->window_.empty() ? T(0) : *std::min_element(this->window_.begin(), this->window_.end());
    }
};

template <class T>
class AvgStatFloatMed : public AvgStatFloat<T> {
public:
    T Value() const override { return median_of(std::vector<T>(this->window_.begin(), this->window_.end())); }
};

// Averaging type 1 max, 2 min, 3 median; otherwise RMS-based value kinds
// (0, 6, 7) average their squares and the others linearly.
std::unique_ptr<AvgStat<double>> make_avg_stat(int n, int averagingType, int valueKind, bool floating);
std::unique_ptr<AvgStat<double>> make_avg_stat(const std::uint32_t* n, const std::int32_t* averagingType,
                                               const std::int32_t* valueKind, bool floating);

// One averaging step on x; true when the reading is complete (count >= wanted).
bool avg_stat_step(AvgStat<double>& stat, double& x);

}  // namespace SignalAnalysis
