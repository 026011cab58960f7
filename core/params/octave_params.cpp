#include "core/params/octave_params.h"

#include <cmath>
#include <map>

#include "core/params/param_texts.h"

namespace k2210 {

namespace octave_param_texts {
TranslatableText& OctResolution() { static TranslatableText t(L"Resolution"); return t; }
TranslatableText& Octave1_1() { static TranslatableText t(L"1/1"); return t; }
TranslatableText& Octave1_3() { static TranslatableText t(L"1/3"); return t; }
TranslatableText& Octave1_12() { static TranslatableText t(L"1/12"); return t; }
TranslatableText& Octave1_24() { static TranslatableText t(L"1/24"); return t; }
TranslatableText& OctFreqRange() { static TranslatableText t(L"Frequency Range"); return t; }
TranslatableText& OctFrequencyWeighting() { static TranslatableText t(L"Frequency Weighting"); return t; }
TranslatableText& OctFrequencyWeightingNone() { static TranslatableText t(L"none"); return t; }
TranslatableText& WeightingA() { static TranslatableText t(L"A"); return t; }
TranslatableText& WeightingB() { static TranslatableText t(L"B"); return t; }
TranslatableText& WeightingC() { static TranslatableText t(L"C"); return t; }
TranslatableText& WeightingD() { static TranslatableText t(L"D"); return t; }
TranslatableText& Interval() { static TranslatableText t(L"Interval"); return t; }
TranslatableText& Octave() { static TranslatableText t(L"octave"); return t; }
TranslatableText& Decade() { static TranslatableText t(L"decade"); return t; }
}  // namespace octave_param_texts

namespace t = octave_param_texts;

bool oct_range_bounds(std::int32_t range, int& lower, int& upper) {
    static const std::map<std::int32_t, int> lowers{{0, 16}, {1, 1}, {2, 2}, {3, 4}, {4, 8},
                                                    {5, 1},  {6, 1}, {7, 1}, {8, 1}};
    static const std::map<std::int32_t, int> uppers{{0, 16000}, {1, 1000}, {2, 2000}, {3, 4000}, {4, 8000},
                                                    {5, 500},   {6, 250},  {7, 125},  {8, 63}};
    const auto lo = lowers.find(range);
    const auto hi = uppers.find(range);
    if (lo == lowers.end() || hi == uppers.end()) return false;
    lower = lo->second;
    upper = hi->second;
    return true;
}

const std::vector<OctResolutions>& ParamDstOctResolution::GetEnumValues() const {
    static const std::vector<OctResolutions> values{Oct1_1, Oct1_3, Oct1_12, Oct1_24};
    return values;
}

const std::vector<const TranslatableText*>& ParamDstOctResolution::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&t::Octave1_1(), &t::Octave1_3(), &t::Octave1_12(),
                                                            &t::Octave1_24()};
    return texts;
}

const std::vector<OctWeightings>& ParamDstOctWeighting::GetEnumValues() const {
    static const std::vector<OctWeightings> values{OctWeightNone, OctWeightA, OctWeightB, OctWeightC, OctWeightD};
    return values;
}

const std::vector<const TranslatableText*>& ParamDstOctWeighting::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&t::OctFrequencyWeightingNone(), &t::WeightingA(),
                                                            &t::WeightingB(), &t::WeightingC(), &t::WeightingD()};
    return texts;
}

CString ParamDstOctRange::GetName() const {
    CString name = t::OctFreqRange().Current();
    const CString* symbol = frequencyUnit ? frequencyUnit->name : nullptr;
    name += L" [";
    name += symbol != nullptr ? *symbol : CString(L"???");
    name += L"]";
    return name;
}

// The ranges by falling upper bound, 16000 Hz first.
const std::vector<OctRanges>& ParamDstOctRange::GetEnumValues() const {
    static const std::vector<OctRanges> values{OctRanges{0}, OctRanges{4}, OctRanges{3}, OctRanges{2}, OctRanges{1},
                                               OctRanges{5}, OctRanges{6}, OctRanges{7}, OctRanges{8}};
    return values;
}

CString ParamDstOctRange::ValueToText(const OctRanges& value) const {
    int lower = 0;
    int upper = 0;
    if (!oct_range_bounds(static_cast<std::int32_t>(value), lower, upper)) return param_texts::Undef().Current();
    const double factor = frequencyUnit ? frequencyUnit->factor : 1.0;
    // A whole factor (60 for CPM and RPM); an unusable one counts as 1.
    const double whole = std::trunc(factor);
    const long long f = whole >= 1.0 && whole <= 1.0e6 ? static_cast<long long>(whole) : 1;
    CString s;
    s.Format(L"%lld-%lld", f * lower, f * upper);
    return s;
}

const std::vector<DensityInterval>& ParamDstDensityInterval::GetEnumValues() const {
    static const std::vector<DensityInterval> values{DensityIntervalOctave, DensityIntervalDecade};
    return values;
}

const ParamDstDensityInterval::TextMap& ParamDstDensityInterval::GetTextMap() const {
    static const TextMap texts{{DensityIntervalOctave, &t::Octave()}, {DensityIntervalDecade, &t::Decade()}};
    return texts;
}

}  // namespace k2210
