// Sample histories of the bump test: they keep the samples before an impact,
// after a skip of the first samples following a start.
#pragma once

#include <vector>

#include "dsp/ipp_wrappers.h"

// A ring the oldest samples are copied into, in time order.
struct SampleRing {
    std::vector<double> data;
    int position = 0;
    bool full = false;
};
struct IqSampleRing {
    std::vector<double> re, im;
    int position = 0;
    bool full = false;
};

class HitHistory {
public:
    // Capacity fs + n; the first fs samples are dropped.
    void Init(int fs, int n);
    void Push(double x);
    // No trigger: false. Full: true. Otherwise the history restarts with a
    // skip of 5 s, the trigger is cleared, and the answer is false.
    bool Arm(bool& trigger);
    void CopyOldest(SampleRing& ring) const;
    bool IsFull() const { return full_; }
    int Capacity() const { return static_cast<int>(data_.size()); }

private:
    std::vector<double> data_;
    int fs_ = 0;
    int skip_ = 0;
    int position_ = 0;
    bool full_ = false;
};

class IqHitHistory {
public:
    void Init(int fs, int n);
    void Push(double re, double im);
    bool Arm(bool& trigger);
    void CopyOldest(IqSampleRing& ring) const;
    bool IsFull() const { return full_; }
    int Capacity() const { return static_cast<int>(re_.size()); }

private:
    std::vector<double> re_, im_;
    int fs_ = 0;
    int skip_ = 0;
    int position_ = 0;
    bool full_ = false;
};

// In-place filtering through a first FIR filter, a list of IIR filters and a
// last IIR filter (null entries are skipped); used by the frame decoder.
struct FilterChain {
    FirFilter* first = nullptr;
    std::vector<IirFilter*> filters;
    IirFilter* last = nullptr;
    void Apply(double* samples, int n);
};
