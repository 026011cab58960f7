// Field accessors of measurement definitions: each answers for the
// effective type, null when that type has no such field.
#include "core/defs/definition.h"

namespace k2210 {

#define EFF const DefinitionParams& p = params; const int t = EffectiveType(); (void)p

const float* DataCellTypeParam::FminField() const {
    EFF;
    switch (t) {
        case 1: return &p.stat.fmin;
        case 2: return &p.time.fmin;
        case 3: return &p.orbit.fmin;
        case 5: return &p.spec2.fmin;
        case 17: case 33: return &p.smax.fmin;
        case 22: return &p.ceps.fmin;
        case 53: return &p.vfd_bearing.fmin;
        case 4: case 54: return p.spec.IsZoomBlock() ? nullptr : &p.spec.fmin;
        case 29: return &p.ord_spec.fmin;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::FmaxField() const {
    EFF;
    switch (t) {
        case 1: return &p.stat.fmax;
        case 2: return &p.time.fmax;
        case 3: return &p.orbit.fmax;
        case 4: case 54: return &p.spec.fmax;
        case 5: return &p.spec2.fmax;
        case 11: return &p.fresp.fmax;
        case 17: case 33: return &p.smax.fmax;
        case 22: return &p.ceps.fmax;
        case 29: return &p.ord_spec.fmax;
        case 53: return &p.vfd_bearing.fmax;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::FsField() const {
    EFF;
    switch (t) {
        case 1: return &p.stat.fs;
        case 2: return &p.time.fs;
        case 3: return &p.orbit.fs;
        case 17: case 33: return &p.smax.fs;
        case 4: case 54: return (p.spec.truezoom || p.spec.full) ? nullptr : &p.spec.fs;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::VornFsField() const {
    EFF;
    switch (t) {
        case 7: return &p.vorn.fs;
        case 8: return &p.vorn2.fs;
        case 47: return &p.etime.env_fmax;
        case 48: case 49: return &p.vorn_spec.fs;
        case 50: case 51: return &p.vorn_stat.fs;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::VornFminField() const {
    EFF;
    switch (t) {
        case 7: return &p.vorn.fmin;
        case 8: return &p.vorn2.fmin;
        case 48: return &p.vorn_spec.fmin;
        case 50: return &p.vorn_stat.fmin;
        default: return nullptr;
    }
}

const std::uint32_t* DataCellTypeParam::LinesField() const {
    EFF;
    switch (t) {
        case 4: case 54: return &p.spec.lines;
        case 5: return &p.spec2.lines;
        case 11: return &p.fresp.lines;
        case 13: return &p.espec.lines;
        case 22: return &p.ceps.lines;
        case 29: return &p.ord_spec.lines;
        case 48: case 49: return &p.vorn_spec.lines;
        default: return nullptr;
    }
}

const std::uint8_t* DataCellTypeParam::OverlapField() const {
    EFF;
    switch (t) {
        case 4: case 54: return &p.spec.overlap;
        case 5: return &p.spec2.overlap;
        case 11: return &p.fresp.overlap;
        case 13: return &p.espec.overlap;
        case 22: return &p.ceps.overlap;
        case 48: case 49: return &p.vorn_spec.overlap;
        default: return nullptr;
    }
}

const std::uint32_t* DataCellTypeParam::SamplesField() const {
    EFF;
    switch (t) {
        case 1: return &p.stat.samples;
        case 2: return &p.time.samples;
        case 3: return &p.orbit.samples;
        case 7: return &p.vorn.samples;
        case 8: return &p.vorn2.samples;
        case 12: return &p.estat.samples;
        case 14: case 47: return &p.etime.samples;
        case 17: case 33: return &p.smax.samples;
        case 50: case 51: return &p.vorn_stat.samples;
        default: return nullptr;
    }
}

const std::uint32_t* DataCellTypeParam::NumAvgField() const {
    EFF;
    switch (t) {
        case 1: return &p.stat.avgnum;
        case 2: return &p.time.avgnum;
        case 3: return &p.orbit.avgnum;
        case 4: case 54: return &p.spec.avgnum;
        case 5: return &p.spec2.avgnum;
        case 6: case 15: return &p.speed_dc.avgnum;
        case 9: return &p.orda.avgnum;
        case 10: return &p.aps.avgnum;
        case 11: return &p.fresp.avgnum;
        case 12: return &p.estat.avgnum;
        case 13: return &p.espec.avgnum;
        case 16: return &p.centerline.avgnum;
        case 17: case 33: return &p.smax.avgnum;
        case 19: case 20: case 21: return &p.octave.avgnum;
        case 22: return &p.ceps.avgnum;
        case 24: return &p.phase_shift.avgnum;
        case 28: return &p.forbit.avgnum;
        case 29: return &p.ord_spec.avgnum;
        case 48: case 49: return &p.vorn_spec.avgnum;
        case 50: case 51: return &p.vorn_stat.avgnum;
        case 53: return &p.vfd_bearing.avgnum;
        default: return nullptr;
    }
}

const std::uint8_t* DataCellTypeParam::Channel1Field() const {
    if (IsManualEntry()) return nullptr;
    EFF;
    switch (t) {
        case 1: return &p.stat.channel;
        case 2: return &p.time.channel;
        case 3: return &p.orbit.channel;
        case 4: case 54: return &p.spec.channel;
        case 5: return &p.spec2.channel;
        case 6: case 15: return &p.speed_dc.channel;
        case 7: return &p.vorn.channel;
        case 8: return &p.vorn2.channel;
        case 9: return &p.orda.channel;
        case 10: return &p.aps.channel;
        case 11: return &p.fresp.channel;
        case 12: return &p.estat.channel;
        case 13: return &p.espec.channel;
        case 14: case 47: return &p.etime.channel;
        case 16: return &p.centerline.channel;
        case 17: case 33: return &p.smax.channel;
        case 18: return &p.binary.channel;
        case 19: case 20: case 21: return &p.octave.channel;
        case 22: return &p.ceps.channel;
        case 23: return &p.pelto.channel;
        case 24: return &p.phase_shift.channel;
        case 28: return &p.forbit.channel;
        case 29: return &p.ord_spec.channel;
        case 32: return &p.mcsa.channel;
        case 48: case 49: return &p.vorn_spec.channel;
        case 50: case 51: return &p.vorn_stat.channel;
        case 52: return &p.talon.channel;
        case 53: return &p.vfd_bearing.channel;
        default: return nullptr;
    }
}

const std::uint8_t* DataCellTypeParam::Channel2Field() const {
    EFF;
    switch (t) {
        case 3: return &p.orbit.channel2;
        case 5: return &p.spec2.channel2;
        case 8: return &p.vorn2.channel2;
        case 11: return &p.fresp.channel2;
        case 16: return &p.centerline.channel2;
        case 17: case 33: return &p.smax.channel2;
        case 24: return &p.phase_shift.channel2;
        case 28: return &p.forbit.channel2;
        case 4: return p.spec.full ? &p.spec.channel2 : nullptr;
        case 29: return p.ord_spec.full ? &p.ord_spec.channel2 : nullptr;
        case 32: return p.mcsa.three_phase ? &p.mcsa.channel2 : nullptr;
        default: return nullptr;
    }
}

const std::uint8_t* DataCellTypeParam::Channel3Field() const {
    EFF;
    return (t == 32 && p.mcsa.three_phase) ? &p.mcsa.channel3 : nullptr;
}

const std::uint8_t* DataCellTypeParam::GetChannel(int index) const {
    switch (index) {
        case 0: return Channel1Field();
        case 1: return Channel2Field();
        case 2: return Channel3Field();
        default: return nullptr;
    }
}

const std::int32_t* DataCellTypeParam::DetectField() const {
    if (IsManualEntry()) return nullptr;
    EFF;
    switch (t) {
        case 1: return &p.stat.detect;
        case 12: return &p.estat.detect;
        case 50: case 51: return &p.vorn_stat.detect;
        default: return nullptr;
    }
}

// Only an RMS value (kind 0) is measured with a coupling, so the field is
// there only then; names, editors and processors all follow this one answer.
const std::uint32_t* DataCellTypeParam::ComponentField() const {
    EFF;
    return t == 12 && p.estat.detect == 0 ? &p.estat.component : nullptr;
}

std::int32_t DataCellTypeParam::GetCouplingMode() const {
    const std::uint32_t* c = ComponentField();
    if (c == nullptr) return 0;
    return *c <= 2 ? static_cast<std::int32_t>(*c) : 0;
}

const float* DataCellTypeParam::OrderField() const {
    EFF;
    if (t == 10) return p.aps.frequency == 0.0 ? &p.aps.order : nullptr;
    if (t == 24) return p.phase_shift.frequency == 0.0 ? &p.phase_shift.order : nullptr;
    return nullptr;
}

const OrdersParam* DataCellTypeParam::OrdersField() const {
    EFF;
    if (t == 9) return &p.orda.orders;
    if (t == 28) return &p.forbit.orders;
    return nullptr;
}

const float* DataCellTypeParam::OrdersMaxField() const {
    EFF;
    return t == 29 ? &p.ord_spec.orders_max : nullptr;
}

const std::uint32_t* DataCellTypeParam::FrespResultField() const {
    EFF;
    return t == 11 ? &p.fresp.result : nullptr;
}

const float* DataCellTypeParam::ZoomCentreField() const {
    EFF;
    return (t == 4 || t == 54) ? &p.spec.fcenter : nullptr;
}

const bool* DataCellTypeParam::FullSpectrumField() const {
    EFF;
    if (t == 4) return &p.spec.full;
    if (t == 29) return &p.ord_spec.full;
    return nullptr;
}

const std::int32_t* DataCellTypeParam::OctaveResolutionField() const {
    EFF;
    return t == 19 ? &p.octave.octresolution : nullptr;
}

const std::int32_t* DataCellTypeParam::OctaveRangeField() const {
    EFF;
    return t == 19 ? &p.octave.octrange : nullptr;
}

const std::int32_t* DataCellTypeParam::OctaveWeightingField() const {
    EFF;
    return (t >= 19 && t <= 21) ? &p.octave.octweighting : nullptr;
}

const std::uint32_t* DataCellTypeParam::LeqTimeField() const {
    EFF;
    return t == 21 ? &p.octave.time : nullptr;
}

const float* DataCellTypeParam::PeltoAccFminField() const {
    EFF;
    return t == 23 ? &p.pelto.acc_fmin : nullptr;
}

const float* DataCellTypeParam::PeltoAccMultiplierField() const {
    EFF;
    return t == 23 ? &p.pelto.acc_multiplier : nullptr;
}

const float* DataCellTypeParam::VelFminField() const {
    EFF;
    return t == 23 ? &p.pelto.vel_fmin : nullptr;
}

const float* DataCellTypeParam::VelLimitsMultiplierField() const {
    EFF;
    return t == 23 ? &p.pelto.vel_multiplier : nullptr;
}

const std::uint32_t* DataCellTypeParam::VornExtraField() const {
    EFF;
    return t == 7 ? &p.vorn.extra : nullptr;
}

const bool* DataCellTypeParam::McsaFlagField() const {
    EFF;
    return t == 32 ? &p.mcsa.three_phase : nullptr;
}

const std::uint16_t* DataCellTypeParam::McsaWordAField() const {
    EFF;
    return t == 32 ? &p.mcsa.word_a : nullptr;
}

const std::uint16_t* DataCellTypeParam::McsaWordBField() const {
    EFF;
    return t == 32 ? &p.mcsa.word_b : nullptr;
}

const float* DataCellTypeParam::McsaValueField() const {
    EFF;
    return t == 32 ? &p.mcsa.value_a : nullptr;
}

const float* DataCellTypeParam::McsaFloatBField() const {
    EFF;
    return t == 32 ? &p.mcsa.value_b : nullptr;
}

const std::int32_t* DataCellTypeParam::DensityIntervalField() const {
    return type == DataTypeDensity ? &density_interval : nullptr;
}

const std::uint32_t* DataCellTypeParam::BandsPerIntervalField() const {
    return type == DataTypeDensity ? &bands_per_interval : nullptr;
}

const std::uint32_t* DataCellTypeParam::WrapperDurationField() const {
    return is_wrapper_type(type) ? &duration : nullptr;
}

const double* DataCellTypeParam::FixedFrequencyField() const {
    EFF;
    if (t == 10) return &p.aps.frequency;
    if (t == 24) return &p.phase_shift.frequency;
    return nullptr;
}

const std::int32_t* DataCellTypeParam::SamplingField() const {
    EFF;
    if (t == 10) return &p.aps.sampling;
    if (t == 24) return &p.phase_shift.sampling;
    return nullptr;
}

const std::uint32_t* DataCellTypeParam::ResolutionField() const {
    EFF;
    if (t == 9) return &p.orda.resolution;
    if (t == 10) return &p.aps.resolution;
    if (t == 24) return &p.phase_shift.resolution;
    return nullptr;
}

const float* DataCellTypeParam::DemodFilterField() const {
    EFF;
    switch (t) {
        case 12: return &p.estat.env_fmin;
        case 13: return &p.espec.env_fmin;
        case 14: case 47: return &p.etime.env_fmin;
        case 49: return &p.vorn_spec.fmin;
        case 51: return &p.vorn_stat.fmin;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::DemodFloat2Field() const {
    EFF;
    switch (t) {
        case 12: return &p.estat.env_fmax;
        case 13: return &p.espec.env_fmax;
        case 14: return &p.etime.env_fmax;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::EnvAuxField() const {
    EFF;
    return t == 13 ? &p.espec.extra : nullptr;
}

const float* DataCellTypeParam::DemodSpecFloatField() const {
    EFF;
    return t == 13 ? &p.espec.fmax : nullptr;
}

const std::int32_t* DataCellTypeParam::AveragingField() const {
    EFF;
    switch (t) {
        case 9: return &p.orda.avgtype;
        case 10: return &p.aps.avgtype;
        case 13: return &p.espec.avgtype;
        case 19: case 20: case 21: return &p.octave.avgtype;
        case 28: return &p.forbit.avgtype;
        case 29: return &p.ord_spec.avgtype;
        case 33: return &p.smax.avgtype;
        case 48: case 49: return &p.vorn_spec.avgtype;
        default: return nullptr;
    }
}

const std::int32_t* DataCellTypeParam::AvgTypeExField() const {
    EFF;
    return (t == 4 || t == 54) ? &p.spec.avgtype : nullptr;
}

const std::int32_t* DataCellTypeParam::StatAvgField() const {
    EFF;
    switch (t) {
        case 1: return &p.stat.statavg;
        case 6: case 15: return &p.speed_dc.statavg;
        case 12: return &p.estat.statavg;
        case 17: return &p.smax.avgtype;
        case 50: case 51: return &p.vorn_stat.statavg;
        case 53: return &p.vfd_bearing.statavg;
        default: return nullptr;
    }
}

const bool* DataCellTypeParam::TrigControlField() const {
    EFF;
    switch (t) {
        case 1: return &p.stat.trigger;
        case 2: return &p.time.trigger;
        case 3: return &p.orbit.trigger;
        case 17: case 33: return &p.smax.trigger;
        default: return nullptr;
    }
}

const bool* DataCellTypeParam::TrueZoomField() const {
    EFF;
    return ((t == 4 || t == 54) && !p.spec.full) ? &p.spec.truezoom : nullptr;
}

const Unit* DataCellTypeParam::UnitField() const {
    EFF;
    switch (t) {
        case 1: return &p.stat.unit;
        case 2: return &p.time.unit;
        case 3: return &p.orbit.unit;
        case 4: case 54: return &p.spec.unit;
        case 5: return &p.spec2.unit;
        case 6: case 15: return &p.speed_dc.unit;
        case 7: return &p.vorn.unit;
        case 8: return &p.vorn2.unit;
        case 9: return &p.orda.unit;
        case 10: return &p.aps.unit;
        case 12: return &p.estat.unit;
        case 13: return &p.espec.unit;
        case 14: case 47: return &p.etime.unit;
        case 16: return &p.centerline.unit;
        case 17: case 33: return &p.smax.unit;
        case 19: case 20: case 21: return &p.octave.unit;
        case 22: return &p.ceps.unit;
        case 28: return &p.forbit.unit;
        case 29: return &p.ord_spec.unit;
        case 48: case 49: return &p.vorn_spec.unit;
        case 50: case 51: return &p.vorn_stat.unit;
        case 52: return &p.talon.vel_spec.unit;
        case 53: return &p.vfd_bearing.unit;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::VfdFminField() const {
    EFF;
    if (t == 53) return &p.vfd_bearing.fmin;
    if (t == 54) return &p.spec.fmin;
    return nullptr;
}

const float* DataCellTypeParam::VfdFmaxField() const {
    EFF;
    if (t == 53) return &p.vfd_bearing.fmax;
    if (t == 54) return &p.spec.fmax;
    return nullptr;
}

const WindowParam* DataCellTypeParam::TriggerField() const {
    EFF;
    switch (t) {
        case 4: case 54: return &p.spec.window;
        case 5: return &p.spec2.window;
        case 11: return &p.fresp.window;
        case 13: return &p.espec.window;
        case 22: return &p.ceps.window;
        case 29: return &p.ord_spec.window;
        case 48: case 49: return &p.vorn_spec.window;
        default: return nullptr;
    }
}

const WindowParam* DataCellTypeParam::SecondTriggerField() const {
    EFF;
    if (t == 11) return &p.fresp.window2;
    if ((t == 4 || t == 54) && p.spec.full) return &p.spec.window2;
    return nullptr;
}

bool DataCellTypeParam::GetWindowKind(std::int32_t& out) const {
    const WindowParam* w = TriggerField();
    if (w == nullptr) return false;
    out = w->type;
    return true;
}

bool DataCellTypeParam::GetSecondWindowKind(std::int32_t& out) const {
    const WindowParam* w = SecondTriggerField();
    if (w == nullptr) return false;
    out = w->type;
    return true;
}

namespace {
double window_value(const WindowParam* w, bool second) {
    if (w == nullptr || (w->type != 2 && w->type != 3)) return 0.0;
    return second ? w->length_ms : w->shift_ms;
}
}  // namespace

double DataCellTypeParam::GetTriggerValue1() const { return window_value(TriggerField(), false); }
double DataCellTypeParam::GetTriggerValue2() const { return window_value(TriggerField(), true); }
double DataCellTypeParam::GetSecondTriggerValue1() const { return window_value(SecondTriggerField(), false); }
double DataCellTypeParam::GetSecondTriggerValue2() const { return window_value(SecondTriggerField(), true); }

const Unit& DataCellTypeParam::GetUnitOrDefault() const {
    static const Unit empty{};
    const Unit* u = UnitField();
    return u ? *u : empty;
}

const Unit* DataCellTypeParam::GetDensityUnit() const { return type == DataTypeDensity ? UnitField() : nullptr; }

const Unit* DataCellTypeParam::GetUnitForDisplay() const {
    // A density shows relative counts.
    static const Unit percent = units::Percent;
    return type == DataTypeDensity ? &percent : UnitField();
}

const TalonPointParams* DataCellTypeParam::GetTalonPointParams() const {
    return EffectiveType() == DataTypeTalonPoint ? &params.talon : nullptr;
}

TalonPointParams* DataCellTypeParam::GetTalonPointParams() {
    return EffectiveType() == DataTypeTalonPoint ? &params.talon : nullptr;
}

#undef EFF

}  // namespace k2210
