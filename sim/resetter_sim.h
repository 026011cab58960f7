// A simulated board resetter on a pseudo-terminal: it reads commands ended
// by ";" ("RST:<board>,<hold hex>;", "WDT:<hex>;", "RDY;"), records each with
// the time it arrived and answers "ACK;". On request it answers with a fault
// instead: an error code, a non-hexadecimal code, sixteen characters without
// ";" or nothing at all.
#pragma once

#include <string>

#include "sim/semicolon_peer.h"

namespace sim {

enum class ResetterFault {
    kNone,
    kErr1,    // "ERR:1;"
    kErr4,    // "ERR:4;"
    kErrZz,   // "ERR:zz;"
    kLong,    // sixteen characters without ";"
    kSilent,  // no answer
};

class ResetterSim : public SemicolonPeer {
public:
    ResetterSim() : SemicolonPeer(257, false) {}
    ~ResetterSim() override { Stop(); }

    // The fault answers the next `count` commands get (-1: every one).
    void SetFault(ResetterFault fault, int count = -1);

private:
    std::string Answer(const std::string& command) override;

    ResetterFault fault_ = ResetterFault::kNone;
    int faultCount_ = 0;
};

}  // namespace sim
