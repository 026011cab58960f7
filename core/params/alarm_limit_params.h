// The positive factors that scale alarm limits: the warning, danger and
// 100 % reference limits of a monitoring point and the limit multipliers
// of a Pelto definition. Each accepts any value above 0 and offers only a
// typed value.
#pragma once

#include "core/params/typed_params.h"

namespace k2210 {

// The shared rules: default 1, greater than 0, only the user item.
template <class T>
class ParamDstPositiveFactor : public ParamDstUFloatTempl<T> {
public:
    using ParamDstUFloatTempl<T>::ParamDstUFloatTempl;
    T GetDefault() const override { return T(1); }
    void Check(const T& value) const override {
        if (value != value) throw Exceptions::InvalidValue(this);  // NaN
        check_greater(*this, value, T(0));
    }
    VariableList GetAllowedValues() const override { return {std::make_shared<VariableUser>()}; }
};

class ParamDstWarning : public ParamDstPositiveFactor<double> {
public:
    using ParamDstPositiveFactor<double>::ParamDstPositiveFactor;
    CString GetName() const override;
};

class ParamDstDanger : public ParamDstPositiveFactor<double> {
public:
    using ParamDstPositiveFactor<double>::ParamDstPositiveFactor;
    CString GetName() const override;
};

class ParamDstRef100 : public ParamDstPositiveFactor<double> {
public:
    using ParamDstPositiveFactor<double>::ParamDstPositiveFactor;
    CString GetName() const override;
};

class ParamDstMultiplier : public ParamDstPositiveFactor<float> {
public:
    using ParamDstPositiveFactor<float>::ParamDstPositiveFactor;
    CString GetName() const override;
};

class ParamDstAccLimitsMultiplier : public ParamDstMultiplier {
public:
    using ParamDstMultiplier::ParamDstMultiplier;
    CString GetName() const override;
};

class ParamDstVelLimitsMultiplier : public ParamDstMultiplier {
public:
    using ParamDstMultiplier::ParamDstMultiplier;
    CString GetName() const override;
};

class ParamDstMultiplier64 : public ParamDstPositiveFactor<double> {
public:
    using ParamDstPositiveFactor<double>::ParamDstPositiveFactor;
    CString GetName() const override;
};

}  // namespace k2210
