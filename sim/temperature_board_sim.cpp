#include "sim/temperature_board_sim.h"

namespace sim {

void TemperatureBoardSim::SetAnswers(std::vector<std::string> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
    next_ = 0;
}

std::string TemperatureBoardSim::Answer(const std::string& request) {
    if (request != "TEMP;" || answers_.empty()) return std::string();
    const std::string& answer = answers_[next_];
    if (next_ + 1 < answers_.size()) ++next_;
    return answer;
}

}  // namespace sim
