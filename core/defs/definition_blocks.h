// Internal to the definition code: the per-type parameter blocks walked
// field by field in their stored order by a visitor (reader, writer, size
// counter, field collector), and the dispatch from a type code to its block.
#pragma once

#include <algorithm>
#include <type_traits>

#include "core/defs/definition.h"

namespace k2210::definition_detail {

// Visitor calls:
//   v.field(x, same)          a plain scalar at its own width
//   v.bounded(x, bound, same) an int32 enumeration kept only below `bound`
//   v.legacyFmax(old, fmax)   the old band edge (folded into fmax on reading)
//   v.unit(u) v.window(w) v.orders(o) v.severity(s)   nested records
//   v.reserved(x)             an empty nested block
//   v.spec(s)                 a nested complete spectrum block (Talon point)
//   v.part(p)                 a nested recording part
// `same` = false keeps a field out of the same-measurement comparison.

template <class V> void visit(V& v, StatParams& b, int) {
    v.field(b.detect); v.field(b.fmin); v.legacyFmax(b.old_fmax, b.fmax); v.field(b.channel);
    v.field(b.samples); v.field(b.old_avgnum); v.unit(b.unit); v.field(b.trigger); v.reserved(b.reserved_block);
    v.field(b.statavg); v.field(b.avgnum); v.field(b.fs); v.field(b.fmax);
}
template <class V> void visit(V& v, TimeParams& b, int) {
    v.field(b.fmin); v.legacyFmax(b.old_fmax, b.fmax); v.field(b.channel); v.field(b.samples);
    v.field(b.old_avgnum); v.unit(b.unit); v.field(b.trigger); v.field(b.avgnum); v.field(b.fs); v.field(b.fmax);
}
template <class V> void visit(V& v, OrbitParams& b, int) {
    v.legacyFmax(b.old_fmax, b.fmax); v.field(b.channel); v.field(b.channel2); v.field(b.samples);
    v.field(b.old_avgnum); v.unit(b.unit); v.field(b.trigger); v.field(b.fmin); v.field(b.avgnum); v.field(b.fs);
    v.field(b.fmax);
}
template <class V> void visit(V& v, SpecParams& b, int) {
    v.field(b.fmin); v.field(b.fmax); v.field(b.channel); v.field(b.lines); v.field(b.old_avgnum, false);
    v.field(b.overlap); v.window(b.window); v.unit(b.unit); v.field(b.avgtype); v.field(b.truezoom);
    v.field(b.fcenter); v.field(b.full); v.field(b.channel2); v.window(b.window2); v.field(b.avgnum); v.field(b.fs);
}
template <class V> void visit(V& v, Spec2Params& b, int) {
    v.field(b.fmin); v.field(b.fmax); v.field(b.channel); v.field(b.channel2); v.field(b.lines);
    v.field(b.old_avgnum); v.field(b.overlap); v.window(b.window); v.unit(b.unit); v.field(b.avgnum);
}
template <class V> void visit(V& v, SpeedDcParams& b, int) {
    v.field(b.channel); v.field(b.old_avgnum); v.unit(b.unit); v.reserved(b.reserved_block); v.field(b.statavg);
    v.field(b.avgnum);
}
template <class V> void visit(V& v, VornParams& b, int) {
    v.field(b.fmin); v.field(b.fs); v.field(b.channel); v.field(b.samples); v.unit(b.unit); v.field(b.extra);
}
template <class V> void visit(V& v, Vorn2Params& b, int) {
    v.field(b.fmin); v.field(b.fs); v.field(b.channel); v.field(b.channel2); v.field(b.samples); v.unit(b.unit);
}
template <class V> void visit(V& v, EtimeParams& b, int) {
    v.field(b.env_fmin); v.field(b.env_fmax); v.field(b.channel); v.field(b.samples); v.unit(b.unit);
}
template <class V> void visit(V& v, OrdaParams& b, int) {
    v.field(b.extra, false); v.field(b.channel); v.field(b.old_avgnum); v.orders(b.orders); v.unit(b.unit);
    v.field(b.avgtype); v.field(b.avgnum); v.field(b.resolution);
}
template <class V> void visit(V& v, ApsParams& b, int) {
    v.field(b.extra, false); v.field(b.channel); v.field(b.old_avgnum); v.unit(b.unit);
    v.field(b.old_resolution, false); v.field(b.avgtype); v.field(b.avgnum); v.field(b.order); v.field(b.resolution);
    v.field(b.frequency); v.field(b.sampling);
}
template <class V> void visit(V& v, FrespParams& b, int) {
    v.field(b.channel); v.field(b.channel2); v.field(b.fmax); v.field(b.lines); v.field(b.old_avgnum);
    v.field(b.overlap); v.field(b.result); v.window(b.window); v.window(b.window2); v.field(b.avgnum);
}
template <class V> void visit(V& v, EstatParams& b, int) {
    v.field(b.detect); v.field(b.env_fmin); v.field(b.env_fmax); v.field(b.channel); v.field(b.samples);
    v.unit(b.unit); v.field(b.old_avgnum); v.reserved(b.reserved_block); v.field(b.statavg); v.field(b.avgnum);
    v.field(b.component);
}
template <class V> void visit(V& v, EspecParams& b, int) {
    v.field(b.env_fmin); v.field(b.env_fmax); v.field(b.extra); v.field(b.fmax); v.field(b.channel);
    v.field(b.lines); v.window(b.window); v.unit(b.unit); v.field(b.old_avgnum); v.field(b.overlap);
    v.field(b.avgtype); v.field(b.avgnum);
}
template <class V> void visit(V& v, CenterlineParams& b, int) {
    v.field(b.channel); v.field(b.channel2); v.field(b.old_avgnum); v.unit(b.unit); v.field(b.avgnum);
}
template <class V> void visit(V& v, SmaxParams& b, int) {
    v.legacyFmax(b.old_fmax, b.fmax); v.field(b.channel); v.field(b.channel2); v.field(b.samples);
    v.field(b.old_avgnum); v.unit(b.unit); v.field(b.trigger); v.reserved(b.reserved_block); v.field(b.avgtype);
    v.field(b.fmin); v.field(b.avgnum); v.field(b.fs); v.field(b.fmax);
}
template <class V> void visit(V& v, BinaryParams& b, int) { v.field(b.channel); }
template <class V> void visit(V& v, OctaveParams& b, int t) {
    v.field(b.channel);
    v.bounded(b.octresolution, 4);
    if (t != DataTypeLeq) v.bounded(b.octrange, 9, t != DataTypeLevel);
    v.bounded(b.octweighting, 5);
    v.bounded(b.avgtype, 3);
    v.field(b.old_avgnum);
    if (t == DataTypeLeq) v.field(b.time);
    v.unit(b.unit);
    v.field(b.avgnum);
}
template <class V> void visit(V& v, CepsParams& b, int) {
    v.field(b.fmin); v.field(b.fmax); v.field(b.channel); v.field(b.lines); v.field(b.old_avgnum);
    v.field(b.overlap); v.window(b.window); v.unit(b.unit); v.field(b.avgnum);
}
template <class V> void visit(V& v, PeltoParams& b, int) {
    v.field(b.channel); v.field(b.extra); v.field(b.vel_fmin); v.field(b.vel_multiplier); v.field(b.acc_fmin);
    v.field(b.acc_multiplier);
}
template <class V> void visit(V& v, PhaseShiftParams& b, int) {
    v.field(b.channel); v.field(b.channel2); v.field(b.old_avgnum); v.field(b.old_resolution, false);
    v.field(b.frequency); v.field(b.avgnum); v.field(b.order); v.field(b.resolution); v.field(b.sampling);
}
template <class V> void visit(V& v, raw::RecordFormat& b, int) { raw::RecordFormat::Fields(v, b); }
template <class V> void visit(V& v, raw::RecordSettings& b, int) { raw::RecordSettings::Fields(v, b); }
template <class V> void visit(V& v, RecordParams& b, int) { v.part(b.format); v.part(b.tacho); }
template <class V> void visit(V& v, ForbitParams& b, int) {
    v.field(b.channel); v.field(b.channel2); v.field(b.old_avgnum); v.orders(b.orders); v.unit(b.unit);
    v.field(b.avgtype); v.field(b.avgnum);
}
template <class V> void visit(V& v, OrdSpecParams& b, int) {
    v.field(b.channel); v.field(b.old_avgnum); v.unit(b.unit); v.field(b.avgtype); v.field(b.lines);
    v.field(b.orders_max); v.field(b.fmax); v.field(b.full); v.field(b.channel2); v.field(b.avgnum);
    v.window(b.window);
}
template <class V> void visit(V& v, McsaParams& b, int) {
    v.field(b.three_phase); v.field(b.channel); v.field(b.channel2); v.field(b.channel3); v.field(b.word_a);
    v.field(b.word_b); v.field(b.value_a); v.field(b.value_b);
}
template <class V> void visit(V& v, VornSpecParams& b, int) {
    v.field(b.fmin); v.field(b.fs); v.field(b.channel); v.unit(b.unit); v.field(b.lines); v.field(b.overlap);
    v.window(b.window); v.field(b.avgtype); v.field(b.avgnum);
}
template <class V> void visit(V& v, VornStatParams& b, int) {
    v.field(b.fmin); v.field(b.fs); v.field(b.channel); v.field(b.samples); v.unit(b.unit); v.field(b.detect);
    v.field(b.statavg); v.field(b.avgnum);
}
template <class V> void visit(V& v, TalonPointParams& b, int) {
    v.field(b.machine_id); v.field(b.machine_part_id); v.field(b.channel); v.field(b.direction);
    v.field(b.bearing_type); v.field(b.machine_type); v.severity(b.machine_severity);
    v.severity(b.bearing_severity); v.spec(b.vel_spec); v.spec(b.acc_spec); v.field(b.diagnostic_type);
    v.field(b.vel_th); v.field(b.acc_th);
}
template <class V> void visit(V& v, VfdBearingParams& b, int) {
    v.field(b.fmin); v.field(b.fmax); v.field(b.channel); v.unit(b.unit); v.field(b.statavg); v.field(b.avgnum);
}
template <class V> void visit(V&, ImageParams&, int) {}

// Calls fn(block) with the block of `t` inside `p`; false when the type has
// no block (infrared temperature, ultrasound and codes without a stored form).
template <class P, class Fn>
bool with_block(P& p, int t, Fn&& fn) {
    switch (t) {
        case DataTypeStat: fn(p.stat); return true;
        case DataTypeTime: fn(p.time); return true;
        case DataTypeOrbit: fn(p.orbit); return true;
        case DataTypeSpec: case DataTypeVfdBearingSpec: fn(p.spec); return true;
        case DataTypeSpec2: fn(p.spec2); return true;
        case DataTypeSpeed: case DataTypeDc: fn(p.speed_dc); return true;
        case DataTypeVorn: fn(p.vorn); return true;
        case DataTypeVorn2: fn(p.vorn2); return true;
        case DataTypeOrda: fn(p.orda); return true;
        case DataTypeAps: fn(p.aps); return true;
        case DataTypeFresp: fn(p.fresp); return true;
        case DataTypeEstat: fn(p.estat); return true;
        case DataTypeEspec: fn(p.espec); return true;
        case DataTypeEtime: case DataTypeVornEtime: fn(p.etime); return true;
        case DataTypeCenterline: fn(p.centerline); return true;
        case DataTypeSmax: case DataTypeComplexSmax: fn(p.smax); return true;
        case DataTypeBinary: fn(p.binary); return true;
        case DataTypeOctave: case DataTypeLevel: case DataTypeLeq: fn(p.octave); return true;
        case DataTypeCeps: fn(p.ceps); return true;
        case DataTypePelto: fn(p.pelto); return true;
        case DataTypePhaseShift: fn(p.phase_shift); return true;
        case DataTypeRecord: fn(p.record); return true;
        case DataTypeForbit: fn(p.forbit); return true;
        case DataTypeOrdSpec: fn(p.ord_spec); return true;
        case DataTypeIrCamera: case DataTypePicture: fn(p.image); return true;
        case DataTypeMcsa: fn(p.mcsa); return true;
        case DataTypeVornSpec: case DataTypeVornEspec: fn(p.vorn_spec); return true;
        case DataTypeVornStat: case DataTypeVornEstat: fn(p.vorn_stat); return true;
        case DataTypeTalonPoint: fn(p.talon); return true;
        case DataTypeVfdBearing: fn(p.vfd_bearing); return true;
        default: return false;
    }
}

// Legacy fields written from the current ones.
template <class B>
void refresh_legacy(B& b) {
    if constexpr (requires { b.old_avgnum; b.avgnum; })
        b.old_avgnum = static_cast<std::uint8_t>(std::min<std::uint32_t>(b.avgnum, 255));
    if constexpr (requires { b.old_fmax; b.fs; b.fmax; })
        b.old_fmax = (b.fs == 0.0f || b.fs == static_cast<float>(standard_fs(b.fmax))) ? b.fmax : 0.0f;
    if constexpr (requires { b.old_resolution; b.resolution; }) {
        std::uint32_t n = 0;
        for (std::uint32_t r = b.resolution / 4; r > 1 && n < 255; r >>= 1) ++n;
        b.old_resolution = static_cast<std::uint8_t>(b.resolution < 8 ? 0 : n);
    }
    if constexpr (std::is_same_v<B, RecordParams>) {
        b.format.fixedWordA = 4;
        b.format.fixedWordB = 4;
        b.format.fixedWordC = 1;
    }
}

// Legacy fields read back into the current ones (the band edge is folded
// while reading, right after the old edge).
template <class B>
void fold_legacy(B& b) {
    if constexpr (requires { b.old_avgnum; b.avgnum; })
        if (b.avgnum < 2) {
            b.avgnum = b.old_avgnum;
            b.old_avgnum = 1;
        }
    if constexpr (requires { b.old_resolution; b.resolution; })
        if (b.resolution == 0)
            b.resolution = static_cast<std::uint32_t>(std::uint64_t{4} << (b.old_resolution % 32));
}

}  // namespace k2210::definition_detail
