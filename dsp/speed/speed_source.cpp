#include "dsp/speed/speed_source.h"

#include <algorithm>
#include <cfloat>
#include <mutex>

#include "core/buffers/data_buffer.h"
#include "core/units/unit_conversion.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"

namespace SignalAnalysis {

namespace {

void check_module_channel(int channel, const wchar_t* what) {
    if (channel < 0 || channel >= 4) {
        CString text;
        text.Format(L"Error while initializing %s: channel = %d", what, channel);
        throw utils::UtilsError(text, CString());
    }
}

}  // namespace

// --- ValueSpeedSource

ValueSpeedSource::ValueSpeedSource(double value) : speed_(value < 0.0 ? 0.0 : value), valid_(true) {}

void ValueSpeedSource::GetSpeeds(bool, double* speeds, std::uint8_t* pulses, unsigned count, bool& valid) {
    std::lock_guard g(lock_);
    if (speeds) std::fill(speeds, speeds + count, speed_);
    if (pulses) std::fill(pulses, pulses + count, std::uint8_t{0});
    valid = valid_;
}

double ValueSpeedSource::SpeedAt(unsigned) {
    std::lock_guard g(lock_);
    return speed_;
}

bool ValueSpeedSource::HasValues() {
    std::lock_guard g(lock_);
    return valid_;
}

void ValueSpeedSource::SetValue(double value) {
    std::lock_guard g(lock_);
    Store(value);
}

void ValueSpeedSource::Store(double value) {
    valid_ = true;
    // A NaN counts as below every minimum.
    speed_ = !(value >= minimum_) ? 0.0 : value;
}

void ValueSpeedSource::Invalidate() {
    valid_ = false;
    speed_ = 0.0;
}

void ValueSpeedSource::SetMinimum(double minimum) { minimum_ = minimum; }

// --- DcSpeedSource

DcSpeedSource::DcSpeedSource(int moduleChannel) {
    check_module_channel(moduleChannel, L"DcToSpeed");
    channel = moduleChannel;
}

void DcSpeedSource::Setup(const k2210::raw::RecordingSetup& setup) {
    const k2210::DcSensor& sensor = setup.dcSensors[channel];
    double factor = 1.0;
    if (!k2210::unit_conversion_factor(sensor.unit, k2210::units::Hz, factor)) {
        main_log().Log(0, L"Error while initializing DcToSpeed: no speed unit (UnitId = %d)", sensor.unit.id);
        factor = 1.0;
    }
    const double s = sensor.sensitivity;
    // A zero sensitivity would make every speed infinite: keep the factor alone.
    scale_ = s != 0.0 ? factor / s : factor;
    offset_ = sensor.offset;
    std::lock_guard g(lock_);
    SetMinimum(setup.tachoSensor.minSpeedHz);
}

void DcSpeedSource::Reset() {
    std::lock_guard g(lock_);
    Invalidate();
}

void DcSpeedSource::OnValue(double value) {
    const double v = (value - offset_) / scale_;
    std::lock_guard g(lock_);
    Store(v);
}

// --- SpectrumSpeedSource

SpectrumSpeedSource::SpectrumSpeedSource(std::shared_ptr<SpeedInterval> interval, SpectrumProcessorLink* processor,
                                         double minimumPeakRms, bool ignoreIcpStatus)
    : interval_(std::move(interval)),
      processor_(processor),
      minimumPeakPower_(minimumPeakRms * minimumPeakRms),
      ignoreIcpStatus_(ignoreIcpStatus) {
    if (processor_) {
        processor_->AddListener(this);
        // Tagged with the listener's own address, which RemoveListener receives.
        processor_->AddStoredListener([this] { OnReadingEnd(); }, static_cast<DataProcessorSpecListener*>(this));
    }
}

SpectrumSpeedSource::~SpectrumSpeedSource() {
    if (processor_) processor_->RemoveListener(this);
}

void SpectrumSpeedSource::DetachProcessor() {
    processor_ = nullptr;
    search_.reset();  // it reads the processor's spectrum
}

DataProcessor* SpectrumSpeedSource::SourceProcessor() { return processor_ ? processor_->Processor() : nullptr; }

void SpectrumSpeedSource::OnSpectrumLayout(const double* spectrum, int lines) {
    search_.reset();
    if (!processor_ || !spectrum || lines <= 0) return;
    double f0 = 0.0, df = 1.0;
    if (k2210::DataBuffer* b = processor_->SpectrumBuffer()) {
        f0 = b->GetDefinition().GetAbscissaOffset();
        df = b->GetDefinition().GetAbscissaStep();
    }
    search_ = std::make_unique<PeakSearch>(spectrum, lines, std::make_shared<AbscissaForPeakByParams>(f0, df));
}

void SpectrumSpeedSource::OnSpectrumUpdated() {
    if (processor_) readingTime_ = processor_->ReadingTime();
    double low = 0.0, high = 0.0;
    if (interval_) interval_->GetInterval(low, high);
    double f = search_ ? search_->FindMaxPeak(low, high, minimumPeakPower_) : 0.0;
    if (f == 0.0 && interval_) f = interval_->FallbackSpeed();
    std::lock_guard g(lock_);
    Store(f);
}

void SpectrumSpeedSource::OnReadingEnd() {
    if (!processor_) return;
    k2210::DataBuffer* b = processor_->SpectrumBuffer();
    if (!b) return;
    std::lock_guard bufferLock(b->GetLock());
    const k2210::RecordHeader& h = b->GetHeader();
    if (h.GetTime() == readingTime_) return;
    std::uint32_t status = h.GetStatus();
    if (ignoreIcpStatus_) status &= ~k2210::status_bits::kIcpBits;
    if (status == 0) return;
    std::lock_guard g(lock_);
    Invalidate();
}

// --- SignalSpeedSource

void SignalSpeedSource::GetSpeeds(bool wantPulses, double* speeds, std::uint8_t* pulses, unsigned count,
                                  bool& valid) {
    std::lock_guard g(lock_);
    const std::size_t n = speeds_.size();
    const std::size_t copied = std::min<std::size_t>(n, count);
    if (speeds) {
        std::copy_n(speeds_.begin(), copied, speeds);
        std::fill(speeds + copied, speeds + count, n > 0 ? speeds_[n - 1] : 0.0);
    }
    if (pulses) {
        if (wantPulses) {
            std::copy_n(pulses_.begin(), copied, pulses);
            std::fill(pulses + copied, pulses + count, n > 0 ? pulses_[n - 1] : std::uint8_t{0});
        } else {
            std::fill(pulses, pulses + count, std::uint8_t{0});
        }
    }
    valid = n > 0;
}

double SignalSpeedSource::SpeedAt(unsigned index) {
    std::lock_guard g(lock_);
    return index < speeds_.size() ? speeds_[index] : 0.0;
}

bool SignalSpeedSource::HasValues() {
    std::lock_guard g(lock_);
    return !speeds_.empty();
}

void SignalSpeedSource::Clear() {
    std::lock_guard g(lock_);
    speeds_.clear();
    pulses_.clear();
}

// --- AcSignalSpeedSource

AcSignalSpeedSource::AcSignalSpeedSource(int moduleChannel) {
    check_module_channel(moduleChannel, L"AcSignalSpeedSource");
    channel = moduleChannel;
}

void AcSignalSpeedSource::Setup(const k2210::raw::RecordingSetup& setup) {
    const double fs = setup.GetRate();
    filter_ = std::make_unique<ChannelFilter>();
    filter_->SetCoefFolder(coefFolder_);
    bool ok = false;
    try {
        ok = filter_->InitLowpass(fs, 1000.0);
    } catch (...) {
        ok = false;
    }
    if (!ok) filter_.reset();
    const double mv = setup.sensors[channel].GetSensitivityMv();
    minimumHysteresis_ = mv > 0.0 ? 1.0 / mv : 0.0;
    hysteresis_ = DBL_MAX;
    edges_.Init(0.0);
    counter_.Configure(fs, 1.0, setup.tachoSensor.minSpeedHz, 8, 10);
}

void AcSignalSpeedSource::Reset() { Clear(); }

void AcSignalSpeedSource::OnSamples(const double* samples, unsigned count) {
    if (!samples && count > 0) return;
    const double* x = samples;
    if (filter_) {
        work_.resize(count);
        if (filter_->Apply(samples, work_.data(), static_cast<int>(count))) x = work_.data();
    }
    double m = count > 0 ? *std::max_element(x, x + count) : 0.0;
    if (hysteresis_ < 0.1 * m || hysteresis_ > 0.9 * m || !(hysteresis_ == hysteresis_)) {
        hysteresis_ = std::max(0.5 * m, minimumHysteresis_);
        edges_.SetHysteresis(hysteresis_);
    }
    std::lock_guard g(lock_);
    speeds_.resize(count);
    pulses_.assign(count, 0);
    for (unsigned i = 0; i < count; ++i) {
        const bool e = edges_.Step(x[i]);
        bool pulse = e;
        counter_.Step(e, &pulse);
        pulses_[i] = pulse ? 1 : 0;
        speeds_[i] = counter_.Rate();
    }
}

// --- TachoSpeedSource

void TachoSpeedSource::Reset() { Clear(); }

void TachoSpeedSource::OnSpeeds(const double* speeds, const std::uint8_t* pulses, unsigned count) {
    std::lock_guard g(lock_);
    if (!speeds || !pulses) count = 0;
    speeds_.assign(speeds, speeds + count);
    pulses_.assign(pulses, pulses + count);
}

// --- SpeedIntervalSpeedSource

double SpeedIntervalSpeedSource::Base() { return inner_ ? inner_->SpeedAt(0) * coefficient_ : 0.0; }

void SpeedIntervalSpeedSource::GetInterval(double& low, double& high) {
    const double b = Base();
    if (b != 0.0) {
        const double t = tolerancePercent_;
        low = b - t * b / 100.0;
        high = b;
    } else {
        low = high = 0.0;
    }
}

double SpeedIntervalSpeedSource::FallbackSpeed() {
    const double b = Base();
    const double f = b - 0.005 * b;
    return f > 0.0 ? f : 0.0;
}

}  // namespace SignalAnalysis
