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
//
// The rotation: the angle is the speed's integral, so order tones stay
// coherent through a ramp. With `tacho` the binary input marks one sample at
// each edge, rising ones at angle 0 (and every 1/n turn), falling ones half a
// pulse later, the edge the set-up asks for (byte 7, bit 0) being the one
// decoded. The mark goes out ahead of the analogue samples by the program's
// binary delay (12, 9, 5 samples at 32768, 65536, 196608 Hz), as the real
// unit's converters lag its binary input, so decoded edges fall on angle 0.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace usb_unit_sim {

// A tone at a fixed frequency.
struct Tone {
    double hz = 0.0;
    double rmsMv = 0.0;
};

// A tone locked to the rotation: `order` times the running speed, RMS mV *
// sqrt 2 * cos(order * angle + phase), the angle counted from a rising edge of
// the tacho, so that the program's order analysis reads this phase.
struct OrderTone {
    double order = 0.0;
    double rmsMv = 0.0;
    double phaseDeg = 0.0;
};

// Decaying sine bursts (hits): one at the stream's start and one every
// interval after, each peak * exp(-t / decay) * sin(2 pi f t).
struct Burst {
    double hz = 0.0;
    double peakMv = 0.0;
    double decaySeconds = 0.0;
    double intervalSeconds = 0.0;
};

// One analogue channel's signal, in millivolts at the unit's input.
struct ChannelSignal {
    std::vector<Tone> sines;
    std::vector<OrderTone> orders;
    std::vector<Burst> bursts;
    double noiseRmsMv = 0.0;
    double offsetMv = 0.0;
};

// The running speed: constant, or a linear ramp from the stream's start over
// `rampSeconds` that then holds `toHz` (a run-up or run-down).
struct Speed {
    double fromHz = 0.0;
    double toHz = 0.0;
    double rampSeconds = 0.0;
    double HzAt(double t) const;
    // Revolutions since the stream's start: the speed's integral, so that
    // the rotation's phase stays continuous through the ramp (before the
    // start it runs back at the starting speed).
    double Revolutions(double t) const;
};

// What a unit plays; read again at every stream start.
struct UnitSignal {
    ChannelSignal channels[4];
    double dcMv[4] = {0.0, 0.0, 0.0, 0.0};  // DC inputs
    double pulseHz = 0.0;                   // binary input: one pulse per period
    Speed speed;
    int tachoPulses = 0;                    // binary input: pulses per revolution; 0 none
};

struct UnitConfig {
    std::string description = "QM7";
    std::string serial = "QM7SIM00";
    UnitSignal signal;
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
    // Asked at every stream start for the signal to play; true when it gave
    // one (the file changed), else the unit keeps playing what it played.
    using SignalReload = std::function<bool(UnitSignal&)>;
    void SetSignalReload(SignalReload reload) { reload_ = std::move(reload); }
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
    double AnalogueMv(int channel, double t, double revolutions, std::normal_distribution<double>& gauss);
    // The binary input at sample n: a mark at each tacho edge, else the fixed-rate pulse.
    bool BinaryBit(std::uint64_t n);
    // The tacho edges of the stream up to sample position `sample`.
    std::int64_t TachoEdgesUpTo(double sample) const;
    void StoreFlash(const std::uint8_t* data);
    std::uint32_t FrameBytes() const;
    double BytesPerSecond() const;

    UnitConfig cfg_;
    SignalReload reload_;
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
    bool risingEdge_ = true;  // the tacho edge the set-up asks for (byte 7, bit 0)
    // The unit's converters lag its binary input: the program delays the bit
    // by the set-up's rate code (12, 9, 5 samples), so the tacho is sent that
    // much early and its decoded edges fall on the rotation's phase 0.
    std::uint32_t binaryLead_ = 12;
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
    std::int64_t tachoEdges_ = 0;  // edges before the sample last generated
    std::uint64_t bytesStreamed_ = 0;
    std::chrono::steady_clock::time_point streamStart_{};
    std::mt19937 noise_{12345};
};

}  // namespace usb_unit_sim
