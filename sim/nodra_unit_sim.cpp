#include "sim/nodra_unit_sim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "core/nodra/nodra_keys.h"

namespace sim {

namespace {

// The commands as the unit knows them.
constexpr std::uint32_t kConfigurationSet = 2;
constexpr std::uint32_t kScanStart = 3;
constexpr std::uint32_t kScanStop = 4;
constexpr std::uint32_t kSetJson = 5;
constexpr std::uint32_t kGetJson = 6;
constexpr std::uint32_t kBatteryRead = 13;
constexpr std::uint32_t kScanReady = 115;
constexpr std::uint32_t kParam = 129;
constexpr std::uint32_t kConfigurationDone = 130;
constexpr std::uint32_t kBatteryDone = 141;
constexpr std::uint32_t kSetJsonDone = 149;
constexpr std::uint32_t kGetJsonDone = 150;
constexpr std::size_t kLargestCommand = 1 << 20;

void put32(std::vector<std::uint8_t>& out, std::uint32_t w) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
}
void put_float(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    put32(out, w);
}
std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

sockaddr_in inet(const std::string& address, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return a;
}

std::uint16_t bound_port(int s) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

bool wait_readable(int s, int ms) {
    pollfd p{s, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

// Every byte, or false once the peer is gone or the unit stops.
bool send_all(int s, const std::uint8_t* data, std::size_t n, const std::atomic<bool>& stop) {
    std::size_t done = 0;
    while (done < n) {
        if (stop) return false;
        pollfd p{s, POLLOUT, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        const ssize_t k = ::send(s, data + done, n - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (k < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(k);
    }
    return true;
}

bool receive_all(int s, std::uint8_t* data, std::size_t n, const std::atomic<bool>& stop) {
    std::size_t done = 0;
    while (done < n) {
        if (stop) return false;
        if (!wait_readable(s, 50)) continue;
        const ssize_t k = ::recv(s, data + done, n - done, 0);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

std::vector<std::uint8_t> header(std::uint32_t key, std::uint32_t command, std::uint32_t parameter,
                                 std::uint32_t length) {
    std::vector<std::uint8_t> out;
    put32(out, key);
    put32(out, command);
    put32(out, parameter);
    put32(out, length);
    return out;
}

std::string default_config_json() {
    return "{\n    \"Device\": [\n        {\n            \"Name_rw\": \"NODRA\",\n"
           "            \"WiFiPowerSaving_rw\": true,\n            \"MonitorState_rw\": 0,\n"
           "            \"PreciseAccelerometer_rw\": true,\n            \"HighPassFilter_rw\": false\n"
           "        }\n    ]\n}";
}

}  // namespace

NodraUnitSim::NodraUnitSim(NodraUnitConfig config) : config_(std::move(config)) {}

NodraUnitSim::~NodraUnitSim() { Stop(); }

bool NodraUnitSim::Start() {
    const NodraUnitConfig c = Snapshot();
    udp_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (udp_ < 0 || listen_ < 0) return false;
    const int one = 1;
    setsockopt(udp_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in any = inet("0.0.0.0", c.discoveryPort);
    if (::bind(udp_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) return false;
    discoveryPort_ = bound_port(udp_);
    sockaddr_in own = inet(c.address, 0);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0 || ::listen(listen_, 4) != 0) return false;
    tcpPort_ = bound_port(listen_);
    stop_ = false;
    discovery_ = std::thread([this] { DiscoveryLoop(); });
    tcp_ = std::thread([this] { TcpLoop(); });
    return true;
}

void NodraUnitSim::Stop() {
    stop_ = true;
    if (discovery_.joinable()) discovery_.join();
    if (tcp_.joinable()) tcp_.join();
    if (udp_ >= 0) ::close(udp_);
    if (listen_ >= 0) ::close(listen_);
    udp_ = listen_ = -1;
}

void NodraUnitSim::Update(const std::function<void(NodraUnitConfig&)>& change) {
    std::lock_guard lock(mutex_);
    change(config_);
}

NodraUnitConfig NodraUnitSim::Snapshot() const {
    std::lock_guard lock(mutex_);
    return config_;
}

std::vector<ReceivedPacket> NodraUnitSim::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::uint8_t> NodraUnitSim::DiscoveryAnswer(const NodraUnitConfig& c) const {
    std::vector<std::uint8_t> out = header(k2210::kNodraPacketKey, kParam, 0, 53 * 4);
    in_addr a{};
    inet_pton(AF_INET, c.address.c_str(), &a);
    const std::uint32_t ip = ntohl(a.s_addr);
    for (int shift = 24; shift >= 0; shift -= 8) put32(out, (ip >> shift) & 0xFF);  // words 0-3
    put32(out, tcpPort_);                                                            // 4
    put32(out, c.serial);                                                            // 5
    for (int w = 6; w <= 20; ++w) put32(out, w == 8 ? c.channelCount : 0);           // 6-20
    for (int w = 21; w <= 32; ++w) put_float(out, 0.0f);                             // 21-32
    put32(out, 0);                                                                   // 33
    for (float f : c.scaleFactors) put_float(out, f);                                // 34-39
    for (int w = 40; w <= 51; ++w) put_float(out, 0.0f);                             // 40-51
    put32(out, 0);                                                                   // 52
    return out;
}

void NodraUnitSim::DiscoveryLoop() {
    std::uint8_t buffer[64];
    while (!stop_) {
        if (!wait_readable(udp_, 20)) continue;
        sockaddr_in from{};
        socklen_t n = sizeof from;
        const ssize_t k = ::recvfrom(udp_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &n);
        if (k != 12 || get32(buffer) != 1 || get32(buffer + 4) != 1 || get32(buffer + 8) != 0) continue;
        ++discoveryRequests_;
        const NodraUnitConfig c = Snapshot();
        if (c.silentDiscovery) continue;
        std::vector<std::uint8_t> answer = DiscoveryAnswer(c);
        if (c.shortDiscoveryAnswer) answer.resize(std::min(c.shortAnswerBytes, answer.size()));
        if (c.tamper) c.tamper(answer);
        // The answer leaves from the unit's own address (or the spoofer's).
        const int out = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in self = inet(c.spoofFrom.empty() ? c.address : c.spoofFrom, 0);
        if (out >= 0 && ::bind(out, reinterpret_cast<sockaddr*>(&self), sizeof self) == 0) {
            for (int r = 0; r < c.answerRepeats && !stop_; ++r) {
                if (r) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ::sendto(out, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), n);
            }
        }
        if (out >= 0) ::close(out);
    }
}

void NodraUnitSim::TcpLoop() {
    while (!stop_) {
        if (!wait_readable(listen_, 20)) continue;
        const int connection = ::accept(listen_, nullptr, nullptr);
        if (connection < 0) continue;
        ++connections_;
        connected_ = true;
        Serve(connection);
        ::close(connection);
        connected_ = false;
    }
}

void NodraUnitSim::Serve(int connection) {
    streaming_ = false;
    auto next = std::chrono::steady_clock::now();
    while (!stop_) {
        if (streaming_) {
            const NodraUnitConfig c = Snapshot();
            const auto now = std::chrono::steady_clock::now();
            if (now >= next || c.realTimeFactor <= 0) {
                if (!StreamOnce(connection, c)) return;
                if (c.realTimeFactor > 0)
                    next += std::chrono::microseconds(
                        static_cast<std::int64_t>(8.0 * groups_ / rate_ / c.realTimeFactor * 1e6));
            }
            // Between packets the unit listens for the stop.
            pollfd p{connection, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) {
                if (c.realTimeFactor > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
        } else if (!wait_readable(connection, 20)) {
            continue;
        }
        std::uint8_t h[16];
        if (!receive_all(connection, h, 16, stop_)) return;
        ReceivedPacket packet;
        packet.key = get32(h);
        packet.command = get32(h + 4);
        packet.parameter = get32(h + 8);
        packet.length = get32(h + 12);
        std::size_t extra = packet.length;
        // The configuration read carries its credential field behind a length word of 0.
        if (packet.command == kGetJson) extra = 128;
        if (extra > kLargestCommand) return;
        packet.payload.resize(extra);
        if (extra && !receive_all(connection, packet.payload.data(), extra, stop_)) return;
        packet.wireBytes = 16 + extra;
        {
            std::lock_guard lock(mutex_);
            received_.push_back(packet);
        }
        if (packet.command == kScanStart) next = std::chrono::steady_clock::now();
        if (!Answer(connection, packet, Snapshot())) return;
    }
}

bool NodraUnitSim::Answer(int connection, const ReceivedPacket& p, const NodraUnitConfig& c) {
    std::uint32_t key = k2210::kNodraPacketKey;
    std::uint32_t command = 0, parameter = 0;
    std::vector<std::uint8_t> payload;
    switch (p.command) {
    case kBatteryRead:
        command = kBatteryDone;
        parameter = c.powerParam;
        for (std::uint32_t w : c.battery) put32(payload, w);
        break;
    case kSetJson:
        key = k2210::kNodraConfigKey;
        command = kSetJsonDone;
        parameter = c.setJsonParam;
        payload.assign(c.setJsonText.begin(), c.setJsonText.end());
        break;
    case kConfigurationSet: {
        command = kConfigurationDone;
        // 640, six zeros, 1, rate, 0, n, then the channel indices.
        if (p.payload.size() >= 48) {
            rate_ = get32(p.payload.data() + 32);
            const std::uint32_t n = get32(p.payload.data() + 40);
            channels_.clear();
            for (std::uint32_t i = 0; i < n && 44 + 4 * (i + 1) <= p.payload.size(); ++i)
                channels_.push_back(get32(p.payload.data() + 44 + 4 * i));
        }
        break;
    }
    case kGetJson: {
        key = k2210::kNodraConfigKey;
        command = kGetJsonDone;
        const std::string given(reinterpret_cast<const char*>(p.payload.data()),
                                strnlen(reinterpret_cast<const char*>(p.payload.data()), p.payload.size()));
        parameter = given == c.password ? 0 : 1;
        const std::string text = c.configJson.empty() ? default_config_json() : c.configJson;
        payload.assign(text.begin(), text.end());
        break;
    }
    case kScanStart:
        command = kScanReady;
        groups_ = p.payload.size() >= 4 ? get32(p.payload.data()) / 8 : 1024;
        if (groups_ == 0) groups_ = 1024;
        streaming_ = true;
        counter_ = c.firstCounter;
        sampleIndex_ = 0;
        break;
    case kScanStop:
        streaming_ = false;
        return true;  // no answer
    default:
        return true;
    }
    if (p.command == c.silentOn) return true;
    if (p.command == c.wrongKeyOn) key ^= 0x01010101u;
    std::uint32_t length = static_cast<std::uint32_t>(payload.size());
    if (p.command == c.hugeLengthOn) length = 0x80000000u;
    std::vector<std::uint8_t> out = header(key, command, parameter, length);
    out.insert(out.end(), payload.begin(), payload.end());
    if (c.tamper) c.tamper(out);
    if (p.command == c.hugeLengthOn) {
        // What follows the huge length word is never the announced bytes.
        send_all(connection, out.data(), out.size(), stop_);
        return false;
    }
    return send_all(connection, out.data(), out.size(), stop_);
}

bool NodraUnitSim::StreamOnce(int connection, const NodraUnitConfig& c) {
    const std::size_t x = channels_.size();
    std::vector<std::uint8_t> out;
    out.reserve(4 * (8 + x + 8 * groups_ * x));
    for (int w = 0; w < 8; ++w) put32(out, w == 4 ? counter_ : 0);
    for (std::uint32_t ch : channels_) put32(out, ch);
    const double k = 2.0 * 3.14159265358979323846 * c.sineFrequency / rate_;
    for (std::uint32_t g = 0; g < groups_; ++g)
        for (int s = 0; s < 8; ++s) {
            const double phase = k * static_cast<double>(sampleIndex_++);
            for (std::uint32_t ch : channels_)
                put_float(out, ch < 6 ? static_cast<float>(c.amplitude[ch] * std::sin(phase)) : 0.0f);
        }
    ++counter_;
    if (c.tamper) c.tamper(out);
    if (c.closeMidPacketAfter >= 0 && dataPackets_ >= static_cast<std::uint32_t>(c.closeMidPacketAfter)) {
        send_all(connection, out.data(), out.size() / 2, stop_);
        return false;
    }
    if (!send_all(connection, out.data(), out.size(), stop_)) return false;
    ++dataPackets_;
    return true;
}

}  // namespace sim
