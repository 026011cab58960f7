#include "sim/io_board_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "sim/raw_pty.h"

namespace sim {

IoBoardSim::~IoBoardSim() { Stop(); }

bool IoBoardSim::Start() {
    Stop();
    const int fd = open_raw_pty(path_);
    if (fd < 0) return false;
    master_ = fd;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void IoBoardSim::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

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

std::vector<IoBoardCommand> IoBoardSim::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> IoBoardSim::CommandTexts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& c : commands_) texts.push_back(c.text);
    return texts;
}

void IoBoardSim::ClearCommands() {
    std::lock_guard lock(mutex_);
    commands_.clear();
}

std::string IoBoardSim::AnswerTo(const std::string& command) {
    std::lock_guard lock(mutex_);
    commands_.push_back({std::chrono::steady_clock::now(), command});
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

void IoBoardSim::Run() {
    std::string pending;
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        const int r = ::poll(&p, 1, 20);
        if (r <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(master_, buffer, sizeof(buffer));
        if (n <= 0) {
            // No side open on the device yet (or it was closed): wait.
            ::usleep(20000);
            continue;
        }
        for (ssize_t i = 0; i < n; ++i) {
            pending.push_back(buffer[i]);
            if (buffer[i] != ';') continue;
            const std::string answer = AnswerTo(pending);
            pending.clear();
            if (!answer.empty() && ::write(master_, answer.data(), answer.size()) < 0) break;
        }
    }
}

}  // namespace sim
