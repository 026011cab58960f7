// Small pieces the processor kinds share: the sample ring of the pre-trigger
// history, the channel request of AC channel 0 and the trigger flags of a
// window's current sample.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/channel/channel_hub.h"

namespace k2210 {
struct DataCellTypeParam;
}

// A ring of (sample, flag) pairs; `full` once it has wrapped.
class ProcessorRing {
public:
    void Init(int length) {
        samples_.assign(static_cast<std::size_t>(length > 0 ? length : 0), 0.0);
        flags_.assign(samples_.size(), 0);
        Restart();
    }
    void Free() {
        samples_.clear();
        flags_.clear();
        Restart();
    }
    void Restart() {
        pos_ = 0;
        full_ = false;
    }
    bool Enabled() const { return !samples_.empty(); }
    bool Full() const { return full_; }
    int Length() const { return static_cast<int>(samples_.size()); }
    // Samples held.
    int Count() const { return full_ ? Length() : pos_; }
    void Push(double x, std::uint8_t flag) {
        if (samples_.empty()) return;
        samples_[pos_] = x;
        flags_[pos_] = flag;
        if (++pos_ >= Length()) {
            pos_ = 0;
            full_ = true;
        }
    }
    // Calls fn(sample, flag) for every held sample, oldest first.
    template <class F>
    void ForEach(F fn) const {
        const int n = Count();
        const int start = full_ ? pos_ : 0;
        for (int i = 0; i < n; ++i) {
            const int k = (start + i) % Length();
            fn(samples_[k], flags_[k]);
        }
    }

private:
    std::vector<double> samples_;
    std::vector<std::uint8_t> flags_;
    int pos_ = 0;
    bool full_ = false;
};

// Flags of the window's current output sample: t of the first trigger
// source, m of the second, c of the selected view.
struct TickFlags {
    std::uint8_t t = 0;
    std::uint8_t m = 0;
    std::uint8_t c = 0;
};
inline TickFlags tick_flags(const SignalAnalysis::ChannelWindow& w) {
    TickFlags f;
    if (!w.cursor || !w.connector) return f;
    const int i = w.cursor->outputIndex;
    if (i < 0 || i >= w.connector->count) return f;
    if (w.flags1) f.t = w.flags1[i];
    if (w.flags2) f.m = w.flags2[i];
    if (w.triggers) f.c = w.triggers[i];
    return f;
}
// The flags of sample i of a step's span (the same the cursor reads there).
inline TickFlags tick_flags(const SignalAnalysis::WindowSpan& s, int i) {
    TickFlags f;
    if (i < 0 || i >= s.flagCount) return f;
    if (s.flags1) f.t = s.flags1[i];
    if (s.flags2) f.m = s.flags2[i];
    if (s.triggers) f.c = s.triggers[i];
    return f;
}

// The request of a time or overall kind for AC channel `channel` with the
// integration order `order` (Vorn and demodulation variants).
ChannelRequest ac_request(const k2210::DataCellTypeParam& def, const SignalAnalysis::ChannelHub& hub, int channel, int order,
                          bool* vorn);
