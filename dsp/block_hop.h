// The block-hop counter of the channel windows: ready every n-th block,
// advancing by a step of samples each time.
#pragma once

struct HopSettings {
    int every = 1;
    int step = 0;
    bool Init(int everyBlocks, int stepSamples) {
        every = everyBlocks;
        step = stepSamples;
        return true;
    }
};

class BlockHop {
public:
    void Init(const HopSettings& s) {
        every_ = s.every;
        step_ = s.step;
        Reset();
    }
    void Step();
    void Reset();
    bool Ready() const { return ready_; }
    int Total() const { return total_; }
    int Blocks() const { return blocks_; }

private:
    bool ready_ = true;
    int count_ = 0;
    int every_ = 1;
    int step_ = 0;
    int total_ = 0;
    int blocks_ = 0;
};
