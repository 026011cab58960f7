// A test's client of the online servers: connects to a loopback port and
// exchanges one packet (a header, and the payload of the commands that
// answer with one).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "measure/online/online_protocol.h"

namespace online_testing {

// The connected socket (reads time out after 5 s); -1 when nothing accepts.
inline int connect_to(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// A well-formed saved reading record of `total` bytes (at least 271), its
// text block and data filled with `fill`.
inline std::vector<std::uint8_t> saved_record(std::size_t total, std::uint8_t fill) {
    using online::kSavedRecordHeadSize;
    if (total < kSavedRecordHeadSize) total = kSavedRecordHeadSize;
    std::vector<std::uint8_t> r(total, 0);
    const std::uint32_t d = static_cast<std::uint32_t>(total - kSavedRecordHeadSize);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) r[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, d + 267);
    for (std::size_t i = 4; i < 132; ++i) r[i] = fill;
    put32(132, 131);
    put32(136 + 57, d);
    put32(267, d);
    for (std::size_t i = kSavedRecordHeadSize; i < total; ++i) r[i] = fill;
    return r;
}

inline bool read_all(int fd, std::uint8_t* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::recv(fd, p + done, n - done, 0);
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

// Sends the command with its first parameter; the answer's header, and its
// payload for CMD_SEND and CMD_ACTUAL (empty when none came).
inline online::PacketHeader exchange(int fd, std::uint8_t cmd, std::uint32_t a, std::vector<std::uint8_t>& payload) {
    using namespace online;
    PacketHeader h;
    h.SetSignature();
    h.bytes[kCommand] = cmd;
    h.Set(kParamA, a);
    h.Seal();
    ::send(fd, h.bytes, kHeaderSize, MSG_NOSIGNAL);
    PacketHeader answer;
    payload.clear();
    if (!read_all(fd, answer.bytes, kHeaderSize)) return answer;
    if (cmd == CMD_SEND || cmd == CMD_ACTUAL) {
        payload.resize(answer.Get(kAnswer1));
        if (!payload.empty() && !read_all(fd, payload.data(), payload.size())) payload.clear();
    }
    return answer;
}

}  // namespace online_testing
