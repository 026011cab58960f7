// Fractional-octave analysis (bands per octave, frequency range, frequency
// weighting) and the interval of a density measurement (octave or decade).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/params/enum_param_variants.h"
#include "core/params/typed_params.h"
#include "core/text/translatable_text.h"

namespace k2210 {

namespace octave_param_texts {
TranslatableText& OctResolution();              // "Resolution"
TranslatableText& Octave1_1();                  // "1/1" (the same in every language)
TranslatableText& Octave1_3();                  // "1/3"
TranslatableText& Octave1_12();                 // "1/12"
TranslatableText& Octave1_24();                 // "1/24"
TranslatableText& OctFreqRange();               // "Frequency Range"
TranslatableText& OctFrequencyWeighting();      // "Frequency Weighting"
TranslatableText& OctFrequencyWeightingNone();  // "none"
TranslatableText& WeightingA();                 // "A"
TranslatableText& WeightingB();                 // "B"
TranslatableText& WeightingC();                 // "C"
TranslatableText& WeightingD();                 // "D"
TranslatableText& Interval();                   // "Interval"
TranslatableText& Octave();                     // "octave"
TranslatableText& Decade();                     // "decade"
}  // namespace octave_param_texts

enum OctResolutions : std::int32_t { Oct1_1 = 0, Oct1_3 = 1, Oct1_12 = 2, Oct1_24 = 3 };
enum OctWeightings : std::int32_t { OctWeightNone = 0, OctWeightA = 1, OctWeightB = 2, OctWeightC = 3, OctWeightD = 4 };
// 0: 16-16000 Hz, 1: 1-1000, 2: 2-2000, 3: 4-4000, 4: 8-8000, 5: 1-500,
// 6: 1-250, 7: 1-125, 8: 1-63.
enum OctRanges : std::int32_t {};
// The frequency ratio one interval spans.
enum DensityInterval : std::int32_t { DensityIntervalOctave = 2, DensityIntervalDecade = 10 };

// Bounds of an octave range in Hz; false for a value without a range.
bool oct_range_bounds(std::int32_t range, int& lower, int& upper);

class ParamDstOctResolution : public ParamDstEnum<OctResolutions> {
public:
    explicit ParamDstOctResolution(std::int32_t* destination)
        : ParamDstEnum<OctResolutions>(as_enum_field<OctResolutions>(destination)) {}

    CString GetName() const override { return octave_param_texts::OctResolution().Current(); }
    OctResolutions GetDefault() const override { return Oct1_1; }
    const std::vector<OctResolutions>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

class ParamDstOctWeighting : public ParamDstEnum<OctWeightings> {
public:
    explicit ParamDstOctWeighting(std::int32_t* destination)
        : ParamDstEnum<OctWeightings>(as_enum_field<OctWeightings>(destination)) {}

    CString GetName() const override { return octave_param_texts::OctFrequencyWeighting().Current(); }
    OctWeightings GetDefault() const override { return OctWeightNone; }
    const std::vector<OctWeightings>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

// The texts are the range's bounds in the configured frequency unit (its
// factor truncated to a whole number), read at every call; the name carries
// the unit's symbol. The frequency unit is shared with the conditions it
// lives in, so they stay alive as long as the parameter.
class ParamDstOctRange : public ParamDstEnum2<OctRanges> {
public:
    ParamDstOctRange(std::int32_t* destination, std::shared_ptr<const FrequencyUnit> frequencyUnit)
        : ParamDstEnum2<OctRanges>(as_enum_field<OctRanges>(destination)), frequencyUnit(std::move(frequencyUnit)) {}

    CString GetName() const override;
    OctRanges GetDefault() const override { return OctRanges{0}; }
    const std::vector<OctRanges>& GetEnumValues() const override;
    CString ValueToText(const OctRanges& value) const override;

    const std::shared_ptr<const FrequencyUnit> frequencyUnit;  // may be empty: Hz
};

class ParamDstDensityInterval : public ParamDstEnum3<DensityInterval> {
public:
    explicit ParamDstDensityInterval(std::int32_t* destination)
        : ParamDstEnum3<DensityInterval>(as_enum_field<DensityInterval>(destination)) {}

    CString GetName() const override { return octave_param_texts::Interval().Current(); }
    DensityInterval GetDefault() const override { return DensityIntervalOctave; }
    const std::vector<DensityInterval>& GetEnumValues() const override;
    const TextMap& GetTextMap() const override;
};

}  // namespace k2210
