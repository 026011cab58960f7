// A measurement parameter (k2210::Param) as a setting of a settings section:
// stored under its language-independent key with its value key, so a stored
// value reads back whatever language is loaded.
#pragma once

#include <string>

#include "core/params/param.h"
#include "platform/settings/setting_param.h"

class MeasParamSetting : public SettingParam {
public:
    explicit MeasParamSetting(k2210::ParamPtr param) : param_(std::move(param)) {}
    std::wstring GetKey() const override { return param_->GetKey().str(); }
    std::wstring GetStoredText() const override { return param_->GetValueKey().str(); }
    // A text the parameter refuses throws std::invalid_argument with the
    // parameter's message; the value is kept.
    void SetStoredText(const std::wstring& text) override;
    void SetDefault() override;

    const k2210::ParamPtr& Param() const { return param_; }

private:
    k2210::ParamPtr param_;
};
