// Signal synthesis: a sample-by-sample sine generator (the stethoscope's test
// tone) and the zoom mixer, which moves a chosen centre frequency of a
// channel block to 0 Hz and hands the in-phase and quadrature parts to two
// decimator chains that narrow them to the zoom band.
#pragma once

#include <vector>

#include "dsp/chains/filter_stages.h"
#include "dsp/chains/stage.h"
#include "host/ipp/ipps.h"

class SineGenerator {
public:
    // The first Next() returns amplitude * sin(phase).
    SineGenerator(double amplitude, double phase, double frequency, double sampleRate);
    virtual double Next();

    double Amplitude() const { return amplitude_; }

protected:
    double amplitude_;
    double phase_;  // radians
    double step_;   // radians per sample
};

class ZoomMixer {
public:
    ZoomMixer() = default;
    ZoomMixer(const ZoomMixer&) = delete;
    ZoomMixer& operator=(const ZoomMixer&) = delete;

    // Binds the input stage and sizes the outputs to its block; the
    // oscillator starts at pi/2. plain: the decimators on the plain road.
    void Init(SignalAnalysis::Stage* input, double centre, bool plain = false);
    // Builds each output's decimator chain down to the request's zoom length
    // (the rate of the complex baseband signal); false when that rate cannot
    // be reached by factors of 2 and 3.
    bool ConfigureOutputs(const ChannelRequest& request, SignalAnalysis::Stage** outI, SignalAnalysis::Stage** outQ);
    // Mixes one block and steps both decimator chains.
    void Process();
    void Free();

    SignalAnalysis::Stage* Input() const { return input_; }
    double Centre() const { return centre_; }
    double Phase() const { return phase_; }
    // The mixer's own full-rate outputs (before the decimators).
    SignalAnalysis::Stage* InPhase() { return &outI_; }
    SignalAnalysis::Stage* Quadrature() { return &outQ_; }

private:
    class Output : public SignalAnalysis::Stage {
    public:
        void Prepare(const SignalAnalysis::Stage& in, int n) {
            CopyWindowFrom(in);
            input = const_cast<SignalAnalysis::Stage*>(&in);
            Allocate(n);
            length = n;
            ready = true;
        }
        void Release() {
            own_.clear();
            buffer = nullptr;
            length = capacity = 0;
            ready = false;
        }
    };

    SignalAnalysis::Stage* input_ = nullptr;
    int length_ = 0;
    Output outI_;
    Output outQ_;
    double centre_ = 0.0;
    double relFreq_ = 0.0;
    double phase_ = 1.5707963267948966;
    std::vector<Ipp64fc> block_;
    std::vector<Ipp64fc> osc_;
    SignalAnalysis::DecimatorCache decI_;
    SignalAnalysis::DecimatorCache decQ_;
};
