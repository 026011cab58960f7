// The status record an online I/O board publishes (its relays, loops, port
// and inputs), and the reading its outputs, loops and relays, take from a
// measurement once per cycle.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct OnlineIoBoardStatus {
    static constexpr std::size_t kEntries = 128;
    static constexpr std::size_t kBytes = 3728;
    static constexpr std::int32_t kLayout = 2;

    struct RelayEntry {
        std::int32_t status = 0;
        std::int32_t errorCode = 0;
        std::int32_t state = 0;
    };
    struct LoopEntry {
        std::int32_t status = 0;
        std::int32_t errorCode = 0;
        double current = 0.0;
    };

    std::int32_t layout = kLayout;
    std::int32_t relayCount = 0;
    std::int32_t loopCount = 0;
    std::int32_t configured = 0;
    std::array<RelayEntry, kEntries> relays{};
    std::array<LoopEntry, kEntries> loops{};
    std::int32_t channelStatus = 0;
    std::int32_t channelErrorCode = 0;
    std::uint32_t inputs = 0;
    std::uint32_t second = 0;

    void Init() { *this = OnlineIoBoardStatus(); }
    // The 3728 bytes as published, little-endian, field by field.
    std::vector<std::uint8_t> Serialize() const;
};

// What a loop reads of its measurement in one cycle.
struct LoopReading {
    bool valid = false;        // the measurement's data-valid flag
    bool hasValue = false;     // it holds at least one value
    double value = 0.0;        // magnitude of its first value (0 without one)
    std::uint32_t status = 0;  // the status word of its record header
};
using LoopSource = std::function<LoopReading()>;
