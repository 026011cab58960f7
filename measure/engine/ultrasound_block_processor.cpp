#include "measure/engine/ultrasound_block_processor.h"

#include <algorithm>
#include <cmath>

#include "core/units/no_value.h"
#include "dsp/block_stats.h"
#include "dsp/coef/filter_design.h"

UltrasoundBlockProcessor::UltrasoundBlockProcessor(const double* input, int n, double fs, const std::wstring& coefFolder)
    : input_(input),
      n_(std::max(n, 0)),
      fs_(fs),
      band_(static_cast<std::size_t>(n_), 0.0),
      audio_(static_cast<std::size_t>(n_ / k_), 0.0),
      period_(n_ > 0 && fs > 0.0 ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(fs)) /
                                                             (4ull * static_cast<std::uint64_t>(n_)))
                                 : 0),
      settleBlocks_(n_ > 0 && fs > 0.0 ? std::max(1, static_cast<int>(std::ceil(kSettleSeconds * fs / n_))) : 1),
      oscillator_(1.0, 0.0, kShift, fs) {
    highPass_.SetCoefFolder(coefFolder);
    lowPass_.SetCoefFolder(coefFolder);
    if (fs > 2.0 * kHighpassEdge) {
        const coef::SosBlock hp = coef::design_butterworth_highpass(kHighpassEdge, kHighpassOrder, fs);
        double taps[30];
        for (int i = 0; i < 5; ++i) {
            const coef::Biquad& q = hp.sections[static_cast<std::size_t>(i)];
            const double t[6] = {q.b0, q.b1, q.b2, q.a0, q.a1, q.a2};
            std::copy(t, t + 6, taps + 6 * i);
        }
        highPass_.InitFromTaps(taps, hp.inputGain, hp.outputGain);
    }
    lowPass_.InitLowpass(fs, kBandHigh);
    rmsAverage_.wanted = peakHold_.wanted = static_cast<std::int32_t>(period_);
    // Both statistics open a new period at the first block.
    rmsAverage_.count = peakHold_.count = static_cast<std::int32_t>(period_);
}

void UltrasoundBlockProcessor::ProcessBlock(UltrasoundValues& values) {
    if (n_ == 0 || input_ == nullptr) return;
    // 1. The band: a filter that failed to load passes the block on unchanged.
    if (!highPass_.Apply(input_, band_.data(), n_)) std::copy(input_, input_ + n_, band_.begin());
    lowPass_.ApplyInPlace(band_.data(), n_);

    if (settleBlocks_ > 0) {
        // The filters' start-up: heard (the shift runs on), but neither measured nor shown.
        --settleBlocks_;
        Shift(values);
        return;
    }

    // 2. The band store, handed over once it holds 65536 samples.
    bandStore_.insert(bandStore_.end(), band_.begin(), band_.end());
    if (bandStore_.size() >= kStoreSamples) {
        values.band = bandStore_;
        bandStore_.clear();
    }

    // 3. The block's statistics.
    double peak = peak_of_range(band_.data(), 0, n_ - 1, n_, 0.0);
    double rms = rms_of_range(band_.data(), 0, n_ - 1, n_, 0.0);

    // 4, 5. Over the period of N blocks.
    const auto period = static_cast<std::int32_t>(period_);
    if (period_ > 1) {
        if (rmsAverage_.count >= period) {
            rmsAverage_.count = 0;
            rmsAverage_.Reset();
        }
        ++rmsAverage_.count;
        rmsAverage_.Add(rms);
        if (peakHold_.count >= period) {
            peakHold_.count = 0;
            peakHold_.Reset();
        }
        ++peakHold_.count;
        peakHold_.Add(peak);
    }

    // 6. A complete period publishes; a band of RMS 0 has no shock factor.
    if (rmsAverage_.count >= period) {
        values.level = peak;
        if (rms > 0.0 && std::isfinite(peak / rms)) values.shockFactor = peak / rms;
        else k2210::set_no_value(values.shockFactor);
    }

    Shift(values);
}

void UltrasoundBlockProcessor::Shift(UltrasoundValues& values) {
    // 7. The shift into the audible range; the phase runs on between blocks.
    std::size_t a = 0;
    for (int i = 0; i < n_; ++i)
        if (i % k_ == 0) audio_[a++] = oscillator_.Next() * band_[static_cast<std::size_t>(i)];

    // 8. The audio store.
    audioStore_.insert(audioStore_.end(), audio_.begin(), audio_.end());
    if (audioStore_.size() >= kStoreSamples / static_cast<std::size_t>(k_)) {
        values.shifted = audioStore_;
        audioStore_.clear();
    }
}
