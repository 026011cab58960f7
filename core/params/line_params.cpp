#include "core/params/line_params.h"

#include <algorithm>
#include <sstream>

#include "core/num/multiplier_choices.h"
#include "core/num/rounding.h"
#include "core/num/significant_format.h"
#include "core/params/meas_limits.h"
#include "core/params/meas_param_texts.h"
#include "core/params/order_params.h"

namespace k2210 {

namespace {

std::vector<int> lines_up_to(int count) {
    std::vector<int> list;
    for (int k = 0; k < count; ++k) list.push_back(25 << k);
    return list;
}

// `prefix` and the time in the duration format, 3 significant digits.
CString time_description(const wchar_t* prefix, double seconds) {
    std::wostringstream os;
    os << prefix;
    print_duration(os, DurationValue{seconds, 3});
    return CString(os.str());
}

VariableList largest_first(const std::vector<int>& list) {
    return MakeChoiceList(list.rbegin(), list.rend(), false);
}

bool listed(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

constexpr unsigned int kResolutionMin = 4;
constexpr unsigned int kResolutionMax = 100000;

}  // namespace

const std::vector<int>& short_line_list() {
    static const std::vector<int> list = lines_up_to(11);
    return list;
}

const std::vector<int>& long_line_list() {
    static const std::vector<int> list = lines_up_to(18);
    return list;
}

// ---------------------------------------------------------------- lines

ParamDstLines::ParamDstLines(int* destination, int lineListSelector, TimeSource timeSource,
                             std::shared_ptr<const ParamDstTemplate<float>> rangeParam)
    : ParamDstInt32Common(destination),
      lineListSelector(lineListSelector),
      timeSource(std::move(timeSource)),
      rangeParam(std::move(rangeParam)) {}

CString ParamDstLines::GetName() const { return meas_param_texts::Lines().Current(); }

CString ParamDstLines::GetDescription() const {
    if (!timeSource) return CString();
    const double t = timeSource();
    if (!(t > 0.0)) return CString();
    CString text = time_description(L"t = ", t);
    if (rangeParam)
        text += L", df = " + rangeParam->ValueToText(static_cast<float>(1.0 / t)) + L" " + rangeParam->GetUnitText();
    return text;
}

void ParamDstLines::Check(const int& value) const {
    if (!listed(List(), value)) throw Exceptions::InvalidValue(this);
}

VariableList ParamDstLines::GetAllowedValues() const { return largest_first(List()); }

CString ParamDstLinesOrdSpec::GetName() const { return meas_param_texts::Lines().Current(); }

void ParamDstLinesOrdSpec::Check(const int& value) const {
    if (!listed(short_line_list(), value)) throw Exceptions::InvalidValue(this);
}

VariableList ParamDstLinesOrdSpec::GetAllowedValues() const { return largest_first(short_line_list()); }

// ----------------------------------------------------------- resolution

CString ParamDstResolution::GetName() const { return meas_param_texts::Resolution().Current(); }

CString ParamDstResolution::GetDescription() const {
    CString text;
    text.Format(L"t = %u ", *destination);
    return text + meas_param_texts::Revs().Current();
}

void ParamDstResolution::Check(const unsigned int& value) const {
    check_greater_or_eq(*this, value, kResolutionMin);
    check_less_or_eq(*this, value, kResolutionMax);
}

VariableList ParamDstResolution::GetAllowedValues() const {
    const MeasLimits& limits = meas_limits();
    const std::vector<std::int32_t> counts =
        multiplier_choices(GetBaseOrder(), MultiplierLimits{limits.revolutionsMin, limits.revolutionsMax});
    VariableList list;
    for (std::int32_t n : counts)
        list.push_back(std::make_shared<VariableTemplate<unsigned int>>(static_cast<unsigned int>(n)));
    list.push_back(std::make_shared<VariableUser>());
    return list;
}

CString ParamDstResolution::ValueToText(const unsigned int& value) const {
    CString count;
    count.Format(L" / %u", value);
    return GetBaseText() + count;
}

void ParamDstResolution::FollowBaseOrder() {
    const int n = find_integer_multiplier(GetBaseOrder(), static_cast<int>(kResolutionMin),
                                          static_cast<int>(kResolutionMax));
    Set(static_cast<unsigned int>(std::clamp(n, static_cast<int>(kResolutionMin), static_cast<int>(kResolutionMax))));
}

std::shared_ptr<ParamDstResolutionAps> ParamDstResolutionAps::Create(
    unsigned int* destination, std::shared_ptr<ParamDstOrder> orderParam,
    std::shared_ptr<const ParamDstTemplate<double>> frequencyParam) {
    auto self = std::make_shared<ParamDstResolutionAps>(Token{}, destination, orderParam, std::move(frequencyParam));
    if (orderParam) {
        // The order does not keep the resolution alive.
        std::weak_ptr<ParamDstResolutionAps> weakSelf = self;
        orderParam->AddListener([weakSelf](const float&, const float&) {
            if (auto resolution = weakSelf.lock()) resolution->FollowBaseOrder();
            return true;
        });
    }
    return self;
}

ParamDstResolutionAps::ParamDstResolutionAps(Token, unsigned int* destination,
                                             std::shared_ptr<ParamDstOrder> orderParam,
                                             std::shared_ptr<const ParamDstTemplate<double>> frequencyParam)
    : ParamDstResolution(destination), orderParam(std::move(orderParam)), frequencyParam(std::move(frequencyParam)) {}

float ParamDstResolutionAps::GetBaseOrder() const {
    return orderParam ? *orderParam->GetDestination() : 1.0f;
}

CString ParamDstResolutionAps::GetBaseText() const {
    const bool bySpeed = !frequencyParam || *frequencyParam->GetDestination() == 0.0;
    return bySpeed ? meas_param_texts::ResolutionSpeed().Current() : meas_param_texts::ResolutionFrequency().Current();
}

// ------------------------------------------------------------- averages

ParamDstNumAvg::ParamDstNumAvg(unsigned int* destination, TimeSource timeSource, bool alwaysNumeric,
                               std::shared_ptr<const ParamDstSpectrumFlag> modeParam,
                               std::shared_ptr<const ParamDstTrigControl> triggerControl)
    : ParamDstUInt32Common(destination),
      timeSource(std::move(timeSource)),
      alwaysNumeric(alwaysNumeric),
      modeParam(std::move(modeParam)),
      triggerControl(std::move(triggerControl)) {}

bool ParamDstNumAvg::IsActive() const {
    if (triggerControl && triggerControl->enabled && *triggerControl->GetDestination()) return false;
    return !(modeParam && modeParam->offered && *modeParam->GetDestination());
}

CString ParamDstNumAvg::GetName() const { return meas_param_texts::Avg().Current(); }

CString ParamDstNumAvg::GetDescription() const {
    if (!timeSource) return CString();
    const double t = timeSource();
    if (!(t > 0.0)) return CString();
    return time_description(L"total t = ", t);
}

void ParamDstNumAvg::Check(const unsigned int& value) const { check_less(*this, value, 10000000u); }

VariableList ParamDstNumAvg::GetAllowedValues() const {
    const unsigned int counts[] = {1, 2, 4, 8, 16, 32};
    return MakeChoiceList(std::begin(counts), std::end(counts), true);
}

CString ParamDstNumAvg::ValueToText(const unsigned int& value) const {
    if (!alwaysNumeric && value <= 1) return translated ? param_texts::Off().Current() : param_texts::Off().Default();
    if (value == 0) return L"1";
    return ParamDstUInt32Common::ValueToText(value);
}

unsigned int ParamDstNumAvg::TextToValue(const CString& text) const {
    if (param_texts::Off().Equals(text) || text == param_texts::Off().Default()) return 1;
    return ParamDstUInt32Common::TextToValue(text);
}

// ------------------------------------------------------ bands per interval

CString ParamDstBandsPerInterval::GetName() const {
    const std::int32_t v = interval != nullptr ? *interval : 0;
    if (v == 2) return meas_param_texts::BandsPerOctave().Current();
    if (v == 10) return meas_param_texts::BandsPerDecade().Current();
    return meas_param_texts::BandsPerInterval().Current();
}

void ParamDstBandsPerInterval::Check(const unsigned int& value) const {
    check_greater_or_eq(*this, value, 1u);
    check_less_or_eq(*this, value, 1000u);
}

}  // namespace k2210
