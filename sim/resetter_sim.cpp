#include "sim/resetter_sim.h"

namespace sim {

void ResetterSim::SetFault(ResetterFault fault, int count) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultCount_ = count;
}

std::string ResetterSim::Answer(const std::string&) {
    ResetterFault fault = ResetterFault::kNone;
    if (faultCount_ != 0) {
        fault = fault_;
        if (faultCount_ > 0) --faultCount_;
    }
    switch (fault) {
        case ResetterFault::kErr1: return "ERR:1;";
        case ResetterFault::kErr4: return "ERR:4;";
        case ResetterFault::kErrZz: return "ERR:zz;";
        case ResetterFault::kLong: return "ABCDEFGHIJKLMNOP";
        case ResetterFault::kSilent: return std::string();
        case ResetterFault::kNone: break;
    }
    return "ACK;";
}

}  // namespace sim
