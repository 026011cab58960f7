// Field accessors of measurement definitions: each answers for the
// effective type, null when that type has no such field.
#include "core/defs/definition.h"

namespace k2210 {

#define EFF const DefinitionParams& p = params; const int t = EffectiveType(); (void)p

const float* DataCellTypeParam::FminField() const {
    EFF;
    switch (t) {
        case DataTypeStat: return &p.stat.fmin;
        case DataTypeTime: return &p.time.fmin;
        case DataTypeOrbit: return &p.orbit.fmin;
        case DataTypeSpec2: return &p.spec2.fmin;
        case DataTypeSmax: case DataTypeComplexSmax: return &p.smax.fmin;
        case DataTypeCeps: return &p.ceps.fmin;
        case DataTypeVfdBearing: return &p.vfd_bearing.fmin;
        case DataTypeSpec: case DataTypeVfdBearingSpec: return p.spec.IsZoomBlock() ? nullptr : &p.spec.fmin;
        case DataTypeOrdSpec: return &p.ord_spec.fmin;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::FmaxField() const {
    EFF;
    switch (t) {
        case DataTypeStat: return &p.stat.fmax;
        case DataTypeTime: return &p.time.fmax;
        case DataTypeOrbit: return &p.orbit.fmax;
        case DataTypeSpec: case DataTypeVfdBearingSpec: return &p.spec.fmax;
        case DataTypeSpec2: return &p.spec2.fmax;
        case DataTypeFresp: return &p.fresp.fmax;
        case DataTypeSmax: case DataTypeComplexSmax: return &p.smax.fmax;
        case DataTypeCeps: return &p.ceps.fmax;
        case DataTypeOrdSpec: return &p.ord_spec.fmax;
        case DataTypeVfdBearing: return &p.vfd_bearing.fmax;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::FsField() const {
    EFF;
    switch (t) {
        case DataTypeStat: return &p.stat.fs;
        case DataTypeTime: return &p.time.fs;
        case DataTypeOrbit: return &p.orbit.fs;
        case DataTypeSmax: case DataTypeComplexSmax: return &p.smax.fs;
        case DataTypeSpec: case DataTypeVfdBearingSpec:
            return (p.spec.truezoom || p.spec.full) ? nullptr : &p.spec.fs;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::VornFsField() const {
    EFF;
    switch (t) {
        case DataTypeVorn: return &p.vorn.fs;
        case DataTypeVorn2: return &p.vorn2.fs;
        case DataTypeVornEtime: return &p.etime.env_fmax;
        case DataTypeVornSpec: case DataTypeVornEspec: return &p.vorn_spec.fs;
        case DataTypeVornStat: case DataTypeVornEstat: return &p.vorn_stat.fs;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::VornFminField() const {
    EFF;
    switch (t) {
        case DataTypeVorn: return &p.vorn.fmin;
        case DataTypeVorn2: return &p.vorn2.fmin;
        case DataTypeVornSpec: return &p.vorn_spec.fmin;
        case DataTypeVornStat: return &p.vorn_stat.fmin;
        default: return nullptr;
    }
}

const std::uint32_t* DataCellTypeParam::LinesField() const {
    EFF;
    switch (t) {
        case DataTypeSpec: case DataTypeVfdBearingSpec: return &p.spec.lines;
        case DataTypeSpec2: return &p.spec2.lines;
        case DataTypeFresp: return &p.fresp.lines;
        case DataTypeEspec: return &p.espec.lines;
        case DataTypeCeps: return &p.ceps.lines;
        case DataTypeOrdSpec: return &p.ord_spec.lines;
        case DataTypeVornSpec: case DataTypeVornEspec: return &p.vorn_spec.lines;
        default: return nullptr;
    }
}

const std::uint8_t* DataCellTypeParam::OverlapField() const {
    EFF;
    switch (t) {
        case DataTypeSpec: case DataTypeVfdBearingSpec: return &p.spec.overlap;
        case DataTypeSpec2: return &p.spec2.overlap;
        case DataTypeFresp: return &p.fresp.overlap;
        case DataTypeEspec: return &p.espec.overlap;
        case DataTypeCeps: return &p.ceps.overlap;
        case DataTypeVornSpec: case DataTypeVornEspec: return &p.vorn_spec.overlap;
        default: return nullptr;
    }
}

const std::uint32_t* DataCellTypeParam::SamplesField() const {
    EFF;
    switch (t) {
        case DataTypeStat: return &p.stat.samples;
        case DataTypeTime: return &p.time.samples;
        case DataTypeOrbit: return &p.orbit.samples;
        case DataTypeVorn: return &p.vorn.samples;
        case DataTypeVorn2: return &p.vorn2.samples;
        case DataTypeEstat: return &p.estat.samples;
        case DataTypeEtime: case DataTypeVornEtime: return &p.etime.samples;
        case DataTypeSmax: case DataTypeComplexSmax: return &p.smax.samples;
        case DataTypeVornStat: case DataTypeVornEstat: return &p.vorn_stat.samples;
        default: return nullptr;
    }
}

const std::uint32_t* DataCellTypeParam::NumAvgField() const {
    EFF;
    switch (t) {
        case DataTypeStat: return &p.stat.avgnum;
        case DataTypeTime: return &p.time.avgnum;
        case DataTypeOrbit: return &p.orbit.avgnum;
        case DataTypeSpec: case DataTypeVfdBearingSpec: return &p.spec.avgnum;
        case DataTypeSpec2: return &p.spec2.avgnum;
        case DataTypeSpeed: case DataTypeDc: return &p.speed_dc.avgnum;
        case DataTypeOrda: return &p.orda.avgnum;
        case DataTypeAps: return &p.aps.avgnum;
        case DataTypeFresp: return &p.fresp.avgnum;
        case DataTypeEstat: return &p.estat.avgnum;
        case DataTypeEspec: return &p.espec.avgnum;
        case DataTypeCenterline: return &p.centerline.avgnum;
        case DataTypeSmax: case DataTypeComplexSmax: return &p.smax.avgnum;
        case DataTypeOctave: case DataTypeLevel: case DataTypeLeq: return &p.octave.avgnum;
        case DataTypeCeps: return &p.ceps.avgnum;
        case DataTypePhaseShift: return &p.phase_shift.avgnum;
        case DataTypeForbit: return &p.forbit.avgnum;
        case DataTypeOrdSpec: return &p.ord_spec.avgnum;
        case DataTypeVornSpec: case DataTypeVornEspec: return &p.vorn_spec.avgnum;
        case DataTypeVornStat: case DataTypeVornEstat: return &p.vorn_stat.avgnum;
        case DataTypeVfdBearing: return &p.vfd_bearing.avgnum;
        default: return nullptr;
    }
}

const std::uint8_t* DataCellTypeParam::Channel1Field() const {
    if (IsManualEntry()) return nullptr;
    EFF;
    switch (t) {
        case DataTypeStat: return &p.stat.channel;
        case DataTypeTime: return &p.time.channel;
        case DataTypeOrbit: return &p.orbit.channel;
        case DataTypeSpec: case DataTypeVfdBearingSpec: return &p.spec.channel;
        case DataTypeSpec2: return &p.spec2.channel;
        case DataTypeSpeed: case DataTypeDc: return &p.speed_dc.channel;
        case DataTypeVorn: return &p.vorn.channel;
        case DataTypeVorn2: return &p.vorn2.channel;
        case DataTypeOrda: return &p.orda.channel;
        case DataTypeAps: return &p.aps.channel;
        case DataTypeFresp: return &p.fresp.channel;
        case DataTypeEstat: return &p.estat.channel;
        case DataTypeEspec: return &p.espec.channel;
        case DataTypeEtime: case DataTypeVornEtime: return &p.etime.channel;
        case DataTypeCenterline: return &p.centerline.channel;
        case DataTypeSmax: case DataTypeComplexSmax: return &p.smax.channel;
        case DataTypeBinary: return &p.binary.channel;
        case DataTypeOctave: case DataTypeLevel: case DataTypeLeq: return &p.octave.channel;
        case DataTypeCeps: return &p.ceps.channel;
        case DataTypePelto: return &p.pelto.channel;
        case DataTypePhaseShift: return &p.phase_shift.channel;
        case DataTypeForbit: return &p.forbit.channel;
        case DataTypeOrdSpec: return &p.ord_spec.channel;
        case DataTypeMcsa: return &p.mcsa.channel;
        case DataTypeVornSpec: case DataTypeVornEspec: return &p.vorn_spec.channel;
        case DataTypeVornStat: case DataTypeVornEstat: return &p.vorn_stat.channel;
        case DataTypeTalonPoint: return &p.talon.channel;
        case DataTypeVfdBearing: return &p.vfd_bearing.channel;
        default: return nullptr;
    }
}

const std::uint8_t* DataCellTypeParam::Channel2Field() const {
    EFF;
    switch (t) {
        case DataTypeOrbit: return &p.orbit.channel2;
        case DataTypeSpec2: return &p.spec2.channel2;
        case DataTypeVorn2: return &p.vorn2.channel2;
        case DataTypeFresp: return &p.fresp.channel2;
        case DataTypeCenterline: return &p.centerline.channel2;
        case DataTypeSmax: case DataTypeComplexSmax: return &p.smax.channel2;
        case DataTypePhaseShift: return &p.phase_shift.channel2;
        case DataTypeForbit: return &p.forbit.channel2;
        case DataTypeSpec: return p.spec.full ? &p.spec.channel2 : nullptr;
        case DataTypeOrdSpec: return p.ord_spec.full ? &p.ord_spec.channel2 : nullptr;
        case DataTypeMcsa: return p.mcsa.three_phase ? &p.mcsa.channel2 : nullptr;
        default: return nullptr;
    }
}

const std::uint8_t* DataCellTypeParam::Channel3Field() const {
    EFF;
    return (t == DataTypeMcsa && p.mcsa.three_phase) ? &p.mcsa.channel3 : nullptr;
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
        case DataTypeStat: return &p.stat.detect;
        case DataTypeEstat: return &p.estat.detect;
        case DataTypeVornStat: case DataTypeVornEstat: return &p.vorn_stat.detect;
        default: return nullptr;
    }
}

// Only an RMS value (kind 0) is measured with a coupling, so the field is
// there only then; names, editors and processors all follow this one answer.
const std::uint32_t* DataCellTypeParam::ComponentField() const {
    EFF;
    return t == DataTypeEstat && p.estat.detect == 0 ? &p.estat.component : nullptr;
}

std::int32_t DataCellTypeParam::GetCouplingMode() const {
    const std::uint32_t* c = ComponentField();
    if (c == nullptr) return 0;
    return *c <= 2 ? static_cast<std::int32_t>(*c) : 0;
}

const float* DataCellTypeParam::OrderField() const {
    EFF;
    if (t == DataTypeAps) return p.aps.frequency == 0.0 ? &p.aps.order : nullptr;
    if (t == DataTypePhaseShift) return p.phase_shift.frequency == 0.0 ? &p.phase_shift.order : nullptr;
    return nullptr;
}

const OrdersParam* DataCellTypeParam::OrdersField() const {
    EFF;
    if (t == DataTypeOrda) return &p.orda.orders;
    if (t == DataTypeForbit) return &p.forbit.orders;
    return nullptr;
}

const float* DataCellTypeParam::OrdersMaxField() const {
    EFF;
    return t == DataTypeOrdSpec ? &p.ord_spec.orders_max : nullptr;
}

const std::uint32_t* DataCellTypeParam::FrespResultField() const {
    EFF;
    return t == DataTypeFresp ? &p.fresp.result : nullptr;
}

const float* DataCellTypeParam::ZoomCentreField() const {
    EFF;
    return (t == DataTypeSpec || t == DataTypeVfdBearingSpec) ? &p.spec.fcenter : nullptr;
}

const bool* DataCellTypeParam::FullSpectrumField() const {
    EFF;
    if (t == DataTypeSpec) return &p.spec.full;
    if (t == DataTypeOrdSpec) return &p.ord_spec.full;
    return nullptr;
}

const std::int32_t* DataCellTypeParam::OctaveResolutionField() const {
    EFF;
    return t == DataTypeOctave ? &p.octave.octresolution : nullptr;
}

const std::int32_t* DataCellTypeParam::OctaveRangeField() const {
    EFF;
    return t == DataTypeOctave ? &p.octave.octrange : nullptr;
}

const std::int32_t* DataCellTypeParam::OctaveWeightingField() const {
    EFF;
    return (t >= 19 && t <= 21) ? &p.octave.octweighting : nullptr;
}

const std::uint32_t* DataCellTypeParam::LeqTimeField() const {
    EFF;
    return t == DataTypeLeq ? &p.octave.time : nullptr;
}

const float* DataCellTypeParam::PeltoAccFminField() const {
    EFF;
    return t == DataTypePelto ? &p.pelto.acc_fmin : nullptr;
}

const float* DataCellTypeParam::PeltoAccMultiplierField() const {
    EFF;
    return t == DataTypePelto ? &p.pelto.acc_multiplier : nullptr;
}

const float* DataCellTypeParam::VelFminField() const {
    EFF;
    return t == DataTypePelto ? &p.pelto.vel_fmin : nullptr;
}

const float* DataCellTypeParam::VelLimitsMultiplierField() const {
    EFF;
    return t == DataTypePelto ? &p.pelto.vel_multiplier : nullptr;
}

const std::uint32_t* DataCellTypeParam::VornExtraField() const {
    EFF;
    return t == DataTypeVorn ? &p.vorn.extra : nullptr;
}

const bool* DataCellTypeParam::McsaFlagField() const {
    EFF;
    return t == DataTypeMcsa ? &p.mcsa.three_phase : nullptr;
}

const std::uint16_t* DataCellTypeParam::McsaWordAField() const {
    EFF;
    return t == DataTypeMcsa ? &p.mcsa.word_a : nullptr;
}

const std::uint16_t* DataCellTypeParam::McsaWordBField() const {
    EFF;
    return t == DataTypeMcsa ? &p.mcsa.word_b : nullptr;
}

const float* DataCellTypeParam::McsaValueField() const {
    EFF;
    return t == DataTypeMcsa ? &p.mcsa.value_a : nullptr;
}

const float* DataCellTypeParam::McsaFloatBField() const {
    EFF;
    return t == DataTypeMcsa ? &p.mcsa.value_b : nullptr;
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
    if (t == DataTypeAps) return &p.aps.frequency;
    if (t == DataTypePhaseShift) return &p.phase_shift.frequency;
    return nullptr;
}

const std::int32_t* DataCellTypeParam::SamplingField() const {
    EFF;
    if (t == DataTypeAps) return &p.aps.sampling;
    if (t == DataTypePhaseShift) return &p.phase_shift.sampling;
    return nullptr;
}

const std::uint32_t* DataCellTypeParam::ResolutionField() const {
    EFF;
    if (t == DataTypeOrda) return &p.orda.resolution;
    if (t == DataTypeAps) return &p.aps.resolution;
    if (t == DataTypePhaseShift) return &p.phase_shift.resolution;
    return nullptr;
}

const float* DataCellTypeParam::DemodFilterField() const {
    EFF;
    switch (t) {
        case DataTypeEstat: return &p.estat.env_fmin;
        case DataTypeEspec: return &p.espec.env_fmin;
        case DataTypeEtime: case DataTypeVornEtime: return &p.etime.env_fmin;
        case DataTypeVornEspec: return &p.vorn_spec.fmin;
        case DataTypeVornEstat: return &p.vorn_stat.fmin;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::DemodFloat2Field() const {
    EFF;
    switch (t) {
        case DataTypeEstat: return &p.estat.env_fmax;
        case DataTypeEspec: return &p.espec.env_fmax;
        case DataTypeEtime: return &p.etime.env_fmax;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::EnvAuxField() const {
    EFF;
    return t == DataTypeEspec ? &p.espec.extra : nullptr;
}

const float* DataCellTypeParam::DemodSpecFloatField() const {
    EFF;
    return t == DataTypeEspec ? &p.espec.fmax : nullptr;
}

const std::int32_t* DataCellTypeParam::AveragingField() const {
    EFF;
    switch (t) {
        case DataTypeOrda: return &p.orda.avgtype;
        case DataTypeAps: return &p.aps.avgtype;
        case DataTypeEspec: return &p.espec.avgtype;
        case DataTypeOctave: case DataTypeLevel: case DataTypeLeq: return &p.octave.avgtype;
        case DataTypeForbit: return &p.forbit.avgtype;
        case DataTypeOrdSpec: return &p.ord_spec.avgtype;
        case DataTypeComplexSmax: return &p.smax.avgtype;
        case DataTypeVornSpec: case DataTypeVornEspec: return &p.vorn_spec.avgtype;
        default: return nullptr;
    }
}

const std::int32_t* DataCellTypeParam::AvgTypeExField() const {
    EFF;
    return (t == DataTypeSpec || t == DataTypeVfdBearingSpec) ? &p.spec.avgtype : nullptr;
}

const std::int32_t* DataCellTypeParam::StatAvgField() const {
    EFF;
    switch (t) {
        case DataTypeStat: return &p.stat.statavg;
        case DataTypeSpeed: case DataTypeDc: return &p.speed_dc.statavg;
        case DataTypeEstat: return &p.estat.statavg;
        case DataTypeSmax: return &p.smax.avgtype;
        case DataTypeVornStat: case DataTypeVornEstat: return &p.vorn_stat.statavg;
        case DataTypeVfdBearing: return &p.vfd_bearing.statavg;
        default: return nullptr;
    }
}

const bool* DataCellTypeParam::TrigControlField() const {
    EFF;
    switch (t) {
        case DataTypeStat: return &p.stat.trigger;
        case DataTypeTime: return &p.time.trigger;
        case DataTypeOrbit: return &p.orbit.trigger;
        case DataTypeSmax: case DataTypeComplexSmax: return &p.smax.trigger;
        default: return nullptr;
    }
}

const bool* DataCellTypeParam::TrueZoomField() const {
    EFF;
    return ((t == DataTypeSpec || t == DataTypeVfdBearingSpec) && !p.spec.full) ? &p.spec.truezoom : nullptr;
}

const Unit* DataCellTypeParam::UnitField() const {
    EFF;
    switch (t) {
        case DataTypeStat: return &p.stat.unit;
        case DataTypeTime: return &p.time.unit;
        case DataTypeOrbit: return &p.orbit.unit;
        case DataTypeSpec: case DataTypeVfdBearingSpec: return &p.spec.unit;
        case DataTypeSpec2: return &p.spec2.unit;
        case DataTypeSpeed: case DataTypeDc: return &p.speed_dc.unit;
        case DataTypeVorn: return &p.vorn.unit;
        case DataTypeVorn2: return &p.vorn2.unit;
        case DataTypeOrda: return &p.orda.unit;
        case DataTypeAps: return &p.aps.unit;
        case DataTypeEstat: return &p.estat.unit;
        case DataTypeEspec: return &p.espec.unit;
        case DataTypeEtime: case DataTypeVornEtime: return &p.etime.unit;
        case DataTypeCenterline: return &p.centerline.unit;
        case DataTypeSmax: case DataTypeComplexSmax: return &p.smax.unit;
        case DataTypeOctave: case DataTypeLevel: case DataTypeLeq: return &p.octave.unit;
        case DataTypeCeps: return &p.ceps.unit;
        case DataTypeForbit: return &p.forbit.unit;
        case DataTypeOrdSpec: return &p.ord_spec.unit;
        case DataTypeVornSpec: case DataTypeVornEspec: return &p.vorn_spec.unit;
        case DataTypeVornStat: case DataTypeVornEstat: return &p.vorn_stat.unit;
        case DataTypeTalonPoint: return &p.talon.vel_spec.unit;
        case DataTypeVfdBearing: return &p.vfd_bearing.unit;
        default: return nullptr;
    }
}

const float* DataCellTypeParam::VfdFminField() const {
    EFF;
    if (t == DataTypeVfdBearing) return &p.vfd_bearing.fmin;
    if (t == DataTypeVfdBearingSpec) return &p.spec.fmin;
    return nullptr;
}

const float* DataCellTypeParam::VfdFmaxField() const {
    EFF;
    if (t == DataTypeVfdBearing) return &p.vfd_bearing.fmax;
    if (t == DataTypeVfdBearingSpec) return &p.spec.fmax;
    return nullptr;
}

const WindowParam* DataCellTypeParam::TriggerField() const {
    EFF;
    switch (t) {
        case DataTypeSpec: case DataTypeVfdBearingSpec: return &p.spec.window;
        case DataTypeSpec2: return &p.spec2.window;
        case DataTypeFresp: return &p.fresp.window;
        case DataTypeEspec: return &p.espec.window;
        case DataTypeCeps: return &p.ceps.window;
        case DataTypeOrdSpec: return &p.ord_spec.window;
        case DataTypeVornSpec: case DataTypeVornEspec: return &p.vorn_spec.window;
        default: return nullptr;
    }
}

const WindowParam* DataCellTypeParam::SecondTriggerField() const {
    EFF;
    if (t == DataTypeFresp) return &p.fresp.window2;
    if ((t == DataTypeSpec || t == DataTypeVfdBearingSpec) && p.spec.full) return &p.spec.window2;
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
