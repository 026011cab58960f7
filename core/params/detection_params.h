// Which statistic of a signal a value reports: the detection of an overall
// value (eight choices) and the detection setting of the graph properties,
// stored under the language-independent key "detect".
#pragma once

#include <cstdint>
#include <vector>

#include "core/params/enum_param_variants.h"
#include "core/params/typed_params.h"
#include "core/text/translatable_text.h"

namespace k2210 {

namespace detection_texts {
TranslatableText& Detect();          // "Detect Type"
TranslatableText& DetectRMS();       // "RMS" (shared by every detection list)
TranslatableText& DetectTrue0P();    // "True 0-P"
TranslatableText& DetectTruePP();    // "True P-P"
TranslatableText& DetectCrest();     // "Crest"
TranslatableText& DetectKurtosis();  // "Kurtosis"
TranslatableText& DetectAvg();       // "AVG"
TranslatableText& DetectScaled0P();  // "Scaled 0-P"
TranslatableText& DetectScaledPP();  // "Scaled P-P"
TranslatableText& Detect0P();        // "0-P"
TranslatableText& DetectPP();        // "P-P"
}  // namespace detection_texts

enum DetectTypes : std::int32_t {
    DetectRMS = 0,
    DetectTrue0P = 1,
    DetectTruePP = 2,
    DetectCrest = 3,
    DetectKurtosis = 4,
    DetectAvg = 5,
    DetectScaled0P = 6,
    DetectScaledPP = 7,
};

enum ValueTypes : std::int32_t { ValueTypeUndef = 0, ValueType0P = 1, ValueTypePP = 2, ValueTypeRMS = 3 };

class ParamDstDetectType : public ParamDstEnum<DetectTypes> {
public:
    explicit ParamDstDetectType(std::int32_t* destination)
        : ParamDstEnum<DetectTypes>(as_enum_field<DetectTypes>(destination)) {}

    CString GetName() const override { return detection_texts::Detect().Current(); }
    CString GetHint() const override { return L"detect"; }
    DetectTypes GetDefault() const override { return DetectRMS; }
    const std::vector<DetectTypes>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

// With `undefinedAllowed` "undef" (0) is valid and the default, though never
// offered as a choice.
class ParamDstValueType : public ParamDstEnum<ValueTypes> {
public:
    ParamDstValueType(std::int32_t* destination, const bool& undefinedAllowed)
        : ParamDstEnum<ValueTypes>(as_enum_field<ValueTypes>(destination)), undefinedAllowed(undefinedAllowed) {}

    CString GetName() const override { return detection_texts::Detect().Current(); }
    CString GetKey() const override { return L"detect"; }
    ValueTypes GetDefault() const override { return undefinedAllowed ? ValueTypeUndef : ValueTypeRMS; }
    const std::vector<ValueTypes>& GetEnumValues() const override;
    const std::vector<ValueTypes>& GetOfferedValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;

    const bool undefinedAllowed;
};

}  // namespace k2210
