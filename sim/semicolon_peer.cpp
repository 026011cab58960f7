#include "sim/semicolon_peer.h"

#include <poll.h>
#include <unistd.h>

#include "sim/raw_pty.h"

namespace sim {

SemicolonPeer::~SemicolonPeer() { Stop(); }

bool SemicolonPeer::Start() {
    Stop();
    const int fd = open_raw_pty(path_);
    if (fd < 0) return false;
    master_ = fd;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void SemicolonPeer::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

std::vector<PeerCommand> SemicolonPeer::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> SemicolonPeer::CommandTexts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& c : commands_) texts.push_back(c.text);
    return texts;
}

std::vector<std::string> SemicolonPeer::CommandsStartingWith(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& c : commands_)
        if (c.text.compare(0, prefix.size(), prefix) == 0) texts.push_back(c.text);
    return texts;
}

std::size_t SemicolonPeer::CommandCount() const {
    std::lock_guard lock(mutex_);
    return commands_.size();
}

void SemicolonPeer::ClearCommands() {
    std::lock_guard lock(mutex_);
    commands_.clear();
}

void SemicolonPeer::Run() {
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
            const bool ended = buffer[i] == ';';
            if (!ended && pending.size() < longest_) continue;
            if (!ended && !answerLong_) {
                pending.clear();  // a runaway line is dropped rather than grown forever
                continue;
            }
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                commands_.push_back({std::chrono::steady_clock::now(), pending});
                answer = Answer(pending);
            }
            pending.clear();
            if (!answer.empty() && ::write(master_, answer.data(), answer.size()) < 0) break;
        }
    }
}

}  // namespace sim
