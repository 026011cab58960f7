// The processor of a Talon monitoring point (data type 52). It measures
// nothing itself: at attach it creates auxiliary measurements on the point's
// channel (overall velocity, velocity and acceleration spectra, the VFD
// bearing value and, when the point has no speed, an order spectrum), and
// each time all of them have new records it derives the six fault-class
// values (machine, bearing, unbal, loos, misal, other), feeds them into their
// long-term averages and publishes the point's value block in its buffer.
#pragma once

#include <array>
#include <memory>

#include "core/buffers/talon_buffer.h"
#include "dsp/talon/long_term_average.h"
#include "measure/processors/processor_dependent.h"

class DataProcessorSpec;
class SpectrumView;
namespace k2210 {
class DataBufferSpec;
class DataBufferStatic;
}  // namespace k2210

// The seven band values of a spectrum around a fundamental f with n
// harmonics: total, 1x, 2x, 3x, harmonics 1..n-1, harmonics 2..n-1, the
// non-synchronous rest.
struct SpectrumEvaluation {
    double values[7] = {0, 0, 0, 0, 0, 0, 0};
};
SpectrumEvaluation talon_band_values(const SpectrumView& view, double f, int n);

// The fault classes of one reading from its band values and group status.
struct TalonClassValues {
    double unbal = DBL_MAX, loos = DBL_MAX, misal = DBL_MAX, other = DBL_MAX;
};
// m(L) and l(L) of the unbalance and looseness rules, L = H / A1.
double talon_unbal_factor(double l);
double talon_loos_factor(double l);

class DataProcessorTalon : public DataProcessorDependentEx,
                           public ProcessorGroupMember,
                           public AttachObserver {
public:
    DataProcessorTalon();
    ~DataProcessorTalon() override;

    // The point's machine (its definition's machine id).
    std::uint32_t MachineId() const override;
    void SetTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> group, bool owner) override;
    void SetSpeedDetectionGroup(std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> group, bool owner) override;
    void AddToTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> group) override;
    void AddToSpeedDetectionGroup(std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> group) override;
    void OnAttachBuffer(k2210::DataBuffer* b) override;
    void OnAttachFailed() override;
    void OnInvalidMeas(k2210::DataBuffer* b) override;
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts& warnings) override;
    bool ValidateAttach(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts& warnings) override;
    void Compute(int count) override;

    // The processor of the point's velocity spectrum (after the module
    // resolved the inputs); null when there is none.
    DataProcessorSpec* VelocitySpectrumProcessor() const;
    const k2210::TalonValueBlock& WorkingBlock() const { return block_; }
    const k2210::LongTermAverage* Average(int record) const { return averages_[record].get(); }

    // The auxiliary buffers, as ValidateAttach finds them (tests set them).
    struct Inputs {
        k2210::DataBufferSpec* orderSpectrum = nullptr;
        k2210::DataBufferSpec* velocitySpectrum = nullptr;
        k2210::DataBufferSpec* accelerationSpectrum = nullptr;
        k2210::DataBufferStatic* overall = nullptr;
        k2210::DataBufferStatic* vfdBearing = nullptr;
    };
    void SetInputs(const Inputs& in) { aux_ = in; }
    const Inputs& GetInputs() const { return aux_; }

private:
    void MakeAverages();
    double GroupSpeed();
    void Publish();

    k2210::DataBufferTalon* talonBuffer_ = nullptr;
    Inputs aux_;
    std::shared_ptr<SignalAnalysis::TresholdGroup> thresholdGroup_;
    std::int32_t thresholdGroupId_ = 0;
    std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> speedGroup_;
    std::int32_t speedGroupId_ = 0;
    std::array<std::unique_ptr<k2210::LongTermAverage>, 6> averages_;
    k2210::TalonValueBlock block_;
    SpectrumEvaluation bands_;
};

std::unique_ptr<DataProcessor> make_talon_processor(const k2210::DataCellTypeParam& definition);

// A long-term average on a record with the "LONG TERM AVG" settings: trace
// at start, saved on every completion.
std::unique_ptr<k2210::LongTermAverage> make_long_term_average(k2210::TalonValueRecord* record, const std::wstring& path);
