// The common part of every element of a channel's stage tree: the window
// (the request that describes the stage's output), the input stage, the group
// delay and rate ratio against the chain's input, and the output block.
#pragma once

#include <vector>

#include "dsp/chains/channel_request.h"

namespace SignalAnalysis {

class Stage {
public:
    Stage() = default;
    virtual ~Stage() = default;
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Copies the window, the delay and the delay ratio.
    void CopyWindowFrom(const Stage& other) {
        window = other.window;
        delay = other.delay;
        ratioNum = other.ratioNum;
        ratioDen = other.ratioDen;
    }
    // The working rate: the Vorn rate on the demodulation path.
    int PathRate() const { return window.PathRate(); }
    // Input samples per output sample (1 when the stage runs faster than its input).
    int Decimation() const { return ratioNum >= ratioDen ? ratioNum / ratioDen : 1; }
    // Output samples per input sample when the stage runs faster, else 1.
    int Expansion() const { return ratioDen > ratioNum ? ratioDen / ratioNum : 1; }

    const double* Output() const { return buffer; }
    int Length() const { return length; }

    ChannelRequest window;
    Stage* input = nullptr;
    int delay = 0;     // in samples of the chain's input rate
    int ratioNum = 1;  // input rate / this rate = ratioNum / ratioDen
    int ratioDen = 1;
    double* buffer = nullptr;
    // Samples in the buffer after the last step (a decimator whose input block
    // is not a multiple of its factor delivers one more or one less now and then).
    int length = 0;
    int capacity = 0;
    bool ready = false;

protected:
    void Allocate(int n) {
        own_.assign(n > 0 ? n : 0, 0.0);
        buffer = own_.data();
        capacity = n;
    }
    std::vector<double> own_;
};

// The ratio after a rate change by k (down: true for decimation).
inline void apply_rate_change(Stage& s, int k, bool down) {
    if (down) {
        if (s.ratioDen % k == 0)
            s.ratioDen /= k;
        else
            s.ratioNum *= k;
    } else {
        if (s.ratioNum % k == 0)
            s.ratioNum /= k;
        else
            s.ratioDen *= k;
    }
}

}  // namespace SignalAnalysis
