#include "core/params/order_params.h"

#include <cmath>

#include "core/num/significant_format.h"
#include "core/params/meas_param_texts.h"

namespace k2210 {

namespace {

// A NaN is no order: it fails every range.
template <class P>
void refuse_nan(const P& param, float value) {
    if (std::isnan(value)) throw Exceptions::InvalidValue(&param);
}

}  // namespace

CString ParamDstOrder::GetName() const { return meas_param_texts::Order().Current(); }

CString ParamDstOrder::GetDescription() const {
    if (!achievableOrder) return CString();
    const CString possible = ValueToText(achievableOrder());
    if (possible == ValueToText(*destination)) return CString();
    return meas_param_texts::NearestPossible().Current() + L" = " + possible;
}

void ParamDstOrder::Check(const float& value) const {
    refuse_nan(*this, value);
    check_greater(*this, value, 0.0f);
    check_less_or_eq(*this, value, 6400.0f);
}

VariableList ParamDstOrder::GetAllowedValues() const {
    const float orders[] = {0.2f, 0.25f, 0.333333f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    return MakeChoiceList(std::begin(orders), std::end(orders), true);
}

CString ParamDstOrder::ValueToText(const float& value) const {
    return format_significant(static_cast<double>(value), 6, true, true, false);
}

std::shared_ptr<ParamDstNumOrders> ParamDstNumOrders::Create(float* destination, const NumberFormat& format,
                                                             RevolutionsSource revolutionsSource,
                                                             std::shared_ptr<ParamDstLinesOrdSpec> linesParam) {
    auto self = std::make_shared<ParamDstNumOrders>(Token{}, destination, format, std::move(revolutionsSource),
                                                    linesParam);
    if (linesParam) {
        // The lines do not keep the highest order alive; the highest order
        // holds the lines itself.
        std::weak_ptr<ParamDstNumOrders> weakSelf = self;
        linesParam->AddListener([weakSelf](const int&, const int&) {
            if (auto orders = weakSelf.lock()) orders->OnLinesChanged();
            return true;
        });
        ParamDstNumOrders* raw = self.get();  // the hook lives in this parameter's own list
        self->AddListener([raw](const float&, const float&) {
            raw->OnOrdersChanged();
            return true;
        });
    }
    return self;
}

ParamDstNumOrders::ParamDstNumOrders(Token, float* destination, const NumberFormat& format,
                                     RevolutionsSource revolutionsSource,
                                     std::shared_ptr<ParamDstLinesOrdSpec> linesParam)
    : ParamDstUFloatTempl<float>(destination, format),
      revolutionsSource(std::move(revolutionsSource)),
      linesParam(std::move(linesParam)) {}

CString ParamDstNumOrders::GetName() const { return meas_param_texts::Orders().Current(); }

CString ParamDstNumOrders::GetDescription() const {
    CString text;
    text.Format(L"t = %d ", revolutionsSource ? revolutionsSource() : 0);
    return text + meas_param_texts::Revs().Current();
}

void ParamDstNumOrders::Check(const float& value) const {
    refuse_nan(*this, value);
    check_greater_or_eq(*this, value, 5.0f);
    check_less_or_eq(*this, value, 6400.0f);
}

VariableList ParamDstNumOrders::GetAllowedValues() const {
    const float orders[] = {5, 10, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400};
    return MakeChoiceList(std::begin(orders), std::end(orders), false);
}

CString ParamDstNumOrders::ValueToText(const float& value) const {
    CString text;
    const double fives = std::isfinite(value) ? std::trunc(static_cast<double>(value) / 5.0) * 5.0 : 0.0;
    text.Format(L"%.0f", fives);
    return text;
}

void ParamDstNumOrders::OnLinesChanged() {
    const float lines = static_cast<float>(*linesParam->GetDestination());
    if (*destination * 4.0f > lines) Set(lines * 0.25f);
}

void ParamDstNumOrders::OnOrdersChanged() {
    const float lines = static_cast<float>(*linesParam->GetDestination());
    if (*destination * 4.0f > lines) linesParam->Set(static_cast<int>(*destination * 4.0f));
}

}  // namespace k2210
