#include "measure/engine/meas_engine_value.h"

#include <algorithm>

#include "core/units/unit.h"
#include "dsp/block_stats.h"
#include "host/time.h"
#include "host/ui/wnd.h"
#include "measure/processors/data_processor.h"
#include "measure/sources/nodra/nodra_pool_holder.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace light_engine {

std::uint32_t source_rate(const SignalSource& source) {
    return source.Facts().playback ? source.Facts().rate : 65536u;
}

void watch_until_ended(const QM7Device& device, unsigned delayMs) {
    while (device.LoopAlive()) Sleep(10);
    if (delayMs > 0) Sleep(delayMs);
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(0x8008, 0, 1);
}

void take_sensor(const SignalSource& source, int channel, ChannelValue& value) {
    if (channel < 0 || channel > 3) return;
    const k2210::Sensor& sensor = source.Settings().sensors[channel];
    value.sensitivity = sensor.GetSensitivityMv() / 1000.0;
    value.unit = sensor.unit.ToCString();
}

bool apply_timing(SignalSource& source, const SignalSource::TimingRecord& timing, std::vector<CString>& errors) {
    if (source.SetTiming(timing)) return true;
    const std::int32_t code = BUFFER_ERROR_SIGNAL_SOURCE;
    errors.push_back(k2210::format_settings_check_error(&code));
    return false;
}

bool start_watched(QM7Device& device, std::thread& watcher, std::mutex& lock, bool& stopped, unsigned endDelayMs) {
    SignalSource* source = device.Source();
    if (source == nullptr) return false;
    const auto identity = source->SourceIdentity();
    NodraPoolHolder::Of(instrument()).EnableNodraPool(identity.first && identity.second != 0);
    if (watcher.joinable()) watcher.join();
    {
        std::lock_guard g(lock);
        stopped = false;
    }
    if (device.StartMeasLoop() == nullptr) return false;
    watcher = std::thread([&device, endDelayMs] { watch_until_ended(device, endDelayMs); });
    return true;
}

}  // namespace light_engine

namespace {

int channels_per_board() { return std::clamp(instrument().acChannelsPerBoard, 1, 4); }

}  // namespace

MeasEngineValue::~MeasEngineValue() {
    StopMeasLoop();
    if (watcher_.joinable()) watcher_.join();
}

bool MeasEngineValue::Init(int channel, std::vector<CString>& errors) {
    const int perBoard = channels_per_board();
    const int boards = static_cast<int>(instrument().boards.size());
    // The board-local channel: a later board's channel is measured on its own board.
    const int local = channel >= 0 ? channel % perBoard : 0;
    {
        std::lock_guard g(lock_);
        channel_ = static_cast<std::uint8_t>(local);
        peakHold_.Reset();
        current_.Reset();
        overall_.Reset();
    }
    BoardEntry* entry = channel >= 0 && channel < perBoard * boards ? &instrument().boards[channel / perBoard] : nullptr;
    const std::pair<bool, std::uint32_t> identity =
        entry != nullptr ? entry->SourceIdentity({local}) : std::pair<bool, std::uint32_t>{false, 0};
    std::int32_t status = 0;
    if (!CreateSignalSource(entry, identity.first, identity.second, true, status, errors)) return false;
    context_.trigLevel = context_.trigExternal = context_.trigInject = context_.trigChannel = 0;
    context_.timing = SignalSource::TimingRecord{};
    context_.timing.rate = light_engine::source_rate(*source_);
    context_.timing.unitMode = 0;
    for (int i = 0; i < 4; ++i) {
        context_.timing.acChannels[i] = i == local ? 1 : 0;
        context_.timing.dcChannels[i] = 0;
    }
    context_.timing.extraChannel = 0;
    return light_engine::apply_timing(*source_, context_.timing, errors);
}

bool MeasEngineValue::Start() {
    if (!source_) return false;
    return light_engine::start_watched(*this, watcher_, lock_, stopped_, 1000);
}

void MeasEngineValue::Stop() {
    std::lock_guard g(lock_);
    stopped_ = true;
    RequestStop(false);
    peakHold_.value = current_.value = 0.0;
}

void MeasEngineValue::Setup() {
    context_.preRollSteps = 0;
    context_.settleSeconds = 1;
    const int rate = static_cast<int>(source_->Settings().format.rate);
    pace_ = std::make_unique<StepPace>(static_cast<int>(assembler_.BlockLength()), rate);
    pacer_.Setup(pace_.get(), 0, source_->Facts().playback && instrument_globals().recPlaySpeed == 1);
    std::lock_guard g(lock_);
    light_engine::take_sensor(*source_, channel_, current_);
    peakHold_ = current_;
    overall_ = current_;
}

void MeasEngineValue::Step() {
    pacer_.Tick();
    std::lock_guard g(lock_);
    if (stopped_) {
        peakHold_.value = current_.value = 0.0;
        return;
    }
    const int n = static_cast<int>(assembler_.BlockLength());
    const double peak = peak_of_range(assembler_.Decoder().channelData(channel_), 0, n - 1, n, 0.0);
    const std::uint8_t icp = status_->IcpFault(channel_) ? 1 : 0;
    const std::uint8_t ac = status_->AcOverload(channel_) ? 1 : 0;
    current_.value = peak;
    current_.icpFault = icp;
    current_.acOverload = ac;
    peakHold_.value = std::max(peakHold_.value, peak);
    peakHold_.icpFault = icp;
    peakHold_.acOverload = ac;
    overall_.value = std::max(overall_.value, peak);
    // The run's flags stay once a fault was seen.
    overall_.icpFault |= icp;
    overall_.acOverload |= ac;
}

void MeasEngineValue::OnLoopEnd() {
    std::lock_guard g(lock_);
    pacer_.Pause();
}

void MeasEngineValue::GetPeak(ChannelValue& out) {
    std::lock_guard g(lock_);
    out = peakHold_;
    peakHold_ = current_;
}

void MeasEngineValue::GetOverall(ChannelValue& out) {
    std::lock_guard g(lock_);
    out = overall_;
}
