#include "core/buffers/current_analysis_buffer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/buffers/buffer_factory.h"
#include "core/io/block.h"
#include "core/params/meas_limits.h"

namespace k2210 {

namespace {

constexpr std::uint32_t kLevels = 28;  // three float32

DataCellTypeParam current_spectrum_definition() {
    DataCellTypeParam d = default_definition;
    d.type = d.base_type = DataTypeSpec;
    d.ResetParamBlock(DataTypeSpec);
    SpecParams& p = d.params.spec;
    p.fmin = 0.0f;
    p.fmax = 12800.0f;
    p.lines = 25600;
    p.unit = units::A;
    p.channel = 0;
    p.avgnum = 1;
    p.overlap = 0;
    return d;
}

DataCellTypeParam phase_shift_definition() {
    DataCellTypeParam d = default_definition;
    d.type = d.base_type = DataTypePhaseShift;
    d.ResetParamBlock(DataTypePhaseShift);
    PhaseShiftParams& p = d.params.phase_shift;
    p.avgnum = 1;
    p.order = 1.0f;
    p.resolution = 16;
    return d;
}

std::unique_ptr<DataBufferHolder> make_part(const DataCellTypeParam& d) {
    auto holder = std::make_unique<DataBufferHolder>();
    holder->Create(d, 0);
    if (DataBuffer* b = holder->Get()) b->SetFixedSpeed(true, 0.0);
    return holder;
}

// Nearest integer index; values no index can hold stop at the int range.
std::int32_t nearest_index(double x) {
    if (!std::isfinite(x)) return 0;
    return static_cast<std::int32_t>(std::clamp(std::round(x), -2147483648.0, 2147483647.0));
}

GraphMark marker(double position, double width, std::int32_t kind, std::wstring text, std::int32_t flag) {
    return GraphMark(position, width, kind, std::move(text), flag);
}

}  // namespace

DataBufferMca::DataBufferMca() {
    const DataCellTypeParam spectrum = current_spectrum_definition();
    main_ = make_part(spectrum);
    for (auto& s : spectra_) s = make_part(spectrum);
    const DataCellTypeParam shift = phase_shift_definition();
    for (auto& p : phaseShifts_) p = make_part(shift);
    smallResultBlocks_ = {block_.data()};
}

DataBufferMca::~DataBufferMca() { CloseOnDestroy(); }

DataBuffer* DataBufferMca::GetMainBuffer() const { return main_ ? main_->Get() : nullptr; }

DataBuffer* DataBufferMca::GetPartBuffer(int k) const {
    return k >= 0 && k < 3 && spectra_[k] ? spectra_[k]->Get() : nullptr;
}

DataBuffer* DataBufferMca::GetPartInfo(int k) const {
    return k >= 0 && k < 3 && phaseShifts_[k] ? phaseShifts_[k]->Get() : nullptr;
}

const Unit* DataBufferMca::GetUnit(int channel) const {
    if (channel >= 4 && channel <= 6) return &units::A;
    if (channel >= 7 && channel <= 9) return &units::Degree;
    return nullptr;
}

void DataBufferMca::ExportValues(DataBufferOld& compact) {
    compact.Resize(1);
    std::uint8_t* out = compact.GetData();
    if (out == nullptr || compact.GetByteSize() < kBlockSize) return;
    std::copy(block_.begin(), block_.end(), out);
}

void DataBufferMca::ImportValues(DataBufferOld& compact) {
    const std::uint8_t* in = compact.GetData();
    if (in == nullptr || compact.GetByteSize() < kBlockSize) return;
    std::copy(in, in + kBlockSize, block_.begin());
}

void DataBufferMca::Reset() {
    block_.fill(0);
    if (DataBuffer* m = GetMainBuffer()) m->Clear();
    for (int k = 0; k < 3; ++k) {
        if (DataBuffer* s = GetPartBuffer(k)) s->Clear();
        if (DataBuffer* p = GetPartInfo(k)) p->Clear();
    }
}

std::int64_t DataBufferMca::WriteValues(Stream& stream) {
    return stream.Write(block_.data(), kBlockSize) ? kBlockSize : 0;
}

bool DataBufferMca::ReadRecord(int index) {
    // A record that cannot be reached or read whole shows a zero block,
    // never the one read before it.
    block_.fill(0);
    const RecordInfo* r = SeekRecord(index, 0);
    if (r == nullptr) return false;
    const std::uint32_t n =
        static_cast<std::uint32_t>(std::clamp<std::int32_t>(r->header.GetDataSize(), 0, kBlockSize));
    if (n > 0 && !GetStream()->Read(block_.data(), n)) {
        block_.fill(0);
        return false;
    }
    // The record's own header, also when it is read without being selected.
    Evaluate(r->header.GetLineFrequency(), r->header.GetSpeed());
    return true;
}

double DataBufferMca::GetMaxLevel() const {
    double level = 0.0;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const double v = block_detail::Decode<float>(block_.data() + kLevels + 4 * k);
        if (v > level) level = v;
    }
    return level;
}

// A reading ends once the main spectrum and every phase's spectrum have their data, so its
// time is the longest of them: the phases' fine spectra outlast a coarse main spectrum.
double DataBufferMca::GetMeasurementTime() const {
    const DataBuffer* m = GetMainBuffer();
    double t = m != nullptr ? m->GetOwnDefinition().GetMeasurementTime() : 0.0;
    const int phases = GetOwnDefinition().params.mcsa.three_phase ? 3 : 1;
    for (int k = 0; k < phases; ++k)
        if (const DataBuffer* part = GetPartBuffer(k)) t = std::max(t, part->GetOwnDefinition().GetMeasurementTime());
    return t;
}

double DataBufferMca::GetTotalTime(int mode) const {
    const DataBuffer* m = GetMainBuffer();
    return m != nullptr ? m->GetOwnDefinition().GetTotalTime(mode) : 0.0;
}

double DataBufferMca::GetAverageStep(int mode) const {
    const DataBuffer* m = GetMainBuffer();
    return m != nullptr ? m->GetOwnDefinition().GetAverageStep(mode) : 0.0;
}

void DataBufferMca::Evaluate(double a, double b) {
    const McsaParams& own = GetOwnDefinition().params.mcsa;
    const double p = own.word_a;
    const double z = own.word_b;
    McaEvaluation& e = eval_;
    e = McaEvaluation{};
    e.lineFrequency = a;
    e.speed = b;
    // A pole-pair count of 0 gives no synchronous speed: the line frequency is
    // then treated as unusable, so nothing below divides by it or turns a
    // NaN into an index.
    const bool polesValid = p > 0.0;
    e.synchronousSpeed = polesValid ? a / p : 0.0;
    const double f = e.synchronousSpeed;
    e.lineFrequencyInvalid = !polesValid || !(a >= 1.0) || a > meas_limits().mcsa53Max;
    if (!e.lineFrequencyInvalid) {
        e.speedMissing = !(b > 0.0);
        e.noSlip = b >= f;
    }
    e.slipSpeed = polesValid ? f - b : 0.0;
    const double s = polesValid ? 2.0 * p * (f - b) : 0.0;
    e.polePass = s;
    double r = 1.0;
    if (!e.lineFrequencyInvalid && !e.speedMissing && !e.noSlip) {
        r = s * 0.0625;
        if (r < 0.0078125) {
            e.noSlip = true;
            r = 1.0;
        }
    }
    e.polePassLower = a - s;
    e.polePassUpper = a + s;
    if (z != 0.0) {
        e.rotorBar = z * b;
        e.rotorBarMinus1 = z * b - a;
        e.rotorBarMinus3 = z * b - 3.0 * a;
        e.rotorBarPlus1 = z * b + a;
        e.rotorBarPlus3 = z * b + 3.0 * a;
    }

    // Channels of the parts.
    const DataCellTypeParam& def = GetOwnDefinition();
    auto channel_of = [&def](int k) -> std::uint8_t {
        const std::uint8_t* c = def.GetChannel(k);
        return c != nullptr ? *c : 0;
    };
    if (DataBuffer* m = GetMainBuffer()) {
        if (std::uint8_t* c = m->GetMeasRecord().definition.Channel1Field()) *c = channel_of(0);
    }
    for (int k = 0; k < 3; ++k) {
        if (DataBuffer* sp = GetPartBuffer(k))
            if (std::uint8_t* c = sp->GetMeasRecord().definition.Channel1Field()) *c = channel_of(k);
        if (DataBuffer* ps = GetPartInfo(k)) {
            DataCellTypeParam& d = ps->GetMeasRecord().definition;
            if (std::uint8_t* c = d.Channel1Field()) *c = channel_of(k);
            if (std::uint8_t* c = d.Channel2Field()) *c = channel_of((k + 1) % 3);
        }
    }

    SetupMainSpectrum(r);

    DataBuffer* first = GetPartBuffer(0);
    const double partEdge = first != nullptr ? first->GetOwnDefinition().GetUpperEdge() : 0.0;
    DataBuffer* m = GetMainBuffer();
    e.mainViewFrom = 0.0;
    e.mainViewTo = m != nullptr ? m->GetOwnDefinition().GetUpperEdge() : 0.0;
    e.harmonicsEnd = partEdge;
    e.rotorViewFrom = 0.0;
    e.rotorViewTo = partEdge;
    for (int k = 0; k < 3; ++k)
        if (DataBuffer* sp = GetPartBuffer(k)) MarkCurrentSpectrum(*sp);
    if (m != nullptr) MarkMainSpectrum(*m);
}

void DataBufferMca::SetupMainSpectrum(double r) {
    DataBuffer* m = GetMainBuffer();
    if (m == nullptr) return;
    const McaEvaluation& e = eval_;
    DataCellTypeParam& d = m->GetMeasRecord().definition;
    double y = 100.0;
    if (!e.lineFrequencyInvalid) {
        const double beyond = (e.speedMissing || e.noSlip) ? 0.0 : e.lineFrequency + e.polePass + 0.1 * e.polePass;
        y = std::max(2.0 * e.lineFrequency, beyond);
    }
    static constexpr float kEdges[] = {25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 90000};
    for (float edge : kEdges) {
        if (!(edge < y)) {
            d.params.spec.fmax = edge;
            break;
        }
    }
    const double fmax = d.params.spec.fmax;
    for (std::uint32_t lines = 25; lines <= 3276800; lines *= 2) {
        if (fmax / lines <= r) {
            d.params.spec.lines = lines;
            break;
        }
    }
    m->GetOwnHeader().SetValueCount(d.GetValueCount());
    m->Clear();
}

void DataBufferMca::MarkCurrentSpectrum(DataBuffer& spectrum) {
    McaEvaluation& e = eval_;
    const double a = e.lineFrequency, b = e.speed;
    const double z = GetOwnDefinition().params.mcsa.word_b;
    ItemList& rotor = spectrum.GetItemMap()[kRotorBarMarkers];
    rotor.Clear();
    if (!e.lineFrequencyInvalid && b > 0.0 && z > 0.0) {
        const double zb = z * b;
        rotor.Add(marker(zb, 1.0, 6, L"", 1));
        rotor.AddPair(marker(zb - 3.0 * a, 1.0, 4, L"", 1), marker(zb + 3.0 * a, 1.0, 8, L"", 1));
        rotor.AddPair(marker(zb - a, 1.0, 5, L"", 1), marker(zb + a, 1.0, 7, L"", 1));
        e.rotorViewFrom = zb - 4.0 * a;
        e.rotorViewTo = zb + 4.0 * a;
    }
    ItemList& harmonics = spectrum.GetItemMap()[kHarmonicMarkers];
    harmonics.Clear();
    if (!e.lineFrequencyInvalid) {
        const double width = spectrum.GetOwnDefinition().GetAbscissaStep();
        for (int j = 1; j <= 15; ++j) harmonics.Add(marker(j * a, width, 0, std::to_wstring(j) + L"*fL", 0));
        e.harmonicsEnd = 15.0 * a;
    }
}

void DataBufferMca::MarkMainSpectrum(DataBuffer& main) {
    McaEvaluation& e = eval_;
    std::map<int, std::vector<LevelLine>>& levels = main.GetLevelMap();
    levels.clear();
    levels[0] = {LevelLine{-50.0, 1}, LevelLine{-40.0, 2}};
    ItemList& list = main.GetItemMap()[kMainMarkers];
    list.Clear();
    if (e.lineFrequencyInvalid) return;
    const double a = e.lineFrequency, s = e.polePass;
    const bool sidebands = !e.speedMissing && !e.noSlip;
    const double w = sidebands ? s * 0.5 : 1.0;
    list.Add(marker(a, w, 1, L"", 1));
    if (!sidebands) return;
    list.AddPair(marker(a - s, w, 2, L"", 1), marker(a + s, w, 3, L"", 1));
    e.mainViewFrom = a - 5.0 * s;
    e.mainViewTo = a + 5.0 * s;
    const DataCellTypeParam& d = main.GetOwnDefinition();
    const double step = d.GetAbscissaStep();
    const double start = d.GetAbscissaOffset();
    ViewBuffer& view = main.GetView();
    view.Reset(main.GetOwnHeader().GetValueCount(), step, start);
    if (step > 0.0) {
        view.first = nearest_index((e.mainViewFrom - start) / step);
        view.last = nearest_index((e.mainViewTo - start) / step);
    }
    view.Normalise();
}

}  // namespace k2210
