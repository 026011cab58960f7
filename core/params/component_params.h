// Small enumerations of single measurements and of the graph properties: the
// component of a g-demodulation overall value (only while its detection is
// RMS), the estimator of a frequency response, the scales of a graph's two
// axes (AxeMetrics of core/signal/signal_unit.h) (keys "metric x" and "metric y") and the kind of the bearing severity
// limits of a Talon monitoring point (key "severity_type"). The measuring
// direction of a Talon point is in point_direction_param.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/params/detection_params.h"
#include "core/params/enum_param_variants.h"
#include "core/params/typed_params.h"
#include "core/signal/signal_unit.h"
#include "core/text/translatable_text.h"

namespace k2210 {

namespace component_texts {
TranslatableText& Component();         // "Component"
TranslatableText& ComponentAcDc();     // "ac+dc"
TranslatableText& ComponentAc();       // "ac"
TranslatableText& ComponentDc();       // "dc" (not the data type's "dc")
TranslatableText& FrespResultType();   // "Result Type"
TranslatableText& FrespResultTypeH1();  // "H1"
TranslatableText& FrespResultTypeH2();  // "H2"
TranslatableText& FrespResultTypeH3();  // "H3"
TranslatableText& FrespResultTypePAS();  // "PAS" (translators read "Phase Assigned Spectrum")
TranslatableText& AxisX();             // "Axis X"
TranslatableText& AxisY();             // "Axis Y"
TranslatableText& AxisLinear();        // "lin"
TranslatableText& AxisLogaritmic();    // "log"
TranslatableText& AxisDb();            // "dB"
TranslatableText& SeverityType();      // "Severity Type" (no catalogue entry)
TranslatableText& Absolute();          // "absolute" (no catalogue entry)
TranslatableText& BySpeed();           // "by speed" (no catalogue entry)
TranslatableText& Autocorrelation();   // "Autocorrelation" (no catalogue entry)
TranslatableText& AutocorrNormal();    // "normal" (no catalogue entry)
TranslatableText& AutocorrBiased();    // "biased" (no catalogue entry)
TranslatableText& AutocorrUnbiased();  // "unbiased" (no catalogue entry)
}  // namespace component_texts

enum Component : std::int32_t { ComponentAcDc = 0, ComponentAc = 1, ComponentDc = 2 };
enum FrespResult : std::int32_t { FrespH1 = 0, FrespH2 = 1, FrespH3 = 2, FrespPhaseAssigned = 3 };
enum SeverityType : std::int32_t { SeverityAbsolute = 0, SeverityBySpeed = 1 };
enum Autocorr : std::int32_t { AutocorrNo = 0, AutocorrNormal = 1, AutocorrBiased = 2, AutocorrUnbiased = 3 };

// Shown only while the linked detection is RMS; its value is left alone
// either way. Keeps the linked detection alive.
class ParamDstComponent : public ParamDstEnum<Component> {
public:
    ParamDstComponent(std::uint32_t* destination, std::shared_ptr<ParamDstDetectType> detect)
        : ParamDstEnum<Component>(as_enum_field<Component>(destination)), detect(std::move(detect)) {}

    bool IsActive() const override { return !detect || *detect->GetDestination() == DetectRMS; }
    CString GetName() const override { return component_texts::Component().Current(); }
    CString GetKey() const override { return L"component"; }
    Component GetDefault() const override { return ComponentAcDc; }
    const std::vector<Component>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;

    const std::shared_ptr<ParamDstDetectType> detect;  // may be empty
};

class ParamDstFrespResult : public ParamDstEnum<FrespResult> {
public:
    explicit ParamDstFrespResult(std::uint32_t* destination)
        : ParamDstEnum<FrespResult>(as_enum_field<FrespResult>(destination)) {}

    CString GetName() const override { return component_texts::FrespResultType().Current(); }
    FrespResult GetDefault() const override { return FrespH1; }
    const std::vector<FrespResult>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

// The scale of one graph axis; the leaf names the axis and its values.
class ParamDstAxeMetrics : public ParamDstEnum<AxeMetrics> {
public:
    explicit ParamDstAxeMetrics(std::int32_t* destination)
        : ParamDstEnum<AxeMetrics>(as_enum_field<AxeMetrics>(destination)) {}

    AxeMetrics GetDefault() const override { return AxeLin; }
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

class ParamDstAxeX : public ParamDstAxeMetrics {
public:
    using ParamDstAxeMetrics::ParamDstAxeMetrics;
    CString GetName() const override { return component_texts::AxisX().Current(); }
    CString GetKey() const override { return L"metric x"; }
    const std::vector<AxeMetrics>& GetEnumValues() const override;
};

class ParamDstAxeY : public ParamDstAxeMetrics {
public:
    using ParamDstAxeMetrics::ParamDstAxeMetrics;
    CString GetName() const override { return component_texts::AxisY().Current(); }
    CString GetKey() const override { return L"metric y"; }
    const std::vector<AxeMetrics>& GetEnumValues() const override;
};

class ParamDstSeverityType : public ParamDstEnum<SeverityType> {
public:
    explicit ParamDstSeverityType(std::int32_t* destination)
        : ParamDstEnum<SeverityType>(as_enum_field<SeverityType>(destination)) {}

    CString GetName() const override { return component_texts::SeverityType().Current(); }
    CString GetKey() const override { return L"severity_type"; }
    SeverityType GetDefault() const override { return SeverityAbsolute; }
    const std::vector<SeverityType>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

// The estimator of an autocorrelation: none ("no", the shared word), normal,
// biased or unbiased.
class ParamDstAutocor : public ParamDstEnum<Autocorr> {
public:
    explicit ParamDstAutocor(std::int32_t* destination) : ParamDstEnum<Autocorr>(as_enum_field<Autocorr>(destination)) {}

    CString GetName() const override { return component_texts::Autocorrelation().Current(); }
    Autocorr GetDefault() const override { return AutocorrNo; }
    const std::vector<Autocorr>& GetEnumValues() const override;
    const std::vector<const TranslatableText*>& GetEnumTexts() const override;
};

}  // namespace k2210
