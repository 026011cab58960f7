// k2_station_client PORT [CELL]: one request to a station's online service
// on this machine (127.0.0.1) and its answer printed. Without CELL a
// CMD_PING; with CELL a CMD_ACTUAL, whose answer is the cell's current
// reading (its name and values).
// Exit codes: 0 answered, 1 no connection or no answer, 2 a damaged answer,
// 3 the cell has no reading (yet, or no such cell), 64 wrong arguments.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "measure/online/online_protocol.h"

namespace {

bool parse_number(const char* text, std::uint32_t max, std::uint32_t& out) {
    if (!text || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

bool send_all(int fd, const std::uint8_t* p, std::size_t n) {
    for (std::size_t done = 0; done < n;) {
        const ssize_t r = ::send(fd, p + done, n - done, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

bool read_all(int fd, std::uint8_t* p, std::size_t n) {
    for (std::size_t done = 0; done < n;) {
        const ssize_t r = ::recv(fd, p + done, n - done, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The reading record: the text block (the cell's name), the reading header
// (its data length at offset 57), the definition, then the data; a scalar
// reading's data are doubles.
int print_reading(std::uint32_t cell, const std::vector<std::uint8_t>& record) {
    constexpr std::size_t kHead = online::kTextBlockSize + online::kReadingHeaderSize;
    if (record.size() < kHead) {
        std::fprintf(stderr, "k2_station_client: a reading of %zu bytes is too short\n", record.size());
        return 2;
    }
    const char* text = reinterpret_cast<const char*>(record.data());
    const std::string name(text, strnlen(text, online::kTextBlockSize));
    const std::uint32_t dataBytes = le32(record.data() + online::kTextBlockSize + 57);
    if (dataBytes > record.size() - kHead) {
        std::fprintf(stderr, "k2_station_client: the reading's data length %u exceeds the record\n", dataBytes);
        return 2;
    }
    std::printf("cell %u \"%s\":", cell, name.c_str());
    const std::uint8_t* data = record.data() + record.size() - dataBytes;
    if (dataBytes % 8 == 0 && dataBytes <= 8 * 16) {
        for (std::uint32_t i = 0; i < dataBytes / 8; ++i) {
            double v = 0.0;
            std::memcpy(&v, data + 8 * i, sizeof v);
            std::printf(" %g", v);
        }
        std::printf("\n");
    } else {
        std::printf(" %u data bytes\n", dataBytes);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t port = 0, cell = 0;
    const bool actual = argc == 3;
    if ((argc != 2 && argc != 3) || !parse_number(argv[1], 65535, port) || port == 0 ||
        (actual && !parse_number(argv[2], 0xFFFFFFFFu, cell))) {
        std::fprintf(stderr, "usage: k2_station_client PORT [CELL]\n"
                             "  PORT: a port of the station's online.cfg on 127.0.0.1 (37161 or 37163 by default)\n"
                             "  CELL: a measurement's cell id: its current reading; without it a ping\n");
        return 64;
    }

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::fprintf(stderr, "k2_station_client: nothing accepts on 127.0.0.1:%u (%s)\n", port, std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return 1;
    }
    // A station that does not answer within 5 s counts as no answer.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);

    online::PacketHeader request;
    request.SetSignature();
    request.bytes[online::kCommand] = actual ? online::CMD_ACTUAL : online::CMD_PING;
    request.Set(online::kParamA, cell);
    request.Seal();
    online::PacketHeader answer;
    if (!send_all(fd, request.bytes, online::kHeaderSize) || !read_all(fd, answer.bytes, online::kHeaderSize)) {
        std::fprintf(stderr, "k2_station_client: no answer from 127.0.0.1:%u\n", port);
        ::close(fd);
        return 1;
    }
    if (!answer.HasSignature() || !answer.IsIntact() || answer.GetCommand() != request.GetCommand()) {
        std::fprintf(stderr, "k2_station_client: a damaged answer from 127.0.0.1:%u\n", port);
        ::close(fd);
        return 2;
    }
    const unsigned result = answer.bytes[online::kResult];
    if (!actual) {
        ::close(fd);
        std::printf("127.0.0.1:%u answered the ping (result %u)\n", port, result);
        return result == online::kResultOk ? 0 : 2;
    }
    const std::uint32_t length = answer.Get(online::kAnswer1);
    // A reading is a few hundred bytes; a spectrum some hundred kilobytes.
    constexpr std::uint32_t kMaxRecord = 64u << 20;
    if (result != online::kResultOk || length > kMaxRecord) {
        std::fprintf(stderr, "k2_station_client: the station refused the request (result %u, length %u)\n", result,
                     length);
        ::close(fd);
        return 2;
    }
    std::vector<std::uint8_t> record(length);
    const bool read = record.empty() || read_all(fd, record.data(), record.size());
    ::close(fd);
    if (!read) {
        std::fprintf(stderr, "k2_station_client: the reading did not arrive whole\n");
        return 1;
    }
    if (online::payload_crc(record) != answer.Get(online::kAnswer2)) {
        std::fprintf(stderr, "k2_station_client: the reading's checksum is wrong\n");
        return 2;
    }
    if (record.empty()) {
        std::printf("cell %u has no reading (not yet, or no such cell)\n", cell);
        return 3;
    }
    return print_reading(cell, record);
}
