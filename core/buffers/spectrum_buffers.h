// Buffers of values along lines or bands: spectra (with phase and the
// optional minimum and maximum over the averaged blocks), the cepstrum, the
// octave bands with their three totals, the amplitude and phase of the 11
// order slots, and the two-channel spectrum type for which no buffer is made.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/buffers/data_buffer.h"

namespace k2210 {

class DataBufferSpec final : public DataBuffer {
public:
    DataBufferSpec();
    ~DataBufferSpec() override { CloseOnDestroy(); }
    void Resize(std::uint32_t n) override;
    std::int64_t GetByteSize(std::int64_t n) const override;
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    double* GetData() override { return main_.get(); }
    void Refresh() override;
    void Reset() override;
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    // A reference spectrum: single precision from the project, doubles from its file.
    bool ReadReference(Stream& stream, bool fromProject) override;
    const ReferenceSpectrum* GetReferenceSpectrum() const {
        return dynamic_cast<const ReferenceSpectrum*>(GetReference());
    }
    void CopyViewFrom(const DataBuffer* other) override;
    const double* GetDisplayData() const override { return main_.get(); }
    std::int32_t GetDisplayCount() const override { return Count(); }
    bool HasAxis() const override { return true; }
    std::int32_t GetAxisLength() const override { return Count(); }
    double GetAbscissaStart() const override { return GetHeader().GetAbscissaStart(); }

    void CollectArrays();
    // Reads `count` main values of stored record `index` into `dst`; false
    // when the record holds fewer or cannot be read (dst then untouched
    // beyond what was read).
    bool ReadRecordValues(int index, double* dst, std::int32_t count);

    // The phase in degrees; one left to its first reader is computed first.
    double* GetPhase() {
        ResolvePhase();
        return phase_.get();
    }
    // The phase of an averaged spectrum left to its first reader, under the
    // buffer's lock: `re` and `im` are the averaged complex lines (copied
    // here), `toDegrees` makes the phase of them (stride 1), as it would have
    // made it at once. A spectrum averaged over many blocks then has its
    // phase computed for the records that someone reads, not for every block.
    // A later record's phase replaces it, computed or not.
    using PhaseConversion = void (*)(const double* im, const double* re, std::ptrdiff_t stride, double* out, int n);
    void DeferPhase(const double* re, const double* im, int n, PhaseConversion toDegrees);
    bool PhasePending() const { return toDegrees_ != nullptr; }
    std::vector<double>& GetMinArray() { return min_; }
    std::vector<double>& GetMaxArray() { return max_; }
    double* GetSampleBlock() { return block_.get(); }
    std::int32_t GetSampleBlockLength() const { return m_; }
    double* GetResults() { return results_; }
    ViewBuffer& GetSecondView() { return view2_; }

protected:
    std::int64_t GetMinStoredSize(std::int64_t n) const override { return 8 * n; }

private:
    std::int32_t Count() const;
    // Computes a phase left to its reader (nothing when none is).
    void ResolvePhase() const;
    static void SettlePhase(const DataBuffer& b) { static_cast<const DataBufferSpec&>(b).ResolvePhase(); }

    std::uint32_t capacity_ = 0;
    std::uint32_t blockCapacity_ = 0;
    std::int32_t n_ = 0;
    std::int32_t m_ = 0;
    std::unique_ptr<double[]> main_;
    std::vector<double> min_;
    std::vector<double> max_;
    std::unique_ptr<double[]> phase_;
    // A phase left to its reader: the averaged lines and their conversion.
    mutable std::vector<double> phaseRe_, phaseIm_;
    mutable PhaseConversion toDegrees_ = nullptr;
    std::unique_ptr<double[]> block_;
    ViewBuffer view2_;
    double results_[7] = {};
};

class DataBufferCeps final : public DataBuffer {
public:
    DataBufferCeps();
    ~DataBufferCeps() override { CloseOnDestroy(); }
    void Resize(std::uint32_t n) override;
    std::int64_t GetByteSize(std::int64_t n) const override { return 8 * n; }
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    double* GetData() override { return values_.get(); }
    void Refresh() override;
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    bool LoadReference(const std::wstring&) override { return true; }  // keeps none
    const double* GetDisplayData() const override { return values_.get(); }
    std::int32_t GetDisplayCount() const override { return Count(); }
    bool HasAxis() const override { return true; }
    std::int32_t GetAxisLength() const override { return Count(); }
    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }

private:
    std::int32_t Count() const;

    std::uint32_t capacity_ = 0;
    std::unique_ptr<double[]> values_;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
};

class DataBufferOctave final : public DataBuffer {
public:
    DataBufferOctave();
    ~DataBufferOctave() override { CloseOnDestroy(); }
    void Resize(std::uint32_t n) override;
    std::int64_t GetByteSize(std::int64_t n) const override { return 8 * n + 24; }
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    double* GetData() override { return array_ ? array_.get() + 3 : nullptr; }
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    bool LoadReference(const std::wstring&) override { return true; }  // keeps none
    void CopyViewFrom(const DataBuffer* other) override;
    const double* GetDisplayData() const override { return array_ ? array_.get() + 3 : nullptr; }
    std::int32_t GetDisplayCount() const override { return Count(); }
    bool HasAxis() const override { return true; }
    double GetAbscissaStep() const override { return 0.0; }

    double* GetTotals() { return array_.get(); }
    double cursorFrequency = 0.0;
    std::int32_t cursorMode = 0;

private:
    std::int32_t Count() const;

    std::uint32_t capacity_ = 0;
    std::unique_ptr<double[]> array_;
};

class DataBufferOrda final : public DataBuffer {
public:
    static constexpr int kOrders = 11;

    DataBufferOrda();
    ~DataBufferOrda() override { CloseOnDestroy(); }
    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t n) const override;
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    double* GetData() override { return amplitude_; }
    void Refresh() override;
    void Reset() override;
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    bool LoadReference(const std::wstring&) override { return true; }  // keeps none
    std::uint32_t GetScalarCount() const override { return 4 * kOrders; }
    void UpdateStatistics() override;
    void UpdateSummary() override;
    bool HasAxis() const override { return true; }

    // Four trend rows per order (amplitude, phase, real and imaginary part):
    // row 4k + r belongs to order index k.
    std::uint32_t GetTrendRows() const override { return 4 * kOrders; }
    void TrendRowsOfReading(double* out) const override;
    bool TrendRowsOfRecord(const RecordInfo& record, double* out) override;

    void CollectArrays();
    double* GetAmplitudes() { return amplitude_; }
    double* GetPhases() { return phase_; }
    std::vector<double>& GetMinArray() { return min_; }
    std::vector<double>& GetMaxArray() { return max_; }
    double GetScaleMaximum() const { return scaleMaximum_; }

protected:
    std::int64_t GetMinStoredSize(std::int64_t) const override { return 0; }

private:
    struct OrderRecord {
        double amplitude[kOrders];
        double phase[kOrders];
        std::vector<double> min, max;
    };
    bool ReadOrderRecord(const RecordInfo* r, OrderRecord& out);
    static void EnterScalars(StatAccumulator& acc, const double* amplitude, const double* phase);
    static void OrderRows(const double* amplitude, const double* phase, double* out);

    double amplitude_[kOrders];
    double phase_[kOrders];
    std::vector<double> min_;
    std::vector<double> max_;
    double scaleMaximum_ = 1.0;
};

class DataBufferSpec2 final : public DataBuffer {
public:
    ~DataBufferSpec2() override { CloseOnDestroy(); }
    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t n) const override { return 16 * n; }
    void ExportValues(DataBufferOld&) override {}
    void ImportValues(DataBufferOld&) override {}
    std::int64_t WriteValues(Stream&) override { return 0; }
    bool ReadRecord(int) override { return false; }
    bool LoadReference(const std::wstring&) override { return true; }  // keeps none
};

}  // namespace k2210
