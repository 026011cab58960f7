#include "core/params/detection_params.h"

#include "core/params/param_texts.h"

namespace k2210 {

namespace detection_texts {
TranslatableText& Detect() { static TranslatableText t(L"Detect Type"); return t; }
TranslatableText& DetectRMS() { static TranslatableText t(L"RMS"); return t; }
TranslatableText& DetectTrue0P() { static TranslatableText t(L"True 0-P"); return t; }
TranslatableText& DetectTruePP() { static TranslatableText t(L"True P-P"); return t; }
TranslatableText& DetectCrest() { static TranslatableText t(L"Crest"); return t; }
TranslatableText& DetectKurtosis() { static TranslatableText t(L"Kurtosis"); return t; }
TranslatableText& DetectAvg() { static TranslatableText t(L"AVG"); return t; }
TranslatableText& DetectScaled0P() { static TranslatableText t(L"Scaled 0-P"); return t; }
TranslatableText& DetectScaledPP() { static TranslatableText t(L"Scaled P-P"); return t; }
TranslatableText& Detect0P() { static TranslatableText t(L"0-P"); return t; }
TranslatableText& DetectPP() { static TranslatableText t(L"P-P"); return t; }
}  // namespace detection_texts

namespace t = detection_texts;

// The choice order: RMS, the scaled peaks, the true peaks, then the rest.
const std::vector<DetectTypes>& ParamDstDetectType::GetEnumValues() const {
    static const std::vector<DetectTypes> values{DetectRMS,    DetectScaled0P, DetectScaledPP, DetectTrue0P,
                                                 DetectTruePP, DetectAvg,      DetectCrest,    DetectKurtosis};
    return values;
}

const std::vector<const TranslatableText*>& ParamDstDetectType::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{
        &t::DetectRMS(),      &t::DetectTrue0P(), &t::DetectTruePP(),   &t::DetectCrest(),
        &t::DetectKurtosis(), &t::DetectAvg(),    &t::DetectScaled0P(), &t::DetectScaledPP()};
    return texts;
}

const std::vector<ValueTypes>& ParamDstValueType::GetEnumValues() const {
    static const std::vector<ValueTypes> withUndef{ValueTypeUndef, ValueTypeRMS, ValueType0P, ValueTypePP};
    return undefinedAllowed ? withUndef : GetOfferedValues();
}

const std::vector<ValueTypes>& ParamDstValueType::GetOfferedValues() const {
    static const std::vector<ValueTypes> offered{ValueTypeRMS, ValueType0P, ValueTypePP};
    return offered;
}

const std::vector<const TranslatableText*>& ParamDstValueType::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&param_texts::Undef(), &t::Detect0P(), &t::DetectPP(),
                                                            &t::DetectRMS()};
    return texts;
}

}  // namespace k2210
