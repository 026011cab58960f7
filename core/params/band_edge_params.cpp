#include "core/params/band_edge_params.h"

#include <sstream>

#include "core/num/freq_range.h"
#include "core/params/nan_refusal.h"
#include "core/text/text_operations.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace band_edge_texts {
TranslatableText& AccFmin() { static TranslatableText t(L"Acc fmin"); return t; }
TranslatableText& VelFmin() { static TranslatableText t(L"Vel fmin"); return t; }
TranslatableText& BandFmin() { static TranslatableText t(L"Band fmin"); return t; }
TranslatableText& BandFmax() { static TranslatableText t(L"Band fmax"); return t; }
TranslatableText& DemodFmin() { static TranslatableText t(L"DEMOD fmin"); return t; }
TranslatableText& DemodFmax() { static TranslatableText t(L"DEMOD fmax"); return t; }
TranslatableText& Range() { static TranslatableText t(L"Range"); return t; }
TranslatableText& None() { static TranslatableText t(L"none"); return t; }
TranslatableText& LowSpeed() {
    static TranslatableText t(L"low speed", L"low speed = ... : Note under the Fmax value in order spectrum, where the "
                                            L"Fmax value determines the lowest possible speed.");
    return t;
}
TranslatableText& Integrator() { static TranslatableText t(L"integrator"); return t; }
}  // namespace band_edge_texts

namespace {

bool in_table(const std::vector<float>& table, float value) {
    for (float v : table)
        if (v == value) return true;
    return false;
}

}  // namespace

// --- ParamDstFilterFreq

CString ParamDstFilterFreq::ValueToText(const float& value) const {
    // The word is shown in the user's language even for language-independent texts.
    if (value == 0.0f && !zeroAsNumber) return band_edge_texts::None().Current();
    return ParamDstFreqTempl<float>::ValueToText(value);
}

CString ParamDstFilterFreq::TitleWithUnit(const TranslatableText& title) const {
    return label_with_unit(title.Current(), GetUnitText());
}

// --- ParamDstFmin

VariableList ParamDstFmin::GetAllowedValues() const {
    const std::vector<float>& values = GetStandardValues();
    return MakeChoiceList(values.begin(), values.end(), OffersUserValue());
}

void ParamDstFmin::Check(const float& value) const {
    if (AcceptsZero() && value == 0.0f) return;
    refuse_nan(this, value);
    if (!OffersUserValue()) {
        if (!in_table(GetStandardValues(), value)) throw Exceptions::InvalidValue(this);
        return;
    }
    check_greater_or_eq(*this, value, GetMinValue());
    check_less_or_eq(*this, value, GetMaxValue());
}

CString ParamDstFmin::GetDescription() const {
    if (*destination != 0.0f || !unitParam) return CString();
    const Unit* target = unitParam->GetDestination();
    for (const Unit* input : inputUnits) {
        if (input == nullptr) continue;
        if (integration_order(input, target) > 0)
            return ValueToText(1.0f) + L" " + GetUnitText() + L" (" + band_edge_texts::Integrator().Current() + L")";
    }
    return CString();
}

// --- ParamDstFmax

ParamDstFmax::ParamDstFmax(float* destination, const NumberFormat& format, const FrequencyUnit& unit,
                           bool zeroAsNumber, FloatParamPtr lowerEdgeParam)
    : ParamDstFilterFreq(destination, format, unit, zeroAsNumber), lowerEdge(std::move(lowerEdgeParam)) {
    if (!lowerEdge) return;
    std::weak_ptr<int> alive = alive_;
    lowerEdge->AddValidator([alive, this](const float& newLower, const float&) {
        if (alive.expired()) return true;
        return OnLowerLimitChanging(newLower);
    });
}

VariableList ParamDstFmax::GetAllowedValues() const {
    const std::vector<float>& values = GetStandardValues();
    return MakeChoiceList(values.begin(), values.end(), OffersUserValue());
}

void ParamDstFmax::Check(const float& value) const {
    if (AcceptsZero() && value == 0.0f) return;
    refuse_nan(this, value);
    if (lowerEdge && value != 0.0f) {
        const float lower = *lowerEdge->GetDestination();
        if (lower != 0.0f && value <= lower) throw Exceptions::MustBeGreater(this, lowerEdge->GetName());
    }
    if (OffersUserValue() || ToleratesUserValue()) {
        check_greater_or_eq(*this, value, GetMinValue());
        check_less_or_eq(*this, value, GetMaxValue());
        return;
    }
    if (!in_table(GetStandardValues(), value)) throw Exceptions::InvalidValue(this);
}

bool ParamDstFmax::OnLowerLimitChanging(float newLower) {
    if (!lowerEdge) return true;
    const float upper = *destination;
    if (upper == 0.0f || newLower == 0.0f) return true;
    if (upper > newLower) return true;
    throw Exceptions::MustBeLess(lowerEdge.get(), GetName());
}

CString ParamDstFmaxWithFs::GetDescription() const {
    if (!sampleRateSource) return CString();
    return L"fs = " + ValueToText(static_cast<float>(sampleRateSource())) + L" " + GetUnitText();
}

CString ParamDstLowpassOrdSpec::GetDescription() const {
    if (!lowestSpeedSource) return CString();
    std::wostringstream os;
    os << lowestSpeedSource() * speedUnit.factor;
    return band_edge_texts::LowSpeed().Current() + L" = " + CString(os.str()) + L" " +
           (speedUnit.name ? *speedUnit.name : CString(L"???"));
}

namespace {

// 0 takes the default; otherwise the next standard band when the parameter
// accepts it, else the default.
template <class P>
float corrected_range(const P& p, float value) {
    if (value == 0.0f) return p.GetDefault();
    float raised = 0.0f;
    if (!round_fmax(&value, &raised)) return p.GetDefault();
    return p.IsValidValue(raised) ? raised : p.GetDefault();
}

}  // namespace

float ParamDstRange::GetCorrected(const float& value) const { return corrected_range(*this, value); }
float ParamDstRangeEnv::GetCorrected(const float& value) const { return corrected_range(*this, value); }

// --- standard tables

const std::vector<float>& ParamDstAccFmin::GetStandardValues() const {
    static const std::vector<float> v{500, 5000};
    return v;
}
const std::vector<float>& ParamDstVelFmin::GetStandardValues() const {
    static const std::vector<float> v{1, 2, 10};
    return v;
}
const std::vector<float>& ParamDstHighpass::GetStandardValues() const {
    static const std::vector<float> v{0, 1, 2, 10};
    return v;
}
const std::vector<float>& ParamDstHighpassVorn::GetStandardValues() const {
    static const std::vector<float> v{500};
    return v;
}
const std::vector<float>& ParamDstHighpassEnv::GetStandardValues() const {
    static const std::vector<float> v{500, 5000};
    return v;
}
const std::vector<float>& ParamDstHighpassVfdBearing::GetStandardValues() const {
    static const std::vector<float> v{0, 500};
    return v;
}
const std::vector<float>& ParamDstLowpass::GetStandardValues() const {
    static const std::vector<float> v{0, 90000, 25600, 12800, 6400, 3200, 1600, 1000, 800, 400, 200, 100, 50, 25};
    return v;
}
const std::vector<float>& ParamDstLowpassEnv::GetStandardValues() const {
    static const std::vector<float> v{90000, 25600, 16000, 12800, 6400, 3200, 1600};
    return v;
}
const std::vector<float>& ParamDstLowpassOrdSpec::GetStandardValues() const {
    static const std::vector<float> v{90000, 25600, 12800, 6400, 3200, 1600, 1000, 800, 400, 200, 100, 50, 25};
    return v;
}
const std::vector<float>& ParamDstLowpassVfdBearing::GetStandardValues() const {
    static const std::vector<float> v{0, 25600, 12800, 6400, 3200, 1600, 1000, 800, 400, 200, 100, 50, 25};
    return v;
}
const std::vector<float>& ParamDstRange::GetStandardValues() const {
    static const std::vector<float> v{90000, 25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
    return v;
}
const std::vector<float>& ParamDstRangeEnv::GetStandardValues() const {
    static const std::vector<float> v{6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
    return v;
}

}  // namespace k2210
