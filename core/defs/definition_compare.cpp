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
        case 1: {
            const auto &x = a.stat, &y = b.stat;
            return EQ(detect) && EQ(fmin) && EQ(channel) && EQ(samples) && EQ(old_avgnum) && EQ(unit) &&
                   EQ(trigger) && EQ(statavg) && EQ(avgnum) && EQ(fmax) && same_rate(x.fs, x.fmax, y.fs, y.fmax);
        }
        case 2: {
            const auto &x = a.time, &y = b.time;
            return EQ(fmin) && EQ(channel) && EQ(samples) && EQ(old_avgnum) && EQ(unit) && EQ(trigger) &&
                   EQ(avgnum) && EQ(fmax) && same_rate(x.fs, x.fmax, y.fs, y.fmax);
        }
        case 3: {
            const auto &x = a.orbit, &y = b.orbit;
            return EQ(channel) && EQ(channel2) && EQ(samples) && EQ(old_avgnum) && EQ(unit) && EQ(trigger) &&
                   EQ(fmin) && EQ(avgnum) && EQ(fmax) && same_rate(x.fs, x.fmax, y.fs, y.fmax);
        }
        case 17: case 33: {
            const auto &x = a.smax, &y = b.smax;
            return EQ(channel) && EQ(channel2) && EQ(samples) && EQ(old_avgnum) && EQ(unit) && EQ(trigger) &&
                   EQ(fmin) && EQ(avgnum) && EQ(fmax) && EQ(avgtype) && same_rate(x.fs, x.fmax, y.fs, y.fmax);
        }
        case 4: case 54: return spec_same_settings(a.spec, b.spec);
        case 5: {
            const auto &x = a.spec2, &y = b.spec2;
            return EQ(fmin) && EQ(fmax) && EQ(channel) && EQ(channel2) && EQ(lines) && EQ(old_avgnum) &&
                   EQ(overlap) && EQ(window) && EQ(unit) && EQ(avgnum);
        }
        case 22: {
            const auto &x = a.ceps, &y = b.ceps;
            return EQ(fmin) && EQ(fmax) && EQ(channel) && EQ(lines) && EQ(old_avgnum) && EQ(overlap) &&
                   EQ(window) && EQ(unit) && EQ(avgnum);
        }
        case 6: case 15: {
            const auto &x = a.speed_dc, &y = b.speed_dc;
            return EQ(channel) && EQ(old_avgnum) && EQ(unit) && EQ(statavg) && EQ(avgnum);
        }
        case 7: {
            const auto &x = a.vorn, &y = b.vorn;
            return EQ(fmin) && EQ(fs) && EQ(channel) && EQ(samples) && EQ(unit) && EQ(extra);
        }
        case 8: {
            const auto &x = a.vorn2, &y = b.vorn2;
            return EQ(fmin) && EQ(fs) && EQ(channel) && EQ(channel2) && EQ(samples) && EQ(unit);
        }
        case 9: {
            const auto &x = a.orda, &y = b.orda;
            return EQ(channel) && EQ(old_avgnum) && EQ(orders) && EQ(unit) && EQ(avgtype) && EQ(avgnum) &&
                   EQ(resolution);
        }
        case 10: {
            const auto &x = a.aps, &y = b.aps;
            return EQ(channel) && EQ(old_avgnum) && EQ(unit) && EQ(avgtype) && EQ(avgnum) && EQ(order) &&
                   EQ(resolution) && EQ(frequency) && EQ(sampling) && EQ(aps_aux);
        }
        case 11: {
            const auto &x = a.fresp, &y = b.fresp;
            return EQ(channel) && EQ(channel2) && EQ(fmax) && EQ(lines) && EQ(old_avgnum) && EQ(overlap) &&
                   EQ(result) && EQ(window) && EQ(window2) && EQ(avgnum);
        }
        case 12: {
            const auto &x = a.estat, &y = b.estat;
            return EQ(detect) && EQ(env_fmin) && EQ(env_fmax) && EQ(channel) && EQ(samples) && EQ(unit) &&
                   EQ(old_avgnum) && EQ(statavg) && EQ(avgnum) && EQ(component);
        }
        case 13: {
            const auto &x = a.espec, &y = b.espec;
            return EQ(env_fmin) && EQ(env_fmax) && EQ(extra) && EQ(fmax) && EQ(channel) && EQ(lines) &&
                   EQ(window) && EQ(unit) && EQ(old_avgnum) && EQ(overlap) && EQ(avgtype) && EQ(avgnum);
        }
        case 14: case 47: {
            const auto &x = a.etime, &y = b.etime;
            return EQ(env_fmin) && EQ(env_fmax) && EQ(channel) && EQ(samples) && EQ(unit);
        }
        case 16: {
            const auto &x = a.centerline, &y = b.centerline;
            return EQ(channel) && EQ(channel2) && EQ(old_avgnum) && EQ(unit) && EQ(avgnum);
        }
        case 18: return a.binary.channel == b.binary.channel;
        case 19: case 20: case 21: {
            const auto &x = a.octave, &y = b.octave;
            const int t = EffectiveType();
            if (!(EQ(channel) && EQ(octresolution) && EQ(octweighting) && EQ(avgtype) && EQ(old_avgnum) &&
                  EQ(unit) && EQ(avgnum)))
                return false;
            if (t == 19 && !EQ(octrange)) return false;
            return t != 21 || EQ(time);
        }
        case 23: return a.pelto == b.pelto;
        case 24: {
            const auto &x = a.phase_shift, &y = b.phase_shift;
            return EQ(channel) && EQ(channel2) && EQ(old_avgnum) && EQ(frequency) && EQ(avgnum) && EQ(order) &&
                   EQ(resolution) && EQ(sampling);
        }
        case 25: return a.record.format == b.record.format && a.record.tacho == b.record.tacho;
        case 28: {
            const auto &x = a.forbit, &y = b.forbit;
            return EQ(channel) && EQ(channel2) && EQ(old_avgnum) && EQ(orders) && EQ(unit) && EQ(avgtype) &&
                   EQ(avgnum);
        }
        case 29: {
            const auto &x = a.ord_spec, &y = b.ord_spec;
            return EQ(channel) && EQ(old_avgnum) && EQ(unit) && EQ(avgtype) && EQ(lines) && EQ(orders_max) &&
                   EQ(fmax) && EQ(full) && EQ(channel2) && EQ(avgnum) && EQ(window);
        }
        case 32: return a.mcsa == b.mcsa;
        case 48: case 49: {
            const auto &x = a.vorn_spec, &y = b.vorn_spec;
            return EQ(fmin) && EQ(fs) && EQ(channel) && EQ(unit) && EQ(lines) && EQ(overlap) && EQ(window) &&
                   EQ(avgtype) && EQ(avgnum);
        }
        case 50: case 51: {
            const auto &x = a.vorn_stat, &y = b.vorn_stat;
            return EQ(fmin) && EQ(fs) && EQ(channel) && EQ(samples) && EQ(unit) && EQ(detect) && EQ(statavg) &&
                   EQ(avgnum);
        }
        case 52: {
            const auto &x = a.talon, &y = b.talon;
            return EQ(machine_id) && EQ(machine_part_id) && EQ(channel) && EQ(direction) && EQ(bearing_type) &&
                   EQ(machine_type) && EQ(machine_severity) && EQ(bearing_severity) &&
                   spec_same_settings(x.vel_spec, y.vel_spec) && spec_same_settings(x.acc_spec, y.acc_spec) &&
                   EQ(diagnostic_type) && EQ(vel_th) && EQ(acc_th);
        }
        case 53: {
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
        case 1: {
            const auto &x = a.stat, &y = b.stat;
            return EQ(detect) && EQ(unit) && EQ(trigger) && EQ(fs) && EQ(fmax);
        }
        case 2: {
            const auto &x = a.time, &y = b.time;
            return EQ(unit) && EQ(trigger) && EQ(fs) && EQ(fmax);
        }
        case 3: {
            const auto &x = a.orbit, &y = b.orbit;
            return EQ(unit) && EQ(trigger) && EQ(fmin) && EQ(fs) && EQ(fmax);
        }
        case 17: case 33: {
            const auto &x = a.smax, &y = b.smax;
            return EQ(unit) && EQ(trigger) && EQ(fmin) && EQ(fs) && EQ(fmax);
        }
        case 4: case 54: {
            const auto &x = a.spec, &y = b.spec;
            if (!(EQ(fmax) && EQ(lines) && EQ(unit) && x.IsZoomBlock() == y.IsZoomBlock() && EQ(full) && EQ(fs)))
                return false;
            return !x.IsZoomBlock() || EQ(fcenter);
        }
        case 5: {
            const auto &x = a.spec2, &y = b.spec2;
            return EQ(fmax) && EQ(lines) && EQ(unit);
        }
        case 22: {
            const auto &x = a.ceps, &y = b.ceps;
            return EQ(fmax) && EQ(lines) && EQ(unit);
        }
        case 6: case 15: return a.speed_dc.unit == b.speed_dc.unit;
        case 16: return a.centerline.unit == b.centerline.unit;
        case 20: case 21: return a.octave.unit == b.octave.unit;
        case 7: {
            const auto &x = a.vorn, &y = b.vorn;
            return EQ(fs) && EQ(samples) && EQ(unit);
        }
        case 47: {
            const auto &x = a.etime, &y = b.etime;
            return EQ(env_fmax) && EQ(samples) && EQ(unit);
        }
        case 8: {
            const auto &x = a.vorn2, &y = b.vorn2;
            return EQ(fs) && EQ(unit);
        }
        case 9: return a.orda.orders == b.orda.orders && a.orda.unit == b.orda.unit;
        case 28: return a.forbit.orders == b.forbit.orders && a.forbit.unit == b.forbit.unit;
        case 10: {
            const auto &x = a.aps, &y = b.aps;
            return EQ(unit) && EQ(order) && EQ(frequency);
        }
        case 11: {
            const auto &x = a.fresp, &y = b.fresp;
            return EQ(fmax) && EQ(lines) && EQ(result);
        }
        case 12: {
            const auto &x = a.estat, &y = b.estat;
            return EQ(detect) && EQ(env_fmax) && EQ(unit) && EQ(component);
        }
        case 13: {
            const auto &x = a.espec, &y = b.espec;
            return EQ(env_fmax) && EQ(fmax) && EQ(lines) && EQ(unit);
        }
        case 14: {
            const auto &x = a.etime, &y = b.etime;
            return EQ(env_fmax) && EQ(unit);
        }
        case 19: {
            const auto &x = a.octave, &y = b.octave;
            return EQ(octresolution) && EQ(octrange) && EQ(unit);
        }
        case 23: return a.pelto == b.pelto;
        case 24: {
            const auto &x = a.phase_shift, &y = b.phase_shift;
            if (!EQ(frequency)) return false;
            return x.frequency > 0.0 || EQ(order);
        }
        case 29: {
            const auto &x = a.ord_spec, &y = b.ord_spec;
            return EQ(unit) && EQ(lines) && EQ(orders_max) && EQ(fmax) && EQ(full);
        }
        case 48: case 49: {
            const auto &x = a.vorn_spec, &y = b.vorn_spec;
            return EQ(fs) && EQ(unit) && EQ(lines);
        }
        case 50: case 51: {
            const auto &x = a.vorn_stat, &y = b.vorn_stat;
            return EQ(fs) && EQ(unit) && EQ(detect);
        }
        case 52: {
            const auto &x = a.talon, &y = b.talon;
            return EQ(machine_id) && EQ(machine_part_id) && EQ(channel) && EQ(direction);
        }
        case 53: {
            const auto &x = a.vfd_bearing, &y = b.vfd_bearing;
            return EQ(fmin) && EQ(fmax) && EQ(unit);
        }
        case 18: case 25: case 30: case 31: case 32: return true;
        default: return false;  // 26, 27 and codes without a block
    }
}

bool DataCellTypeParam::Equals(const DataCellTypeParam& other) const {
    if (type != other.type || subtype != other.subtype) return false;
    const DefinitionParams& a = params;
    const DefinitionParams& b = other.params;
    switch (type) {
        case 9: {
            const auto &x = a.orda, &y = b.orda;
            return EQ(old_avgnum) && EQ(avgnum) && EQ(orders) && EQ(unit) && EQ(avgtype) && EQ(resolution);
        }
        case 10: {
            const auto &x = a.aps, &y = b.aps;
            return EQ(old_avgnum) && EQ(avgnum) && EQ(unit) && EQ(avgtype) && EQ(order) && EQ(resolution) &&
                   EQ(frequency) && EQ(sampling) && EQ(aps_aux);
        }
        case 11: {
            const auto &x = a.fresp, &y = b.fresp;
            return EQ(fmax) && EQ(lines) && EQ(old_avgnum) && EQ(avgnum) && EQ(overlap) && EQ(result) &&
                   EQ(window) && EQ(window2);
        }
        default: return false;
    }
}

#undef EQ

}  // namespace k2210
