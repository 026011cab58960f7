// A simulated online I/O board on a pseudo-terminal: it reads commands ended
// by ";", records each with the time it arrived, and answers as the board
// does ("ACK;" to everything, "BIN:<inputs>,<second>;" to "TBI;"), with the
// input bits set by the test. On request it answers with a fault instead:
// an error code, a non-hexadecimal code, sixteen characters without ";" or
// nothing at all.
#pragma once

#include <cstdint>
#include <string>

#include "sim/semicolon_peer.h"

namespace sim {

enum class IoBoardFault {
    kNone,
    kErr1,      // "ERR:1;"
    kErr4,      // "ERR:4;"
    kErrZz,     // "ERR:zz;"
    kLong,      // sixteen characters without ";"
    kSilent,    // no answer
    kCustom,    // the text given to SetCustomAnswer
};

class IoBoardSim : public SemicolonPeer {
public:
    IoBoardSim() : SemicolonPeer(257, false) {}
    ~IoBoardSim() override { Stop(); }

    void SetInputs(std::uint32_t inputs, std::uint32_t second = 0);
    // The fault answers the next `count` commands get (-1: every one).
    void SetFault(IoBoardFault fault, int count = -1);
    void SetCustomAnswer(const std::string& answer);

private:
    std::string Answer(const std::string& command) override;

    std::uint32_t inputs_ = 0;
    std::uint32_t second_ = 0;
    IoBoardFault fault_ = IoBoardFault::kNone;
    int faultCount_ = 0;
    std::string customAnswer_;
};

}  // namespace sim
