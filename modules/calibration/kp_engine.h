// The calibration engine: measures one channel of one board for a sensor
// calibration. A device of its own (QM7Device): the device loop thread calls
// InitDevice at the start of each pass, Setup after the source is set up and
// Step for every complete step. Samples are faded in, filtered, scaled into
// the output unit, and measured as a series of RMS values and signal
// frequencies.
//
// Three threads meet here: the device loop, the calibration link and the
// screen. They exchange stamped records (settings in, results out) under the
// pending lock; the first error of a run is kept under the status lock. The
// two locks are never held together and none is held while samples are
// processed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/channel_filter.h"
#include "dsp/dc_blocker.h"
#include "dsp/decay_follower.h"
#include "dsp/edge_detector.h"
#include "host/cstring.h"
#include "host/sync.h"
#include "measure/engine/qm7_device.h"
#include "modules/calibration/kp_settings.h"

// Multiplies the first n samples after Init by a rising half Hann window,
// 0.5 (1 - cos(2 pi k / (2n - 1))); later samples pass; n = 0 changes nothing.
class FadeInWindow {
public:
    void Init(std::uint32_t n) {
        length_ = n;
        done_ = 0;
    }
    void Apply(double* samples, std::size_t count);
    std::uint32_t Length() const { return length_; }

private:
    std::uint32_t length_ = 0;
    std::uint32_t done_ = 0;
};

// A fourth-order Butterworth high-pass at the corner (bilinear transform),
// with none, one or two trapezoid integrations folded into its sections
// (each integrator's pole cancels one of the high-pass zeros at DC, so no
// offset builds up). The integration gain is c1 / fs for one integration and
// c2 / fs^2 for two: 65536 / fs and its square on the unit's scale.
// Designed here rather than read from the channel chains' coefficient files:
// their wide-band correction stage reads up to 0.1 dB (1.2 %) high at low
// frequencies, too much for a calibration; the plain trapezoid rule is exact
// to 0.1 % up to 1 kHz at 65536 Hz.
class KpHighPassIntegrator {
public:
    // False, and inactive, for a corner that is no frequency below fs / 2.
    bool Init(double fs, double corner, std::int32_t integrations, double c1, double c2);
    void Apply(double* samples, int count);
    bool IsValid() const { return filter_.IsValid(); }

private:
    IirFilter filter_;
};

// The filter stages in the order of application: DC canceller, FIR low-pass,
// high-pass/integrator, low-pass, envelope. Only the stages whose settings
// changed are rebuilt.
class KpFilterChain {
public:
    // `coefFolder` holds the IIR coefficient files; empty: the installation's.
    // False when a wanted filter stage cannot be built (its coefficients are missing).
    bool Configure(const KpFilterSettings& filters, std::int32_t order, std::int32_t fs, double c1, double c2,
                   const std::wstring& coefFolder = {});
    void Apply(double* samples, std::size_t count);

    bool HasDcCanceller() const { return dc_ != nullptr; }
    bool HasFir() const { return fir_ != nullptr; }
    bool HasHighPass() const { return hp_ != nullptr; }
    bool HasLowPass() const { return lp_ != nullptr && lp_->IsValid(); }
    bool HasEnvelope() const { return env_ != nullptr; }

private:
    KpFilterSettings filters_;
    std::int32_t order_ = 0;
    std::int32_t fs_ = 0;
    double c1_ = 0.0, c2_ = 0.0;
    std::unique_ptr<DcBlocker> dc_;
    std::unique_ptr<FirFilter> fir_;
    std::unique_ptr<KpHighPassIntegrator> hp_;
    std::unique_ptr<ChannelFilter> lp_;
    std::unique_ptr<DecayFollower> env_;
};

// Root of the mean of the squares; 0 for no samples.
double series_rms(const double* samples, std::size_t count);

// The orders the result window's order graph shows: 0 (the offset) to 10.
constexpr int kKpOrders = 11;
// The samples of a block's spectrum: the largest power of two in its length, 0 below 256.
std::uint32_t kp_spectrum_samples(std::size_t blockLength);
// The spectrum of a measured block for the result window: the RMS of each line (Hann window)
// of its first kp_spectrum_samples samples, that count / 2.56 lines, fs / that count apart;
// empty for a block too short.
std::vector<double> kp_block_spectrum(const std::vector<double>& block);
// The levels of orders 0 to count - 1 of `frequency` in such a spectrum: order 0 the offset,
// each other the RMS of the five lines nearest its multiple, which hold the window's spread of
// a tone wherever it falls between two lines; 0 beyond the spectrum or without a frequency.
std::vector<double> kp_order_levels(const std::vector<double>& spectrum, double lineSpacing, double frequency,
                                    int count);

// The measuring side of the engine, on the device loop thread only.
class KpProcessing {
public:
    // False (with `error`) when the buffers for measLen samples cannot be had.
    bool Setup(const KpProcSettings& proc, const KpFilterSettings& filters, double fs, double factor,
               std::int32_t order, double c1, double c2, const std::wstring& coefFolder, std::wstring& error);
    void Process(const double* samples, std::size_t count);

    const KpResult& Result() const { return result_; }
    const KpFilterChain& Filters() const { return chain_; }

private:
    std::uint32_t measLen_ = 0, measCnt_ = 0;
    double fs_ = 0.0, factor_ = 1.0, c1_ = 1.0;
    std::int64_t settling_ = 0;
    FadeInWindow fade_;
    KpFilterChain chain_;
    EdgeDetector crossing_;
    std::vector<double> work_, meas_;
    std::uint32_t periods_ = 0, samples_ = 0;
    double frequency_ = 0.0;
    KpResult result_;
};

class KpEngine : public QM7Device {
public:
    KpEngine();
    ~KpEngine() override;

    // Takes the settings (when their stamp differs), marks them pending and
    // empties the published result under a fresh stamp.
    void ApplySettings(const KpSettings& settings);
    // Refreshes a consumer's copies: whether the settings changed since its
    // copy, and whether a new result is there.
    void Query(KpSettings& settings, KpResult& result, bool& settingsChanged, bool& newResult);
    void StartMeasurement();
    void StopMeasurement();
    bool IsRunning() const { return LoopAlive(); }
    CString GetStatusText();
    // Logs, keeps the first error of the run and ends the device loop.
    void ReportError(const CString& text);
    // Cleared when an error was stored; the owner tests it after the stop.
    bool ErrorSlotArmed();

    // The folder of the filter coefficient files; empty: the installation's.
    void SetCoefFolder(const std::wstring& folder) { coefFolder_ = folder; }

    // --- device hooks
    void OnLoopBegin() override { InitDevice(); }
    void Setup() override;
    void Step() override;
    void DropStep() override {}

protected:
    void InitDevice();
    void ApplyProcessing();
    // Stores the text as the run's error unless one is there; no stop.
    void StoreError(const CString& text);
    // Ends the data loop so that the next pass initialises the device again.
    void RequestRestart();

private:
    CCriticalSection pendingLock_;
    KpSettings pending_;
    KpResult published_;
    bool pendingFlag_ = true;

    std::uint8_t channelInBoard_ = 0;
    KpSettings active_;
    KpBoardSettings inUse_;
    KpProcessing processing_;
    std::wstring coefFolder_;
    // The decoder gives the channel in its sensor's unit; the engine measures
    // in millivolts at the input (the device unit), so it multiplies back.
    double toMillivolts_ = 1.0;
    std::vector<double> stepMv_;

    CCriticalSection statusLock_;
    CString statusText_;
    bool armed_ = true;
};
