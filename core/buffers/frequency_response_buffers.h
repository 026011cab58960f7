// The frequency-response buffers: two channels (input and output) whose
// result is a set of signals rather than plain arrays — the real and
// imaginary parts of the response, the coherence, the two time blocks and
// the two amplitude spectra — with the display transforms on top, which
// recompute lazily when a reader asks after a source changed. A record
// stores Re, Im and Coh only (24 bytes a line).
//
// DataBufferFrf serves the estimators H1, H2 and H3; DataBufferPas the
// phase-assigned spectrum, which has no output amplitude spectrum of its own
// and shows the amplitude of the Re/Im pair in its place.
#pragma once

#include <cstdint>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/records/graph_properties.h"
#include "core/signal/signal_transforms.h"

namespace k2210 {

// The instrument's unit settings a frequency-response display follows.
struct FrfUnitSettings {
    bool phase0To360 = false;
    std::int32_t detectType = 3;  // 1 peak, 2 peak-to-peak, 3 RMS
    FrfUnitSource units;
};

class DataBufferFresp : public DataBuffer {
public:
    ~DataBufferFresp() override = default;

    bool IsFresp() const override { return true; }
    std::vector<Signal*> GetSignals() override;
    std::vector<Signal*> GetViewSignals() override;
    std::vector<double*> GetArrays() const override;
    // Re, Im and Coh hold at least `n` values afterwards (the values they
    // hold are kept): `GetArrays` hands out their storage to fill, as the
    // text import does, and an array shorter than the value count would be
    // filled past its end.
    void Resize(std::uint32_t n) override;
    std::int64_t GetByteSize(std::int64_t n) const override { return 24 * n; }
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    void Refresh() override {}
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    void CopyViewFrom(const DataBuffer* other) override;
    bool LoadReference(const std::wstring&) override { return true; }  // keeps none
    const SignalPacket* GetReferenceSignal() const override { return referencePacket_; }
    bool HasAxis() const override { return true; }
    std::int32_t GetAxisLength() const override { return GetValueCount(); }

    // Units and abscissas of the raw signals from the sensors and the
    // definition; `flag` is the record's phase-convention flag.
    virtual void UpdateFrfUnits(bool flag) = 0;
    // The display units from the instrument's settings and the node's
    // display settings.
    virtual void CreateFrfUnit(const FrfUnitSettings& settings) = 0;

    // --- the raw signals and the derived ones
    virtual Signal& GetTimeInPacket() = 0;
    virtual Signal& GetTimeOutPacket() = 0;
    virtual Signal& GetAutoInPacket() = 0;
    virtual Signal& GetAutoOutPacket() = 0;
    // Component 0 of the signal resized to n values (new ones 0), marked
    // changed; the first value's address for the caller to fill.
    double* PrepareRe(std::size_t n) { return GetRe().PrepareComponentZeroed(n, 0); }
    double* PrepareIm(std::size_t n) { return GetIm().PrepareComponentZeroed(n, 0); }
    double* PrepareCoh(std::size_t n) { return GetCoh().PrepareComponentZeroed(n, 0); }
    double* PrepareAmplitude(std::size_t n) { return GetAmplitude().PrepareComponentZeroed(n, 0); }
    double* PreparePhase(std::size_t n) { return GetPhase().PrepareComponentZeroed(n, 0); }
    double* PrepareTimeIn(std::size_t n) { return GetTimeInPacket().PrepareComponentZeroed(n, 0); }
    double* PrepareTimeOut(std::size_t n) { return GetTimeOutPacket().PrepareComponentZeroed(n, 0); }
    double* PrepareAutoIn(std::size_t n) { return GetAutoInPacket().PrepareComponentZeroed(n, 0); }
    // Null where there is no output amplitude spectrum of its own.
    virtual double* PrepareAutoOut(std::size_t n) = 0;
    // Values of a signal (brought up to date); null when it holds none.
    const double* GetReData() { return GetRe().GetComponentData(0); }
    const double* GetImData() { return GetIm().GetComponentData(0); }
    const double* GetAmplitudeData() { return GetAmplitude().Update(0).GetComponentData(0); }
    const double* GetPhaseData() { return GetPhase().Update(0).GetComponentData(0); }
    const double* GetCohData() { return GetCoh().GetComponentData(0); }
    virtual Signal& GetRe() = 0;
    virtual Signal& GetIm() = 0;
    virtual Signal& GetAmplitude() = 0;
    virtual Signal& GetPhase() = 0;
    virtual Signal& GetCoh() = 0;
    Signal& GetAutoIn() { return GetAutoInPacket(); }
    virtual Signal& GetRealView() = 0;
    virtual Signal& GetImagView() = 0;
    Signal& GetCohView() { return GetCoh(); }
    virtual Signal& GetAmplitudeView() = 0;
    virtual Signal& GetPhaseView() = 0;
    Signal& GetTimeInView() { return GetTimeInPacket(); }
    Signal& GetTimeOutView() { return GetTimeOutPacket(); }
    virtual Signal& GetAutoInView() = 0;
    virtual Signal& GetAutoOutView() = 0;
    // The display transform of the response amplitude, its conversion set up.
    virtual TransformAmplDisplayUnit& GetAmplitudeDisplay() = 0;

    ViewBuffer& GetSecondView() { return view2_; }

protected:
    DataBufferFresp() { countDamage_ = StructSizeError; }
    // The units of the sensors (the empty unit for a missing one).
    Unit InputUnit() const;
    Unit OutputUnit() const;
    // The frequency and time abscissas of the definition on Re and Tin.
    void SetAbscissas();
    std::shared_ptr<SignalUnitAmpl> DisplayUnit(const Unit& unit, const FrfUnitSettings& settings) const;

    // The response amplitude's packet, which lives as long as the buffer.
    const SignalPacket* referencePacket_ = nullptr;

private:
    // Re, Im and Coh without values (a record that cannot be read).
    void ClearStoredSignals();
    // The current header's count, bounded by the values held and the
    // definition's own count (writes and exports are sized by it).
    std::size_t CheckedLineCount();

    ViewBuffer view2_;
};

class DataBufferFrf final : public DataBufferFresp {
public:
    DataBufferFrf();
    ~DataBufferFrf() override { CloseOnDestroy(); }
    void UpdateFrfUnits(bool flag) override;
    void CreateFrfUnit(const FrfUnitSettings& settings) override;

    Signal& GetTimeInPacket() override { return tin_; }
    Signal& GetTimeOutPacket() override { return tout_; }
    Signal& GetAutoInPacket() override { return ain_; }
    Signal& GetAutoOutPacket() override { return aout_; }
    double* PrepareAutoOut(std::size_t n) override { return aout_.PrepareComponentZeroed(n, 0); }
    Signal& GetRe() override { return re_; }
    Signal& GetIm() override { return im_; }
    Signal& GetAmplitude() override { return amplPhase_.GetFirstOutput(); }
    Signal& GetPhase() override { return amplPhase_.GetSecondOutput(); }
    Signal& GetCoh() override { return coh_; }
    Signal& GetRealView() override { return realImag_.GetFirstOutput(); }
    Signal& GetImagView() override { return realImag_.GetSecondOutput(); }
    Signal& GetAmplitudeView() override { return responseDisplay_.GetOutput(); }
    Signal& GetPhaseView() override { return phaseView_.GetOutput(); }
    Signal& GetAutoInView() override { return ainDisplay_.GetOutput(); }
    Signal& GetAutoOutView() override { return aoutDisplay_.GetOutput(); }
    TransformAmplDisplayUnit& GetAmplitudeDisplay() override;

    TransformFrfViewUnit& GetFrfView() { return frfView_; }

private:
    Signal re_;
    Signal im_;
    Signal coh_;
    Signal tin_;
    Signal tout_;
    Signal ain_;
    Signal aout_;
    TransformAmplPhase amplPhase_;
    TransformFrfViewUnit frfView_;
    TransformAmplViewUnit ainView_;
    TransformAmplViewUnit aoutView_;
    TransformPhaseViewUnit phaseView_;
    TransformAmplDisplayUnit responseDisplay_;
    TransformAmplDisplayUnit ainDisplay_;
    TransformAmplDisplayUnit aoutDisplay_;
    TransformRealImag realImag_;
};

class DataBufferPas final : public DataBufferFresp {
public:
    DataBufferPas();
    ~DataBufferPas() override { CloseOnDestroy(); }
    void UpdateFrfUnits(bool flag) override;
    void CreateFrfUnit(const FrfUnitSettings& settings) override;

    Signal& GetTimeInPacket() override { return tin_; }
    Signal& GetTimeOutPacket() override { return tout_; }
    Signal& GetAutoInPacket() override { return ain_; }
    // Its output amplitude is the input's spectrum.
    Signal& GetAutoOutPacket() override { return ain_; }
    double* PrepareAutoOut(std::size_t) override { return nullptr; }
    Signal& GetRe() override { return re_; }
    Signal& GetIm() override { return im_; }
    Signal& GetAmplitude() override { return amplPhase_.GetFirstOutput(); }
    Signal& GetPhase() override { return amplPhase_.GetSecondOutput(); }
    Signal& GetCoh() override { return coh_; }
    Signal& GetRealView() override { return realImag_.GetFirstOutput(); }
    Signal& GetImagView() override { return realImag_.GetSecondOutput(); }
    Signal& GetAmplitudeView() override { return amplitudeDisplay_.GetOutput(); }
    Signal& GetPhaseView() override { return phaseView_.GetOutput(); }
    Signal& GetAutoInView() override { return ainDisplay_.GetOutput(); }
    Signal& GetAutoOutView() override { return amplitudeDisplay_.GetOutput(); }
    TransformAmplDisplayUnit& GetAmplitudeDisplay() override;

private:
    Signal re_;
    Signal im_;
    Signal coh_;
    Signal tin_;
    Signal tout_;
    Signal ain_;
    TransformAmplPhase amplPhase_;
    TransformAmplViewUnit amplitudeView_;
    TransformAmplViewUnit ainView_;
    TransformPhaseViewUnit phaseView_;
    TransformAmplDisplayUnit amplitudeDisplay_;
    TransformAmplDisplayUnit ainDisplay_;
    TransformRealImag realImag_;
};

}  // namespace k2210
