// The stethoscope's light engine: one board's module loop without the
// measurement engine, playing one or two of its channels on the sound card
// and keeping each channel's step peak for the screen. In ultrasound mode it
// listens to the 30-50 kHz band of one channel, shifted into the audible
// range, and keeps the band's level and shock factor.
//
// Two threads: the module thread (Setup, Step, OnLoopEnd) and the screen's
// (Init, Start, Stop, the setters and readers); the engine's lock guards the
// values, the output and the flags. The sound card's and the pacer's waits
// are made outside it, so the screen is never held up by them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "measure/engine/channel_value.h"
#include "measure/engine/engine_ticker.h"
#include "measure/engine/qm7_device.h"
#include "measure/engine/ultrasound_block_processor.h"
#include "measure/sources/sound/audio_out.h"

// Ends a light engine's run on the screen side: posted to the main window
// when the module thread has ended (wParam 0, lParam 1).
inline constexpr UINT kLightEngineEndMessage = 0x8008;

class MeasEngineStethoscope : public QM7Device {
public:
    static constexpr int kUltrasoundRate = 196608;
    static constexpr int kDefaultRate = 65536;

    explicit MeasEngineStethoscope(bool ultrasound = false);
    ~MeasEngineStethoscope() override;

    // Makes the source of the first board and sets its timing for the
    // channel list (counted over all boards; the first two are played).
    // False with a text in `errors`.
    bool Init(std::vector<CString>& errors, const std::vector<std::uint8_t>& channels);
    // Starts the module thread and its watcher; whether the watcher runs.
    bool Start();
    void Stop();
    // Another list rebuilds the output at the next step; the same list does nothing.
    void SetChannels(const std::vector<std::uint8_t>& channels);
    void SetReplaySpeed(double speed);
    // -1 for a playback source or without an output, else the output's pre-buffering.
    int GetPrebufferPercent();
    // Each of the first n channels' largest step peak since the last read.
    void GetChannelValues(ChannelValue* out, int n);
    void GetUltrasoundValues(UltrasoundValues& out);

    // The filter coefficients of the ultrasound band (empty: the installation's).
    void SetCoefFolder(const std::wstring& folder) { coefFolder_ = folder; }
    // What the screen and the tests may ask of the output.
    bool HasOutput();
    std::vector<std::uint8_t> EffectiveChannels();
    AudioError LastAudioError();
    // Counts the output's rebuilds.
    int Rebuilds();

protected:
    void Setup() override;
    void Step() override;
    void OnLoopEnd() override;

private:
    void ReleaseOutput();  // under the lock
    void Rebuild();        // under the lock

    const bool ultrasound_;
    std::mutex lock_;
    bool stopped_ = false;
    std::unique_ptr<AudioOut> audio_;
    AudioError audioError_;
    bool reconfigure_ = true;
    std::vector<std::uint8_t> effective_;
    std::vector<std::uint8_t> selected_;
    double replaySpeed_ = 1.0;
    ChannelValue peakHold_[4];
    ChannelValue current_[4];
    std::unique_ptr<UltrasoundBlockProcessor> chain_;
    UltrasoundValues ultrasoundValues_;
    std::unique_ptr<StepPace> pace_;
    std::unique_ptr<EngineTicker> pacer_;
    std::wstring coefFolder_;
    int rebuilds_ = 0;
    std::thread watcher_;
};
