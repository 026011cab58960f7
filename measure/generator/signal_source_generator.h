// The generator board (board type 3): measures synthetic signals. Its file in
// the generator folder (named by the board entry) gives a generator tree per
// AC channel ("AC1".."AC4", millivolts), DC input ("DC1".."DC4", one value
// per frame) and the pulse input ("TACHO", turned into pulses by an edge
// detector at the tacho sensor's threshold). The source writes exactly the
// measuring unit's frames (header after the data), so assembly, header check,
// decoding and processing run as with the unit.
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/edge_detector.h"
#include "measure/generator/generator.h"
#include "measure/sources/signal_source_demo.h"

struct SourceRequest;

class SignalSourceGenerator : public ComputedSignalSource {
public:
    SignalSourceGenerator();
    ~SignalSourceGenerator() override;

    bool Connect() override;
    // The computed sources' set-up, then the edge detector of the pulse input.
    bool Setup() override;
    // Reads the file and starts the reading thread; board error 10 when the
    // file is not named or does not load.
    bool StartTransfer(std::uint32_t frameCount) override;
    bool FillBlock(std::uint8_t* block, std::uint32_t length) override;

    // Throws utils::UtilsError "SignalSourceGenerator: Error while loading
    // generator file <path>" around the cause.
    void LoadFile(const std::wstring& path);

    const Generator* Ac(int i) const { return ac_[i].get(); }
    const Generator* Dc(int i) const { return dc_[i].get(); }
    const Generator* Tacho() const { return tacho_.get(); }

private:
    GeneratorPtr ac_[4];
    GeneratorPtr dc_[4];
    GeneratorPtr tacho_;
    EdgeDetector edge_;
};

// Frame codes of the generator board. AC millivolts: beyond +-12000 mV the
// unit's overload code or the code of -12000 mV; NaN gives 0. DC millivolts:
// a 16-bit word, clamped to 0x7FFF (the DC overload) and -32768.
std::int32_t generator_ac_code(double millivolts);
std::uint16_t generator_dc_word(double millivolts);

std::unique_ptr<SignalSource> make_generator_source(const SourceRequest& request);
