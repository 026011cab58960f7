#include "core/params/component_params.h"

#include "core/params/param_texts.h"

namespace k2210 {

namespace component_texts {
TranslatableText& Component() { static TranslatableText t(L"Component"); return t; }
TranslatableText& ComponentAcDc() { static TranslatableText t(L"ac+dc"); return t; }
TranslatableText& ComponentAc() { static TranslatableText t(L"ac"); return t; }
TranslatableText& ComponentDc() { static TranslatableText t(L"dc"); return t; }
TranslatableText& FrespResultType() { static TranslatableText t(L"Result Type"); return t; }
TranslatableText& FrespResultTypeH1() { static TranslatableText t(L"H1"); return t; }
TranslatableText& FrespResultTypeH2() { static TranslatableText t(L"H2"); return t; }
TranslatableText& FrespResultTypeH3() { static TranslatableText t(L"H3"); return t; }
TranslatableText& FrespResultTypePAS() { static TranslatableText t(L"PAS", L"Phase Assigned Spectrum"); return t; }
TranslatableText& AxisX() { static TranslatableText t(L"Axis X"); return t; }
TranslatableText& AxisY() { static TranslatableText t(L"Axis Y"); return t; }
TranslatableText& AxisLinear() { static TranslatableText t(L"lin"); return t; }
TranslatableText& AxisLogaritmic() { static TranslatableText t(L"log"); return t; }
TranslatableText& AxisDb() { static TranslatableText t(L"dB"); return t; }
TranslatableText& SeverityType() { static TranslatableText t(L"Severity Type"); return t; }
TranslatableText& Absolute() { static TranslatableText t(L"absolute"); return t; }
TranslatableText& BySpeed() { static TranslatableText t(L"by speed"); return t; }
TranslatableText& Autocorrelation() { static TranslatableText t(L"Autocorrelation"); return t; }
TranslatableText& AutocorrNormal() { static TranslatableText t(L"normal"); return t; }
TranslatableText& AutocorrBiased() { static TranslatableText t(L"biased"); return t; }
TranslatableText& AutocorrUnbiased() { static TranslatableText t(L"unbiased"); return t; }
}  // namespace component_texts

namespace t = component_texts;

const std::vector<Component>& ParamDstComponent::GetEnumValues() const {
    static const std::vector<Component> values{ComponentAcDc, ComponentAc, ComponentDc};
    return values;
}

const std::vector<const TranslatableText*>& ParamDstComponent::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&t::ComponentAcDc(), &t::ComponentAc(),
                                                            &t::ComponentDc()};
    return texts;
}

const std::vector<FrespResult>& ParamDstFrespResult::GetEnumValues() const {
    static const std::vector<FrespResult> values{FrespH1, FrespH2, FrespH3, FrespPhaseAssigned};
    return values;
}

const std::vector<const TranslatableText*>& ParamDstFrespResult::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&t::FrespResultTypeH1(), &t::FrespResultTypeH2(),
                                                            &t::FrespResultTypeH3(), &t::FrespResultTypePAS()};
    return texts;
}

const std::vector<const TranslatableText*>& ParamDstAxeMetrics::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&t::AxisLinear(), &t::AxisLogaritmic(), &t::AxisDb()};
    return texts;
}

const std::vector<AxeMetrics>& ParamDstAxeX::GetEnumValues() const {
    static const std::vector<AxeMetrics> values{AxeLin, AxeLog};
    return values;
}

const std::vector<AxeMetrics>& ParamDstAxeY::GetEnumValues() const {
    static const std::vector<AxeMetrics> values{AxeLin, AxeLog, AxeDb};
    return values;
}

const std::vector<SeverityType>& ParamDstSeverityType::GetEnumValues() const {
    static const std::vector<SeverityType> values{SeverityAbsolute, SeverityBySpeed};
    return values;
}

const std::vector<const TranslatableText*>& ParamDstSeverityType::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&t::Absolute(), &t::BySpeed()};
    return texts;
}

const std::vector<Autocorr>& ParamDstAutocor::GetEnumValues() const {
    static const std::vector<Autocorr> values{AutocorrNo, AutocorrNormal, AutocorrBiased, AutocorrUnbiased};
    return values;
}

const std::vector<const TranslatableText*>& ParamDstAutocor::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> texts{&param_texts::No(), &t::AutocorrNormal(),
                                                            &t::AutocorrBiased(), &t::AutocorrUnbiased()};
    return texts;
}

}  // namespace k2210
