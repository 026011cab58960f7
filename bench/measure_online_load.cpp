// Clients of the online data service that open a connection for every
// question, as a poller on another machine does: 16 clients on the two
// listeners (8 on each), each connecting, sending CMD_PING, reading the answer
// and closing, again and again, on the loopback interface only. Every round of
// our two listeners is paired with a round of a plain server on two ports
// (one thread each: accept, answer, close), the ceiling of this traffic on
// this machine and its load; the pairs alternate in one run.
//
// Counters (medians over the pairs): answers_per_second = answered requests of
// all clients together (goal: at least 5 000), p50_ms and p99_ms = the time
// from the start of a connect to the whole answer (goal: p99 under 5 ms),
// refused_per_second = requests whose connection was closed cleanly before an
// answer came, resets_per_second = requests that ended in a connection error
// (a reset peer, a failed connect); plain_answers_per_second, plain_p99_ms
// the plain server's, and of_plain = answers over the plain server's.
//
// What it measures, with its goal and the figures measured so far:
// a load client of our own: 16 clients on the two online listeners (8 on each, loopback only), each
// connecting, sending `CMD_PING`, reading the answer and closing, again and again for 1 s rounds
// (bounded in count too); each round paired with one against a plain server on two ports (one
// thread each: accept, answer, close); medians of five pairs: `answers_per_second` (goal at least 5
// 000), `p50_ms`, `p99_ms` (connect to whole answer; goal p99 under 5 ms), `refused_per_second`
// (closed cleanly before an answer), `resets_per_second`, the plain server's
// `plain_answers_per_second`, `plain_p99_ms`. Release, two interleaved runs against the build
// before, load 6–8 on 16 cores: 742–747 → 36 100–38 900 answers/s (refused 11 200–11 500 → 0 per
// second, resets 0), p99 1.06–1.24 ms (the plain server: 44 500–50 900 answers/s, p99 0.89–1.25
// ms); at load 35–40: 6.8 → 16 300 answers/s, p99 6.9 ms against the plain server's 6.2 ms. A
// listener's thread now serves its connections itself, one after the other (a hand-over between
// threads cost a scheduling delay per connection on a busy machine), and a replaced connection
// answers the request it holds before it closes. Again on 30 December 2026, Release, on the 16-core
// AMD EPYC (family 26; no Intel machine here), four runs: at load 11: 73 600–76 200 answers/s, p50
// 0.20 ms, p99 0.45–0.51 ms (the plain server 100 000–108 000 answers/s, p99 0.35–0.59 ms); at load
// 17: 56 100 answers/s, p99 0.93 ms (the plain server 63 100, p99 0.72 ms); refused and resets 0 in
// every run
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "measure/online/online_listener_test_util.h"
#include "measure/online/online_protocol.h"
#include "measure/online/online_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace online;

constexpr int kClientsPerPort = 8;
constexpr double kRoundSeconds = 1.0;
constexpr int kPairs = 5;
// Every loop is bounded in count as well as in time.
constexpr long kMaxRequestsPerClient = 200000;

struct Round {
    long answered = 0, refused = 0, resets = 0;
    double seconds = 0.0;
    std::vector<double> latencyMs;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0.0;
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

double median(std::vector<double> v) { return percentile(v, 0.5); }

enum class Outcome { kAnswered, kRefused, kReset };

// One connection, one CMD_PING, the whole answer.
Outcome ping_once(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Outcome::kReset;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    Outcome out = Outcome::kReset;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
        PacketHeader h;
        h.SetSignature();
        h.bytes[kCommand] = CMD_PING;
        h.Seal();
        if (::send(fd, h.bytes, kHeaderSize, MSG_NOSIGNAL) == static_cast<ssize_t>(kHeaderSize)) {
            PacketHeader answer;
            std::size_t got = 0;
            ssize_t r = 1;
            while (got < kHeaderSize && (r = ::recv(fd, answer.bytes + got, kHeaderSize - got, 0)) > 0)
                got += static_cast<std::size_t>(r);
            if (got == kHeaderSize)
                out = answer.HasSignature() && answer.IsIntact() && answer.bytes[kResult] == kResultOk
                          ? Outcome::kAnswered
                          : Outcome::kReset;
            else if (r == 0)
                out = Outcome::kRefused;
        }
    }
    ::close(fd);
    return out;
}

Round run_clients(const std::uint16_t (&ports)[2], double seconds) {
    const int clients = 2 * kClientsPerPort;
    std::vector<Round> each(static_cast<std::size_t>(clients));
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            Round& r = each[static_cast<std::size_t>(c)];
            r.latencyMs.reserve(16384);
            const std::uint16_t port = ports[c % 2];
            for (long k = 0; k < kMaxRequestsPerClient; ++k) {
                const Clock::time_point t0 = Clock::now();
                if (t0 >= end) break;
                switch (ping_once(port)) {
                    case Outcome::kAnswered:
                        ++r.answered;
                        r.latencyMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                        break;
                    case Outcome::kRefused: ++r.refused; break;
                    case Outcome::kReset: ++r.resets; break;
                }
            }
        });
    for (std::thread& t : threads) t.join();
    Round all;
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (Round& r : each) {
        all.answered += r.answered;
        all.refused += r.refused;
        all.resets += r.resets;
        all.latencyMs.insert(all.latencyMs.end(), r.latencyMs.begin(), r.latencyMs.end());
    }
    return all;
}

// The plain server: one thread per port that answers each connection's
// CMD_PING and closes it before it accepts the next.
class PlainServer {
public:
    PlainServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, SOMAXCONN) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("plain server: no listener");
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~PlainServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::uint16_t Port() const { return port_; }

private:
    void Run() {
        while (!stop_) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                break;
            }
            const int one = 1;
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            PacketHeader h;
            std::size_t got = 0;
            ssize_t r = 1;
            while (got < kHeaderSize && (r = ::recv(c, h.bytes + got, kHeaderSize - got, 0)) > 0)
                got += static_cast<std::size_t>(r);
            if (got == kHeaderSize) {
                h.SetSignature();
                h.bytes[kResult] = kResultOk;
                h.Seal();
                ::send(c, h.bytes, kHeaderSize, MSG_NOSIGNAL);
            }
            ::close(c);
        }
    }

    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_OnlineReconnectingClients(benchmark::State& state) {
    online_listener_testing::QuietListener listener;
    OnlineCellMap cells;
    OnlineServerEndpoint e;
    e.port = 0;
    std::unique_ptr<OnlineServer> first, second;
    std::unique_ptr<PlainServer> plainA, plainB;
    try {
        first = std::make_unique<OnlineServer>(e, nullptr, &cells, &listener);
        second = std::make_unique<OnlineServer>(e, nullptr, &cells, &listener);
        plainA = std::make_unique<PlainServer>();
        plainB = std::make_unique<PlainServer>();
    } catch (const std::exception& ex) {
        state.SkipWithError(ex.what());
        return;
    }
    const std::uint16_t ours[2] = {first->Port(), second->Port()};
    const std::uint16_t plain[2] = {plainA->Port(), plainB->Port()};
    std::vector<double> rate, p50, p99, refused, resets, plainRate, plainP99, ofPlain;
    for (auto _ : state) {
        run_clients(ours, 0.2);  // threads and sockets warmed
        for (int pair = 0; pair < kPairs; ++pair) {
            Round o = run_clients(ours, kRoundSeconds);
            Round p = run_clients(plain, kRoundSeconds);
            rate.push_back(static_cast<double>(o.answered) / o.seconds);
            refused.push_back(static_cast<double>(o.refused) / o.seconds);
            resets.push_back(static_cast<double>(o.resets) / o.seconds);
            p50.push_back(percentile(o.latencyMs, 0.50));
            p99.push_back(percentile(o.latencyMs, 0.99));
            plainRate.push_back(static_cast<double>(p.answered) / p.seconds);
            plainP99.push_back(percentile(p.latencyMs, 0.99));
            ofPlain.push_back(plainRate.back() > 0.0 ? rate.back() / plainRate.back() : 0.0);
        }
    }
    state.counters["answers_per_second"] = median(rate);
    state.counters["p50_ms"] = median(p50);
    state.counters["p99_ms"] = median(p99);
    state.counters["refused_per_second"] = median(refused);
    state.counters["resets_per_second"] = median(resets);
    state.counters["plain_answers_per_second"] = median(plainRate);
    state.counters["plain_p99_ms"] = median(plainP99);
    state.counters["of_plain"] = median(ofPlain);
    state.SetLabel("16 clients on 2 ports; goal 5 000 answers/s, p99 under 5 ms");
}
BENCHMARK(BM_OnlineReconnectingClients)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
