#include "measure/processors/processor_pelto.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/io/block.h"
#include "dsp/spectrum_energy.h"
#include "platform/settings/instrument_globals.h"
#include "platform/base/product_identity.h"

namespace {

constexpr std::uint32_t kNoSpeed = 0x80;
constexpr std::uint32_t kPhaseAlarmBits = 0x200 | 0x400 | 0x800;

void put_double(std::uint8_t* out, double v) { k2210::block_detail::Encode<double>(v, out); }

// The single value of an overall part's buffer; 0 without one.
double overall_value(k2210::DataBuffer& b) {
    const double* v = b.GetData();
    return v != nullptr && b.HasValue() ? v[0] : 0.0;
}

}  // namespace

std::array<std::uint8_t, k2210::DataBufferPeltoVal::kBlockSize> pelto_block(const k2210::PeltoIndicators& r) {
    using B = k2210::DataBufferPeltoVal;
    std::array<std::uint8_t, B::kBlockSize> out{};
    put_double(out.data() + B::kAcceleration, r.bearing);
    put_double(out.data() + B::kVelocity, r.overall);
    const std::uint8_t levels[6] = {r.overallLevel,   r.bearingLevel,      r.unbalanceLevel,
                                    r.loosenessLevel, r.misalignmentLevel, r.otherLevel};
    std::copy(levels, levels + 6, out.begin() + B::kLevels);
    put_double(out.data() + B::kVelocityLimit, r.vibrationLimit);
    put_double(out.data() + B::kAccelerationLimit, r.bearingLimit);
    put_double(out.data() + B::kShare1, r.unbalance);
    put_double(out.data() + B::kShare2, r.misalignment);
    put_double(out.data() + B::kShare3, r.looseness);
    put_double(out.data() + B::kShare4, r.other);
    put_double(out.data() + B::kNoValueSlot, DBL_MAX);
    out[B::kLastByte] = 0;
    return out;
}

DataProcessorPelto::~DataProcessorPelto() {
    outputs.dependents.clear();
    aps.reset();
    spectrum.reset();
    velocity.reset();
    acceleration.reset();
}

bool DataProcessorPelto::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts& warnings) {
    outputs.dependents.clear();
    aps.reset();
    spectrum.reset();
    velocity.reset();
    acceleration.reset();
    if (!BindBuffer(b, peltoBuffer, status, errors)) return false;
    peltoBuffer->SyncParts();
    // The running-speed component is read at the run's speed. That speed comes
    // from the speed pre-run (a spectrum peak or a typed value), mostly without
    // a tacho: at a fixed frequency the part neither waits for tacho pulses nor
    // is refused under the place's external trigger; its phase then has no
    // reference and is not given, until the board's tacho gives the module a
    // speed (then it follows the pulses). Without a speed it follows the tacho.
    if (k2210::DataBuffer* part = peltoBuffer->GetPart(k2210::DataBufferPelto::PartAps))
        if (double* f = part->GetMeasRecord().definition.GetFixedFrequencyPtr())
            *f = channels.boardSpeed > 0.0 && std::isfinite(channels.boardSpeed) ? channels.boardSpeed : 0.0;
    record = k2210::PeltoIndicators{};
    partErrors.clear();
    partWarnings.clear();

    auto init = [&](DataProcessor& p, int part, Texts& e, Texts& w) {
        p.SetInstrument(binding.instrumentTable, binding.settings);
        std::int32_t partStatus = 0;
        const bool ok = p.Init(peltoBuffer->GetPart(part), {}, partStatus, e, w, binding.context);
        if (!ok && &e == &errors) status = partStatus;
        return ok;
    };
    acceleration = std::make_unique<DataProcessorWideband>();
    if (!init(*acceleration, k2210::DataBufferPelto::PartAcceleration, partErrors, partWarnings)) acceleration.reset();
    velocity = std::make_unique<DataProcessorWideband>();
    if (!init(*velocity, k2210::DataBufferPelto::PartVelocity, errors, warnings)) return false;
    spectrum = std::make_unique<DataProcessorSpec>();
    if (!init(*spectrum, k2210::DataBufferPelto::PartSpectrum, errors, warnings)) return false;
    aps = std::make_unique<DataProcessorAps>();
    if (!init(*aps, k2210::DataBufferPelto::PartAps, partErrors, partWarnings)) aps.reset();

    const k2210::DataCellTypeParam& sd = peltoBuffer->GetPart(k2210::DataBufferPelto::PartSpectrum)->GetDefinition();
    noiseBandwidth = sd.GetWindowNoiseBandwidth();
    axisStart = sd.GetAbscissaOffset();
    lineSpacing = sd.GetAbscissaStep();

    progress.started = 0;
    progress.shown = 0;
    progress.value = 0;
    progress.rate = sd.GetFsRange().first;
    // Only the interactive program counts long measurements down.
    if (progress.rate > 0.0 && !engine_build()) {
        progress.measurementTime = peltoBuffer->GetMeasurementTime();
        if (binding.settings && progress.measurementTime >= binding.settings->minimalMeasCountDownGraph) progress.shown = 1;
    }
    // The base starts, steps and finishes these with the reading; the
    // phase part restarts on its own after every block.
    if (acceleration) outputs.dependents.push_back(acceleration.get());
    outputs.dependents.push_back(velocity.get());
    outputs.dependents.push_back(spectrum.get());
    return true;
}

bool DataProcessorPelto::Prepare(Texts*) {
    FreeBuffers();
    if (aps) aps->Setup(binding.hub, nullptr);
    // The parts show the run's speed while it measures (the order line's header "1/1;30.00Hz"),
    // not only once the reading is done; set here, as the screen clears the buffer before the start.
    if (channels.boardSpeed > 0.0 && std::isfinite(channels.boardSpeed))
        for (int i = 0; i < 4; ++i)
            if (k2210::DataBuffer* part = peltoBuffer ? peltoBuffer->GetPart(i) : nullptr) {
                std::lock_guard g(part->GetLock());
                part->SetFixedSpeed(true, channels.boardSpeed);
            }
    trigState.Init((binding.hub && (binding.hub->FreeRun() || cell_.isCondition)) ? 1 : 0, 0, 0);
    state.finished = true;
    return true;
}

void DataProcessorPelto::Reset() {
    trigState.Reset();
    if (spectrum) spectrum->Reset();
    if (velocity) velocity->Reset();
    if (acceleration) acceleration->Reset();
    if (aps) aps->Reset();
}

void DataProcessorPelto::ProcessBlock() {
    if (state.fault || !velocity || !spectrum) return;
    if (aps) {
        if (TachoAtTheRunSpeed()) aps->FollowTacho();
        aps->ProcessBlock();
        aps->BeginReading(binding.modul);
    }
    if (acceleration) acceleration->ProcessBlock();
    velocity->ProcessBlock();
    spectrum->ProcessBlock();
    RecordWhenReady();
}

void DataProcessorPelto::ProcessSpan() {
    if (state.fault || !velocity || !spectrum) return;
    if (aps) {
        if (TachoAtTheRunSpeed()) aps->FollowTacho();
        aps->ProcessSpan();
        aps->BeginReading(binding.modul);
    }
    if (acceleration) acceleration->ProcessSpan();
    velocity->ProcessSpan();
    spectrum->ProcessSpan();
    RecordWhenReady();
}

bool DataProcessorPelto::TachoAtTheRunSpeed() const {
    // Pulses of something else than the shaft (another rate on the pulse input) give no phase
    // reference for the run's speed: the part then stays on its fixed frequency.
    const double* speeds = binding.modul ? binding.modul->Speeds() : nullptr;
    const double run = channels.boardSpeed;
    return speeds != nullptr && run > 0.0 && std::isfinite(run) && std::fabs(speeds[0] - run) <= 0.02 * run;
}

void DataProcessorPelto::RecordWhenReady() {
    if (state.finished) return;
    if (acceleration && !acceleration->IsFinishedWithData()) return;
    if (!velocity->IsFinishedWithData() || !spectrum->IsFinishedWithData()) return;
    RecordStep();
}

void DataProcessorPelto::RecordStep() {
    state.finished = true;
    // The run's speed is the pre-run's (the one the user confirmed), whatever the pulse input counts.
    if (channels.boardSpeed > 0.0 && std::isfinite(channels.boardSpeed)) header.SetSpeed(channels.boardSpeed);
    const double s = header.GetSpeed();
    record = k2210::PeltoIndicators{};
    std::uint32_t status = header.GetStatus();

    // Each part is read under its own lock, one at a time.
    {
        k2210::DataBuffer& b = *velocity->GetBuffer();
        std::lock_guard g(b.GetLock());
        if (b.HasValue()) {
            record.overall = overall_value(b);
            b.SetFixedSpeed(true, s);
            const k2210::RecordHeader& h = b.GetHeader();
            header.Set<std::int32_t>(32, h.Get<std::int32_t>(32));
            header.Set<float>(36, h.Get<float>(36));
            header.bytes[40] = h.bytes[40];
        } else {
            header.Set<std::int32_t>(32, 0);
        }
    }
    double total = 0.0, first = 0.0, second = 0.0, higher = 0.0;
    {
        k2210::DataBuffer& b = *spectrum->GetBuffer();
        std::lock_guard g(b.GetLock());
        if (b.HasValue()) b.SetFixedSpeed(true, s);
        if (s >= 1.0) {
            if (b.HasValue())
                SpectrumEnergy(b.GetData(), b.GetValueCount(), noiseBandwidth, axisStart, lineSpacing)
                    .HarmonicLevels(s, &total, &first, &second, &higher);
        } else {
            status |= kNoSpeed;
        }
    }
    const k2210::PeltoPowers powers = k2210::pelto_split_power(first, second, higher, total);
    auto fault_value = [this](double power) { return std::min(std::sqrt(std::max(power, 0.0)), record.overall); };
    record.unbalance = fault_value(powers.unbalance);
    record.misalignment = fault_value(powers.misalignment);
    record.looseness = fault_value(powers.looseness);
    record.other = fault_value(powers.other);
    if (acceleration) {
        k2210::DataBuffer& b = *acceleration->GetBuffer();
        std::lock_guard g(b.GetLock());
        if (b.HasValue()) {
            b.SetFixedSpeed(true, s);
            record.bearing = overall_value(b);
        }
    }
    if (aps) {
        k2210::DataBuffer& b = *aps->GetBuffer();
        std::lock_guard g(b.GetLock());
        if (b.HasValue()) {
            b.SetFixedSpeed(true, s);
            // The component's alarm state (1..3) keeps the alarm bits.
            const std::int32_t state = b.GetHeader().Get<std::int32_t>(k2210::RecordHeader::kAlarmLevel);
            if (state < 1 || state > 3) status &= ~kPhaseAlarmBits;
        }
    }
    header.SetStatus(status);
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const float* vm = def.VelLimitsMultiplierField();
    const float* am = def.PeltoAccMultiplierField();
    k2210::pelto_update_levels(record, 60.0 * s, vm ? *vm : 1.0, am ? *am : 1.0);

    ApplyChannelStatusBits();
    {
        std::lock_guard g(buffer->GetLock());
        const auto block = pelto_block(record);
        std::copy(block.begin(), block.end(), peltoBuffer->GetBlock());
        CheckReadingEnd(state.finished, true);
    }
    OnlineSavingCheck();
    Reset();
}

void DataProcessorPelto::StoreResult() {
    if (results.size() < 6) return;
    const double v[6] = {record.bearing,      record.overall,   record.unbalance,
                         record.misalignment, record.looseness, record.other};
    for (int i = 0; i < 6; ++i) results[static_cast<std::size_t>(i)] = {v[i], 0.0};
}

std::unique_ptr<DataProcessor> make_pelto_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorPelto>();
}
