// A simulated temperature board on a pseudo-terminal: it reads requests ended
// by ";", records each with the time it arrived, and answers "TEMP;" with the
// texts the test sets, in order (the last one stays for every later request).
// A text is sent as it stands, so a fault is just another text: sixteen bytes
// without ";" (`kLongAnswer`) or the empty text, which sends nothing.
#pragma once

#include <string>
#include <vector>

#include "sim/semicolon_peer.h"

namespace sim {

// Its commands are the program's requests (Commands, CommandCount).
class TemperatureBoardSim : public SemicolonPeer {
public:
    static constexpr const char* kLongAnswer = "1A,23.5000000000";  // sixteen bytes, no ";"

    TemperatureBoardSim() : SemicolonPeer(64, true) {}
    ~TemperatureBoardSim() override { Stop(); }

    // The answers to the next requests; an empty list answers nothing.
    void SetAnswers(std::vector<std::string> answers);
    void SetAnswer(const std::string& answer) { SetAnswers({answer}); }

private:
    std::string Answer(const std::string& request) override;

    std::vector<std::string> answers_{"1A,23.5;"};
    std::size_t next_ = 0;
};

}  // namespace sim
