#include "sim/temperature_board_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "sim/raw_pty.h"

namespace sim {

TemperatureBoardSim::~TemperatureBoardSim() { Stop(); }

bool TemperatureBoardSim::Start() {
    Stop();
    const int fd = open_raw_pty(path_);
    if (fd < 0) return false;
    master_ = fd;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void TemperatureBoardSim::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void TemperatureBoardSim::SetAnswers(std::vector<std::string> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
    next_ = 0;
}

std::vector<TemperatureRequest> TemperatureBoardSim::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t TemperatureBoardSim::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

std::string TemperatureBoardSim::AnswerTo(const std::string& request) {
    std::lock_guard lock(mutex_);
    requests_.push_back({std::chrono::steady_clock::now(), request});
    if (request != "TEMP;" || answers_.empty()) return std::string();
    const std::string& answer = answers_[next_];
    if (next_ + 1 < answers_.size()) ++next_;
    return answer;
}

void TemperatureBoardSim::Run() {
    std::string pending;
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(master_, buffer, sizeof(buffer));
        if (n <= 0) {
            // No side open on the device yet (or it was closed): wait.
            ::usleep(20000);
            continue;
        }
        for (ssize_t i = 0; i < n; ++i) {
            pending.push_back(buffer[i]);
            if (buffer[i] != ';' && pending.size() < 64) continue;
            const std::string answer = AnswerTo(pending);
            pending.clear();
            if (!answer.empty() && ::write(master_, answer.data(), answer.size()) < 0) break;
        }
    }
}

}  // namespace sim
