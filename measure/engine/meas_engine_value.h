// The bump test's light engine: one channel's module loop without the
// measurement engine, keeping the channel's step peak (since the screen
// last read it) and the largest peak of the run with its sticky fault flags.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "measure/engine/channel_value.h"
#include "measure/engine/engine_ticker.h"
#include "measure/engine/qm7_device.h"

class MeasEngineValue : public QM7Device {
public:
    MeasEngineValue() = default;
    ~MeasEngineValue() override;

    // `channel` counts over all boards: the source is that channel's board
    // and the channel its board-local one. False with a text in `errors`.
    bool Init(int channel, std::vector<CString>& errors);
    bool Start();
    void Stop();
    // The peak since the last read; then the peak of the last step.
    void GetPeak(ChannelValue& out);
    void GetOverall(ChannelValue& out);
    int LocalChannel() const { return channel_; }

protected:
    void Setup() override;
    void Step() override;
    void OnLoopEnd() override;

private:
    std::mutex lock_;
    std::uint8_t channel_ = 0;
    bool stopped_ = false;
    ChannelValue peakHold_;
    ChannelValue current_;
    ChannelValue overall_;
    std::unique_ptr<StepPace> pace_;
    EngineTicker pacer_;
    std::thread watcher_;
};

// What both light engines share.
namespace light_engine {

// The sampling rate of a light engine's board: the source's own for a
// playback source, else 65536 Hz.
std::uint32_t source_rate(const SignalSource& source);
// Posts the end message to the main window once the device's module thread
// has ended, after `delayMs`.
void watch_until_ended(const QM7Device& device, unsigned delayMs);
// The channel's sensitivity (V per unit) and unit text into the value.
void take_sensor(const SignalSource& source, int channel, ChannelValue& value);
// Hands the timing to the source; false with the source's settings error in `errors`.
bool apply_timing(SignalSource& source, const SignalSource::TimingRecord& timing, std::vector<CString>& errors);
// Starts a run: the networked pool for a networked board, the module loop and
// its watcher (an earlier run's watcher joined first); `stopped` cleared under
// `lock`. False when the loop does not start.
bool start_watched(QM7Device& device, std::thread& watcher, std::mutex& lock, bool& stopped, unsigned endDelayMs);

}  // namespace light_engine
