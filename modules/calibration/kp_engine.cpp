#include "modules/calibration/kp_engine.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "dsp/block_stats.h"
#include "dsp/coef/decimation_taps.h"
#include "dsp/ipp_wrappers.h"
#include "modules/calibration/sensor_scaling.h"
#include "platform/base/logger.h"
#include "platform/settings/board_table.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.283185307179586;
// Longest measurement or settling the engine takes, in samples (512 MB of
// doubles): a longer one is a run error, not an allocation that fails or
// takes the machine's memory.
constexpr std::uint64_t kMaxKpSamples = 1ull << 26;

}  // namespace

// ------------------------------------------------------------ FadeInWindow

void FadeInWindow::Apply(double* samples, std::size_t count) {
    if (length_ == 0 || samples == nullptr) return;
    const double span = 2.0 * static_cast<double>(length_) - 1.0;
    for (std::size_t i = 0; i < count && done_ < length_; ++i, ++done_)
        samples[i] *= 0.5 * (1.0 - std::cos(kTwoPi * static_cast<double>(done_) / span));
}

// ------------------------------------------------------------ KpHighPassIntegrator

bool KpHighPassIntegrator::Init(double fs, double corner, std::int32_t integrations, double c1, double c2) {
    filter_.Free();
    if (!(fs > 0.0) || !(corner > 0.0) || !(corner < fs / 2.0) || !std::isfinite(fs)) return false;
    // The two sections of the fourth-order Butterworth high-pass.
    const double q[2] = {0.54119610014619698, 1.3065629648763766};
    const double k = std::tan(kPi * corner / fs);
    double taps[12];
    const int n = integrations == 1 || integrations == 2 ? integrations : 0;
    const double gain = n == 1 ? c1 / fs : n == 2 ? c2 / (fs * fs) : 1.0;
    for (int i = 0; i < 2; ++i) {
        const double norm = 1.0 / (1.0 + k / q[i] + k * k);
        double* t = taps + 6 * i;
        if (i < n) {
            // (1 - z^-1)^2 times the trapezoid 1/2 (1 + z^-1) / (1 - z^-1).
            t[0] = 0.5 * norm;
            t[1] = 0.0;
            t[2] = -0.5 * norm;
        } else {
            t[0] = norm;
            t[1] = -2.0 * norm;
            t[2] = norm;
        }
        t[3] = 1.0;
        t[4] = 2.0 * (k * k - 1.0) * norm;
        t[5] = (1.0 - k / q[i] + k * k) * norm;
    }
    taps[0] *= gain;
    taps[1] *= gain;
    taps[2] *= gain;
    filter_.InitBiquad(taps, 2);
    return filter_.IsValid();
}

void KpHighPassIntegrator::Apply(double* samples, int count) {
    if (filter_.IsValid()) filter_.FilterInPlace(samples, count);
}

// ------------------------------------------------------------ KpFilterChain

bool KpFilterChain::Configure(const KpFilterSettings& filters, std::int32_t order, std::int32_t fs, double c1,
                              double c2, const std::wstring& coefFolder) {
    // A new rate renews every stage; otherwise only the changed ones.
    const bool rate = fs != fs_;
    if (rate || filters.useDcCanceler != filters_.useDcCanceler) dc_.reset();
    if (rate || filters.useFir != filters_.useFir) fir_.reset();
    if (rate || filters.hp != filters_.hp || order != order_ || c1 != c1_ || c2 != c2_) hp_.reset();
    if (rate || filters.lp != filters_.lp) lp_.reset();
    if (rate || filters.useEnvelope != filters_.useEnvelope) env_.reset();
    bool ok = true;
    if (!dc_ && filters.useDcCanceler) {
        dc_ = std::make_unique<DcBlocker>();
        dc_->Init(static_cast<double>(fs));
    }
    if (!fir_ && filters.useFir) {
        fir_ = std::make_unique<FirFilter>();
        fir_->Init(coef::decimate2_taps(), coef::kHalfBandTaps);
    }
    const double corner = filters.hp > 0.0 ? filters.hp : (order > 0 ? 1.0 : 0.0);
    if (!hp_ && corner > 0.0) {
        hp_ = std::make_unique<KpHighPassIntegrator>();
        // Order 1 integrates once, 2 twice; any other order is the plain
        // high-pass (negative orders are not differentiated).
        if (!hp_->Init(static_cast<double>(fs), corner, order, c1, c2)) {
            hp_.reset();
            ok = false;
        }
    }
    if (!lp_ && filters.lp > 0.0) {
        lp_ = std::make_unique<ChannelFilter>();
        lp_->SetCoefFolder(coefFolder);
        // Inactive unless fs / lp > 2.5; a corner in range that cannot be
        // loaded is a failure.
        if (!lp_->InitLowpass(static_cast<double>(fs), filters.lp) && static_cast<double>(fs) / filters.lp > 2.5)
            ok = false;
    }
    if (!env_ && filters.useEnvelope) {
        env_ = std::make_unique<DecayFollower>();
        env_->Init(static_cast<double>(fs));
    }
    filters_ = filters;
    order_ = order;
    fs_ = fs;
    c1_ = c1;
    c2_ = c2;
    return ok;
}

void KpFilterChain::Apply(double* samples, std::size_t count) {
    const int n = static_cast<int>(count);
    if (dc_) dc_->FilterInPlace(samples, n);
    if (fir_) fir_->FilterInPlace(samples, n);
    if (hp_) hp_->Apply(samples, n);
    if (lp_ && lp_->IsValid()) lp_->ApplyInPlace(samples, n);
    if (env_) env_->StepArray(samples, n);
}

double series_rms(const double* samples, std::size_t count) {
    // Counts stay far below 2^31 (kMaxKpSamples).
    return samples ? rms(samples, static_cast<int>(count)) : 0.0;
}

std::uint32_t kp_spectrum_samples(std::size_t blockLength) {
    if (blockLength < 256) return 0;
    std::uint32_t n = 256;
    while (n <= blockLength / 2 && n < (1u << 24)) n *= 2;
    return n;
}

std::vector<double> kp_block_spectrum(const std::vector<double>& block) {
    const std::uint32_t n = kp_spectrum_samples(block.size());
    if (n == 0) return {};
    std::vector<double> windowed(n), packed(n + 2);
    for (std::uint32_t i = 0; i < n; ++i)
        windowed[i] = block[i] * 0.5 * (1.0 - std::cos(kTwoPi * i / static_cast<double>(n)));
    IppFftR fft(log2_floor(n));
    if (!fft.Forward(windowed.data(), packed.data())) return {};
    // A sine of peak A gives A / 4 at its line (the forward transform is divided by n, the
    // window's mean is 1/2): its RMS is 2 sqrt(2) times the line's magnitude.
    const std::uint32_t lines = static_cast<std::uint32_t>(n / 2.56);
    std::vector<double> rms(lines);
    for (std::uint32_t k = 0; k < lines; ++k)
        rms[k] = 2.0 * std::sqrt(2.0) * std::hypot(packed[2 * k], packed[2 * k + 1]);
    return rms;
}

std::vector<double> kp_order_levels(const std::vector<double>& spectrum, double lineSpacing, double frequency,
                                    int count) {
    std::vector<double> levels(static_cast<std::size_t>(std::max(0, count)), 0.0);
    if (!(lineSpacing > 0) || !(frequency > 0) || spectrum.empty() || count <= 0) return levels;
    // The offset's line has no sine's square root of two in it.
    levels[0] = spectrum[0] / std::sqrt(2.0);
    for (int h = 1; h < count; ++h) {
        const double at = h * frequency / lineSpacing;
        const long centre = std::lround(at);
        if (centre < 2 || centre + 2 >= static_cast<long>(spectrum.size())) continue;
        // The Hann window spreads a tone over 1.5 lines' worth of power.
        double power = 0.0;
        for (long k = centre - 2; k <= centre + 2; ++k) power += spectrum[static_cast<std::size_t>(k)] * spectrum[static_cast<std::size_t>(k)];
        levels[static_cast<std::size_t>(h)] = std::sqrt(power / 1.5);
    }
    return levels;
}

// ------------------------------------------------------------ KpProcessing

bool KpProcessing::Setup(const KpProcSettings& proc, const KpFilterSettings& filters, double fs, double factor,
                         std::int32_t order, double c1, double c2, const std::wstring& coefFolder,
                         std::wstring& error) {
    measLen_ = proc.measLen;
    measCnt_ = proc.measCnt;
    fs_ = fs;
    factor_ = factor;
    c1_ = c1;
    settling_ = proc.settlingLen;
    std::uint32_t fade = 0;
    if (proc.useSettlingHann == 1) fade = static_cast<std::uint32_t>(std::max<std::int32_t>(0, proc.settlingLen));
    else if (proc.useSettlingHann == 2) fade = static_cast<std::uint32_t>(std::max<std::int32_t>(0, proc.settlingLen / 2));
    fade_.Init(fade);
    bool ok = true;
    if (!chain_.Configure(filters, order, static_cast<std::int32_t>(fs), c1, c2, coefFolder)) {
        error = L"error filter settings";
        ok = false;
    }
    meas_.clear();
    result_ = KpResult{};
    result_.stamp = next_kp_stamp();
    if (measLen_ > kMaxKpSamples || (proc.settlingLen > 0 && static_cast<std::uint64_t>(proc.settlingLen) > kMaxKpSamples)) {
        if (ok) error = L"error memory: measurement or settling length too long";
        // Nothing is measured with lengths the engine refuses.
        measCnt_ = 0;
        settling_ = 0;
        return false;
    }
    try {
        meas_.reserve(measLen_);
        result_.view.reserve(measLen_);
    } catch (const std::exception&) {
        if (ok) error = L"error memory: measurement or settling length too long";
        measCnt_ = 0;
        settling_ = 0;
        return false;
    }
    crossing_.InitHysteresis(0.1, 0.1);
    periods_ = samples_ = 0;
    frequency_ = 0.0;
    return ok;
}

void KpProcessing::Process(const double* samples, std::size_t count) {
    if (samples == nullptr || count == 0) return;
    work_.assign(samples, samples + count);
    fade_.Apply(work_.data(), count);
    chain_.Apply(work_.data(), count);
    if (result_.rms.size() >= measCnt_ && measCnt_ != 1) return;
    if (settling_ > 0) {
        settling_ -= static_cast<std::int64_t>(count);
        result_.stamp = next_kp_stamp();
        result_.view.insert(result_.view.end(), work_.begin(), work_.end());
        const double peak = *std::max_element(samples, samples + count);
        crossing_.InitHysteresis(0.7 * peak, 0.7 * peak);
        return;
    }
    meas_.insert(meas_.end(), work_.begin(), work_.end());
    for (std::size_t i = 0; i < count; ++i) {
        if (crossing_.Step(samples[i])) {
            if (periods_ == 0) {
                periods_ = 1;
                samples_ = 0;
            } else {
                frequency_ = static_cast<double>(periods_) * c1_ * fs_ / static_cast<double>(samples_);
                ++periods_;
            }
        }
        ++samples_;
    }
    if (meas_.size() < measLen_) return;
    for (double& v : meas_) v *= factor_;
    const double value = series_rms(meas_.data(), meas_.size());
    if (result_.rms.size() >= measCnt_) {
        result_.rms.clear();
        result_.freq.clear();
    }
    result_.stamp = next_kp_stamp();
    result_.rms.push_back(value);
    result_.freq.push_back(frequency_);
    result_.series4 = kp_block_spectrum(meas_);
    const std::uint32_t lines = kp_spectrum_samples(meas_.size());
    result_.series5 = kp_order_levels(result_.series4, lines > 0 ? fs_ / lines : 0.0, frequency_, kKpOrders);
    result_.view.swap(meas_);
    meas_.clear();
    periods_ = 0;
}

// ------------------------------------------------------------ KpEngine

KpEngine::KpEngine() = default;

KpEngine::~KpEngine() {
    // The loop calls the hooks below: it ends before the members go.
    StopMeasLoop();
}

void KpEngine::ApplySettings(const KpSettings& settings) {
    CSingleLock g(&pendingLock_, true);
    copy_if_changed(settings, pending_);
    pendingFlag_ = true;
    published_ = KpResult{};
    published_.stamp = next_kp_stamp();
}

void KpEngine::Query(KpSettings& settings, KpResult& result, bool& settingsChanged, bool& newResult) {
    CSingleLock g(&pendingLock_, true);
    settingsChanged = copy_if_changed(pending_, settings);
    newResult = copy_if_changed(published_, result);
}

void KpEngine::StartMeasurement() { StartMeasLoop(); }

void KpEngine::StopMeasurement() {
    RequestStop(false);
    // Also before the loop has made its source: no further pass then.
    stopRequested_ = true;
    restart_ = false;
    running_ = false;
}

CString KpEngine::GetStatusText() {
    CSingleLock g(&statusLock_, true);
    return statusText_;
}

bool KpEngine::ErrorSlotArmed() {
    CSingleLock g(&statusLock_, true);
    return armed_;
}

void KpEngine::StoreError(const CString& text) {
    main_log().Log(0, L"KpEngine error: %s", text);
    CSingleLock g(&statusLock_, true);
    if (armed_) {
        if (statusText_.IsEmpty()) statusText_ = text;
        armed_ = false;
    }
}

void KpEngine::ReportError(const CString& text) {
    StoreError(text);
    StopMeasurement();
}

void KpEngine::RequestRestart() {
    restart_ = true;
    running_ = false;
}

void KpEngine::InitDevice() {
    {
        CSingleLock g(&pendingLock_, true);
        copy_if_changed(pending_, active_);
        pendingFlag_ = false;
    }
    Instrument& table = instrument();
    const int boards = table.boardCount;
    const int perBoard = table.acChannelsPerBoard;
    const int index = active_.meas.board.channel;
    const int board = perBoard > 0 ? index / perBoard : boards;
    BoardEntry* entry = board < boards ? table.BoardAt(board) : nullptr;
    if (perBoard <= 0 || index >= boards * perBoard || entry == nullptr) {
        SetSource(nullptr);
        ReportError(L"error get modul");
        return;
    }
    channelInBoard_ = static_cast<std::uint8_t>(index % perBoard);
    const auto [networked, serial] = entry->SourceIdentity({static_cast<int>(channelInBoard_)});
    std::int32_t status = 0;
    std::vector<CString> errors;
    if (!CreateSignalSource(entry, networked, serial, false, status, errors)) {
        ReportError(L"error init device");
        return;
    }
    const SourceFacts& facts = source_->Facts();
    SignalSource::TimingRecord timing{};
    // A source with a rate of its own (a recording, the sound card) keeps it.
    timing.rate = facts.derivableRates.empty() ? static_cast<std::uint32_t>(std::max(0, active_.meas.board.fsc))
                                               : facts.rate;
    timing.unitMode = active_.meas.board.turnOffHipass ? 0 : 1;
    for (int i = 0; i < 4; ++i) {
        timing.acChannels[i] = facts.AcChannelUsable(i) && i == channelInBoard_ ? 1 : 0;
        timing.dcChannels[i] = 0;
    }
    timing.extraChannel = 0;
    timing.group = 0;
    for (int i = 0; i < 4; ++i) entry->OwnSensor(i).icp = 0;
    entry->OwnSensor(channelInBoard_).icp = active_.meas.board.icp;
    inUse_ = active_.meas.board;
    if (!source_->SetTiming(timing)) {
        StoreError(L"error signal settings");
        StopMeasurement();
    }
}

void KpEngine::Setup() {
    context_.preRollSteps = 0;
    context_.settleSeconds = 10;
    // The decoder's own rule: a sensitivity that is no positive number reads as 1.
    double sens = source_ ? source_->Settings().sensors[channelInBoard_].GetSensitivityMv() : 1.0;
    if (!(sens > 0.0) || !std::isfinite(sens)) sens = 1.0;
    toMillivolts_ = sens;
    ApplyProcessing();
}

void KpEngine::ApplyProcessing() {
    KpSensorRelation relation(active_.meas.sensor, active_.output.unit, 0.0, 0.0);
    if (!relation.error.IsEmpty()) ReportError(relation.error);
    // A sensitivity of 0 or not finite gives no usable factor.
    else if (!std::isfinite(relation.factor) || relation.factor == 0.0) ReportError(L"Error invalid sensitivity");
    const double fs = source_ ? static_cast<double>(source_->Settings().format.rate) : 0.0;
    const double c1 = source_ ? source_->Settings().auxFactor1 : 1.0;
    const double c2 = source_ ? source_->Settings().auxFactor2 : 1.0;
    std::wstring error;
    if (!processing_.Setup(active_.meas.proc, active_.meas.filters, fs, relation.factor, relation.order, c1, c2,
                           coefFolder_, error))
        ReportError(CString(error.c_str()));
}

void KpEngine::Step() {
    bool changed = false;
    {
        CSingleLock g(&pendingLock_, true);
        changed = copy_if_changed(pending_, active_);
        pendingFlag_ = false;
    }
    if (changed) {
        if (active_.meas.board == inUse_) ApplyProcessing();
        else RequestRestart();
        return;
    }
    const double* samples = assembler_.Decoder().channelData(channelInBoard_);
    const std::size_t count = assembler_.BlockLength();
    if (samples == nullptr) return;
    stepMv_.resize(count);
    for (std::size_t i = 0; i < count; ++i) stepMv_[i] = samples[i] * toMillivolts_;
    processing_.Process(stepMv_.data(), count);
    CSingleLock g(&pendingLock_, true);
    if (!pendingFlag_ && published_.stamp != processing_.Result().stamp)
        published_ = processing_.Result();
}
