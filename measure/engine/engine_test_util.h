// A computed source for engine tests and benchmarks: the same frames as the
// math source, with one sine of a chosen frequency and RMS (in millivolts)
// on every enabled channel and a pulse at each period's start.
#pragma once

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/units/unit.h"
#include "measure/sources/frame_format.h"
#include "measure/sources/signal_source_demo.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "testsupport/source_dir.h"

namespace engine_testing {

// The instrument table of a test: `boards` math boards in `groups` positions
// (0: one group per board), blank settings, sensors of 100 mV per `unit`
// without ICP, unpaced playback.
inline void prepare_math_boards(int boards, int groups = 0, const k2210::Unit& unit = k2210::units::MmPerS) {
    Instrument& t = instrument();
    t.InitCnt(groups > 0 ? groups : boards, boards);
    for (auto& b : t.boards) {
        b.SetKind(BoardEntry::kMath);
        b.runMode = 0;
        b.measPlace = k2210::MeasPlaceRecord{};
        b.working = MeasSettingsBlock{};
        b.measPlace.tacho.pulsesPerRotation = 1.0;
        for (auto& s : b.measPlace.sensors) {
            s.unit = unit;
            s.sensitivity = 100.0f;
            s.icp = 0;
        }
    }
    instrument_globals().recPlaySpeed = 0;
}

// The filter coefficients of the source tree.
inline std::wstring coef_folder() {
    return testsupport::coef_dir().wstring();
}

class SineSource : public ComputedSignalSource {
public:
    SineSource(double frequency, double rmsMillivolts, std::uint32_t rate = 65536, std::uint8_t channels = 0x0F)
        : ComputedSignalSource({.name = L"SINE", .rate = rate, .acChannels = channels}),
          frequency_(frequency),
          peak_(rmsMillivolts * std::sqrt(2.0)) {}
    ~SineSource() override { StopReading(); }
    bool Connect() override { return true; }
    bool StartTransfer(std::uint32_t blocks) override {
        transferBlocks = blocks;
        StopReading();
        BeginTransfer();
        phase_ = 0.0;
        return AllocAndRead();
    }
    bool OnReadingStart() override { return true; }
    bool FillBlock(std::uint8_t* block, std::uint32_t len) override {
        std::uint32_t w = 0;
        const auto& ac = setup_.format.acChannels;
        const double step = frequency_ * 6.283185307179586 / fs_;
        const double peak = (!gate || *gate) ? peak_ : 0.0;
        for (std::uint32_t g = 0; g < setup_.blockLength; ++g) {
            std::uint8_t b = 0;
            for (int k = 0; k < 8; ++k) {
                const std::int32_t code = computed_sample_code(peak * std::sin(phase_ + phaseOffset));
                for (int c = 0; c < 4; ++c) {
                    if (!ac[c]) continue;
                    if (w + 3 > len) return false;
                    frames::put_sample24(block + w, code);
                    w += 3;
                }
                phase_ += step;
                if (phase_ >= 6.283185307179586) {
                    phase_ -= 6.283185307179586;
                    b |= static_cast<std::uint8_t>(1u << k);
                }
            }
            if (w >= len) return false;
            block[w++] = b;
        }
        if (!FinishFrame(block, w, len)) return false;
        if (static_cast<long>(FramesProduced()) - 1 == corruptFrame) block[w] ^= 0xFF;  // the header's first byte
        if (icpFaultFirstChannel && (!icpFaultGate || *icpFaultGate)) {
            // The sensor-fault bit of the first channel, with the header's check byte kept right.
            block[w + 6] ^= 0x80;
            block[w + 15] ^= 0x80;
        }
        return true;
    }

    // Added to the sine's phase at each sample (radians): 0 starts every period at its pulse.
    double phaseOffset = 0.0;
    // The frame (counted from 0 over the source's life) whose header is spoilt; -1 none.
    long corruptFrame = -1;
    // Every frame reports a sensor (ICP) fault on the first channel.
    bool icpFaultFirstChannel = false;
    // With the fault on, it is reported only while this holds true; null: always.
    std::shared_ptr<std::atomic<bool>> icpFaultGate;
    // Silent while the gate is closed; null: always open.
    std::shared_ptr<std::atomic<bool>> gate;
    // The block count the last transfer start was given.
    std::atomic<std::uint32_t> transferBlocks{0xFFFFFFFFu};

private:
    double frequency_;
    double peak_;
    double phase_ = 0.0;
};

}  // namespace engine_testing
