#include "measure/sources/signal_source_demo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/files/file_time.h"
#include "core/files/paths.h"
#include "host/file_io.h"
#include "measure/sources/frame_format.h"
#include "measure/sources/source_registry.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPeakMvPerRmsVolt = 1414.213562373095;

std::int32_t segment_length(std::int32_t durationMs, std::uint32_t fs) {
    const double l = durationMs / 1000.0 * fs;
    if (!(l > 0.0)) return 0;
    if (l >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(l);
}

bool blank_line(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

// ---------------------------------------------------------------- DemoProfile

DemoProfile::DemoProfile(std::uint32_t fs, std::istream& in) : fs_(fs) {
    if (!in) throw std::runtime_error("error reading line 1");
    std::string line;
    int number = 0;
    while (!in.eof()) {
        if (!std::getline(in, line)) break;
        ++number;
        // A blank line (such as the one a final newline leaves) holds no segment.
        if (blank_line(line)) continue;
        std::istringstream fields(line);
        fields.exceptions(std::ios::failbit | std::ios::badbit);
        Segment s;
        try {
            fields >> s.durationMs >> s.frequency >> s.amplitude;
        } catch (const std::ios_base::failure&) {
            throw std::runtime_error("error reading line " + std::to_string(number));
        }
        if (!std::isfinite(s.frequency) || !std::isfinite(s.amplitude))
            throw std::runtime_error("error reading line " + std::to_string(number));
        segments_.push_back(s);
    }
    Restart(fs);
}

void DemoProfile::Restart(std::uint32_t fs) {
    fs_ = fs;
    current_ = 0;
    position_ = 0;
    length_ = 0;
    frequency_ = amplitude_ = 0.0;
    if (segments_.empty()) return;
    frequency_ = segments_.back().frequency;
    amplitude_ = segments_.back().amplitude;
    length_ = segment_length(segments_[0].durationMs, fs_);
    if (length_ > 0) StartSegment();
}

void DemoProfile::StartSegment() {
    startAmplitude_ = amplitude_;
    startFrequency_ = frequency_;
    frequencySlope_ = (segments_[current_].frequency - startFrequency_) / length_;
    amplitudeSlope_ = (segments_[current_].amplitude - startAmplitude_) / length_;
}

std::pair<double, double> DemoProfile::Next() {
    if (segments_.empty()) return {frequency_, amplitude_};
    // Segments of no length are passed over; a course made only of such
    // segments holds its values instead of looping for ever.
    std::size_t passes = 0;
    while (position_ >= length_) {
        if (passes++ > segments_.size()) return {frequency_, amplitude_};
        frequency_ = segments_[current_].frequency;
        amplitude_ = segments_[current_].amplitude;
        current_ = (current_ + 1) % segments_.size();
        position_ = 0;
        length_ = segment_length(segments_[current_].durationMs, fs_);
        if (length_ > 0) StartSegment();
    }
    const double f = startFrequency_ + position_ * frequencySlope_;
    const double a = startAmplitude_ + position_ * amplitudeSlope_;
    ++position_;
    return {f, a};
}

// ------------------------------------------------------- ComputedSignalSource

std::int32_t computed_sample_code(double v) {
    if (v > 12000.0) return 0x7FFFFF;
    if (v < -12000.0) return -7294441;
    return static_cast<std::int32_t>(v * 4194304.0 / 6900.0);
}

bool ComputedSignalSource::SetSettings(k2210::SignalSourceSettings* entry) {
    if (!SignalSource::SetSettings(entry)) return false;
    name_.Format(L"QM7_%d", entry->id);
    return true;
}

bool ComputedSignalSource::SetTiming(const TimingRecord& timing) {
    setup_.format = timing;
    givenTiming_ = timing;
    return true;
}

bool ComputedSignalSource::Setup() {
    settle = false;
    setup_.formatCode = 2;
    setup_.blockLength = 1024;
    setup_.blockHeaderBytes = 16;
    std::uint32_t& rate = setup_.format.rate;
    for (std::uint32_t r : {32768u, 65536u, 196608u})
        if (r >= rate) {
            rate = r;
            break;
        }
    if (entry_) {
        for (int c = 0; c < 4; ++c) {
            setup_.sensors[c] = entry_->measPlace.sensors[c];
            setup_.dcSensors[c] = entry_->measPlace.dcSensors[c];
        }
        setup_.tachoSensor = entry_->measPlace.tacho;
    }
    if (setup_.GetAcChannelCount() == 0) setup_.format.acChannels[0] = 1;
    setup_.rateCode = 0;
    for (float& f : setup_.channelFactors) f = 1.0f;
    setup_.auxFactor1 = setup_.auxFactor2 = 1.0f;
    for (int i = 0; i < 4; ++i) setup_.channelOrder[i] = i;
    int bias = 0;
    setup_.startTime = host::filetime_to_u64(k2210::local_filetime_now_tz(bias));
    setup_.timeZoneBias = bias;
    return true;
}

void ComputedSignalSource::BeginTransfer() {
    std::memset(header_, 0, sizeof header_);
    header_[0] = 'Q';
    header_[1] = 'M';
    header_[2] = '7';
    frameNumber_ = 0;
    fs_ = setup_.format.rate;
}

bool ComputedSignalSource::AllocAndRead() {
    const std::uint32_t f = static_cast<std::uint32_t>(setup_.GetBlockBytes());
    Alloc(f, 15 * f, 0, 0);
    return StartReading();
}

bool ComputedSignalSource::FinishFrame(std::uint8_t* block, std::uint32_t w, std::uint32_t len) {
    if (w + frames::kHeaderSize != len) return false;
    frames::build_header(block + w, frameNumber_, 0, kDcWords);
    ++frameNumber_;
    ++framesProduced_;
    return true;
}

// ----------------------------------------------------------- SignalSourceDemo

std::unique_ptr<SignalSource> make_demo_source(const SourceRequest&) { return std::make_unique<SignalSourceDemo>(); }

SignalSourceDemo::~SignalSourceDemo() { StopReading(); }

bool SignalSourceDemo::LoadProfiles() {
    Disconnect();
    if (!entry_ || entry_->name.empty()) {
        main_log().Log(0, L"demo file not entered");
        return false;
    }
    const std::uint32_t fs = setup_.format.rate;
    auto load = [fs](const std::wstring& path) {
        std::ifstream in(host::native_path(path));
        if (!in) throw std::runtime_error("cannot open " + host::native_path(path));
        return std::make_unique<DemoProfile>(fs, in);
    };
    try {
        profiles_[0] = load(join_path(demo_dir(), entry_->name));
    } catch (const std::exception& e) {
        const std::string what = e.what();
        if (what.empty()) main_log().Log(0, L"demo file error");
        else main_log().Log(0, L"demo file error %S", what.c_str());
        return false;
    } catch (...) {
        main_log().Log(0, L"demo file error");
        return false;
    }
    const std::wstring data = app_paths().data_dir;
    const wchar_t* optional[2] = {L"demo1.txt", L"demo2.txt"};
    for (int i = 0; i < 2; ++i) {
        if (data.empty()) break;
        try {
            profiles_[i + 1] = load(join_path(data, optional[i]));
        } catch (...) {
            // Optional profiles: the old one (or none) stays.
        }
    }
    return true;
}

bool SignalSourceDemo::StartTransfer(std::uint32_t) {
    StopReading();
    BeginTransfer();
    previous_ = -1.0;
    phases_[0] = phases_[1] = phases_[2] = 0.0;
    // The profiles were read before the set-up chose the rate: their
    // segments are counted in samples of the rate the frames are made at.
    for (auto& p : profiles_)
        if (p) p->Restart(static_cast<std::uint32_t>(fs_));
    return AllocAndRead();
}

bool SignalSourceDemo::OnReadingStart() {
    framesProduced_ = 0;
    return true;
}

bool SignalSourceDemo::FillBlock(std::uint8_t* block, std::uint32_t len) {
    std::uint32_t w = 0;
    const auto& ac = setup_.format.acChannels;
    for (std::uint32_t g = 0; g < setup_.blockLength; ++g) {
        std::uint8_t b = 0;
        for (int k = 0; k < 8; ++k) {
            double v0 = 0.0;
            for (int i = 0; i < 3; ++i) {
                if (!profiles_[i]) continue;
                const auto [f, a] = profiles_[i]->Next();
                v0 += std::sin(phases_[i]) * a * kPeakMvPerRmsVolt;
                phases_[i] += f * kTwoPi / fs_;
                if (phases_[i] > kTwoPi) phases_[i] -= kTwoPi;
            }
            for (int p = 0; p < 4; ++p) {
                if (!ac[p]) continue;
                if (w + 3 > len) return false;
                const std::int32_t x = computed_sample_code(p == 0 ? v0 : 0.0);
                frames::put_sample24(block + w, x);
                w += 3;
                if (p == 0) {
                    if (previous_ < 0 && x >= 0) b |= static_cast<std::uint8_t>(1u << k);
                    previous_ = x;
                }
            }
        }
        if (w >= len) return false;
        block[w++] = b;
    }
    return FinishFrame(block, w, len);
}

// ----------------------------------------------------------- SignalSourceMath

std::unique_ptr<SignalSource> make_math_source(const SourceRequest&) { return std::make_unique<SignalSourceMath>(); }

SignalSourceMath::~SignalSourceMath() {
    StopReading();
    if (sampleFile_.is_open()) sampleFile_.close();
}

bool SignalSourceMath::Connect() {
    Disconnect();
    return true;
}

int SignalSourceMath::NextRandom() {
    randomState_ = randomState_ * 214013u + 2531011u;
    return static_cast<int>((randomState_ >> 16) & 0x7FFF);
}

bool SignalSourceMath::StartTransfer(std::uint32_t) {
    // The old thread writes the sample file: it ends before the file is reopened.
    StopReading();
    frames_ = 0;
    randomState_ = 1;
    if (sampleFile_.is_open()) sampleFile_.close();
    const std::wstring data = app_paths().data_dir;
    if (!data.empty())
        sampleFile_.open(host::native_path(join_path(data, L"signal.wav")), std::ios::binary | std::ios::trunc);
    BeginTransfer();
    for (auto& channel : components_)
        for (auto& c : channel) c = Component{};
    auto set = [this](int ch, int i, double amplitude, double frequency, double phase, int noise) {
        Component& c = components_[ch][i];
        c.amplitude = amplitude;
        c.frequency = frequency;
        c.phaseOffset = phase;
        c.noise = noise;
    };
    const double a0[3] = {141.4213562373095, 145.6639969244288, 141.4213562373095};
    for (int ch = 0; ch < 3; ++ch) {
        const double ph = -120.0 * ch;
        set(ch, 0, a0[ch], 30.0, ch == 0 ? 2.0 : ph, 0);
        set(ch, 1, 0.25144717138993633, 29.8, ph, 0);
        set(ch, 2, 0.07947880220536796, 30.2, ph, 0);
        set(ch, 4, 0.008, 745.0, 0.0, 10);
    }
    set(0, 3, 2.8284271247461903, 450.0, 0.0, 0);
    set(3, 0, 141.4213562373095, 14.9, 0.0, 0);
    pulsePhase_ = 0.0;
    pulseFrequency_ = 14.9;
    return AllocAndRead();
}

double SignalSourceMath::Value(int channel) {
    double v = 0.0;
    for (Component& c : components_[channel]) {
        // Unused components add exactly 0: their cosine is not worth computing.
        if (c.amplitude != 0.0) v += c.envelope * c.amplitude * std::cos(c.phaseOffset * M_PI / 180.0 + c.phase);
        v += NextRandom() * static_cast<double>(c.noise) / 32767.0;
        c.envelope *= c.envelopeFactor;
        const double oldFrequency = c.frequency;
        c.frequency += c.frequencyStep;
        if (c.frequency > c.maxFrequency) c.frequencyStep = -std::fabs(c.frequencyStep);
        else if (c.frequency < c.minFrequency) c.frequencyStep = std::fabs(c.frequencyStep);
        c.phase += oldFrequency * kTwoPi / fs_;
        if (c.phase >= kTwoPi) {
            c.phase -= kTwoPi;
            c.counter += 1.0;
            if (c.counter >= c.cyclesPerBurst) {
                c.counter = 0.0;
                c.envelope = 1.0;
            }
        }
    }
    return v;
}

bool SignalSourceMath::FillBlock(std::uint8_t* block, std::uint32_t len) {
    std::uint32_t w = 0;
    const auto& ac = setup_.format.acChannels;
    const bool sampling = sampleFile_.is_open() && frames_ < kSampleFileFrames;
    for (std::uint32_t g = 0; g < setup_.blockLength; ++g) {
        std::uint8_t b = 0;
        for (int k = 0; k < 8; ++k) {
            for (int c = 0; c < 4; ++c) {
                const double v = Value(c);
                if (!ac[c]) continue;
                if (w + 3 > len) return false;
                frames::put_sample24(block + w, computed_sample_code(v));
                w += 3;
                if (sampling) {
                    const double scaled = std::clamp(v * 32768.0 / 13.5, -2147483648.0, 2147483647.0);
                    const std::uint16_t s =
                        static_cast<std::uint16_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)));
                    const char bytes[2] = {static_cast<char>(s & 0xFF), static_cast<char>(s >> 8)};
                    sampleFile_.write(bytes, 2);
                }
            }
            pulsePhase_ += pulseFrequency_ * kTwoPi / fs_;
            if (pulsePhase_ >= kTwoPi) {
                b |= static_cast<std::uint8_t>(1u << k);
                pulsePhase_ -= kTwoPi;
            }
        }
        if (w >= len) return false;
        block[w++] = b;
    }
    if (!FinishFrame(block, w, len)) return false;
    if (++frames_ == kSampleFileFrames && sampleFile_.is_open()) sampleFile_.close();
    return true;
}
