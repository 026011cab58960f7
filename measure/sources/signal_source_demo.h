// The two sources that compute their data instead of measuring it, so that
// the whole measuring road runs without a unit: the demo source plays
// frequency and amplitude profiles into a sine on channel 0 with pulse edges
// at its upward zero crossings; the math source sums fixed sine components
// per channel and adds a 14.9 Hz pulse train. Both write exactly the unit's
// frames (header after the data), one frame per ring block.
//
// Both kinds are made through the source registry (source_kinds.def):
// make_demo_source and make_math_source in signal_source_demo.cpp.
#pragma once

#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <utility>
#include <vector>

#include "measure/sources/signal_source.h"

// A periodic piece-wise linear course of frequency and amplitude. Being
// periodic, its first segment starts from the last segment's targets: a
// course of one segment holds its sine from the first sample on.
class DemoProfile {
public:
    struct Segment {
        std::int32_t durationMs = 0;
        double frequency = 0.0;
        double amplitude = 0.0;  // RMS volts
    };

    // Reads the whole stream; a line whose three numbers cannot be read
    // throws std::runtime_error "error reading line N".
    DemoProfile(std::uint32_t fs, std::istream& in);
    // The course from its start, its segments counted in samples of `fs`.
    void Restart(std::uint32_t fs);
    // Frequency and amplitude of the next sample.
    std::pair<double, double> Next();
    const std::vector<Segment>& Segments() const { return segments_; }

private:
    void StartSegment();

    std::vector<Segment> segments_;
    std::uint32_t fs_ = 0;
    std::size_t current_ = 0;
    std::int32_t position_ = 0;
    std::int32_t length_ = 0;
    double startAmplitude_ = 0.0, startFrequency_ = 0.0;
    double amplitudeSlope_ = 0.0, frequencySlope_ = 0.0;
    double frequency_ = 0.0, amplitude_ = 0.0;
};

// Frame codes of the computed sources, in millivolts: beyond +-12000 mV the
// code is the positive maximum (an overload) or the code of -12000 mV.
std::int32_t computed_sample_code(double millivolts);

// What the demo and math sources share: the header template, the set-up,
// the transfer start, and the framing of computed values. Reading, stopping
// and disconnecting are the base's ring defaults.
class ComputedSignalSource : public SignalSource {
public:
    static constexpr std::uint16_t kDcWords[4] = {1359, 2719, 4079, 5438};

    explicit ComputedSignalSource(SourceFacts facts) : SignalSource(std::move(facts)) {}
    bool SetSettings(k2210::SignalSourceSettings* entry) override;
    bool SetTiming(const TimingRecord& timing) override;
    bool Setup() override;

    std::uint32_t FramesProduced() const { return framesProduced_; }

protected:
    // Frame number 0, header magic; fs from the settings.
    void BeginTransfer();
    // Starts the ring of one frame per block and the reading thread.
    bool AllocAndRead();
    // The header behind the data; false when the frame does not end exactly at `len`.
    bool FinishFrame(std::uint8_t* block, std::uint32_t written, std::uint32_t len);

    std::uint8_t header_[16] = {};
    std::uint8_t frameNumber_ = 0;
    std::uint32_t framesProduced_ = 0;
    double fs_ = 65536.0;
};

class SignalSourceDemo : public ComputedSignalSource {
public:
    SignalSourceDemo() : ComputedSignalSource({.name = L"DEMO"}) {}
    ~SignalSourceDemo() override;
    bool Connect() override { return LoadProfiles(); }
    bool StartTransfer(std::uint32_t frameCount) override;
    bool FillBlock(std::uint8_t* block, std::uint32_t length) override;
    bool OnReadingStart() override;

    bool LoadProfiles();
    const DemoProfile* Profile(int i) const { return profiles_[i].get(); }

private:
    std::unique_ptr<DemoProfile> profiles_[3];
    double phases_[3] = {};
    double previous_ = -1.0;
};

class SignalSourceMath : public ComputedSignalSource {
public:
    static constexpr int kComponents = 11;
    static constexpr std::uint32_t kSampleFileFrames = 120;

    struct Component {
        double amplitude = 0.0;
        double phaseOffset = 0.0;  // degrees
        double frequency = 0.0;
        double phase = 0.0;
        double envelope = 1.0;
        double envelopeFactor = 1.0;
        double counter = 0.0;
        double cyclesPerBurst = 0.0;
        std::int32_t noise = 0;
        double frequencyStep = 0.0;
        double minFrequency = 0.0;
        double maxFrequency = 10000000.0;
    };

    SignalSourceMath() : ComputedSignalSource({.name = L"MATH"}) {}
    ~SignalSourceMath() override;
    bool Connect() override;
    bool StartTransfer(std::uint32_t frameCount) override;
    bool FillBlock(std::uint8_t* block, std::uint32_t length) override;

    const Component& ComponentAt(int channel, int i) const { return components_[channel][i]; }

private:
    // The C library's rand() sequence (seed 1), kept per source so that runs
    // are repeatable and threads do not share one state.
    int NextRandom();
    double Value(int channel);

    Component components_[4][kComponents];
    double pulsePhase_ = 0.0;
    double pulseFrequency_ = 14.9;
    std::ofstream sampleFile_;
    std::uint32_t frames_ = 0;
    std::uint32_t randomState_ = 1;
};
