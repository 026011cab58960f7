// The motor-current analysis buffer: the 56-byte result block of the
// processor (stored as the record's value block), the main current spectrum,
// the three phase-current spectra and the three phase-shift buffers, and the
// evaluation that derives the motor's characteristic frequencies from the
// line frequency and the speed and marks them on the spectra.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/buffers/data_buffer.h"

namespace k2210 {

class DataBufferHolder;

// What DataBufferMca::Evaluate derives; frequencies in Hz.
struct McaEvaluation {
    bool lineFrequencyInvalid = false;
    bool speedMissing = false;
    bool noSlip = false;
    double lineFrequency = 0.0;
    double speed = 0.0;
    double synchronousSpeed = 0.0;
    double slipSpeed = 0.0;
    double polePass = 0.0;
    double polePassLower = 0.0;  // line frequency - pole pass
    double polePassUpper = 0.0;  // line frequency + pole pass
    double rotorBar = 0.0;
    double rotorBarMinus1 = 0.0;  // rotor bar - line frequency
    double rotorBarMinus3 = 0.0;  // rotor bar - 3 x line frequency
    double rotorBarPlus1 = 0.0;
    double rotorBarPlus3 = 0.0;
    double mainViewFrom = 0.0;
    double mainViewTo = 0.0;
    double harmonicsEnd = 0.0;
    double rotorViewFrom = 0.0;
    double rotorViewTo = 0.0;
};

class DataBufferMca final : public DataBuffer {
public:
    static constexpr std::uint32_t kBlockSize = 56;
    // Item-map keys of the marker lists.
    enum : int { kMainMarkers = 0, kRotorBarMarkers = 1, kHarmonicMarkers = 2 };

    DataBufferMca();
    ~DataBufferMca() override;
    const Unit* GetUnit(int channel) const override;
    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t) const override { return kBlockSize; }
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    void Refresh() override {}
    void Reset() override;
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    double GetMeasurementTime() const override;
    double GetTotalTime(int averagingMode) const override;
    double GetAverageStep(int averagingMode) const override;

    DataBuffer* GetMainBuffer() const;
    // Current spectrum k (0..2); null otherwise.
    DataBuffer* GetPartBuffer(int k) const;
    // Phase-shift buffer k (0..2); null otherwise.
    DataBuffer* GetPartInfo(int k) const;
    // The largest of the three phase-current levels, and never below 0.
    double GetMaxLevel() const;
    // Derives the characteristic frequencies of line frequency `a` and speed
    // `b` (Hz), sets up the main spectrum's band and lines and the markers.
    void Evaluate(double a, double b);
    const McaEvaluation& GetEvaluation() const { return eval_; }

    std::uint8_t* GetBlock() { return block_.data(); }
    const std::uint8_t* GetBlock() const { return block_.data(); }

protected:
    std::int64_t GetMinStoredSize(std::int64_t) const override { return 0; }

private:
    void SetupMainSpectrum(double resolution);
    void MarkCurrentSpectrum(DataBuffer& spectrum);
    void MarkMainSpectrum(DataBuffer& main);

    std::unique_ptr<DataBufferHolder> main_;
    std::unique_ptr<DataBufferHolder> spectra_[3];
    std::unique_ptr<DataBufferHolder> phaseShifts_[3];
    std::array<std::uint8_t, kBlockSize> block_{};
    McaEvaluation eval_;
};

}  // namespace k2210
