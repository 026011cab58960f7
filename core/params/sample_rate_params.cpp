#include "core/params/sample_rate_params.h"

#include "core/num/freq_range.h"
#include "core/params/meas_param_texts.h"
#include "core/params/nan_refusal.h"
#include "core/text/text_operations.h"

namespace k2210 {

namespace sample_rate_texts {
TranslatableText& SamplingFreq() { static TranslatableText t(L"Sampling Freq"); return t; }
TranslatableText& VornSampling() { static TranslatableText t(L"Vorn Sampling"); return t; }
TranslatableText& ByFmax() { static TranslatableText t(L"by fmax"); return t; }
TranslatableText& Oversampling() { static TranslatableText t(L"oversampling"); return t; }
TranslatableText& CenterFreq() { static TranslatableText t(L"Center Freq"); return t; }
TranslatableText& Frequency() { static TranslatableText t(L"Frequency"); return t; }
TranslatableText& Speed() { static TranslatableText t(L"speed"); return t; }
TranslatableText& FrequencyRange() { static TranslatableText t(L"Frequency Range"); return t; }
TranslatableText& Sampling() { static TranslatableText t(L"Sampling"); return t; }
TranslatableText& SamplingStandard() { static TranslatableText t(L"standard"); return t; }
TranslatableText& SamplingFast() { static TranslatableText t(L"fast"); return t; }
}  // namespace sample_rate_texts

namespace {

template <class T>
bool in_list(const std::vector<T>& list, const T& value) {
    for (const T& v : list)
        if (v == value) return true;
    return false;
}

template <class T>
VariableList choice_list(const std::vector<T>& list, bool withUser) {
    return MakeChoiceList(list.begin(), list.end(), withUser);
}

// The rate as a whole number of Hz, kept inside the int range (a NaN gives 0).
std::int32_t whole_rate(double rate) {
    if (!(rate > -2147483648.0 && rate < 2147483648.0)) return 0;
    return static_cast<std::int32_t>(rate);
}

template <class P>
CString range_note(const P& p, const TranslatableText& title, std::int32_t rate) {
    return title.Current() + L" = " + p.ValueToText(static_cast<decltype(p.GetDefault())>(fmax_for_fs(rate))) + L" " +
           p.GetUnitText();
}

}  // namespace

// --- ParamDstFs

ParamDstFs::ParamDstFs(float* destination, const NumberFormat& format, const FrequencyUnit& unit, bool independent,
                       FloatParamPtr upperEdgeParam)
    : ParamDstFreqTempl<float>(destination, format, unit), independent(independent),
      upperEdge(std::move(upperEdgeParam)) {
    if (!upperEdge) return;
    std::weak_ptr<int> alive = alive_;
    upperEdge->AddListener([alive, this](const float& newEdge, const float& oldEdge) {
        if (alive.expired()) return true;
        return OnUpperEdgeChanged(newEdge, oldEdge);
    });
    // Our own hook vector dies with us, so a plain pointer is safe here.
    AddValidator([this](const float& rate, const float&) { return OnFsChanging(rate); });
}

const std::vector<float>& ParamDstFs::Rates() {
    static const std::vector<float> v{196608, 65536, 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64, 0};
    return v;
}

CString ParamDstFs::GetName() const {
    return label_with_unit(sample_rate_texts::SamplingFreq().Current(), GetUnitText());
}

bool ParamDstFs::IsEditable() const {
    return independent || !upperEdge || *upperEdge->GetDestination() == 0.0f;
}

CString ParamDstFs::GetValueText() const {
    if (*destination == 0.0f && upperEdge)
        return ValueToText(static_cast<float>(fmax_to_fs(*upperEdge->GetDestination())));
    return ValueToText(*destination);
}

CString ParamDstFs::ValueToText(const float& value) const {
    if (value != 0.0f) return ParamDstFreqTempl<float>::ValueToText(value);
    return translated ? sample_rate_texts::ByFmax().Current() : sample_rate_texts::ByFmax().Default();
}

CString ParamDstFs::GetDescription() const {
    if (!upperEdge) return CString();
    if (*destination == 0.0f) return sample_rate_texts::ByFmax().Current();
    const std::int32_t k = fs_ratio(*destination, *upperEdge->GetDestination());
    if (k <= 1) return CString();
    CString s;
    s.Format(L"%d", k);
    return sample_rate_texts::Oversampling().Current() + L": " + s + L"x";
}

VariableList ParamDstFs::GetAllowedValues() const { return choice_list(Rates(), false); }

void ParamDstFs::Check(const float& value) const {
    if (!in_list(Rates(), value)) throw Exceptions::InvalidValue(this);
    if (!upperEdge) return;
    const float edge = *upperEdge->GetDestination();
    if (edge == 0.0f) {
        if (value == 0.0f) throw Exceptions::InvalidValue(this);  // without an edge the rate must be explicit
    } else if (!independent && value != 0.0f) {
        throw Exceptions::InvalidValue(this);  // the rate follows the edge
    }
}

bool ParamDstFs::OnFsChanging(float rate) {
    if (!upperEdge || rate == 0.0f) return true;
    const float edge = *upperEdge->GetDestination();
    if (edge == 0.0f) return true;
    const std::int32_t whole = whole_rate(rate);
    float carried = 0.0f;
    if (!round_fs(&whole, &carried)) return true;
    if (edge > carried) upperEdge->Set(carried);  // a refusal propagates: the rate keeps its value
    return true;
}

bool ParamDstFs::OnUpperEdgeChanged(float newEdge, float oldEdge) {
    const float rate = *destination;
    if (rate != 0.0f && newEdge != 0.0f) {
        if (!independent) {
            Set(0.0f);
        } else {
            std::int32_t required = 0;
            if (round_fmax(&newEdge, nullptr, &required) && static_cast<float>(required) > rate) Set(0.0f);
        }
    } else if (rate == 0.0f && newEdge == 0.0f) {
        // The edge was switched off while the rate followed it: keep the rate it had.
        std::int32_t required = 0;
        round_fmax(&oldEdge, nullptr, &required);
        if (required != 0) Set(static_cast<float>(required));
        else Set(GetDefault());
    }
    return true;
}

// --- ParamDstFsVorn

CString ParamDstFsVorn::GetName() const {
    return label_with_unit(sample_rate_texts::VornSampling().Current(), GetUnitText());
}

namespace {
const std::vector<float>& vorn_rates() {
    static const std::vector<float> v{8192, 4096, 2048, 1024, 512, 256, 128, 64};
    return v;
}
const std::vector<int>& record_rates() {
    static const std::vector<int> v{196608, 65536, 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64};
    return v;
}
}  // namespace

CString ParamDstFsVorn::GetDescription() const {
    if (!showRange) return CString();
    return range_note(*this, band_edge_texts::Range(), whole_rate(*destination));
}

VariableList ParamDstFsVorn::GetAllowedValues() const { return choice_list(vorn_rates(), false); }

void ParamDstFsVorn::Check(const float& value) const {
    if (!in_list(vorn_rates(), value)) throw Exceptions::InvalidValue(this);
}

// --- ParamDstFsRecord

CString ParamDstFsRecord::GetName() const {
    return label_with_unit(sample_rate_texts::SamplingFreq().Current(), GetUnitText());
}

CString ParamDstFsRecord::GetDescription() const {
    return range_note(*this, sample_rate_texts::FrequencyRange(), *destination);
}

VariableList ParamDstFsRecord::GetAllowedValues() const { return choice_list(record_rates(), false); }

void ParamDstFsRecord::Check(const int& value) const {
    if (!in_list(record_rates(), value)) throw Exceptions::InvalidValue(this);
}

// --- ParamDstCenterFreq

CString ParamDstCenterFreq::GetName() const {
    return label_with_unit(sample_rate_texts::CenterFreq().Current(), GetUnitText());
}

CString ParamDstCenterFreq::GetDescription() const {
    if (!nearestSource) return CString();
    const float nearest = static_cast<float>(nearestSource());
    if (nearest == *destination) return CString();
    return meas_param_texts::NearestPossible().Current() + L" = " + ValueToText(nearest) + L" " + GetUnitText();
}

VariableList ParamDstCenterFreq::GetAllowedValues() const {
    return {std::make_shared<VariableUser>()};
}

void ParamDstCenterFreq::Check(const float& value) const {
    refuse_nan(this, value);
    check_greater(*this, value, 0.0f);
    check_less_or_eq(*this, value, 90000.0f);
}

// --- ParamDstFrequency

CString ParamDstFrequency::GetName() const {
    if (*destination == 0.0) return sample_rate_texts::Frequency().Current();
    return label_with_unit(sample_rate_texts::Frequency().Current(), GetUnitText());
}

CString ParamDstFrequency::GetHint() const { return *destination != 0.0 ? CString(L"f") : CString(); }

CString ParamDstFrequency::ValueToText(const double& value) const {
    if (value == 0.0) return sample_rate_texts::Speed().Current();
    return ParamDstFreqTempl<double>::ValueToText(value);
}

VariableList ParamDstFrequency::GetAllowedValues() const {
    const std::vector<double> values{0.0};
    return choice_list(values, true);
}

void ParamDstFrequency::Check(const double& value) const {
    if (value == 0.0) return;
    refuse_nan(this, value);
    check_greater_or_eq(*this, value, 0.1);
    check_less_or_eq(*this, value, 2000.0);
}

// --- ParamDstSampling

const std::vector<Sampling>& ParamDstSampling::GetEnumValues() const {
    static const std::vector<Sampling> v{SamplingStandard, SamplingFast};
    return v;
}

const std::vector<const TranslatableText*>& ParamDstSampling::GetEnumTexts() const {
    static const std::vector<const TranslatableText*> t{&sample_rate_texts::SamplingStandard(),
                                                        &sample_rate_texts::SamplingFast()};
    return t;
}

void ParamDstSampling::Check(const Sampling& value) const {
    ParamDstEnum<Sampling>::Check(value);
    if (value == SamplingFast && !fastAllowed) throw Exceptions::InvalidValue(this);
}

}  // namespace k2210
