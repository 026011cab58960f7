#include "dsp/block_hop.h"

void BlockHop::Step() {
    if (++count_ >= every_) {
        total_ += step_;
        ++blocks_;
        count_ = 0;
        ready_ = true;
    } else {
        ready_ = false;
    }
}

void BlockHop::Reset() {
    count_ = total_ = blocks_ = 0;
    ready_ = true;
}
