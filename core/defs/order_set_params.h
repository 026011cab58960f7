// The set of orders an order analysis or a filtered orbit analyses, as a
// parameter, and the resolution that refers to it.
#pragma once

#include <memory>

#include "core/defs/orders_param.h"
#include "core/params/line_params.h"
#include "core/params/param.h"

namespace k2210 {

class ParamDstOrders : public ParamDstTemplate<OrdersParam> {
public:
    using ParamDstTemplate<OrdersParam>::ParamDstTemplate;

    CString GetName() const override;
    OrdersParam GetDefault() const override { return OrdersParam{}; }
    void Check(const OrdersParam& value) const override;
    VariableList GetAllowedValues() const override;
    // "1/2, 1-10" or "1-10".
    CString ValueToText(const OrdersParam& value) const override { return value.ToText(); }
    // An order set is only chosen from the list.
    OrdersParam TextToValue(const CString&) const override { throw Exceptions::InvalidText(this); }
};

// The resolution of an order analysis: whole orders, or halves with the
// half order.
class ParamDstResolutionOrders : public ParamDstResolution {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<ParamDstResolutionOrders> Create(unsigned int* destination,
                                                           std::shared_ptr<ParamDstOrders> ordersParam);
    ParamDstResolutionOrders(Token, unsigned int* destination, std::shared_ptr<ParamDstOrders> ordersParam)
        : ParamDstResolution(destination), ordersParam(std::move(ordersParam)) {}

    float GetBaseOrder() const override;
    CString GetBaseText() const override;

    const std::shared_ptr<ParamDstOrders> ordersParam;
};

}  // namespace k2210
