#include "sim/calib_station_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "sim/raw_pty.h"

namespace calib_station_sim {

Station::Station() {
    const int fd = sim::open_raw_pty(path_);
    if (fd < 0) return;
    // Non-blocking: a send waits for room only as long as Send allows.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    master_ = fd;
}

Station::~Station() {
    if (master_ >= 0) ::close(master_);
}

void Station::Note(const std::string& line) {
    std::lock_guard g(logLock_);
    log_.push_back(line);
}

std::vector<std::string> Station::Log() {
    std::lock_guard g(logLock_);
    return log_;
}

bool Station::Send(const std::string& bytes) {
    if (master_ < 0) return false;
    Note("S: " + bytes);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A peer that stopped reading does not hold the station for ever.
        pollfd p{master_, POLLOUT, 0};
        const int r = ::poll(&p, 1, 2000);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        const ssize_t w = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return true;
}

std::string Station::Reply(int timeoutMs) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto end = pending_.find(';');
        if (end != std::string::npos) {
            const std::string reply = pending_.substr(0, end + 1);
            pending_.erase(0, end + 1);
            Note("R: " + reply);
            return reply;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0 || master_ < 0) return {};
        pollfd p{master_, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return {};
        char buffer[256];
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) {
            pending_.append(buffer, static_cast<std::size_t>(got));
        } else {
            // The converter's side is closed: wait a little and look again.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

std::string Station::Exchange(const std::string& packet, int timeoutMs) {
    if (!Send(packet)) return {};
    return Reply(timeoutMs);
}

std::vector<std::string> Station::Play(const std::vector<std::string>& packets, int timeoutMs) {
    std::vector<std::string> replies;
    for (const std::string& p : packets) replies.push_back(Exchange(p, timeoutMs));
    return replies;
}

std::string Station::PollSeries(std::size_t count, int timeoutMs, int pollMs) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string last;
    while (clock::now() < deadline) {
        last = Exchange("g;");
        if (reply_series_count(last) == static_cast<long>(count)) return last;
        if (last.empty() || last[0] != '1') return last;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return last;
}

bool Station::Silent(int ms) {
    if (!pending_.empty()) return false;
    pollfd p{master_, POLLIN, 0};
    const int r = ::poll(&p, 1, ms);
    if (r <= 0) return true;
    char buffer[256];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) {
        pending_.append(buffer, static_cast<std::size_t>(got));
        return false;
    }
    return true;
}

long reply_series_count(const std::string& reply) {
    const auto colon = reply.find(':');
    if (colon == std::string::npos) return -1;
    std::istringstream in(reply.substr(colon + 1));
    long n = -1;
    in >> n;
    return in.fail() ? -1 : n;
}

}  // namespace calib_station_sim
