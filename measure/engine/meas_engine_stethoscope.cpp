#include "measure/engine/meas_engine_stethoscope.h"

#include <algorithm>
#include <iterator>

#include "core/units/unit_conversion.h"
#include "dsp/block_stats.h"
#include "measure/engine/meas_engine_value.h"
#include "measure/processors/data_processor.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

int channels_per_board() { return std::clamp(instrument().acChannelsPerBoard, 1, 4); }

}  // namespace

MeasEngineStethoscope::MeasEngineStethoscope(bool ultrasound) : ultrasound_(ultrasound) {}

MeasEngineStethoscope::~MeasEngineStethoscope() {
    StopMeasLoop();
    if (watcher_.joinable()) watcher_.join();
    std::lock_guard g(lock_);
    ReleaseOutput();
}

void MeasEngineStethoscope::ReleaseOutput() {
    pacer_.reset();
    if (audio_) audio_->Close();
    audio_.reset();
    reconfigure_ = false;
}

bool MeasEngineStethoscope::Init(std::vector<CString>& errors, const std::vector<std::uint8_t>& channels) {
    {
        std::lock_guard g(lock_);
        ReleaseOutput();
        selected_ = channels;
        replaySpeed_ = 1.0;
        reconfigure_ = true;
        for (int i = 0; i < 4; ++i) {
            peakHold_[i].Reset();
            current_[i].Reset();
        }
        audioError_.Clear();
    }
    BoardEntry* entry = instrument().boards.empty() ? nullptr : &instrument().boards[0];
    std::int32_t status = 0;
    if (!CreateSignalSource(entry, false, 0, true, status, errors)) {
        std::lock_guard g(lock_);
        ReleaseOutput();
        return false;
    }
    // A replayed record starts again at its end.
    source_->repeat = true;
    context_.trigLevel = context_.trigExternal = context_.trigInject = context_.trigChannel = 0;
    context_.timing = SignalSource::TimingRecord{};
    context_.timing.rate = ultrasound_ ? kUltrasoundRate : light_engine::source_rate(*source_);
    context_.timing.unitMode = 0;
    // The ultrasound band is heard on the first selected channel, on its own board's index.
    const int listened = selected_.empty() ? -1 : selected_[0] % channels_per_board();
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const bool used = ultrasound_ ? i == listened : source_->Facts().AcChannelUsable(i);
        context_.timing.acChannels[i] = used ? 1 : 0;
        context_.timing.dcChannels[i] = 0;
        any = any || used;
    }
    context_.timing.extraChannel = 0;
    if (!any) {
        errors.push_back(k2210::messages_texts().NoMeasurableGraph);
        return false;
    }
    return light_engine::apply_timing(*source_, context_.timing, errors);
}

bool MeasEngineStethoscope::Start() {
    if (!source_) return false;
    return light_engine::start_watched(*this, watcher_, lock_, stopped_, 0);
}

void MeasEngineStethoscope::Stop() {
    std::lock_guard g(lock_);
    if (audio_) audio_->Stop();
    stopped_ = true;
    RequestStop(false);
    for (int i = 0; i < 4; ++i) peakHold_[i].value = current_[i].value = 0.0;
}

void MeasEngineStethoscope::SetChannels(const std::vector<std::uint8_t>& channels) {
    std::lock_guard g(lock_);
    if (channels == selected_) return;
    selected_ = channels;
    reconfigure_ = true;
}

void MeasEngineStethoscope::SetReplaySpeed(double speed) {
    std::lock_guard g(lock_);
    if (speed == replaySpeed_) return;
    replaySpeed_ = speed;
    reconfigure_ = true;
}

void MeasEngineStethoscope::Setup() {
    context_.preRollSteps = 0;
    context_.settleSeconds = 1;
    std::lock_guard g(lock_);
    reconfigure_ = true;
    for (int c = 0; c < channels_per_board(); ++c) {
        light_engine::take_sensor(*source_, c, current_[c]);
        light_engine::take_sensor(*source_, c, peakHold_[c]);
    }
}

// Under the lock, on the module thread.
void MeasEngineStethoscope::Rebuild() {
    ReleaseOutput();
    ++rebuilds_;
    const int perBoard = channels_per_board();
    effective_.clear();
    for (std::size_t i = 0; i < selected_.size() && i < 2; ++i)
        effective_.push_back(static_cast<std::uint8_t>(selected_[i] % perBoard));
    const double* data[2] = {nullptr, nullptr};
    double gain[2] = {0.0, 0.0};
    for (std::size_t i = 0; i < effective_.size(); ++i) {
        data[i] = assembler_.Decoder().channelData(effective_[i]);
        gain[i] = current_[effective_[i]].sensitivity;
    }
    const int rate = static_cast<int>(source_->Settings().format.rate);
    const int n = static_cast<int>(assembler_.BlockLength());
    if (ultrasound_ && data[0] != nullptr) {
        chain_ = std::make_unique<UltrasoundBlockProcessor>(data[0], n, rate, coefFolder_);
        data[0] = chain_->AudioBlock().data();
        data[1] = nullptr;
        const k2210::Unit& unit = source_->Settings().sensors[effective_[0]].unit;
        double factor = 1.0;
        if (!k2210::unit_conversion_factor(k2210::Unit(unit.id, k2210::kPrefixNone), unit, factor)) factor = 1.0;
        ultrasoundValues_.reference = factor * 0.001;
    }
    const bool playback = source_->Facts().playback;
    audio_ = std::make_unique<AudioOut>();
    if (!audio_->Open(rate, replaySpeed_, n, data[0], gain[0], data[1], gain[1], playback, audioError_)) {
        ReleaseOutput();
        // Without sound a record still runs at its real time.
        if (playback && instrument_globals().recPlaySpeed == 1) {
            pace_ = std::make_unique<StepPace>(n, rate);
            pacer_ = std::make_unique<EngineTicker>();
            pacer_->Setup(pace_.get(), 0, true);
        }
    }
    reconfigure_ = false;
}

void MeasEngineStethoscope::Step() {
    AudioOut* audio = nullptr;
    {
        std::lock_guard g(lock_);
        if (!stopped_) audio = audio_.get();
    }
    // The output is made and dropped on this thread only: it outlives the wait.
    if (audio != nullptr) audio->WaitPlayed();
    EngineTicker* pacer = nullptr;
    {
        std::lock_guard g(lock_);
        if (reconfigure_) Rebuild();
        if (audio_) {
            if (!audio_->Feed(audioError_)) ReleaseOutput();
        } else {
            pacer = pacer_.get();
        }
    }
    if (pacer != nullptr) pacer->Tick();

    std::lock_guard g(lock_);
    const int n = static_cast<int>(assembler_.BlockLength());
    if (ultrasound_ && chain_) {
        // After the feed: the output plays the previous step's shifted samples.
        chain_->ProcessBlock(ultrasoundValues_);
        const int first = effective_.empty() ? 4 : effective_[0];
        ultrasoundValues_.icpError = first <= 3 && status_->IcpFault(first) ? 1 : 0;
        ultrasoundValues_.overload = first <= 3 && status_->AcOverload(first) ? 1 : 0;
    }
    // The board's channel count is clamped to 1..4; taking it once, bounded
    // by the arrays, shows the compiler that bound too.
    const int channels = std::min(channels_per_board(), static_cast<int>(std::size(current_)));
    for (int c = 0; c < channels; ++c) {
        if (stopped_) {
            current_[c].value = peakHold_[c].value = 0.0;
            continue;
        }
        const double peak = peak_of_range(assembler_.Decoder().channelData(c), 0, n - 1, n, 0.0);
        current_[c].value = peak;
        peakHold_[c].value = std::max(peakHold_[c].value, peak);
        current_[c].icpFault = peakHold_[c].icpFault = status_->IcpFault(c) ? 1 : 0;
        current_[c].acOverload = peakHold_[c].acOverload = status_->AcOverload(c) ? 1 : 0;
    }
}

void MeasEngineStethoscope::OnLoopEnd() {
    std::lock_guard g(lock_);
    ReleaseOutput();
}

int MeasEngineStethoscope::GetPrebufferPercent() {
    std::lock_guard g(lock_);
    if (!audio_ || (source_ && source_->Facts().playback)) return -1;
    return audio_->GetPrebufferPercent();
}

void MeasEngineStethoscope::GetChannelValues(ChannelValue* out, int n) {
    if (out == nullptr) return;
    std::lock_guard g(lock_);
    for (int i = 0; i < n && i < 4; ++i) {
        out[i] = peakHold_[i];
        peakHold_[i] = current_[i];
    }
}

void MeasEngineStethoscope::GetUltrasoundValues(UltrasoundValues& out) {
    std::lock_guard g(lock_);
    out = ultrasoundValues_;
}

bool MeasEngineStethoscope::HasOutput() {
    std::lock_guard g(lock_);
    return audio_ != nullptr;
}

std::vector<std::uint8_t> MeasEngineStethoscope::EffectiveChannels() {
    std::lock_guard g(lock_);
    return effective_;
}

AudioError MeasEngineStethoscope::LastAudioError() {
    std::lock_guard g(lock_);
    return audioError_;
}

int MeasEngineStethoscope::Rebuilds() {
    std::lock_guard g(lock_);
    return rebuilds_;
}
