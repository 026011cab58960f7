// The motor current signature analysis: one main current spectrum, one
// spectrum per phase and, with three phases, one phase-shift measurement per
// phase pair run as complete sub-processors; when all have a record, they
// are condensed into four indicator bytes (rotor bars, current unbalance,
// slot harmonics, distortion) and thirteen floats in one 56-byte block.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/buffers/current_analysis_buffer.h"
#include "dsp/channel/spectrum_view.h"
#include "dsp/speed/speed_source.h"
#include "measure/processors/processor_phase_shift.h"
#include "measure/processors/processor_spectrum.h"

class SpectralSpeedDetector;

// The line frequency a module's spectral detector last found, as a speed
// source: what the phase-shift members hand to their amplitude-and-phase
// processors. No values until the detector has found a line.
class LineFrequencySource : public SignalAnalysis::SpeedSource {
public:
    explicit LineFrequencySource(SpectralSpeedDetector* detector) : detector_(detector) {}
    void GetSpeeds(bool wantPulses, double* speeds, std::uint8_t* pulses, unsigned count, bool& valid) override;
    double SpeedAt(unsigned index) override;
    bool HasValues() override;

private:
    double Frequency();
    SpectralSpeedDetector* detector_;
};

// What one record holds, in the block's order.
struct McaResult {
    // Rotor bars, current unbalance, slot harmonics, distortion; 0 = not evaluated.
    std::uint8_t indicators[4] = {};
    float rms[3] = {};
    float angle[3] = {};
    float thd[3] = {};
    float lineFrequency = 0.0f;
    float synchronousFrequency = 0.0f;
    float rotationFrequency = 0.0f;
    float slipFrequency = 0.0f;
};

// The 56-byte block, little-endian and packed.
std::array<std::uint8_t, k2210::DataBufferMca::kBlockSize> mca_block(const McaResult& result);

// An indicator byte: 255 above 255.5, 1 below 0, otherwise the rounded value
// but at least 1; 0 (not evaluated) for a value that is not finite.
std::uint8_t mca_indicator(double x);
// Largest |I_i - mean| / I_i over the phases.
double mca_unbalance(const double* rms, int phases);
// The rotor-bar indicator of a sideband level d (dB against the line) with
// the reference levels lim0 (maps to 85) and lim2 (maps to 170).
std::uint8_t mca_rotor_bar_indicator(double d, double lim0, double lim2);
// The slot-harmonic indicator of a peak-to-noise ratio r.
std::uint8_t mca_slot_indicator(double r);
// Whether the line nearest to f stands apart: walking from it towards the
// line nearest to `towards`, some line is lower by more than `ratio`.
bool mca_stands_apart(const SpectrumView& view, double f, double towards, double ratio);

class DataProcessorMca : public DataProcessor, public ReadingProgress {
public:
    DataProcessorMca();
    ~DataProcessorMca() override;
    void ProcessBlock() override;
    void ProcessSpan() override;
    void AfterBlocks() override;
    void FreeBuffers() override;
    double ProgressCount() override { return mainSpec ? mainSpec->ProgressCount() : 0.0; }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts& warnings) override;
    bool ValidateAttach(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts& warnings) override;
    // The phase-shift members read hidden measurements of the module: they
    // resolve them, and the module runs those before this processor.
    void ResolveDependencies() override;
    bool IsDependentOn(DataProcessor* other) override;
    bool Prepare(Texts* errors) override;
    void Reset() override { trigState.Reset(); }
    int ResultCount() override { return 1; }
    void StoreResult() override;

    int Phases() const { return static_cast<int>(phases); }
    DataProcessorSpec* MainSpectrum() const { return mainSpec.get(); }
    DataProcessorSpec* PhaseSpectrum(int i) const { return i >= 0 && i < 3 ? specs[i].get() : nullptr; }
    DataProcessorPhaseShift* PhaseShift(int i) const { return i >= 0 && i < 3 ? shifts[i].get() : nullptr; }
    const std::shared_ptr<LineFrequencySource>& LineFrequency() const { return lineSource; }
    const McaResult& Result() const { return result; }

protected:
    void StepSubProcessors(bool span);
    bool AllFinishedWithData() const;
    void RecordStep();
    // The sideband indicator from the main spectrum; 1 when it cannot be
    // made, 0 for a level ratio that is no number.
    std::uint8_t RotorBarIndicator(double fL) const;
    std::uint8_t SlotIndicator() const;

    k2210::DataBufferMca* mcaBuffer = nullptr;
    std::unique_ptr<DataProcessorSpec> mainSpec;
    std::unique_ptr<DataProcessorSpec> specs[3];
    std::unique_ptr<DataProcessorPhaseShift> shifts[3];
    std::uint32_t phases = 1;
    SpectralSpeedDetector* lineDetector = nullptr;
    std::shared_ptr<LineFrequencySource> lineSource;
    std::shared_ptr<SignalAnalysis::ProcNoiseLevel> noise[3];
    std::vector<SignalAnalysis::NoiseLevelItem> noiseItems[3];
    McaResult result;
};

std::unique_ptr<DataProcessor> make_mcsa_processor(const k2210::DataCellTypeParam& definition);
