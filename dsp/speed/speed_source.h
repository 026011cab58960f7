// Speed sources: what tells a measuring module the machine speed (hertz),
// sample by sample, with a per-sample revolution-mark flag. A source takes its
// speed from a fixed value, a value set from outside, an AC channel's zero
// crossings, a DC channel, another module's tacho input or the strongest line
// of a spectrum. The listener interfaces are what a module's frame decoder
// and a spectrum processor call.
//
// Every read and write of a source's speed state happens under the source's
// own lock: a source is fed by one module's thread and read by others.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/datafile/raw_record.h"
#include "dsp/channel_filter.h"
#include "dsp/edge_detector.h"
#include "dsp/peak_search.h"
#include "dsp/tacho_counter.h"
#include "host/sync.h"

namespace k2210 {
class DataBuffer;
}
class DataProcessor;

namespace SignalAnalysis {

class SpeedSource {
public:
    virtual ~SpeedSource() = default;
    // Fills `count` speeds and pulse flags (0 or 1); `valid` tells whether the
    // source had values.
    virtual void GetSpeeds(bool wantPulses, double* speeds, std::uint8_t* pulses, unsigned count, bool& valid) = 0;
    // The speed at a sample index of the last block.
    virtual double SpeedAt(unsigned index) = 0;
    virtual bool HasValues() = 0;
    virtual bool IsProcessorBased() { return false; }
    // The processor whose results the source uses; it must run before the
    // processors that read the speed.
    virtual DataProcessor* SourceProcessor() { return nullptr; }

protected:
    CCriticalSection lock_;
};

// Receiver of a module's decoded data.
class SignalListener {
public:
    virtual ~SignalListener() = default;
    virtual void Setup(const k2210::raw::RecordingSetup& setup) = 0;
    virtual void Reset() = 0;

    int channel = 0;  // module channel of the AC and DC listeners
};

class AcSignalListener : public SignalListener {
public:
    virtual void OnSamples(const double* samples, unsigned count) = 0;
};

class DcSignalListener : public SignalListener {
public:
    virtual void OnValue(double value) = 0;
};

class TachoSignalListener : public SignalListener {
public:
    void Setup(const k2210::raw::RecordingSetup&) override {}
    virtual void OnSpeeds(const double* speeds, const std::uint8_t* pulses, unsigned count) = 0;
};

// Receiver of a spectrum processor's results.
class DataProcessorSpecListener {
public:
    virtual ~DataProcessorSpecListener() = default;
    virtual void OnSpectrumLayout(const double* spectrum, int lines) = 0;
    virtual void OnSpectrumUpdated() = 0;
};

// The frequency window in which a spectrum source looks for its line.
class SpeedInterval {
public:
    virtual ~SpeedInterval() = default;
    virtual void GetInterval(double& low, double& high) = 0;
    virtual double FallbackSpeed() = 0;
};

// What a spectrum speed source needs of the spectrum processor it listens to.
class SpectrumProcessorLink {
public:
    virtual ~SpectrumProcessorLink() = default;
    virtual void AddListener(DataProcessorSpecListener* listener) = 0;
    // Drops the listener and the end-of-reading callbacks registered with its tag.
    virtual void RemoveListener(DataProcessorSpecListener* listener) = 0;
    virtual void AddStoredListener(std::function<void()> callback, const void* tag) = 0;
    virtual k2210::DataBuffer* SpectrumBuffer() = 0;
    // Start time of the processor's current reading (FILETIME units).
    virtual std::uint64_t ReadingTime() const = 0;
    virtual DataProcessor* Processor() = 0;
};

// --- value sources

class ValueSpeedSource : public SpeedSource {
public:
    // Not valid, speed 0 (a source set from outside).
    ValueSpeedSource() = default;
    // Valid with the value (0 for a negative value).
    explicit ValueSpeedSource(double value);

    void GetSpeeds(bool wantPulses, double* speeds, std::uint8_t* pulses, unsigned count, bool& valid) override;
    double SpeedAt(unsigned index) override;
    bool HasValues() override;
    // Valid from now on; 0 below the minimum speed.
    void SetValue(double value);

protected:
    // Under the lock.
    void Store(double value);
    void Invalidate();
    void SetMinimum(double minimum);

    double speed_ = 0.0;
    double minimum_ = 0.0;
    bool valid_ = false;
};

class DcSpeedSource : public ValueSpeedSource, public DcSignalListener {
public:
    // Throws utils::UtilsError for a module channel outside 0..3.
    explicit DcSpeedSource(int moduleChannel);
    void Setup(const k2210::raw::RecordingSetup& setup) override;
    void Reset() override;
    void OnValue(double value) override;

    double Scale() const { return scale_; }
    double Offset() const { return offset_; }

private:
    double scale_ = 1.0;
    double offset_ = 0.0;
};

class SpectrumSpeedSource : public ValueSpeedSource, public DataProcessorSpecListener {
public:
    // Registers itself with the processor (listener and end-of-reading
    // callback). ignoreIcpStatus: the instrument's "save icp values", under
    // which the ICP bits of a reading's status do not make the speed invalid.
    SpectrumSpeedSource(std::shared_ptr<SpeedInterval> interval, SpectrumProcessorLink* processor,
                        double minimumPeakRms, bool ignoreIcpStatus);
    ~SpectrumSpeedSource() override;

    bool IsProcessorBased() override { return true; }
    DataProcessor* SourceProcessor() override;
    void OnSpectrumLayout(const double* spectrum, int lines) override;
    void OnSpectrumUpdated() override;
    void OnReadingEnd();
    // The processor is going away: the source keeps its speed but no longer
    // refers to it.
    void DetachProcessor();

private:
    std::shared_ptr<SpeedInterval> interval_;
    SpectrumProcessorLink* processor_;
    std::unique_ptr<PeakSearch> search_;
    double minimumPeakPower_;
    bool ignoreIcpStatus_;
    std::uint64_t readingTime_ = 0;
};

// --- signal sources

class SignalSpeedSource : public SpeedSource {
public:
    void GetSpeeds(bool wantPulses, double* speeds, std::uint8_t* pulses, unsigned count, bool& valid) override;
    double SpeedAt(unsigned index) override;
    bool HasValues() override;

protected:
    void Clear();
    std::vector<double> speeds_;
    std::vector<std::uint8_t> pulses_;
};

class AcSignalSpeedSource : public SignalSpeedSource, public AcSignalListener {
public:
    // Throws utils::UtilsError for a module channel outside 0..3.
    explicit AcSignalSpeedSource(int moduleChannel);
    void Setup(const k2210::raw::RecordingSetup& setup) override;
    void Reset() override;
    void OnSamples(const double* samples, unsigned count) override;

    // Folder of the coefficient files (empty: the installation's).
    void SetCoefFolder(const std::wstring& folder) { coefFolder_ = folder; }
    bool IsFiltered() const { return filter_ != nullptr; }
    double Hysteresis() const { return hysteresis_; }
    double MinimumHysteresis() const { return minimumHysteresis_; }

private:
    std::wstring coefFolder_;
    double minimumHysteresis_ = 0.0;
    double hysteresis_ = 1.7976931348623157e308;
    std::unique_ptr<ChannelFilter> filter_;
    EdgeDetector edges_;
    TachoCounter counter_;
    std::vector<double> work_;
};

class TachoSpeedSource : public SignalSpeedSource, public TachoSignalListener {
public:
    void Reset() override;
    void OnSpeeds(const double* speeds, const std::uint8_t* pulses, unsigned count) override;
};

// --- speed intervals

class SpeedIntervalValues : public SpeedInterval {
public:
    SpeedIntervalValues(double low, double high) : low_(low), high_(high) {}
    void GetInterval(double& low, double& high) override {
        low = low_;
        high = high_;
    }
    double FallbackSpeed() override { return 0.0; }

private:
    double low_;
    double high_;
};

// Just below b, the inner source's speed times the coefficient: from b less
// tolerancePercent of b (the instrument's "speed detection tolerance [%]") up
// to b.
class SpeedIntervalSpeedSource : public SpeedInterval {
public:
    SpeedIntervalSpeedSource(std::shared_ptr<SpeedSource> inner, double coefficient, int tolerancePercent)
        : inner_(std::move(inner)), coefficient_(coefficient), tolerancePercent_(tolerancePercent) {}
    void GetInterval(double& low, double& high) override;
    double FallbackSpeed() override;

private:
    double Base();
    std::shared_ptr<SpeedSource> inner_;
    double coefficient_;
    int tolerancePercent_;
};

}  // namespace SignalAnalysis
