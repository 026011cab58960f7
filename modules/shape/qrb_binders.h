// Binders: the live result buffer of the module's current measurement seen
// as a `qrb::IRecord`, so that a finished measurement can be stored in the
// project and a stored one loaded back into the graph. The binder follows the
// measurement's data type: 9 orders, 10 amplitude and phase, 11 frequency
// response.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/records/cell_record.h"
#include "modules/shape/qrb_record.h"

namespace qrb {

class Binder : public IRecord {
public:
    ~Binder() override;

    std::size_t GetSensorCount() const override { return sensorCount_; }
    std::size_t GetArrayCount() const override { return arrayCount_; }
    const k2210::RecordHeader& GetHeader() const override { return buffer_->GetHeader(); }
    k2210::RecordHeader& GetHeaderForWrite() override { return buffer_->GetHeader(); }
    // The definition inside the buffer's cell copy.
    const k2210::DataCellTypeParam& GetDefinition() const override { return buffer_->GetOwnDefinition(); }
    k2210::DataCellTypeParam& GetDefinitionForWrite() override { return buffer_->GetMeasRecord().definition; }
    // An index beyond the sensor count reads sensor 0.
    const k2210::Sensor& GetSensor(std::size_t i) const override;
    // An index the buffer has no sensor for is dropped.
    void SetSensor(std::size_t i, const k2210::Sensor& sensor) override { buffer_->SetSensor(i, sensor); }
    std::size_t GetValueCount() const override;
    void Finish(bool flag) override;

    // --- what the module screen uses
    virtual void ClearData() = 0;
    // The unit the definition names for its data type; else the unit of
    // sensor 0 when all sensors share it; else the empty unit.
    k2210::Unit GetUnit() const;
    // The measurement's detection code; unset: the instrument's default; unset there: 3 (RMS).
    std::int32_t GetDetection() const;
    // The phase-shifted save: the record as measured with the sensor turned over.
    virtual void ShiftPhase180() = 0;
    virtual const double* GetReferenceSpectrum() const { return nullptr; }
    virtual double* GetReferenceSpectrumForWrite() { return nullptr; }

    k2210::DataBuffer& Buffer() { return *buffer_; }
    const k2210::DataBuffer& Buffer() const { return *buffer_; }

    // --- the result flags the module screen keeps. Has result is the buffer's value flag; a
    // result is new while the buffer took a record since the flags were last cleared (the
    // graphs clear the buffer's changed flag as they draw, so that flag cannot tell).
    bool HasResult() const { return buffer_->HasValue(); }
    bool HasNewResult() const { return HasResult() && buffer_->GetRecordCounter() != seenRecords_; }
    // Both flags off: the buffer holds no result (its values are not touched).
    void ClearResultFlags();
    // The result stays, no longer new (it was saved).
    void ClearNewResult() { seenRecords_ = buffer_->GetRecordCounter(); }
    // A stored result was read into the buffer: has result, not new.
    void MarkStoredResult();

protected:
    // Takes a buffer made for the measurement cell (not null) and sizes it
    // to the definition's value count.
    Binder(std::unique_ptr<k2210::DataBuffer> buffer, std::size_t sensorCount, std::size_t arrayCount);

    std::unique_ptr<k2210::DataBuffer> buffer_;
    std::size_t sensorCount_;
    std::size_t arrayCount_;
    // The buffer's record count when the new-result flag was last cleared.
    std::int32_t seenRecords_ = 0;
};

// Amplitude and phase: the amplitude and the phase (degrees) of the factory's
// amplitude-phase buffer (`k2210::DataBufferAps`).
class BinderAps final : public Binder {
public:
    explicit BinderAps(std::unique_ptr<k2210::DataBuffer> buffer) : Binder(std::move(buffer), 1, 2) {}
    std::size_t GetValueCount() const override { return 1; }
    const double* GetArray(std::size_t i) const override;
    double* GetArrayForWrite(std::size_t i) override;
    void ClearData() override;
    void ShiftPhase180() override;
};

// Orders: the 11 order amplitudes and the 11 phases of an orders buffer.
class BinderOrda final : public Binder {
public:
    explicit BinderOrda(std::unique_ptr<k2210::DataBuffer> buffer) : Binder(std::move(buffer), 1, 2) {}
    std::size_t GetValueCount() const override;
    const double* GetArray(std::size_t i) const override;
    double* GetArrayForWrite(std::size_t i) override;
    void ClearData() override;
    void ShiftPhase180() override;
};

// The parts of a frequency-response buffer a binder works on: its three
// stored components (real part, imaginary part, coherence) and the
// reference-spectrum component, each a value vector the binder may resize,
// and the buffer's own unit and derived-array steps after a read.
class FrespComponents {
public:
    virtual ~FrespComponents() = default;
    // Component 0, 1 or 2; null for any other index.
    virtual std::vector<double>* Component(std::size_t i) = 0;
    virtual std::vector<double>* ReferenceSpectrum() = 0;
    virtual void UpdateUnits(bool flag) = 0;
    virtual void CreateUnits() = 0;
    // Sizes the derived arrays to the length of component 0.
    virtual void ResizeDerived() = 0;
};

class BinderFresp final : public Binder {
public:
    // Sizes the three components and the reference spectrum to the value count.
    BinderFresp(std::unique_ptr<k2210::DataBuffer> buffer, std::unique_ptr<FrespComponents> components);
    const double* GetArray(std::size_t i) const override;
    // Resizes the component to the value count first.
    double* GetArrayForWrite(std::size_t i) override;
    void Finish(bool flag) override;
    void ClearData() override;
    // Real and imaginary parts negated (sign bit flipped).
    void ShiftPhase180() override;
    const double* GetReferenceSpectrum() const override;
    double* GetReferenceSpectrumForWrite() override;

private:
    std::unique_ptr<FrespComponents> components_;
};

// Phase p in degrees turned by 180 degrees within (-180, 180]: p - 180 when p > 0, else p + 180.
double shift_phase_180(double p);

// The components of a frequency-response buffer as the buffer factory makes
// it (`k2210::DataBufferFrf` or `k2210::DataBufferPas`): Re, Im and Coh, the
// input's amplitude spectrum as the reference spectrum, its unit steps with
// the instrument's settings, and the time blocks and amplitude spectra sized
// after a read. Null for a buffer of another kind. The buffer must outlive them.
std::unique_ptr<FrespComponents> fresp_components(k2210::DataBuffer& buffer);

// The binder of a measurement cell of type 9, 10 or 11, over the buffer the
// buffer factory makes for it; null when the type is another or the factory
// makes no buffer for it (or, for type 11, no frequency-response buffer).
std::unique_ptr<Binder> make_binder(const k2210::CellRecord& measCell);

}  // namespace qrb
