#include "modules/shape/qrb_binders.h"

#include <algorithm>
#include <mutex>

#include "core/buffers/amp_phase_buffers.h"
#include "core/buffers/buffer_factory.h"
#include "core/buffers/frequency_response_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/data_type.h"
#include "core/num/spectrum_lines.h"
#include "platform/settings/graph_properties_globals.h"
#include "platform/settings/instrument_globals.h"

namespace qrb {

double shift_phase_180(double p) { return p > 0 ? p - 180.0 : p + 180.0; }

// --- Binder

Binder::Binder(std::unique_ptr<k2210::DataBuffer> buffer, std::size_t sensorCount, std::size_t arrayCount)
    : buffer_(std::move(buffer)), sensorCount_(sensorCount), arrayCount_(arrayCount) {
    const std::int32_t n = buffer_->GetOwnDefinition().GetValueCount();
    buffer_->Resize(static_cast<std::uint32_t>(std::max(n, 0)));
}

Binder::~Binder() = default;

const k2210::Sensor& Binder::GetSensor(std::size_t i) const { return buffer_->GetSensor(i < sensorCount_ ? i : 0); }

std::size_t Binder::GetValueCount() const {
    return static_cast<std::size_t>(std::max(GetDefinition().GetValueCount(), 0));
}

// The frequency-response units belong to that buffer; the others keep theirs.
void Binder::Finish(bool) {}

k2210::Unit Binder::GetUnit() const {
    k2210::Unit unit;
    if (GetDefinition().GetUnit(unit)) return unit;
    if (sensorCount_ == 0) return k2210::Unit();
    const k2210::Unit first = GetSensor(0).GetUnit();
    for (std::size_t i = 1; i < sensorCount_; ++i)
        if (!(GetSensor(i).GetUnit() == first)) return k2210::Unit();
    return first;
}

void Binder::ClearResultFlags() {
    std::lock_guard g(buffer_->GetLock());
    buffer_->Clear();
    seenRecords_ = buffer_->GetRecordCounter();
}

void Binder::MarkStoredResult() {
    std::lock_guard g(buffer_->GetLock());
    buffer_->MarkNewRecord();
    seenRecords_ = buffer_->GetRecordCounter();
}

std::int32_t Binder::GetDetection() const {
    return k2210::pick_code_default3(buffer_->GetMeasRecord().graphProperties, instrument_globals().DetectType());
}

// --- BinderAps

const double* BinderAps::GetArray(std::size_t i) const {
    return const_cast<BinderAps*>(this)->GetArrayForWrite(i);
}

// Values 0 and 1 of an amplitude-phase buffer are its amplitude and phase;
// a buffer of another kind offers none.
double* BinderAps::GetArrayForWrite(std::size_t i) {
    auto* aps = dynamic_cast<k2210::DataBufferAps*>(buffer_.get());
    if (aps == nullptr || i > 1) return nullptr;
    return aps->GetData() + i;
}

// No reading: the no-value markers, which the graph shows as "-" (zeros would read as a
// measured standstill).
void BinderAps::ClearData() {
    if (auto* aps = dynamic_cast<k2210::DataBufferAps*>(buffer_.get())) aps->Reset();
}

void BinderAps::ShiftPhase180() {
    if (double* phase = GetArrayForWrite(1)) *phase = shift_phase_180(*phase);
    buffer_->Refresh();
}

// --- BinderOrda

namespace {
k2210::DataBufferOrda* orders_buffer(k2210::DataBuffer& b) { return dynamic_cast<k2210::DataBufferOrda*>(&b); }
}  // namespace

std::size_t BinderOrda::GetValueCount() const { return k2210::DataBufferOrda::kOrders; }

const double* BinderOrda::GetArray(std::size_t i) const {
    return const_cast<BinderOrda*>(this)->GetArrayForWrite(i);
}

double* BinderOrda::GetArrayForWrite(std::size_t i) {
    k2210::DataBufferOrda* orders = orders_buffer(*buffer_);
    if (orders == nullptr) return nullptr;
    if (i == 0) return orders->GetAmplitudes();
    if (i == 1) return orders->GetPhases();
    return nullptr;
}

void BinderOrda::ClearData() {
    for (std::size_t a = 0; a < 2; ++a)
        if (double* values = GetArrayForWrite(a)) std::fill(values, values + k2210::DataBufferOrda::kOrders, 0.0);
}

void BinderOrda::ShiftPhase180() {
    if (double* phases = GetArrayForWrite(1))
        for (int i = 0; i < k2210::DataBufferOrda::kOrders; ++i) phases[i] = shift_phase_180(phases[i]);
    buffer_->Refresh();
}

// --- BinderFresp

BinderFresp::BinderFresp(std::unique_ptr<k2210::DataBuffer> buffer, std::unique_ptr<FrespComponents> components)
    : Binder(std::move(buffer), 2, 3), components_(std::move(components)) {
    const std::size_t n = GetValueCount();
    for (std::size_t i = 0; i < 3; ++i)
        if (std::vector<double>* c = components_->Component(i)) c->resize(n, 0.0);
    if (std::vector<double>* r = components_->ReferenceSpectrum()) r->resize(n, 0.0);
}

const double* BinderFresp::GetArray(std::size_t i) const {
    std::vector<double>* c = i < 3 ? components_->Component(i) : nullptr;
    return c == nullptr ? nullptr : c->data();
}

double* BinderFresp::GetArrayForWrite(std::size_t i) {
    std::vector<double>* c = i < 3 ? components_->Component(i) : nullptr;
    if (c == nullptr) return nullptr;
    c->resize(GetValueCount(), 0.0);
    return c->data();
}

void BinderFresp::Finish(bool flag) {
    components_->UpdateUnits(flag);
    components_->CreateUnits();
    components_->ResizeDerived();
}

void BinderFresp::ClearData() {
    const std::size_t n = GetValueCount();
    for (std::size_t i = 0; i < 3; ++i)
        if (std::vector<double>* c = components_->Component(i)) c->assign(n, 0.0);
}

void BinderFresp::ShiftPhase180() {
    const std::size_t n = GetValueCount();
    for (std::size_t i = 0; i < 2; ++i) {
        std::vector<double>* c = components_->Component(i);
        if (c == nullptr) continue;
        for (std::size_t k = 0; k < std::min(n, c->size()); ++k) (*c)[k] = -(*c)[k];
    }
}

const double* BinderFresp::GetReferenceSpectrum() const {
    std::vector<double>* r = components_->ReferenceSpectrum();
    return r == nullptr ? nullptr : r->data();
}

double* BinderFresp::GetReferenceSpectrumForWrite() {
    std::vector<double>* r = components_->ReferenceSpectrum();
    if (r == nullptr) return nullptr;
    r->resize(GetValueCount(), 0.0);
    return r->data();
}

// --- the components of a factory-made frequency-response buffer

namespace {

class BufferFrespComponents final : public FrespComponents {
public:
    explicit BufferFrespComponents(k2210::DataBufferFresp& buffer) : buffer_(buffer) {}

    // The caller may write through the vector: the derived signals (amplitude,
    // phase, views) are marked stale so that they recompute on the next read.
    std::vector<double>* Component(std::size_t i) override {
        switch (i) {
            case 0: return &buffer_.GetRe().PrepareComponentVector(0);
            case 1: return &buffer_.GetIm().PrepareComponentVector(0);
            case 2: return &buffer_.GetCoh().PrepareComponentVector(0);
            default: return nullptr;
        }
    }
    // The amplitude spectrum of the input (the reference) channel.
    std::vector<double>* ReferenceSpectrum() override { return &buffer_.GetAutoInPacket().PrepareComponentVector(0); }
    void UpdateUnits(bool flag) override { buffer_.UpdateFrfUnits(flag); }
    void CreateUnits() override {
        const InstrumentGlobals& g = instrument_globals();
        k2210::FrfUnitSettings settings;
        settings.phase0To360 = g.IsPhase0To360();
        settings.detectType = g.DetectType();
        settings.units = k2210::frf_unit_source(g);
        buffer_.CreateFrfUnit(settings);
    }
    // As the buffer sizes them after reading a record of its own: the time
    // blocks to the sample count of the line table entry at or above the
    // line count, the amplitude spectra to the line count (values kept, new ones 0).
    void ResizeDerived() override {
        const std::size_t g = buffer_.GetRe().GetComponent(0).size();
        int samples = 0;
        k2210::round_lines(static_cast<int>(g) - 1, nullptr, &samples);
        const std::size_t s = static_cast<std::size_t>(std::max(samples, 0));
        buffer_.GetTimeInPacket().PrepareComponentVector(0).resize(s, 0.0);
        buffer_.GetTimeOutPacket().PrepareComponentVector(0).resize(s, 0.0);
        buffer_.GetAutoInPacket().PrepareComponentVector(0).resize(g, 0.0);
        // The phase-assigned spectrum's output spectrum is its input's: sized once.
        if (&buffer_.GetAutoOutPacket() != &buffer_.GetAutoInPacket())
            buffer_.GetAutoOutPacket().PrepareComponentVector(0).resize(g, 0.0);
    }

private:
    k2210::DataBufferFresp& buffer_;
};

}  // namespace

std::unique_ptr<FrespComponents> fresp_components(k2210::DataBuffer& buffer) {
    auto* fresp = dynamic_cast<k2210::DataBufferFresp*>(&buffer);
    if (fresp == nullptr) return nullptr;
    return std::make_unique<BufferFrespComponents>(*fresp);
}

// --- making one

std::unique_ptr<Binder> make_binder(const k2210::CellRecord& measCell) {
    const std::int32_t type = measCell.payload.measurement.definition.type;
    if (type != k2210::DataTypeOrda && type != k2210::DataTypeAps && type != k2210::DataTypeFresp) return nullptr;
    std::unique_ptr<k2210::DataBuffer> buffer = k2210::create_cell_buffer(&measCell, nullptr);
    if (!buffer) return nullptr;
    switch (type) {
        case k2210::DataTypeOrda: return std::make_unique<BinderOrda>(std::move(buffer));
        case k2210::DataTypeAps: return std::make_unique<BinderAps>(std::move(buffer));
        default: {
            std::unique_ptr<FrespComponents> parts = fresp_components(*buffer);
            if (!parts) return nullptr;
            return std::make_unique<BinderFresp>(std::move(buffer), std::move(parts));
        }
    }
}

}  // namespace qrb
