// Defaults, stored form (reading, writing, sizes) and the same-measurement
// comparison of measurement definitions.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/defs/definition.h"
#include "core/defs/definition_blocks.h"
#include "core/io/block.h"
#include "core/num/freq_range.h"
#include "core/units/no_value.h"

namespace k2210 {

using namespace definition_detail;

namespace {

struct Reader {
    BlockReader& r;
    bool ok = true;

    template <class T>
    void field(T& x, bool = true) {
        if (ok) ok = r.ReadValue(x);
    }
    void bounded(std::int32_t& x, std::int32_t bound, bool = true) {
        if (!ok) return;
        ok = r.ReadValue(x);
        if (ok && x >= bound) x = 0;
    }
    void legacyFmax(float& old, float& fmax) {
        field(old);
        if (ok && old > 0.0f) fmax = old;
    }
    // A nested record that comes up short is a block size error, whatever
    // the record's own reader reported.
    template <class R>
    void record(R& x) {
        if (!ok) return;
        ok = r.ReadRecord(x);
        if (!ok && r.GetStream()->error == Eof) r.GetStream()->error = StructSizeError;
    }
    void unit(Unit& u) { record(u); }
    void window(WindowParam& w) { record(w); }
    void orders(OrdersParam& o) { record(o); }
    void severity(SeverityParams& s) { record(s); }
    void reserved(std::uint32_t&) {
        std::uint32_t length = 0;
        if (ok) ok = r.SkipBlock(length);
        if (!ok && r.GetStream()->error == Eof) r.GetStream()->error = StructSizeError;
    }
    template <class B>
    void nested(B& b) {
        if (!ok) return;
        const int inside = r.Inside();
        if (inside <= 0) {
            ok = inside == 0;
            return;
        }
        BlockReader inner;
        if (!inner.Begin(*r.GetStream())) {
            ok = false;
            return;
        }
        Reader v{inner};
        visit(v, b, DataTypeSpec);
        ok = v.ok && inner.End();
    }
    void spec(SpecParams& s) { nested(s); }
    template <class P>
    void part(P& p) { nested(p); }
};

struct Sizer {
    std::uint32_t size = 0;

    template <class T>
    void field(T&, bool = true) { size += sizeof(T); }
    void bounded(std::int32_t&, std::int32_t, bool = true) { size += 4; }
    void legacyFmax(float&, float&) { size += 4; }
    void unit(Unit&) { size += Unit::GetStoredSize(); }
    void window(WindowParam&) { size += WindowParam::GetStoredSize(); }
    void orders(OrdersParam&) { size += OrdersParam::GetStoredSize(); }
    void severity(SeverityParams&) { size += SeverityParams::GetStoredSize(); }
    void reserved(std::uint32_t&) { size += 4; }
    template <class B>
    void nested(B& b) {
        Sizer inner;
        visit(inner, b, DataTypeSpec);
        size += 4 + inner.size;
    }
    void spec(SpecParams& s) { nested(s); }
    template <class P>
    void part(P& p) { nested(p); }
};

template <class B>
std::uint32_t stored_size_of(B& b, int t) {
    Sizer s;
    visit(s, b, t);
    return 4 + s.size;
}

struct Writer {
    BlockWriter& w;
    bool ok = true;

    template <class T>
    void field(T& x, bool = true) {
        if (ok) ok = w.WriteValue(x);
    }
    void bounded(std::int32_t& x, std::int32_t bound, bool = true) {
        const std::int32_t stored = x >= bound ? 0 : x;
        if (ok) ok = w.WriteValue(stored);
    }
    void legacyFmax(float& old, float&) { field(old); }
    template <class R>
    void record(R& x) {
        if (ok) ok = w.WriteRecord(x);
    }
    void unit(Unit& u) { record(u); }
    void window(WindowParam& x) { record(x); }
    void orders(OrdersParam& o) { record(o); }
    void severity(SeverityParams& s) { record(s); }
    void reserved(std::uint32_t& x) {
        x = 4;
        if (ok) ok = w.WriteEmptyBlock();
    }
    template <class B>
    void nested(B& b) {
        if (!ok) return;
        refresh_legacy(b);
        BlockWriter inner;
        Writer v{inner};
        ok = inner.Begin(*w.GetStream(), stored_size_of(b, DataTypeSpec));
        if (!ok) return;
        visit(v, b, DataTypeSpec);
        ok = v.ok && inner.End();
    }
    void spec(SpecParams& s) { nested(s); }
    template <class P>
    void part(P& p) { nested(p); }
};

// Collects the fields that take part in the same-measurement comparison.
struct Collector {
    enum Kind { Int1, Int2, Int4, Float, Double, UnitKind, WindowKind, OrdersKind, SeverityKind };
    struct Item {
        Kind kind;
        const void* p;
    };
    std::vector<Item> items;

    template <class T>
    void field(T& x, bool same = true) {
        if (!same) return;
        if constexpr (std::is_same_v<T, float>) items.push_back({Float, &x});
        else if constexpr (std::is_same_v<T, double>) items.push_back({Double, &x});
        else if constexpr (sizeof(T) == 1) items.push_back({Int1, &x});
        else if constexpr (sizeof(T) == 2) items.push_back({Int2, &x});
        else items.push_back({Int4, &x});
    }
    void bounded(std::int32_t& x, std::int32_t, bool same = true) { field(x, same); }
    void legacyFmax(float&, float&) {}
    void unit(Unit& u) { items.push_back({UnitKind, &u}); }
    void window(WindowParam& w) { items.push_back({WindowKind, &w}); }
    void orders(OrdersParam& o) { items.push_back({OrdersKind, &o}); }
    void severity(SeverityParams& s) { items.push_back({SeverityKind, &s}); }
    void reserved(std::uint32_t&) {}
    template <class B>
    void nested(B& b) { visit(*this, b, DataTypeSpec); }
    void spec(SpecParams& s) { nested(s); }
    template <class P>
    void part(P& p) { nested(p); }
};

bool window_same(const WindowParam& a, const WindowParam& b) {
    return a.type == b.type && compare_doubles(a.shift_ms, b.shift_ms) && compare_doubles(a.length_ms, b.length_ms);
}

bool items_same(const Collector::Item& a, const Collector::Item& b) {
    switch (a.kind) {
        case Collector::Int1: return *static_cast<const std::uint8_t*>(a.p) == *static_cast<const std::uint8_t*>(b.p);
        case Collector::Int2: return *static_cast<const std::uint16_t*>(a.p) == *static_cast<const std::uint16_t*>(b.p);
        case Collector::Int4: return *static_cast<const std::uint32_t*>(a.p) == *static_cast<const std::uint32_t*>(b.p);
        case Collector::Float: return *static_cast<const float*>(a.p) == *static_cast<const float*>(b.p);
        case Collector::Double:
            return compare_doubles(*static_cast<const double*>(a.p), *static_cast<const double*>(b.p));
        case Collector::UnitKind: return *static_cast<const Unit*>(a.p) == *static_cast<const Unit*>(b.p);
        case Collector::WindowKind:
            return window_same(*static_cast<const WindowParam*>(a.p), *static_cast<const WindowParam*>(b.p));
        case Collector::OrdersKind:
            return *static_cast<const OrdersParam*>(a.p) == *static_cast<const OrdersParam*>(b.p);
        case Collector::SeverityKind:
            return *static_cast<const SeverityParams*>(a.p) == *static_cast<const SeverityParams*>(b.p);
    }
    return false;
}

bool has_stored_block(int t) {
    return (t >= 1 && t <= 25) || t == DataTypeForbit || t == DataTypeOrdSpec || t == DataTypeMcsa ||
           t == DataTypeComplexSmax || (t >= 47 && t <= 54);
}

DataCellTypeParam make_default_definition() { return DataCellTypeParam{}; }

}  // namespace

const DataCellTypeParam default_definition = make_default_definition();

std::int32_t standard_fs(float fmax) { return fmax_to_fs(fmax); }

SpecParams TalonPointParams::AccDefaults() {
    SpecParams s;
    s.fmin = 500.0f;
    s.fmax = 25600.0f;
    s.lines = 6400;
    s.unit = units::G;
    return s;
}

void DataCellTypeParam::ResetParamBlock(std::int32_t t) {
    with_block(params, t, [](auto& b) { b = std::remove_reference_t<decltype(b)>{}; });
    if (t == DataTypeDc) params.speed_dc.unit = units::MV;
    if (t == DataTypeVornEtime) {
        params.etime.size = 60;
        params.etime.env_fmin = 500.0f;
        params.etime.env_fmax = 1024.0f;
    }
}

bool has_param_block(std::int32_t t) {
    return has_stored_block(t) || t == DataTypeIrTemperature || t == DataTypeUltrasound || t == DataTypeIrCamera ||
           t == DataTypePicture;
}

std::uint32_t param_block_stored_size(std::int32_t t) {
    if (t == DataTypeIrCamera || t == DataTypePicture) return 4;
    if (!has_stored_block(t)) return 0;
    DefinitionParams p{};
    std::uint32_t size = 0;
    with_block(p, t, [&](auto& b) { size = stored_size_of(b, t); });
    return size;
}

std::uint32_t DataCellTypeParam::GetStoredSize() const {
    std::uint32_t size = 12 + param_block_stored_size(EffectiveType());
    if (type == DataTypeDensity) size += 4 + 16;
    if (type == DataTypeMinMax) size += 4 + 8;
    return size;
}

bool DataCellTypeParam::ReadParamBlock(Stream& stream) {
    const int t = EffectiveType();
    if (!has_stored_block(t)) {
        stream.error = UnknownDatacell;
        return false;
    }
    ResetParamBlock(t);
    BlockReader r;
    if (!r.Begin(stream)) return false;
    bool ok = true;
    with_block(params, t, [&](auto& b) {
        Reader v{r};
        visit(v, b, t);
        ok = v.ok;
        fold_legacy(b);
    });
    return ok && r.End();  // a failed read keeps its own error
}

bool DataCellTypeParam::WriteParamBlock(Stream& stream) {
    const int t = EffectiveType();
    if (!has_stored_block(t)) {
        stream.error = UnknownDatacell;
        return false;
    }
    bool ok = false;
    with_block(params, t, [&](auto& b) {
        refresh_legacy(b);
        BlockWriter w;
        if (!w.Begin(stream, stored_size_of(b, t))) return;
        Writer v{w};
        visit(v, b, t);
        ok = v.ok && w.End();
    });
    return ok;
}

bool DataCellTypeParam::Load(Stream& stream) {
    *this = default_definition;
    BlockReader outer;
    if (!outer.Begin(stream)) return false;
    if (!outer.ReadValue(type) || !outer.ReadValue(subtype)) return false;
    if (is_wrapper_type(type) && !outer.ReadValue(base_type)) return false;
    const int t = EffectiveType();
    int inside = outer.Inside();
    if (inside < 0) return false;
    if (inside > 0) {
        if (has_stored_block(t)) {
            if (!ReadParamBlock(stream)) return false;
        } else if (t == DataTypeIrTemperature || t == DataTypeUltrasound) {
            // these types store no block
        } else if (t == DataTypeIrCamera || t == DataTypePicture) {
            params.image = ImageParams{};
            BlockReader empty;
            if (!empty.Begin(stream) || !empty.End()) return false;
        } else {
            stream.error = UnknownDatacell;
            return false;
        }
    }
    if (type == DataTypeDensity || type == DataTypeMinMax) {
        reserved2 = 0;
        duration = 3600;
        if (type == DataTypeDensity) {
            density_interval = 2;
            bands_per_interval = 5;
        }
        inside = outer.Inside();
        if (inside < 0) return false;
        if (inside > 0) {
            BlockReader tail;
            if (!tail.Begin(stream) || !tail.ReadValue(duration)) return false;
            if (type == DataTypeDensity && (!tail.ReadValue(density_interval) || !tail.ReadValue(bands_per_interval)))
                return false;
            if (!tail.End()) return false;
        }
    }
    return outer.End();
}

bool DataCellTypeParam::Write(Stream& stream) {
    BlockWriter outer;
    if (!outer.Begin(stream, GetStoredSize())) return false;
    if (!outer.WriteValue(type) || !outer.WriteValue(subtype)) return false;
    if (is_wrapper_type(type) && !outer.WriteValue(base_type)) return false;
    const int t = EffectiveType();
    if (has_stored_block(t)) {
        if (!WriteParamBlock(stream)) return false;
    } else if (t == DataTypeIrCamera || t == DataTypePicture) {
        if (!outer.WriteEmptyBlock()) return false;
    } else if (t != DataTypeIrTemperature && t != DataTypeUltrasound) {
        stream.error = UnknownDatacell;
        return false;
    }
    if (type == DataTypeDensity) {
        BlockWriter tail;
        if (!tail.Begin(stream, 16) || !tail.WriteValue(duration) || !tail.WriteValue(density_interval) ||
            !tail.WriteValue(bands_per_interval) || !tail.End())
            return false;
    } else if (type == DataTypeMinMax) {
        BlockWriter tail;
        if (!tail.Begin(stream, 8) || !tail.WriteValue(duration) || !tail.End()) return false;
    }
    return outer.End();
}

bool DataCellTypeParam::IsSameMeasurement(const DataCellTypeParam& other) const {
    if (type != other.type || subtype != other.subtype) return false;
    if (is_wrapper_type(type) && base_type != other.base_type) return false;
    if (type == DataTypeDensity &&
        (duration != other.duration || density_interval != other.density_interval ||
         bands_per_interval != other.bands_per_interval))
        return false;
    if (type == DataTypeMinMax && duration != other.duration) return false;
    const int t = EffectiveType();
    if (!has_stored_block(t)) return true;
    Collector a, b;
    // The collector only takes addresses; nothing is changed.
    auto& self = const_cast<DataCellTypeParam&>(*this);
    auto& that = const_cast<DataCellTypeParam&>(other);
    with_block(self.params, t, [&](auto& block) { visit(a, block, t); });
    with_block(that.params, t, [&](auto& block) { visit(b, block, t); });
    if (a.items.size() != b.items.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (!items_same(a.items[i], b.items[i])) return false;
    return true;
}

bool PeltoParams::operator==(const PeltoParams& o) const {
    return channel == o.channel && extra == o.extra && vel_fmin == o.vel_fmin && vel_multiplier == o.vel_multiplier &&
           acc_fmin == o.acc_fmin && acc_multiplier == o.acc_multiplier;
}

bool McsaParams::operator==(const McsaParams& o) const {
    return three_phase == o.three_phase && channel == o.channel && channel2 == o.channel2 && channel3 == o.channel3 &&
           word_a == o.word_a && word_b == o.word_b && value_a == o.value_a && value_b == o.value_b;
}

int OctaveParams::GetBandsPerOctave() const {
    switch (octresolution) {
        case 1: return 3;
        case 2: return 12;
        case 3: return 24;
        default: return 1;
    }
}

}  // namespace k2210
