// The three wider or narrower comparisons of definitions: same settings of
// stored measurements, results that may stay in a buffer, and the narrow
// equality of the shape-animation types.
#include "core/defs/definition.h"
#include "core/num/freq_range.h"

namespace k2210 {

namespace {

#define EQ(f) (x.f == y.f)

bool same_rate(float fsA, float fmaxA, float fsB, float fmaxB) {
    const float a = fsA != 0.0f ? fsA : static_cast<float>(standard_fs(fmaxA));
    const float b = fsB != 0.0f ? fsB : static_cast<float>(standard_fs(fmaxB));
    return a == b;
}

bool spec_same_settings(const SpecParams& x, const SpecParams& y) {
    if (!(EQ(fmin) && EQ(fmax) && EQ(channel) && EQ(lines) && EQ(overlap) && EQ(window) && EQ(unit) && EQ(avgtype) &&
          EQ(truezoom) && EQ(full) && EQ(avgnum)))
        return false;
    if (x.truezoom && !EQ(fcenter)) return false;
    if (x.full && !(EQ(channel2) && EQ(window2))) return false;
    return same_rate(x.fs, x.fmax, y.fs, y.fmax);
}

bool wrapper_header_same(const DataCellTypeParam& a, const DataCellTypeParam& b) {
    if (a.type != b.type) return false;
    if (is_wrapper_type(a.type) && a.base_type != b.base_type) return false;
    return true;
}

}  // namespace

bool DataCellTypeParam::IsSameSettings(const DataCellTypeParam& other) const {
    if (!wrapper_header_same(*this, other) || subtype != other.subtype) return false;
    if (type == DataTypeDensity && (duration != other.duration || density_interval != other.density_interval ||
                                    bands_per_interval != other.bands_per_interval))
        return false;
    if (type == DataTypeMinMax && duration != other.duration) return false;
    const DefinitionParams& a = params;
    const DefinitionParams& b = other.params;
    switch (EffectiveType()) {
        case DataTypeStat: {
            const auto &x = a.stat, &y = b.stat;
            return EQ(detect) && EQ(fmin) && EQ(channel) && EQ(samples) && EQ(old_avgnum) && EQ(unit) &&
                   EQ(trigger) && EQ(statavg) && EQ(avgnum) && EQ(fmax) && same_rate(x.fs, x.fmax, y.fs, y.fmax);
        }
        case DataTypeTime: {
            const auto &x = a.time, &y = b.time;
            return EQ(fmin) && EQ(channel) && EQ(samples) && EQ(old_avgnum) && EQ(unit) && EQ(trigger) &&
                   EQ(avgnum) && EQ(fmax) && same_rate(x.fs, x.fmax, y.fs, y.fmax);
        }
        case DataTypeOrbit: {
            const auto &x = a.orbit, &y = b.orbit;
            return EQ(channel) && EQ(channel2) && EQ(samples) && EQ(old_avgnum) && EQ(unit) && EQ(trigger) &&
                   EQ(fmin) && EQ(avgnum) && EQ(fmax) && same_rate(x.fs, x.fmax, y.fs, y.fmax);
        }
        case DataTypeSmax: case DataTypeComplexSmax: {
            const auto &x = a.smax, &y = b.smax;
            return EQ(channel) && EQ(channel2) && EQ(samples) && EQ(old_avgnum) && EQ(unit) && EQ(trigger) &&
                   EQ(fmin) && EQ(avgnum) && EQ(fmax) && EQ(avgtype) && same_rate(x.fs, x.fmax, y.fs, y.fmax);
        }
        case DataTypeSpec: case DataTypeVfdBearingSpec: return spec_same_settings(a.spec, b.spec);
        case DataTypeSpec2: {
            const auto &x = a.spec2, &y = b.spec2;
            return EQ(fmin) && EQ(fmax) && EQ(channel) && EQ(channel2) && EQ(lines) && EQ(old_avgnum) &&
                   EQ(overlap) && EQ(window) && EQ(unit) && EQ(avgnum);
        }
        case DataTypeCeps: {
            const auto &x = a.ceps, &y = b.ceps;
            return EQ(fmin) && EQ(fmax) && EQ(channel) && EQ(lines) && EQ(old_avgnum) && EQ(overlap) &&
                   EQ(window) && EQ(unit) && EQ(avgnum);
        }
        case DataTypeSpeed: case DataTypeDc: {
            const auto &x = a.speed_dc, &y = b.speed_dc;
            return EQ(channel) && EQ(old_avgnum) && EQ(unit) && EQ(statavg) && EQ(avgnum);
        }
        case DataTypeVorn: {
            const auto &x = a.vorn, &y = b.vorn;
            return EQ(fmin) && EQ(fs) && EQ(channel) && EQ(samples) && EQ(unit) && EQ(extra);
        }
        case DataTypeVorn2: {
            const auto &x = a.vorn2, &y = b.vorn2;
            return EQ(fmin) && EQ(fs) && EQ(channel) && EQ(channel2) && EQ(samples) && EQ(unit);
        }
        case DataTypeOrda: {
            const auto &x = a.orda, &y = b.orda;
            return EQ(channel) && EQ(old_avgnum) && EQ(orders) && EQ(unit) && EQ(avgtype) && EQ(avgnum) &&
                   EQ(resolution);
        }
        case DataTypeAps: {
            const auto &x = a.aps, &y = b.aps;
            return EQ(channel) && EQ(old_avgnum) && EQ(unit) && EQ(avgtype) && EQ(avgnum) && EQ(order) &&
                   EQ(resolution) && EQ(frequency) && EQ(sampling) && EQ(aps_aux);
        }
        case DataTypeFresp: {
            const auto &x = a.fresp, &y = b.fresp;
            return EQ(channel) && EQ(channel2) && EQ(fmax) && EQ(lines) && EQ(old_avgnum) && EQ(overlap) &&
                   EQ(result) && EQ(window) && EQ(window2) && EQ(avgnum);
        }
        case DataTypeEstat: {
            const auto &x = a.estat, &y = b.estat;
            return EQ(detect) && EQ(env_fmin) && EQ(env_fmax) && EQ(channel) && EQ(samples) && EQ(unit) &&
                   EQ(old_avgnum) && EQ(statavg) && EQ(avgnum) && EQ(component);
        }
        case DataTypeEspec: {
            const auto &x = a.espec, &y = b.espec;
            return EQ(env_fmin) && EQ(env_fmax) && EQ(extra) && EQ(fmax) && EQ(channel) && EQ(lines) &&
                   EQ(window) && EQ(unit) && EQ(old_avgnum) && EQ(overlap) && EQ(avgtype) && EQ(avgnum);
        }
        case DataTypeEtime: case DataTypeVornEtime: {
            const auto &x = a.etime, &y = b.etime;
            return EQ(env_fmin) && EQ(env_fmax) && EQ(channel) && EQ(samples) && EQ(unit);
        }
        case DataTypeCenterline: {
            const auto &x = a.centerline, &y = b.centerline;
            return EQ(channel) && EQ(channel2) && EQ(old_avgnum) && EQ(unit) && EQ(avgnum);
        }
        case DataTypeBinary: return a.binary.channel == b.binary.channel;
        case DataTypeOctave: case DataTypeLevel: case DataTypeLeq: {
            const auto &x = a.octave, &y = b.octave;
            const int t = EffectiveType();
            if (!(EQ(channel) && EQ(octresolution) && EQ(octweighting) && EQ(avgtype) && EQ(old_avgnum) &&
                  EQ(unit) && EQ(avgnum)))
                return false;
            if (t == DataTypeOctave && !EQ(octrange)) return false;
            return t != DataTypeLeq || EQ(time);
        }
        case DataTypePelto: return a.pelto == b.pelto;
        case DataTypePhaseShift: {
            const auto &x = a.phase_shift, &y = b.phase_shift;
            return EQ(channel) && EQ(channel2) && EQ(old_avgnum) && EQ(frequency) && EQ(avgnum) && EQ(order) &&
                   EQ(resolution) && EQ(sampling);
        }
        case DataTypeRecord: return a.record.format == b.record.format && a.record.tacho == b.record.tacho;
        case DataTypeForbit: {
            const auto &x = a.forbit, &y = b.forbit;
            return EQ(channel) && EQ(channel2) && EQ(old_avgnum) && EQ(orders) && EQ(unit) && EQ(avgtype) &&
                   EQ(avgnum);
        }
        case DataTypeOrdSpec: {
            const auto &x = a.ord_spec, &y = b.ord_spec;
            return EQ(channel) && EQ(old_avgnum) && EQ(unit) && EQ(avgtype) && EQ(lines) && EQ(orders_max) &&
                   EQ(fmax) && EQ(full) && EQ(channel2) && EQ(avgnum) && EQ(window);
        }
        case DataTypeMcsa: return a.mcsa == b.mcsa;
        case DataTypeVornSpec: case DataTypeVornEspec: {
            const auto &x = a.vorn_spec, &y = b.vorn_spec;
            return EQ(fmin) && EQ(fs) && EQ(channel) && EQ(unit) && EQ(lines) && EQ(overlap) && EQ(window) &&
                   EQ(avgtype) && EQ(avgnum);
        }
        case DataTypeVornStat: case DataTypeVornEstat: {
            const auto &x = a.vorn_stat, &y = b.vorn_stat;
            return EQ(fmin) && EQ(fs) && EQ(channel) && EQ(samples) && EQ(unit) && EQ(detect) && EQ(statavg) &&
                   EQ(avgnum);
        }
        case DataTypeTalonPoint: {
            const auto &x = a.talon, &y = b.talon;
            return EQ(machine_id) && EQ(machine_part_id) && EQ(channel) && EQ(direction) && EQ(bearing_type) &&
                   EQ(machine_type) && EQ(machine_severity) && EQ(bearing_severity) &&
                   spec_same_settings(x.vel_spec, y.vel_spec) && spec_same_settings(x.acc_spec, y.acc_spec) &&
                   EQ(diagnostic_type) && EQ(vel_th) && EQ(acc_th);
        }
        case DataTypeVfdBearing: {
            const auto &x = a.vfd_bearing, &y = b.vfd_bearing;
            return EQ(fmin) && EQ(fmax) && EQ(channel) && EQ(unit) && EQ(statavg) && EQ(avgnum);
        }
        default: return true;
    }
}

bool DataCellTypeParam::IsSameForBuffer(const DataCellTypeParam& da, const DataCellTypeParam& db) {
    if (da.IsSameMeasurement(db)) return true;
    if (!wrapper_header_same(da, db)) return false;
    if (da.type == DataTypeDensity &&
        (da.density_interval != db.density_interval || da.bands_per_interval != db.bands_per_interval))
        return false;
    const DefinitionParams& a = da.params;
    const DefinitionParams& b = db.params;
    switch (da.EffectiveType()) {
        case DataTypeStat: {
            const auto &x = a.stat, &y = b.stat;
            return EQ(detect) && EQ(unit) && EQ(trigger) && EQ(fs) && EQ(fmax);
        }
        case DataTypeTime: {
            const auto &x = a.time, &y = b.time;
            return EQ(unit) && EQ(trigger) && EQ(fs) && EQ(fmax);
        }
        case DataTypeOrbit: {
            const auto &x = a.orbit, &y = b.orbit;
            return EQ(unit) && EQ(trigger) && EQ(fmin) && EQ(fs) && EQ(fmax);
        }
        case DataTypeSmax: case DataTypeComplexSmax: {
            const auto &x = a.smax, &y = b.smax;
            return EQ(unit) && EQ(trigger) && EQ(fmin) && EQ(fs) && EQ(fmax);
        }
        case DataTypeSpec: case DataTypeVfdBearingSpec: {
            const auto &x = a.spec, &y = b.spec;
            if (!(EQ(fmax) && EQ(lines) && EQ(unit) && x.IsZoomBlock() == y.IsZoomBlock() && EQ(full) && EQ(fs)))
                return false;
            return !x.IsZoomBlock() || EQ(fcenter);
        }
        case DataTypeSpec2: {
            const auto &x = a.spec2, &y = b.spec2;
            return EQ(fmax) && EQ(lines) && EQ(unit);
        }
        case DataTypeCeps: {
            const auto &x = a.ceps, &y = b.ceps;
            return EQ(fmax) && EQ(lines) && EQ(unit);
        }
        case DataTypeSpeed: case DataTypeDc: return a.speed_dc.unit == b.speed_dc.unit;
        case DataTypeCenterline: return a.centerline.unit == b.centerline.unit;
        case DataTypeLevel: case DataTypeLeq: return a.octave.unit == b.octave.unit;
        case DataTypeVorn: {
            const auto &x = a.vorn, &y = b.vorn;
            return EQ(fs) && EQ(samples) && EQ(unit);
        }
        case DataTypeVornEtime: {
            const auto &x = a.etime, &y = b.etime;
            return EQ(env_fmax) && EQ(samples) && EQ(unit);
        }
        case DataTypeVorn2: {
            const auto &x = a.vorn2, &y = b.vorn2;
            return EQ(fs) && EQ(unit);
        }
        case DataTypeOrda: return a.orda.orders == b.orda.orders && a.orda.unit == b.orda.unit;
        case DataTypeForbit: return a.forbit.orders == b.forbit.orders && a.forbit.unit == b.forbit.unit;
        case DataTypeAps: {
            const auto &x = a.aps, &y = b.aps;
            return EQ(unit) && EQ(order) && EQ(frequency);
        }
        case DataTypeFresp: {
            const auto &x = a.fresp, &y = b.fresp;
            return EQ(fmax) && EQ(lines) && EQ(result);
        }
        case DataTypeEstat: {
            const auto &x = a.estat, &y = b.estat;
            return EQ(detect) && EQ(env_fmax) && EQ(unit) && EQ(component);
        }
        case DataTypeEspec: {
            const auto &x = a.espec, &y = b.espec;
            return EQ(env_fmax) && EQ(fmax) && EQ(lines) && EQ(unit);
        }
        case DataTypeEtime: {
            const auto &x = a.etime, &y = b.etime;
            return EQ(env_fmax) && EQ(unit);
        }
        case DataTypeOctave: {
            const auto &x = a.octave, &y = b.octave;
            return EQ(octresolution) && EQ(octrange) && EQ(unit);
        }
        case DataTypePelto: return a.pelto == b.pelto;
        case DataTypePhaseShift: {
            const auto &x = a.phase_shift, &y = b.phase_shift;
            if (!EQ(frequency)) return false;
            return x.frequency > 0.0 || EQ(order);
        }
        case DataTypeOrdSpec: {
            const auto &x = a.ord_spec, &y = b.ord_spec;
            return EQ(unit) && EQ(lines) && EQ(orders_max) && EQ(fmax) && EQ(full);
        }
        case DataTypeVornSpec: case DataTypeVornEspec: {
            const auto &x = a.vorn_spec, &y = b.vorn_spec;
            return EQ(fs) && EQ(unit) && EQ(lines);
        }
        case DataTypeVornStat: case DataTypeVornEstat: {
            const auto &x = a.vorn_stat, &y = b.vorn_stat;
            return EQ(fs) && EQ(unit) && EQ(detect);
        }
        case DataTypeTalonPoint: {
            const auto &x = a.talon, &y = b.talon;
            return EQ(machine_id) && EQ(machine_part_id) && EQ(channel) && EQ(direction);
        }
        case DataTypeVfdBearing: {
            const auto &x = a.vfd_bearing, &y = b.vfd_bearing;
            return EQ(fmin) && EQ(fmax) && EQ(unit);
        }
        case DataTypeBinary: case DataTypeRecord: case DataTypeIrCamera: case DataTypePicture:
        case DataTypeMcsa: return true;
        default: return false;  // 26, 27 and codes without a block
    }
}

bool DataCellTypeParam::Equals(const DataCellTypeParam& other) const {
    if (type != other.type || subtype != other.subtype) return false;
    const DefinitionParams& a = params;
    const DefinitionParams& b = other.params;
    switch (type) {
        case DataTypeOrda: {
            const auto &x = a.orda, &y = b.orda;
            return EQ(old_avgnum) && EQ(avgnum) && EQ(orders) && EQ(unit) && EQ(avgtype) && EQ(resolution);
        }
        case DataTypeAps: {
            const auto &x = a.aps, &y = b.aps;
            return EQ(old_avgnum) && EQ(avgnum) && EQ(unit) && EQ(avgtype) && EQ(order) && EQ(resolution) &&
                   EQ(frequency) && EQ(sampling) && EQ(aps_aux);
        }
        case DataTypeFresp: {
            const auto &x = a.fresp, &y = b.fresp;
            return EQ(fmax) && EQ(lines) && EQ(old_avgnum) && EQ(avgnum) && EQ(overlap) && EQ(result) &&
                   EQ(window) && EQ(window2);
        }
        default: return false;
    }
}

#undef EQ

}  // namespace k2210
