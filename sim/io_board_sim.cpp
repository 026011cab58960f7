#include "sim/io_board_sim.h"

#include <cstdio>

namespace sim {

void IoBoardSim::SetInputs(std::uint32_t inputs, std::uint32_t second) {
    std::lock_guard lock(mutex_);
    inputs_ = inputs;
    second_ = second;
}

void IoBoardSim::SetFault(IoBoardFault fault, int count) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultCount_ = count;
}

void IoBoardSim::SetCustomAnswer(const std::string& answer) {
    std::lock_guard lock(mutex_);
    customAnswer_ = answer;
}

std::string IoBoardSim::Answer(const std::string& command) {
    IoBoardFault fault = IoBoardFault::kNone;
    if (faultCount_ != 0) {
        fault = fault_;
        if (faultCount_ > 0) --faultCount_;
    }
    switch (fault) {
        case IoBoardFault::kErr1: return "ERR:1;";
        case IoBoardFault::kErr4: return "ERR:4;";
        case IoBoardFault::kErrZz: return "ERR:zz;";
        case IoBoardFault::kLong: return "ABCDEFGHIJKLMNOP";
        case IoBoardFault::kSilent: return std::string();
        case IoBoardFault::kCustom: return customAnswer_;
        case IoBoardFault::kNone: break;
    }
    if (command == "TBI;") {
        char text[48];
        std::snprintf(text, sizeof(text), "BIN:%x,%x;", inputs_, second_);
        return text;
    }
    return "ACK;";
}

}  // namespace sim
