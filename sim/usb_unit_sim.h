// A simulated USB measuring unit behind the USB-serial library's entry
// points: built as a shared library (usb_unit_d2xx.cc exports the entry
// points) that the program loads in place of the vendor's. It answers the
// unit's command packets and streams frames of generated signals.
//
// The units, their signals and their faults come from a text file named by
// the environment variable K2_USB_UNIT_SIM (see README.md); without one there
// is a single unit "QM7" with a 100 Hz sine on channel 0. Every packet in
// either direction is appended to the log file the configuration names.
//
// Written on its own from the wire format: it shares no builder with the
// program, so that a fault on one side is not mirrored on the other.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace usb_unit_sim {

// One analogue channel's signal, in millivolts at the unit's input.
struct ChannelSignal {
    double sineHz = 0.0;
    double sineRmsMv = 0.0;
    double noiseRmsMv = 0.0;
    double offsetMv = 0.0;
};

struct UnitConfig {
    std::string description = "QM7";
    std::string serial = "QM7SIM00";
    ChannelSignal channels[4];
    double dcMv[4] = {0.0, 0.0, 0.0, 0.0};  // DC inputs
    double pulseHz = 0.0;                   // binary input: one pulse per period
    bool paced = true;                      // stream no faster than real time
    std::uint8_t channelOrder = 0x1B;       // set-up answer byte 6
    int icpState = -1;                      // set-up answer byte 4; -1: the command's bits
    float factors[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Faults.
    int answerEf = 0;       // the first n set-up answers carry 0xEF in byte 1
    int badChecksum = 0;    // the next n set-up answers carry a wrong checksum
    bool silent = false;    // no answer at all
    long stallAfter = -1;   // the stream stops after k frames; -1 never
    bool failOpen = false;  // FT_OpenEx fails
    // Flash: the 528-byte image lives in this file when one is named (read
    // when the unit is made, written at every store).
    std::string flashPath;
    int flashRefuse = 0;        // the next n access answers carry bytes 0 and 1 unequal
    long flashCorruptAt = -1;   // stores change the byte at this offset; -1 never
    // Status reports: the values at 18, 26, 28 and 30 (-1: the built-in
    // report of the mode and a counter).
    long statusBattery = -1;
    long statusTempIn = -1;
    long statusTempOut = -1;
    long long statusStrobe = -1;
    // The n-th strobe packet (command 0x09) from the host is refused: nothing of it is taken.
    long refuseStrobe = 0;
};

struct Config {
    std::vector<UnitConfig> units;
    std::string logPath;
};

// Parses the configuration text; unknown keys and bad values are reported in
// `errors` and skipped.
Config parse_config(const std::string& text, std::vector<std::string>* errors = nullptr);

// One opened unit.
class Unit {
public:
    explicit Unit(UnitConfig config);
    static constexpr std::size_t kFlashBytes = 528;

    const UnitConfig& Config() const { return cfg_; }
    void SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs);
    // A packet from the host: one command, or the raw flash block.
    std::uint32_t Write(const std::uint8_t* data, std::uint32_t n);
    // Answers first, then the stream (waiting up to the read time-out).
    std::uint32_t Read(std::uint8_t* out, std::uint32_t n);
    std::uint32_t Queued();

    // For the log.
    void Note(const std::string& line);
    void SetLog(std::FILE* log) { log_ = log; }

private:
    void Command(const std::uint8_t* p, std::uint32_t n);
    void Answer(std::vector<std::uint8_t> bytes);
    void NextFrame();
    void StoreFlash(const std::uint8_t* data);
    std::uint32_t FrameBytes() const;
    double BytesPerSecond() const;

    UnitConfig cfg_;
    std::mutex lock_;
    std::FILE* log_ = nullptr;
    std::uint32_t readTimeoutMs_ = 1000;
    std::deque<std::uint8_t> out_;
    std::vector<std::uint8_t> frame_;
    std::size_t framePos_ = 0;
    // Set-up.
    std::uint32_t rate_ = 32768;
    std::uint8_t channelBits_ = 0x80;
    std::uint8_t icpBits_ = 0;
    bool highPass_ = false;
    int order_[4] = {0, 1, 2, 3};
    // Stream.
    bool streaming_ = false;
    // Statistics test: mode byte of the last 0x09 packet (0 stopped).
    std::uint8_t statsMode_ = 0;
    std::uint32_t statsCount_ = 0;
    long strobePackets_ = 0;
    bool expectFlashBlock_ = false;
    std::uint8_t flash_[528] = {};
    std::uint8_t frameNumber_ = 0;
    long framesSent_ = 0;
    std::uint64_t sampleIndex_ = 0;
    std::uint64_t bytesStreamed_ = 0;
    std::chrono::steady_clock::time_point streamStart_{};
    std::mt19937 noise_{12345};
};

}  // namespace usb_unit_sim
