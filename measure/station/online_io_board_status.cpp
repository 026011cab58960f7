#include "measure/station/online_io_board_status.h"

#include <cstring>

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_double(std::vector<std::uint8_t>& out, double d) {
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(d));
    std::memcpy(&bits, &d, sizeof(bits));
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> OnlineIoBoardStatus::Serialize() const {
    std::vector<std::uint8_t> out;
    out.reserve(kBytes);
    put32(out, static_cast<std::uint32_t>(layout));
    put32(out, static_cast<std::uint32_t>(relayCount));
    put32(out, static_cast<std::uint32_t>(loopCount));
    put32(out, static_cast<std::uint32_t>(configured));
    for (const auto& r : relays) {
        put32(out, static_cast<std::uint32_t>(r.status));
        put32(out, static_cast<std::uint32_t>(r.errorCode));
        put32(out, static_cast<std::uint32_t>(r.state));
    }
    for (const auto& l : loops) {
        put32(out, static_cast<std::uint32_t>(l.status));
        put32(out, static_cast<std::uint32_t>(l.errorCode));
        put_double(out, l.current);
    }
    put32(out, static_cast<std::uint32_t>(channelStatus));
    put32(out, static_cast<std::uint32_t>(channelErrorCode));
    put32(out, inputs);
    put32(out, second);
    out.resize(kBytes, 0);
    return out;
}
