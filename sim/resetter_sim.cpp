#include "sim/resetter_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "sim/raw_pty.h"

namespace sim {

ResetterSim::~ResetterSim() { Stop(); }

bool ResetterSim::Start() {
    Stop();
    const int fd = open_raw_pty(path_);
    if (fd < 0) return false;
    master_ = fd;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void ResetterSim::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void ResetterSim::SetFault(ResetterFault fault, int count) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultCount_ = count;
}

std::vector<ResetterCommand> ResetterSim::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> ResetterSim::CommandTexts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& c : commands_) texts.push_back(c.text);
    return texts;
}

std::vector<std::string> ResetterSim::CommandsStartingWith(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& c : commands_)
        if (c.text.compare(0, prefix.size(), prefix) == 0) texts.push_back(c.text);
    return texts;
}

void ResetterSim::ClearCommands() {
    std::lock_guard lock(mutex_);
    commands_.clear();
}

std::string ResetterSim::AnswerTo(const std::string& command) {
    std::lock_guard lock(mutex_);
    commands_.push_back({std::chrono::steady_clock::now(), command});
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

void ResetterSim::Run() {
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
            // A runaway line without ";" is dropped rather than grown forever.
            if (pending.size() > 256) pending.clear();
            if (buffer[i] != ';') continue;
            const std::string answer = AnswerTo(pending);
            pending.clear();
            if (!answer.empty() && ::write(master_, answer.data(), answer.size()) < 0) break;
        }
    }
}

}  // namespace sim
