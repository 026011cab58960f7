#include "dsp/channel/channel_hub.h"

#include <algorithm>
#include <cstring>

namespace SignalAnalysis {

// ---- trigger views --------------------------------------------------------

TriggerDelayLine::TriggerDelayLine(int delay, const std::uint8_t* source, int length)
    : delay_(delay), source_(source), length_(length), buffer_(static_cast<std::size_t>(length) + delay, 0) {}

void TriggerDelayLine::Step(bool sourceZero) {
    if (sourceZero && pending_ == 0) return;  // all zero, and stays so
    // The last `delay` flags move to the front, the step's flags follow them.
    if (delay_ > 0) std::memmove(buffer_.data(), buffer_.data() + length_, delay_);
    if (length_ > 0) std::memcpy(buffer_.data() + delay_, source_, length_);
    // A step's flags leave the view after 1 + ceil(delay / length) more shifts.
    if (!sourceZero) pending_ = length_ > 0 ? 1 + (delay_ + length_ - 1) / length_ : 0;
    else --pending_;
}

TriggerReducer::TriggerReducer(const std::uint8_t* source, int total, int outLength)
    : total_(total), source_(source), out_(std::max(outLength, 1), 0), factor_(std::max(total / std::max(outLength, 1), 1)) {}

void TriggerReducer::Step(bool sourceZero) {
    doubleStep_ = false;
    if (sourceZero) {
        if (!outZero_) std::fill(out_.begin(), out_.end(), 0);
        outZero_ = true;
        return;
    }
    outZero_ = false;
    std::fill(out_.begin(), out_.end(), 0);
    // Output j takes the first flag of its factor_ inputs (a second one marks
    // a double trigger). Flags are rare: the inputs are searched eight at a time.
    const int end = std::min(total_, OutLength() * factor_);
    int i = 0;
    while (i < end) {
        if (i + 8 <= end) {
            std::uint64_t word;
            std::memcpy(&word, source_ + i, sizeof word);
            if (word == 0) {
                i += 8;
                continue;
            }
        }
        const int stop = std::min(i + 8, end);
        for (; i < stop; ++i) {
            if (source_[i] == 0) continue;
            std::uint8_t& o = out_[static_cast<std::size_t>(i / factor_)];
            if (o == 0) {
                o = source_[i];
            } else {
                double_ = true;
                doubleStep_ = true;
            }
        }
    }
}

void TriggerRouter::Init(const std::uint8_t* flags1, const std::uint8_t* flags2, int samplesPerStep) {
    Clear();
    samplesPerStep_ = std::max(samplesPerStep, 0);
    zeros_.assign(samplesPerStep_ + 1, 0);
    flags1_ = flags1 ? flags1 : zeros_.data();
    flags2_ = flags2 ? flags2 : zeros_.data();
}

void TriggerRouter::Clear() {
    connectors_.clear();
    reducers1_.clear();
    reducers2_.clear();
    delay1_.clear();
    delay2_.clear();
    largestDelay_ = 0;
}

const std::uint8_t* TriggerRouter::DelayView(std::vector<std::unique_ptr<TriggerDelayLine>>& lines,
                                             const std::uint8_t* src, int delay) {
    for (const auto& l : lines)
        if (l->Delay() == delay) return l->View();
    lines.push_back(std::make_unique<TriggerDelayLine>(delay, src, samplesPerStep_));
    return lines.back()->View();
}

const TriggerReducer* TriggerRouter::Reducer(std::vector<std::unique_ptr<TriggerReducer>>& list,
                                             const std::uint8_t* src, int outLength) {
    for (const auto& r : list)
        if (r->Source() == src && r->OutLength() == std::max(outLength, 1)) return r.get();
    list.push_back(std::make_unique<TriggerReducer>(src, samplesPerStep_, outLength));
    return list.back().get();
}

std::shared_ptr<TriggerConnector> TriggerRouter::Connect(const SignalAnalysis::Stage& stage) {
    const int delay = std::max(stage.delay, 0);
    largestDelay_ = std::max(largestDelay_, delay);
    const std::uint8_t* v1 = flags1_;
    const std::uint8_t* v2 = flags2_;
    if (delay > 0) {
        v1 = DelayView(delay1_, flags1_, delay);
        v2 = DelayView(delay2_, flags2_, delay);
    }
    TriggerConnector c;
    const int dec = stage.Decimation();
    if (dec <= 1) {
        c = {v1, v2, std::min(stage.Length(), samplesPerStep_), nullptr};
        if (stage.Expansion() > 1) c.count = samplesPerStep_;
    } else {
        const int outLength = std::max(samplesPerStep_ / dec, 1);
        const TriggerReducer* r1 = Reducer(reducers1_, v1, outLength);
        const TriggerReducer* r2 = Reducer(reducers2_, v2, outLength);
        c = {r1->Output(), r2->Output(), r1->OutLength(), r2};
    }
    for (const auto& existing : connectors_)
        if (existing->flags1 == c.flags1 && existing->flags2 == c.flags2 && existing->count == c.count &&
            existing->reducer2 == c.reducer2)
            return existing;
    connectors_.push_back(std::make_shared<TriggerConnector>(c));
    return connectors_.back();
}

namespace {

bool all_zero(const std::uint8_t* p, int n) {
    std::uint8_t any = 0;
    for (int i = 0; i < n; ++i) any |= p[i];
    return any == 0;
}

}  // namespace

bool TriggerRouter::ViewZero(const std::uint8_t* view, bool zero1, bool zero2) const {
    if (view == flags1_ || view == flags2_) return (view != flags1_ || zero1) && (view != flags2_ || zero2);
    for (const auto* lines : {&delay1_, &delay2_})
        for (const auto& l : *lines)
            if (l->View() == view) return l->Zero();
    return false;
}

void TriggerRouter::Step() {
    // Trigger flags are rare: the views of a step without any stay as they are.
    const bool zero1 = all_zero(flags1_, samplesPerStep_);
    const bool zero2 = flags2_ == flags1_ ? zero1 : all_zero(flags2_, samplesPerStep_);
    for (const auto& l : delay1_) l->Step(zero1);
    for (const auto& l : delay2_) l->Step(zero2);
    for (const auto& r : reducers1_) r->Step(ViewZero(r->Source(), zero1, zero2));
    for (const auto& r : reducers2_) r->Step(ViewZero(r->Source(), zero1, zero2));
}

// ---- hub -----------------------------------------------------------------

void ChannelHub::Setup(const ModuleStepData& data, const ModuleSetup& setup, int triggerSource,
                       int preTriggerPercent) {
    Clear();
    data_ = data;
    setup_ = setup;
    triggerSource_ = triggerSource;
    freeRun_ = triggerSource == 0;
    preTrigger_ = freeRun_ ? 0 : preTriggerPercent;
    levelTrigger_ = triggerSource >= 3 ? 1 : 0;
    for (int c = 0; c < kChannels; ++c) {
        auto chain = std::make_unique<SignalAnalysis::ChannelChain>();
        chain->Init(&data_.context, data_.rate, c, data_.samples[c], data_.stepLength);
        chains_.push_back(std::move(chain));
    }
    router_.Init(data_.triggerFlags[0], data_.triggerFlags[1], data_.stepLength);
}

void ChannelHub::Clear() {
    windows_.clear();
    cursors_.clear();
    octaveBanks_.clear();
    octaveRequests_.clear();
    chains_.clear();
    dcSource_.reset();
    router_.Clear();
    data_ = ModuleStepData{};
    blockIndex_ = 0;
}

SignalAnalysis::ChannelChain* ChannelHub::Chain(int channel) {
    return channel >= 0 && channel < static_cast<int>(chains_.size()) ? chains_[channel].get() : nullptr;
}

void ChannelHub::ClampEdges(ChannelRequest& r) const {
    auto clamp = [&](float& edge, int kind) {
        if (kind == 1) edge = std::max(edge, limits_.minSingle);
        if (kind == 2) edge = std::max(edge, limits_.minDouble);
        if (kind == 1 || kind == 2) edge = std::min(edge, limits_.maxEdge);
    };
    clamp(r.f1, r.hpKind);
    clamp(r.vornF1, r.vornHpKind);
}

ChannelWindow* ChannelHub::MakeWindow(SignalAnalysis::Stage* stage, SignalAnalysis::Stage* reference,
                                      const std::shared_ptr<TriggerConnector>& connector) {
    for (const auto& w : windows_)
        if (w->stage == stage && w->reference == reference && w->connector == connector) return w.get();
    const int ticks = stage->Decimation();
    const int step = stage->Expansion();
    StreamCursor* cursor = nullptr;
    for (const auto& c : cursors_)
        if (c->ticksPerOutput == ticks && c->outputStep == step) cursor = c.get();
    if (!cursor) {
        auto c = std::make_unique<StreamCursor>();
        c->ticksPerOutput = ticks;
        c->outputStep = step;
        cursor = c.get();
        cursors_.push_back(std::move(c));
    }
    auto w = std::make_unique<ChannelWindow>();
    w->stage = stage;
    w->reference = reference;
    w->flags1 = connector->flags1;
    w->flags2 = connector->flags2;
    w->triggers = freeRun_ ? connector->flags2 : connector->flags1;
    w->cursor = cursor;
    w->connector = connector;
    windows_.push_back(std::move(w));
    return windows_.back().get();
}

bool ChannelHub::GetWindow(const ChannelRequest* request, const ChannelRequest* reference, ChannelWindow** out) {
    if (!request || !out) return false;
    ChannelRequest r = *request;
    ClampEdges(r);
    SignalAnalysis::ChannelChain* chain = Chain(r.channel);
    if (!chain) return false;
    SignalAnalysis::Stage* stage = chain->GetSignal(r);
    if (!stage) return false;
    SignalAnalysis::Stage* refStage = nullptr;
    if (reference) {
        ChannelRequest rr = *reference;
        ClampEdges(rr);
        SignalAnalysis::ChannelChain* refChain = Chain(rr.channel);
        if (!refChain) return false;
        refStage = refChain->GetSignal(rr);
        if (!refStage) return false;
    }
    *out = MakeWindow(stage, refStage, router_.Connect(*stage));
    return true;
}

bool ChannelHub::GetZoomWindow(const ChannelRequest* request, ChannelWindow** out) {
    if (!request || !out) return false;
    ChannelRequest r = *request;
    ClampEdges(r);
    SignalAnalysis::ChannelChain* chain = Chain(r.channel);
    if (!chain) return false;
    SignalAnalysis::Stage* i = nullptr;
    SignalAnalysis::Stage* q = nullptr;
    if (!chain->GetZoom(r, &i, &q)) return false;
    *out = MakeWindow(i, q, router_.Connect(*i));
    return true;
}

bool ChannelHub::GetOctaveWindow(const OctaveRequest& octave, OctaveFilterBank** out) {
    if (!out) return false;
    ChannelWindow* w = nullptr;
    if (!GetWindow(&octave.request, nullptr, &w)) return false;
    const double* input = w->Output();
    const int n = w->stage->Length();
    for (const auto& b : octaveBanks_)
        if (b->IsSameSettings(input, n, octave.settings)) {
            *out = b.get();
            return true;
        }
    auto bank = std::make_unique<OctaveFilterBank>();
    if (!bank->Init(input, n, octave.settings)) return false;
    octaveBanks_.push_back(std::move(bank));
    octaveRequests_.push_back(octave);
    *out = octaveBanks_.back().get();
    return true;
}

bool ChannelHub::GetDcValue(int channel, const double** value, DcSource** flag) {
    if (channel < 0 || channel >= kChannels || !data_.dcValues || !value || !flag) return false;
    if (!dcSource_) {
        dcSource_ = std::make_unique<DcSource>();
        dcSource_->values = data_.dcValues;
        dcSource_->trigger = anyTrigger_;
    }
    *value = data_.dcValues + channel;
    *flag = dcSource_.get();
    return true;
}

SpectralSpeedDetector* ChannelHub::GetProbe(const SpeedDetectionParams& request) {
    for (std::size_t i = 0; i < probes_.size(); ++i)
        if (probeRequests_[i] == request) return probes_[i].get();
    probes_.push_back(std::make_unique<SpectralSpeedDetector>(request, ModuleRate(), request.secondFlag & 3));
    probeRequests_.push_back(request);
    return probes_.back().get();
}

int ChannelHub::ModuleRate() const { return chains_.empty() ? 0 : chains_[0]->Rate(); }

float ChannelHub::SettlingTime() const {
    double t = 1.0;
    for (const auto& c : chains_) t = std::max(t, c->SettlingTime());
    for (const auto& b : octaveBanks_) t = std::max(t, static_cast<double>(b->RateFactor()));
    return static_cast<float>(t);
}

int ChannelHub::HistoryLength() const {
    int n = 4 * router_.LargestDelay();
    for (const auto& p : probes_) n = std::max(n, p->BlockLength());
    return n;
}

bool ChannelHub::GetRateConverter(int rate, SignalAnalysis::Stage** out, int channel) {
    SignalAnalysis::ChannelChain* chain = Chain(channel);
    if (!chain || !out) return false;
    ChannelRequest r;
    r.channel = static_cast<std::uint8_t>(channel);
    r.fsc = rate;
    r.f2 = 0.0f;
    SignalAnalysis::Stage* s = chain->GetSignal(r);
    if (!s) return false;
    *out = s;
    return true;
}

long long ChannelHub::ScaleCount(int rate, long long n, int channel) {
    SignalAnalysis::Stage* s = nullptr;
    if (!GetRateConverter(rate, &s, channel) || data_.stepLength <= 0) return 0;
    return n * s->ratioDen / s->ratioNum;
}

void ChannelHub::BeginStep() {
    blockIndex_ = 0;
    // The channels' filters of one kind run side by side (a board's channels
    // mostly ask for the same ones), a low-pass on a high-pass's output in
    // the same pass as it. The decimators too, level by level.
    decimatorCaches_.clear();
    for (const auto& c : chains_) decimatorCaches_.push_back(c->DecimatorsToStep());
    SignalAnalysis::DecimatorCache::StepAll(decimatorCaches_);
    for (const auto& c : chains_) c->StepInterpolators();
    filterStages_.clear();
    for (const auto& c : chains_)
        for (const auto& h : c->Highpasses()) filterStages_.push_back(h.get());
    lowpassStages_.clear();
    for (const auto& c : chains_)
        for (const auto& l : c->Lowpasses()) lowpassStages_.push_back(l.get());
    SignalAnalysis::IirStage::ApplyAll(filterStages_, lowpassStages_);
    for (const auto& c : chains_) c->StepRest();
    router_.Step();
    if (freeRun_) {
        anyTrigger_ = 1;
    } else {
        anyTrigger_ = 0;
        const std::uint8_t* f = data_.triggerFlags[0];
        for (int i = 0; f && i < data_.stepLength; ++i)
            if (f[i] == 1) {
                anyTrigger_ = 1;
                break;
            }
    }
    if (dcSource_) dcSource_->trigger = anyTrigger_;
    RewindBlocks();
    for (const auto& b : octaveBanks_) b->Process();
    stepSpeed_ = data_.speeds && data_.stepLength > 0 ? data_.speeds[0] : 0.0;
    for (const auto& p : probes_) {
        const int ch = p->Tag();
        if (ch >= 0 && ch < kChannels && data_.samples[ch]) p->AddSamples(data_.samples[ch], data_.stepLength);
    }
}

void ChannelHub::RewindBlocks() {
    blockIndex_ = 0;
    for (const auto& c : cursors_) {
        c->counted = 0;
        c->offset = 0;
        c->outputIndex = 0;
        c->ready = true;
    }
}

WindowSpan ChannelWindow::Span(int stepLength) const {
    WindowSpan s;
    if (!stage || !cursor || stepLength <= 0) return s;
    const int ticks = std::max(cursor->ticksPerOutput, 1);
    const int stride = std::max(cursor->outputStep, 1);
    const int length = Length();
    // The cursor is ready at ticks 0, ticks, 2 ticks, ... of the step and
    // then reads offsets 0, stride, 2 stride, ... while they lie in the output.
    s.count = std::min((stepLength + ticks - 1) / ticks, length > 0 ? (length + stride - 1) / stride : 0);
    s.samples = Output();
    s.stride = stride;
    s.ticksPerSample = ticks;
    if (connector) {
        s.flags1 = flags1;
        s.flags2 = flags2;
        s.triggers = triggers;
        s.flagCount = connector->count;
    }
    return s;
}

bool ChannelHub::NextBlock() {
    ++blockIndex_;
    for (const auto& c : cursors_) {
        if (++c->counted >= c->ticksPerOutput) {
            c->offset += c->outputStep;
            ++c->outputIndex;
            c->counted = 0;
            c->ready = true;
        } else {
            c->ready = false;
        }
    }
    return blockIndex_ < data_.stepLength;
}

}  // namespace SignalAnalysis
