// Changing the data type of a definition: the new type's defaults, then what
// the old definition already said, field by field.
#include <functional>
#include <initializer_list>
#include <mutex>
#include <utility>

#include "core/defs/averaging_codes.h"
#include "core/defs/definition.h"
#include "core/num/freq_range.h"
#include "core/num/number_helpers.h"

namespace k2210 {

namespace {

std::mutex& rule_lock() {
    static std::mutex m;
    return m;
}
DefaultUnitRule& rule() {
    static DefaultUnitRule r;
    return r;
}

bool listed(int t, std::initializer_list<int> list) {
    if (list.size() == 0) return true;  // every type that has the field
    for (int x : list)
        if (x == t) return true;
    return false;
}

std::uint32_t samples_to_lines(std::uint32_t samples) {
    std::uint64_t lines = 25, block = 64;
    for (int k = 0; k < 18; ++k, lines *= 2, block *= 2)
        if (block >= samples) return static_cast<std::uint32_t>(lines);
    return 3276800;
}

std::uint32_t lines_to_block(std::uint32_t lines) {
    std::uint64_t l = 25, block = 64;
    for (int k = 0; k < 18; ++k, l *= 2, block *= 2)
        if (l >= lines) return static_cast<std::uint32_t>(block);
    return 8388608;
}

class Carrier {
public:
    Carrier(DataCellTypeParam& to, const DataCellTypeParam& from) : to_(to), from_(from), old_(from.EffectiveType()) {}

    // Copies the field when both have it and the old type is listed.
    template <class Get>
    void Copy(Get get, std::initializer_list<int> types = {}) {
        if (!listed(old_, types)) return;
        auto* dst = get(to_);
        const auto* src = get(from_);
        if (dst != nullptr && src != nullptr) *dst = *src;
    }

    void Samples() {
        std::uint32_t* dst = to_.SamplesField();
        if (dst == nullptr) return;
        if (const std::uint32_t* src = from_.SamplesField()) *dst = *src;
        else if (listed(old_, {4, 5, 22, 29, 54}))
            if (const std::uint32_t* lines = from_.LinesField()) *dst = lines_to_block(*lines);
    }

    void Lines() {
        std::uint32_t* dst = to_.LinesField();
        if (dst == nullptr) return;
        if (const std::uint32_t* src = from_.LinesField()) *dst = *src;
        else if (listed(old_, {1, 2, 7, 8, 12, 14, 47, 50, 51}))
            if (const std::uint32_t* samples = from_.SamplesField()) *dst = samples_to_lines(*samples);
    }

    // fmax of any type that has one; rounded up to a band edge from 1, 17, 33.
    void FmaxDerived() {
        float* dst = to_.FmaxField();
        const float* src = from_.FmaxField();
        if (dst == nullptr || src == nullptr) return;
        if (listed(old_, {1, 17, 33})) {
            float edge = 0.0f;
            if (*src == 0.0f) *dst = 0.0f;
            else if (round_fmax(src, &edge, nullptr)) *dst = edge;
        } else {
            *dst = *src;
        }
    }

    // Spectral averaging into a type of the common kind.
    void Averaging(std::initializer_list<int> types, bool convertFromSpectrum) {
        std::int32_t* dst = to_.AveragingField();
        if (dst == nullptr) return;
        if (listed(old_, types)) {
            if (const std::int32_t* src = from_.AveragingField()) *dst = *src;
        } else if (convertFromSpectrum && (old_ == 4 || old_ == 54)) {
            *dst = avg_type_from_ex(*from_.AvgTypeExField());
        }
    }

    // Spectral averaging into 4 or 54.
    void AveragingEx(int sameKind, std::initializer_list<int> convertFrom) {
        std::int32_t* dst = to_.AvgTypeExField();
        if (dst == nullptr) return;
        if (old_ == sameKind) *dst = *from_.AvgTypeExField();
        else if (listed(old_, convertFrom))
            if (const std::int32_t* src = from_.AveragingField()) *dst = avg_type_to_ex(*src);
    }

    void RecomputeUnit(int newType, int unitOption) {
        Unit* dst = to_.UnitField();
        if (dst == nullptr) return;
        DefaultUnitRule r;
        {
            std::lock_guard<std::mutex> l(rule_lock());
            r = rule();
        }
        Unit u;
        if (r && r(from_, newType, unitOption, u)) *dst = u;
    }

    int Old() const { return old_; }

private:
    DataCellTypeParam& to_;
    const DataCellTypeParam& from_;
    int old_;
};

#define F(Name) [](auto& d) { return d.Name##Field(); }

void carry(DataCellTypeParam& d, const DataCellTypeParam& old, int newType, int unitOption) {
    Carrier c(d, old);
    switch (newType) {
        case DataTypeStat:
            c.Copy(F(Detect));
            c.Copy(F(Fmin), {2, 3, 4, 5, 17, 22, 29, 33, 53, 54});
            c.Copy(F(Channel1));
            c.Samples();
            c.Copy(F(Unit));
            c.Copy(F(TrigControl));
            c.Copy(F(StatAvg), {6, 12, 15, 17, 50, 51, 53});
            c.Copy(F(NumAvg));
            c.Copy(F(Fs), {2, 3, 17, 33, 54});
            c.Copy(F(Fmax));
            break;
        case DataTypeTime:
            c.Copy(F(Fmin), {1, 3, 4, 5, 17, 22, 29, 33, 53, 54});
            c.Copy(F(Channel1));
            c.Samples();
            c.Copy(F(Unit));
            c.Copy(F(TrigControl));
            c.Copy(F(NumAvg));
            c.Copy(F(Fs), {1, 3, 17, 33, 54});
            c.Copy(F(Fmax));
            break;
        case DataTypeOrbit:
            c.Copy(F(Channel1));
            c.Copy(F(Channel2));
            c.Samples();
            c.Copy(F(TrigControl));
            c.Copy(F(Fmin), {1, 2, 4, 5, 17, 22, 29, 33, 53, 54});
            c.Copy(F(NumAvg));
            c.Copy(F(Fs), {1, 2, 17, 33, 54});
            c.Copy(F(Fmax));
            c.RecomputeUnit(newType, unitOption);
            break;
        case DataTypeSpec:
            c.Copy(F(Fmin), {1, 2, 3, 5, 17, 22, 29, 33, 53, 54});
            c.FmaxDerived();
            c.Copy(F(Channel1));
            c.Lines();
            c.Copy(F(Overlap));
            c.Copy(F(Trigger));
            c.Copy(F(Unit));
            c.AveragingEx(54, {9, 10, 13, 19, 20, 21, 28, 29, 33, 48, 49});
            c.Copy(F(TrueZoom), {54});
            c.Copy(F(ZoomCentre), {54});
            c.Copy(F(FullSpectrum), {29});
            c.Copy(F(Channel2), {29});
            c.Copy(F(NumAvg));
            c.Copy(F(Fs), {1, 2, 3, 17, 33, 54});
            break;
        case DataTypeSpec2:
            c.Copy(F(Fmin), {1, 2, 3, 4, 17, 22, 29, 33, 53, 54});
            c.FmaxDerived();
            c.Copy(F(Channel1));
            c.Copy(F(Channel2));
            c.Lines();
            c.Copy(F(Overlap));
            c.Copy(F(Trigger));
            c.Copy(F(Unit));
            c.Copy(F(NumAvg));
            break;
        case DataTypeSpeed:
            c.Copy(F(StatAvg), {1, 12, 15, 17, 50, 51, 53});
            c.Copy(F(NumAvg));
            break;
        case DataTypeVorn:
            c.Copy(F(VornFmin), {8, 48, 50});
            c.Copy(F(VornFs));
            c.Copy(F(Channel1));
            c.Samples();
            c.Copy(F(Unit));
            break;
        case DataTypeVorn2:
            c.Copy(F(VornFmin), {7, 48, 50});
            c.Copy(F(VornFs));
            c.Copy(F(Channel1));
            c.Copy(F(Channel2));
            c.Samples();
            c.Copy(F(Unit));
            break;
        case DataTypeOrda:
            c.Copy(F(Channel1));
            c.Copy(F(Orders), {28});
            c.Copy(F(Unit));
            c.Averaging({10, 13, 19, 20, 21, 28, 29, 33, 48, 49}, true);
            c.Copy(F(NumAvg));
            c.Copy(F(Resolution), {10, 24});
            break;
        case DataTypeAps:
            c.Copy(F(Channel1));
            c.Copy(F(Unit));
            c.Averaging({9, 13, 19, 20, 21, 28, 29, 33, 48, 49}, false);
            c.Copy(F(NumAvg));
            c.Copy(F(Resolution), {9, 24});
            c.Copy(F(FixedFrequency), {24});
            c.Copy(F(Sampling), {24});
            break;
        case DataTypeFresp:
            c.Copy(F(Channel1));
            c.Copy(F(Channel2));
            c.FmaxDerived();
            c.Lines();
            c.Copy(F(Overlap));
            c.Copy(F(Trigger));
            c.Copy(F(SecondTrigger), {4, 54});
            c.Copy(F(NumAvg));
            break;
        case DataTypeEstat:
            c.Copy(F(Detect), {1, 50, 51});
            c.Copy(F(DemodFilter), {13, 14, 47, 49, 51});
            c.Copy(F(DemodFloat2), {13, 14});
            c.Copy(F(Channel1));
            c.Samples();
            c.Copy(F(StatAvg), {1, 6, 15, 17, 50, 51, 53});
            c.Copy(F(NumAvg));
            break;
        case DataTypeEspec:
            c.Copy(F(DemodFilter), {12, 14, 47, 49, 51});
            c.Copy(F(DemodFloat2), {12, 14});
            c.Copy(F(Channel1));
            c.Lines();
            c.Copy(F(Trigger));
            c.Averaging({9, 10, 19, 20, 21, 28, 29, 33, 48, 49}, true);
            c.Copy(F(NumAvg));
            break;
        case DataTypeEtime:
            c.Copy(F(DemodFilter), {12, 13, 47, 49, 51});
            c.Copy(F(DemodFloat2), {12, 13});
            c.Copy(F(Channel1));
            c.Samples();
            break;
        case DataTypeDc:
            c.Copy(F(Channel1));
            c.Copy(F(Unit));
            c.Copy(F(StatAvg), {1, 6, 12, 17, 50, 51, 53});
            c.Copy(F(NumAvg));
            break;
        case DataTypeCenterline:
            c.Copy(F(Channel1));
            c.Copy(F(Channel2));
            c.Copy(F(NumAvg));
            c.RecomputeUnit(newType, unitOption);
            break;
        case DataTypeSmax: case DataTypeComplexSmax:
            c.Copy(F(Channel1));
            c.Copy(F(Channel2));
            c.Samples();
            c.Copy(F(TrigControl));
            if (newType == 17) c.Copy(F(StatAvg), {1, 6, 12, 15, 50, 51, 53});
            else c.Averaging({9, 10, 13, 19, 20, 21, 28, 29, 48, 49}, false);
            c.Copy(F(Fmin), newType == 17 ? std::initializer_list<int>{1, 2, 3, 4, 5, 22, 29, 33, 53, 54}
                                          : std::initializer_list<int>{1, 2, 3, 4, 5, 17, 22, 29, 53, 54});
            c.Copy(F(NumAvg));
            c.Copy(F(Fs), newType == 17 ? std::initializer_list<int>{1, 2, 3, 33, 54}
                                        : std::initializer_list<int>{1, 2, 3, 17, 54});
            c.Copy(F(Fmax));
            c.RecomputeUnit(newType, unitOption);
            break;
        case DataTypeOctave:
            c.Copy(F(Channel1));
            c.Copy(F(OctaveWeighting), {20, 21});
            c.Averaging({9, 10, 13, 20, 21, 28, 29, 33, 48, 49}, true);
            c.Copy(F(Unit));
            c.Copy(F(NumAvg));
            break;
        case DataTypeLevel:
            c.Copy(F(Channel1));
            c.Copy(F(OctaveWeighting), {19, 21});
            c.Averaging({9, 10, 13, 19, 21, 28, 29, 33, 48, 49}, true);
            c.Copy(F(NumAvg));
            break;
        case DataTypeLeq:
            c.Copy(F(Channel1));
            c.Copy(F(OctaveWeighting), {19, 20});
            c.Averaging({9, 10, 13, 19, 20, 28, 29, 33, 48, 49}, true);
            c.Copy(F(NumAvg));
            break;
        case DataTypeCeps:
            c.Copy(F(Fmin), {1, 2, 3, 4, 5, 17, 29, 33, 53, 54});
            c.FmaxDerived();
            c.Copy(F(Channel1));
            c.Lines();
            c.Copy(F(Overlap));
            c.Copy(F(Trigger));
            c.Copy(F(Unit));
            c.Copy(F(NumAvg));
            break;
        case DataTypePelto: case DataTypeTalonPoint:
            c.Copy(F(Channel1));
            break;
        case DataTypePhaseShift:
            c.Copy(F(Channel1));
            c.Copy(F(Channel2));
            c.Copy(F(FixedFrequency), {10});
            c.Copy(F(Sampling), {10});
            c.Copy(F(Resolution), {9, 10});
            c.Copy(F(NumAvg));
            break;
        case DataTypeForbit:
            c.Copy(F(Channel1));
            c.Copy(F(Channel2));
            c.Copy(F(Orders), {9});
            c.Copy(F(Unit));
            c.Averaging({9, 10, 13, 19, 20, 21, 29, 33, 48, 49}, false);
            c.Copy(F(NumAvg));
            break;
        case DataTypeOrdSpec:
            c.Copy(F(Channel1));
            c.Copy(F(Unit));
            c.Averaging({9, 10, 13, 19, 20, 21, 28, 33, 48, 49}, true);
            c.Copy(F(NumAvg));
            break;
        case DataTypeVornEtime:
            c.Copy(F(VornFs));
            c.Copy(F(Channel1));
            c.Samples();
            c.Copy(F(Unit));
            break;
        case DataTypeVornSpec: case DataTypeVornEspec:
            if (newType == 48) c.Copy(F(VornFmin), {7, 8, 50});
            c.Copy(F(VornFs));
            c.Copy(F(Channel1));
            c.Copy(F(Unit));
            c.Lines();
            c.Copy(F(Overlap));
            c.Copy(F(Trigger));
            c.Averaging(newType == 48 ? std::initializer_list<int>{9, 10, 13, 19, 20, 21, 28, 29, 33, 49}
                                      : std::initializer_list<int>{9, 10, 13, 19, 20, 21, 28, 29, 33, 48},
                        false);
            c.Copy(F(NumAvg));
            break;
        case DataTypeVornStat: case DataTypeVornEstat:
            if (newType == 50) c.Copy(F(VornFmin), {7, 8, 48});
            c.Copy(F(VornFs));
            c.Copy(F(Channel1));
            c.Samples();
            c.Copy(F(Unit));
            c.Copy(F(Detect), newType == 50 ? std::initializer_list<int>{1, 12, 51} : std::initializer_list<int>{1, 12, 50});
            c.Copy(F(StatAvg), newType == 50 ? std::initializer_list<int>{1, 6, 12, 15, 17, 51, 53}
                                             : std::initializer_list<int>{1, 6, 12, 15, 17, 50, 53});
            c.Copy(F(NumAvg));
            break;
        case DataTypeVfdBearing:
            c.Copy(F(VfdFmin), {54});
            c.Copy(F(VfdFmax), {54});
            c.Copy(F(Channel1));
            c.Copy(F(Unit));
            c.Copy(F(StatAvg), {1, 6, 12, 15, 17, 50, 51});
            c.Copy(F(NumAvg));
            break;
        case DataTypeVfdBearingSpec:
            c.Copy(F(VfdFmin), {53});
            c.Copy(F(VfdFmax), {53});
            c.Copy(F(Channel1));
            c.Copy(F(Overlap));
            c.Copy(F(Trigger));
            c.Copy(F(Unit));
            c.AveragingEx(4, {9, 10, 13, 19, 20, 21, 28, 29, 33, 48, 49});
            c.Copy(F(ZoomCentre), {4});
            c.Copy(F(NumAvg));
            c.Copy(F(Fs), {1, 2, 3, 17, 33});
            break;
        default:
            break;  // 18, 25, 26, 27, 30, 31, 32 keep their defaults
    }
}

#undef F

}  // namespace

void set_default_unit_rule(DefaultUnitRule r) {
    std::lock_guard<std::mutex> l(rule_lock());
    rule() = std::move(r);
}

void DataCellTypeParam::ChangeType(std::int32_t newType, int unitOption, bool ownType) {
    const std::int32_t current = ownType ? type : base_type;
    if (newType == current) return;
    // A wrapper never wraps a wrapper: such a base could not be stored or loaded.
    if (!ownType && is_wrapper_type(newType)) return;
    const DataCellTypeParam old = *this;

    if (ownType && is_wrapper_type(newType)) {
        const bool density = newType == DataTypeDensity;
        const bool allowed = density ? allows_density(old.type) : allows_min_max(old.type);
        type = newType;
        if (allowed) base_type = old.type;
        else if (!is_wrapper_type(old.type)) base_type = old.type;
        reserved2 = 0;
        duration = is_wrapper_type(old.type) ? old.duration : 3600;
        density_interval = 2;
        bands_per_interval = 5;
        if (!allowed) ChangeType(density ? DataTypeStat : DataTypeSpec, unitOption, false);
        return;
    }

    if (ownType) type = newType;
    else base_type = newType;
    const int t = EffectiveType();
    ResetParamBlock(t);
    carry(*this, old, t, unitOption);
}

}  // namespace k2210
