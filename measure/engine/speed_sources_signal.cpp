// The signal kinds of speed source: a board's DC input, an AC channel's
// zero crossings, a board's tacho input. Each source listens to its board's
// frame decoder.
#include <algorithm>
#include <vector>

#include "dsp/speed/speed_source.h"
#include "dsp/tacho_counter.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/speed_source_build.h"
#include "platform/base/logger.h"
#include "platform/settings/board_table.h"

namespace {

// Feeds a speed source of the signal-analysis layer from a board's decoder.
class AcListener : public FrameListener {
public:
    explicit AcListener(std::shared_ptr<SignalAnalysis::AcSignalSpeedSource> s) : s_(std::move(s)) {}
    void Configure(const k2210::raw::RecordingSetup& setup) override { s_->Setup(setup); }
    void Stop() override { s_->Reset(); }
    void OnBlock(const double* samples, int length) override {
        if (length > 0) s_->OnSamples(samples, static_cast<unsigned>(length));
    }

private:
    std::shared_ptr<SignalAnalysis::AcSignalSpeedSource> s_;
};

class DcListener : public FrameListener {
public:
    explicit DcListener(std::shared_ptr<SignalAnalysis::DcSpeedSource> s) : s_(std::move(s)) {}
    void Configure(const k2210::raw::RecordingSetup& setup) override { s_->Setup(setup); }
    void Stop() override { s_->Reset(); }
    void OnDcValue(double value) override { s_->OnValue(value); }

private:
    std::shared_ptr<SignalAnalysis::DcSpeedSource> s_;
};

// A board whose tacho goes straight to its binary input hands over its pulses without a
// rate (the decoder counts no pulses then): the listener measures the rate from the
// pulses itself until the decoder shows rates of its own.
class TachoListener : public FrameListener {
public:
    explicit TachoListener(std::shared_ptr<SignalAnalysis::TachoSpeedSource> s) : s_(std::move(s)) {}
    void Configure(const k2210::raw::RecordingSetup& setup) override {
        s_->Setup(setup);
        counter_.Configure(setup.GetRate(), setup.tachoSensor.pulsesPerRotation, setup.tachoSensor.minSpeedHz, 8, 10);
        decoderRates_ = false;
    }
    void Stop() override {
        s_->Reset();
        counter_.Reset();
        decoderRates_ = false;
    }
    void OnPulseBlock(const double* speed, const std::uint8_t* pulses, int length) override {
        if (length <= 0) return;
        if (!decoderRates_ && speed != nullptr) decoderRates_ = std::any_of(speed, speed + length, [](double v) { return v != 0.0; });
        if (decoderRates_ || speed == nullptr || pulses == nullptr) {
            s_->OnSpeeds(speed, pulses, static_cast<unsigned>(length));
            return;
        }
        rates_.resize(static_cast<std::size_t>(length));
        for (int k = 0; k < length; ++k) {
            bool pulse = false;
            counter_.Step(pulses[k] != 0, &pulse);
            rates_[static_cast<std::size_t>(k)] = counter_.Rate();
        }
        s_->OnSpeeds(rates_.data(), pulses, static_cast<unsigned>(length));
    }

private:
    std::shared_ptr<SignalAnalysis::TachoSpeedSource> s_;
    TachoCounter counter_;
    bool decoderRates_ = false;  // the decoder counts the pulses itself
    std::vector<double> rates_;
};

// The board and its channel of a global channel number, boards of perBoard
// channels each; no board for a negative number or no channels per board.
struct BoardChannel {
    BoardEntry* entry = nullptr;
    int index = 0;
    int channel = 0;
};

BoardChannel locate(int global, int perBoard) {
    BoardChannel c;
    if (global < 0 || perBoard <= 0) return c;
    c.index = global / perBoard;
    c.channel = global % perBoard;
    c.entry = instrument().BoardAt(c.index);
    return c;
}

}  // namespace

std::shared_ptr<SignalAnalysis::SpeedSource> build_speed_source(MeasEngine& engine,
                                                                const k2210::SpeedSourceDcParam& p) {
    const BoardChannel at = locate(p.channel, instrument().dcChannelsPerBoard);
    main_log().Log(-1, L"MeasEngine::CreateSpeedSource DC: dcChannel = %d, addr = %d, modulChannel = %d",
                   p.channel, at.index, at.channel);
    auto s = std::make_shared<SignalAnalysis::DcSpeedSource>(at.channel);
    HwModul* m = engine.GetModul(at.entry, {at.channel});
    if (m == nullptr) {
        log_speed_source_no_module();
        return nullptr;
    }
    auto l = std::make_shared<DcListener>(s);
    l->channel = at.channel;
    m->AddDcListener(l);
    return s;
}

std::shared_ptr<SignalAnalysis::SpeedSource> build_speed_source(MeasEngine& engine,
                                                                const k2210::SpeedSourceAcSignalParam& p) {
    const BoardChannel at = locate(p.channel, instrument().acChannelsPerBoard);
    main_log().Log(-1, L"MeasEngine::CreateSpeedSource AC: acChannel = %d, addr = %d, modulChannel = %d",
                   p.channel, at.index, at.channel);
    auto s = std::make_shared<SignalAnalysis::AcSignalSpeedSource>(at.channel);
    if (!engine.CoefFolder().empty()) s->SetCoefFolder(engine.CoefFolder());
    HwModul* m = engine.GetModul(at.entry, {at.channel});
    if (m == nullptr) {
        log_speed_source_no_module();
        return nullptr;
    }
    auto l = std::make_shared<AcListener>(s);
    l->channel = at.channel;
    m->AddChannelListener(l);
    return s;
}

std::shared_ptr<SignalAnalysis::SpeedSource> build_speed_source(MeasEngine& engine,
                                                                const k2210::SpeedSourceTachoParam& p) {
    main_log().Log(-1, L"MeasEngine::CreateSpeedSource Tacho: addr = %d", p.board);
    auto s = std::make_shared<SignalAnalysis::TachoSpeedSource>();
    HwModul* m = engine.GetModul(instrument().BoardAt(p.board), {0});
    if (m == nullptr) {
        log_speed_source_no_module();
        return nullptr;
    }
    m->AddPulseListener(std::make_shared<TachoListener>(s));
    return s;
}
