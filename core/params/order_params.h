// The order of amplitude-and-phase and phase-shift definitions and the
// highest order of an order spectrum, which holds the spectrum's lines at
// four lines per order at least.
#pragma once

#include <functional>
#include <memory>

#include "core/params/line_params.h"
#include "core/params/typed_params.h"

namespace k2210 {

class ParamDstOrder : public ParamDstUFloatTempl<float> {
public:
    // The order the current settings can really measure.
    using AchievableOrder = std::function<float()>;

    ParamDstOrder(float* destination, const NumberFormat& format, AchievableOrder achievableOrder = {})
        : ParamDstUFloatTempl<float>(destination, format), achievableOrder(std::move(achievableOrder)) {}

    CString GetName() const override;
    CString GetHint() const override { return L"order"; }
    CString GetDescription() const override;
    float GetDefault() const override { return 1.0f; }
    void Check(const float& value) const override;
    VariableList GetAllowedValues() const override;
    // Six significant digits whatever the number format says (0.333333, 1).
    CString ValueToText(const float& value) const override;

    const AchievableOrder achievableOrder;
};

class ParamDstNumOrders : public ParamDstUFloatTempl<float> {
    struct Token {
        explicit Token() = default;
    };

public:
    // The acquisition length in revolutions.
    using RevolutionsSource = std::function<int()>;

    // With a lines parameter the two follow each other (4 lines per order).
    static std::shared_ptr<ParamDstNumOrders> Create(float* destination, const NumberFormat& format,
                                                     RevolutionsSource revolutionsSource,
                                                     std::shared_ptr<ParamDstLinesOrdSpec> linesParam);
    ParamDstNumOrders(Token, float* destination, const NumberFormat& format, RevolutionsSource revolutionsSource,
                      std::shared_ptr<ParamDstLinesOrdSpec> linesParam);

    CString GetName() const override;
    CString GetDescription() const override;
    float GetDefault() const override { return 400.0f; }
    void Check(const float& value) const override;
    VariableList GetAllowedValues() const override;
    // Whole fives: 6.25 shows as 5.
    CString ValueToText(const float& value) const override;

    const RevolutionsSource revolutionsSource;
    const std::shared_ptr<ParamDstLinesOrdSpec> linesParam;

private:
    void OnLinesChanged();
    void OnOrdersChanged();
};

}  // namespace k2210
