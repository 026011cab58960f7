// The ultrasound step of the stethoscope engine: each block of the channel
// listened to is limited to the band 30-50 kHz, its peak and RMS are turned
// over about a quarter of a second (N whole blocks) into the ultrasound level
// (the largest block peak of the period) and the shock factor (level / RMS of
// all the period's band samples), and the band is shifted down into the
// audible range by a 35 kHz sine. The latest 65536 band and shifted samples
// are handed over for display. The filters start from rest: the first blocks
// of a processor, which hold their start-up, only settle them and count
// neither in the level, the shock factor nor the band samples shown.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/chains/zoom_mixer.h"
#include "dsp/channel_filter.h"
#include "measure/processors/avg_stat.h"

// What the stethoscope engine fills in ultrasound mode and the screen shows.
struct UltrasoundValues {
    double level = 0.0;
    // The no-value marker (DBL_MAX) for a period whose band signal is all zero.
    double shockFactor = 0.0;
    std::uint8_t overload = 0;
    std::uint8_t icpError = 0;
    double reference = 0.001;  // level in dB = 20 log10(level / reference)
    std::vector<double> band;     // the band-limited samples handed over last
    std::vector<double> shifted;  // the shifted (audible) samples handed over last
    std::vector<double> third;
    std::vector<double> fourth;
};

class UltrasoundBlockProcessor {
public:
    static constexpr std::size_t kStoreSamples = 65536;
    static constexpr double kBandLow = 30000.0;
    static constexpr double kBandHigh = 50000.0;
    static constexpr double kShift = 35000.0;
    // The band's lower edge: an eighth-order Butterworth high-pass, -3 dB at
    // 28 kHz and 1.2 dB down at 30 kHz, passes an ultrasound sensor's 40 kHz
    // within 0.2 % (the fourth-order one at 30 kHz took 4.7 % off it).
    static constexpr double kHighpassEdge = 28000.0;
    static constexpr int kHighpassOrder = 8;
    // The filters' start-up has died away (below a millionth) well within 5 ms.
    static constexpr double kSettleSeconds = 0.005;

    // `input`: the engine's block of `n` samples, refilled before every step.
    // The filters come from the coefficient folder (empty: the installation's).
    UltrasoundBlockProcessor(const double* input, int n, double fs, const std::wstring& coefFolder = {});

    void ProcessBlock(UltrasoundValues& values);

    // Whole blocks in about 0.25 s.
    std::uint32_t Period() const { return period_; }
    // The whole blocks that cover kSettleSeconds, at least one.
    int SettleBlocks() const { return settleBlocks_; }
    bool FiltersValid() const { return highPass_.IsValid() && lowPass_.IsValid(); }
    // The shifted block, which the engine plays.
    const std::vector<double>& AudioBlock() const { return audio_; }
    const std::vector<double>& BandBlock() const { return band_; }

private:
    // The shifted block and the audio store (steps 7 and 8).
    void Shift(UltrasoundValues& values);

    int k_ = 1;
    const double* input_;
    int n_;
    double fs_;
    std::vector<double> band_;
    std::vector<double> audio_;
    ChannelFilter highPass_;
    ChannelFilter lowPass_;
    SignalAnalysis::AvgStatSqr<double> rmsAverage_;
    SignalAnalysis::AvgStatMax<double> peakHold_;
    std::uint32_t period_;
    int settleBlocks_;
    std::vector<double> bandStore_;
    std::vector<double> audioStore_;
    SineGenerator oscillator_;
};
