#include "core/defs/order_set_params.h"

#include "core/params/meas_param_texts.h"
#include "core/params/typed_params.h"

namespace k2210 {

namespace {

OrdersParam order_set(std::uint8_t halfOrder, std::uint8_t highestOrder) {
    OrdersParam o;
    o.halfOrder = halfOrder;
    o.highestOrder = highestOrder;
    return o;
}

CString decimal(unsigned int n) {
    CString text;
    text.Format(L"%u", n);
    return text;
}

}  // namespace

CString ParamDstOrders::GetName() const { return meas_param_texts::Orders().Current(); }

void ParamDstOrders::Check(const OrdersParam& value) const {
    if (value.highestOrder < 1) throw Exceptions::MustBeGreaterOrEq(this, decimal(1));
    if (value.highestOrder > 10) throw Exceptions::MustBeLessOrEq(this, decimal(10));
}

VariableList ParamDstOrders::GetAllowedValues() const {
    const OrdersParam sets[] = {order_set(1, 5), order_set(0, 5), order_set(1, 10), order_set(0, 10)};
    return MakeChoiceList(std::begin(sets), std::end(sets), false);
}

std::shared_ptr<ParamDstResolutionOrders> ParamDstResolutionOrders::Create(unsigned int* destination,
                                                                           std::shared_ptr<ParamDstOrders> ordersParam) {
    auto self = std::make_shared<ParamDstResolutionOrders>(Token{}, destination, ordersParam);
    if (ordersParam) {
        std::weak_ptr<ParamDstResolutionOrders> weakSelf = self;
        ordersParam->AddListener([weakSelf](const OrdersParam&, const OrdersParam&) {
            if (auto resolution = weakSelf.lock()) resolution->FollowBaseOrder();
            return true;
        });
    }
    return self;
}

float ParamDstResolutionOrders::GetBaseOrder() const {
    return ordersParam && ordersParam->GetDestination()->halfOrder != 0 ? 0.5f : 1.0f;
}

CString ParamDstResolutionOrders::GetBaseText() const { return meas_param_texts::ResolutionSpeed().Current(); }

}  // namespace k2210
