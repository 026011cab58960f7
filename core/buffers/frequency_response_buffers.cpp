#include "core/buffers/frequency_response_buffers.h"

#include <algorithm>

#include "core/io/block.h"
#include "core/num/spectrum_lines.h"

namespace k2210 {

namespace {

std::shared_ptr<SignalCharacteristics> common() { return std::make_shared<SignalCharacteristicsCommon>(); }
std::shared_ptr<SignalCharacteristics> time() { return std::make_shared<SignalCharacteristicsTime>(); }
std::shared_ptr<SignalCharacteristics> ampl() { return std::make_shared<SignalCharacteristicsAmpl>(); }

// Graph view modes of a frequency-response node.
constexpr std::int32_t kTimeView = 6;
constexpr std::int32_t kAmplitudesView = 7;

std::size_t value_count(std::int32_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

}  // namespace

// --- shared storage behaviour

std::vector<Signal*> DataBufferFresp::GetSignals() {
    return {&GetRe(), &GetIm(), &GetAmplitude(), &GetPhase(), &GetCoh()};
}

std::vector<Signal*> DataBufferFresp::GetViewSignals() {
    switch (GetMeasRecord().graphProperties.frfView) {
        case kTimeView: return {&GetTimeInView(), &GetTimeOutView()};
        case kAmplitudesView: return {&GetAutoInView(), &GetAutoOutView()};
        default: return {&GetRealView(), &GetImagView(), &GetAmplitudeView(), &GetPhaseView(), &GetCohView()};
    }
}

std::vector<double*> DataBufferFresp::GetArrays() const {
    auto* self = const_cast<DataBufferFresp*>(this);  // the raw signals hand out their own storage
    std::vector<double*> out;
    for (Signal* s : {&self->GetRe(), &self->GetIm(), &self->GetCoh()}) {
        std::vector<double>& v = s->FindPacket(0)->values;
        out.push_back(v.empty() ? nullptr : v.data());
    }
    return out;
}

void DataBufferFresp::Resize(std::uint32_t n) {
    for (Signal* s : {&GetRe(), &GetIm(), &GetCoh()})
        if (s->GetComponent(0).size() < n) s->PrepareComponentVector(0).resize(n, 0.0);
}

std::size_t DataBufferFresp::CheckedLineCount() {
    std::size_t bound = value_count(GetOwnDefinition().GetValueCount());
    for (Signal* s : {&GetRe(), &GetIm(), &GetCoh()}) bound = std::max(bound, s->GetComponent(0).size());
    return std::min(value_count(GetValueCount()), bound);
}

void DataBufferFresp::ExportValues(DataBufferOld& compact) {
    const std::size_t n = CheckedLineCount();
    compact.Resize(static_cast<std::uint32_t>(n));
    std::uint8_t* out = compact.GetData();
    if (out == nullptr || compact.GetByteSize() < 24 * n) return;
    const std::vector<double>& re = GetRe().GetComponent(0);
    const std::vector<double>& im = GetIm().GetComponent(0);
    const std::vector<double>& coh = GetCoh().GetComponent(0);
    // A signal without (enough) values gives a block of zeros.
    const bool whole = re.size() >= n && im.size() >= n && coh.size() >= n && !re.empty() && !im.empty() &&
                       !coh.empty();
    for (std::size_t i = 0; i < n; ++i) {
        put_double(out + 24 * i, whole ? re[i] : 0.0);
        put_double(out + 24 * i + 8, whole ? im[i] : 0.0);
        put_double(out + 24 * i + 16, whole ? coh[i] : 0.0);
    }
}

void DataBufferFresp::ImportValues(DataBufferOld& compact) {
    const std::uint32_t n = compact.GetCount();
    const std::uint8_t* in = compact.GetData();
    if (in == nullptr || compact.GetByteSize() < 24ull * n) return;
    GetOwnHeader().SetValueCount(static_cast<std::int32_t>(n));
    double* re = PrepareRe(n);
    double* im = PrepareIm(n);
    double* coh = PrepareCoh(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        re[i] = get_double(in + 24 * i);
        im[i] = get_double(in + 24 * i + 8);
        coh[i] = get_double(in + 24 * i + 16);
    }
}

std::int64_t DataBufferFresp::WriteValues(Stream& stream) {
    const std::size_t n = CheckedLineCount();
    const std::vector<double> zeros(1024, 0.0);
    for (Signal* s : {&GetRe(), &GetIm(), &GetCoh()}) {
        const std::vector<double>& values = s->GetComponent(0);
        const std::size_t have = std::min(values.size(), n);
        if (!WriteDoubles(stream, values.data(), have)) return 0;
        // Missing values are written as zeros, so the record keeps its size.
        for (std::size_t done = have; done < n;) {
            const std::size_t k = std::min(zeros.size(), n - done);
            if (!WriteDoubles(stream, zeros.data(), k)) return 0;
            done += k;
        }
    }
    return static_cast<std::int64_t>(24 * n);
}

void DataBufferFresp::ClearStoredSignals() {
    for (Signal* s : {&GetRe(), &GetIm(), &GetCoh()}) s->PrepareComponentVector(0).clear();
}

bool DataBufferFresp::ReadRecord(int index) {
    const RecordInfo* rec = records_.At(index);
    const std::int32_t count = rec != nullptr ? rec->header.GetValueCount() : -1;
    // The count is checked against the stored bytes before it sizes anything.
    const RecordInfo* r = count >= 0 ? SeekRecord(index, 24ll * count) : nullptr;
    if (r == nullptr) {
        ClearStoredSignals();
        return false;
    }
    UpdateFrfUnits((r->header.bytes[RecordHeader::kFlags] & 1) != 0);
    const std::size_t n = value_count(count);
    bool ok = ReadDoubles(*GetStream(), PrepareRe(n), n);
    ok = ok && ReadDoubles(*GetStream(), PrepareIm(n), n);
    ok = ok && ReadDoubles(*GetStream(), PrepareCoh(n), n);
    if (!ok) {
        ClearStoredSignals();
        return false;
    }
    const int g = static_cast<int>(GetRe().GetComponent(0).size());
    int samples = 0;
    round_lines(g - 1, nullptr, &samples);
    PrepareTimeIn(value_count(samples));
    PrepareTimeOut(value_count(samples));
    PrepareAutoIn(static_cast<std::size_t>(g));
    GetAutoOutPacket().PrepareComponentZeroed(static_cast<std::size_t>(g), 0);
    return true;
}

void DataBufferFresp::CopyViewFrom(const DataBuffer* other) {
    const auto* fresp = dynamic_cast<const DataBufferFresp*>(other);
    if (fresp == nullptr || other->GetDefinition().type != GetDefinition().type) return;
    DataBuffer::CopyViewFrom(other);
    view2_ = fresp->view2_;
}

Unit DataBufferFresp::InputUnit() const { return GetSensorUnit(0); }
Unit DataBufferFresp::OutputUnit() const { return GetSensorUnit(1); }

void DataBufferFresp::SetAbscissas() {
    const DataCellTypeParam& d = GetDefinition();
    GetRe().SetAbscissa(std::make_shared<SignalAbscissa>(d.GetAbscissaOffset(), d.GetAbscissaStep(), L"f", units::Hz));
    GetTimeInPacket().SetAbscissa(
        std::make_shared<SignalAbscissa>(0.0, 1000.0 * d.GetSamplePeriod(), L"t", units::Ms));
    GetTimeOutPacket().ShareAbscissa(GetTimeInPacket());
}

std::shared_ptr<SignalUnitAmpl> DataBufferFresp::DisplayUnit(const Unit& unit, const FrfUnitSettings& settings) const {
    const GraphProperties& gp = GetNode().payload.measurement.graphProperties;
    return std::make_shared<SignalUnitAmpl>(unit, pick_code_default3(gp, settings.detectType), gp.axisY,
                                            unit.GetDbReference());
}

// --- H1, H2, H3

DataBufferFrf::DataBufferFrf()
    : re_(L"Re", common()), im_(L"Im", common()), coh_(L"Coh", common()), tin_(L"Tin", time()),
      tout_(L"Tout", time()), ain_(L"Ain", ampl()), aout_(L"Aout", ampl()), amplPhase_(re_, im_),
      frfView_(amplPhase_.GetFirstOutput()), ainView_(ain_), aoutView_(aout_),
      phaseView_(amplPhase_.GetSecondOutput(), frfView_), responseDisplay_(frfView_.GetOutput()),
      ainDisplay_(ainView_.GetOutput()), aoutDisplay_(aoutView_.GetOutput()),
      realImag_(frfView_.GetOutput(), phaseView_.GetOutput()) {
    referencePacket_ = amplPhase_.GetFirstOutput().GetOrCreatePacket(0).get();
}

void DataBufferFrf::UpdateFrfUnits(bool flag) {
    const Unit in = InputUnit();
    const Unit out = OutputUnit();
    re_.SetUnit(std::make_shared<SignalUnitFrf>(in, out, 0));
    im_.ShareUnit(re_);
    tin_.SetUnit(std::make_shared<SignalUnitCommon>(in));
    tout_.SetUnit(std::make_shared<SignalUnitCommon>(out));
    ain_.ShareUnit(tin_);
    aout_.ShareUnit(tout_);
    SetAbscissas();
    im_.ShareAbscissa(re_);
    ain_.ShareAbscissa(re_);
    aout_.ShareAbscissa(re_);
    phaseView_.SetPhaseConvention(flag);
}

void DataBufferFrf::CreateFrfUnit(const FrfUnitSettings& settings) {
    const GraphProperties& gp = GetNode().payload.measurement.graphProperties;
    const std::int32_t form = HasForceSensorPair() ? gp.frfFormat : 0;
    const SignalUnit& current = *re_.GetUnit();
    const auto [in, out] =
        frf_unit_pair(form, current.GetDenominatorUnit(), current.GetNumeratorUnit(), settings.units);
    frfView_.SetUnit(std::make_shared<SignalUnitFrf>(in, out, 0));
    ainView_.SetUnit(std::make_shared<SignalUnitAmpl>(in));
    aoutView_.SetUnit(std::make_shared<SignalUnitAmpl>(out));
    phaseView_.SetRange360(settings.phase0To360);
    responseDisplay_.SetUnit(std::make_shared<SignalUnitFrf>(in, out, gp.axisY));
    ainDisplay_.SetUnit(DisplayUnit(in, settings));
    aoutDisplay_.SetUnit(DisplayUnit(out, settings));
}

TransformAmplDisplayUnit& DataBufferFrf::GetAmplitudeDisplay() {
    responseDisplay_.UpdateAttributes();
    return responseDisplay_;
}

// --- phase-assigned spectrum

DataBufferPas::DataBufferPas()
    : re_(L"Re", common()), im_(L"Im", common()), coh_(L"Coh", common()), tin_(L"Tin", time()),
      tout_(L"Tout", time()), ain_(L"Ain", ampl()), amplPhase_(re_, im_), amplitudeView_(amplPhase_.GetFirstOutput()),
      ainView_(ain_), phaseView_(amplPhase_.GetSecondOutput(), amplitudeView_),
      amplitudeDisplay_(amplitudeView_.GetOutput()), ainDisplay_(ainView_.GetOutput()),
      realImag_(amplitudeView_.GetOutput(), phaseView_.GetOutput()) {
    amplPhase_.GetFirstOutput().SetName(L"Aout");
    referencePacket_ = amplPhase_.GetFirstOutput().GetOrCreatePacket(0).get();
}

void DataBufferPas::UpdateFrfUnits(bool flag) {
    const Unit in = InputUnit();
    const Unit out = OutputUnit();
    tin_.SetUnit(std::make_shared<SignalUnitCommon>(in));
    tout_.SetUnit(std::make_shared<SignalUnitCommon>(out));
    ain_.ShareUnit(tin_);
    GetAmplitudeView().ShareUnit(tout_);
    SetAbscissas();
    im_.ShareAbscissa(re_);
    ain_.ShareAbscissa(re_);
    phaseView_.SetPhaseConvention(flag);
}

void DataBufferPas::CreateFrfUnit(const FrfUnitSettings& settings) {
    const Unit in = tin_.GetUnit()->GetUnit();
    const Unit out = tout_.GetUnit()->GetUnit();
    ainView_.SetUnit(std::make_shared<SignalUnitAmpl>(in));
    amplitudeView_.SetUnit(std::make_shared<SignalUnitAmpl>(out));
    phaseView_.SetRange360(settings.phase0To360);
    ainDisplay_.SetUnit(DisplayUnit(in, settings));
    amplitudeDisplay_.SetUnit(DisplayUnit(out, settings));
}

TransformAmplDisplayUnit& DataBufferPas::GetAmplitudeDisplay() {
    amplitudeDisplay_.UpdateAttributes();
    return amplitudeDisplay_;
}

}  // namespace k2210
