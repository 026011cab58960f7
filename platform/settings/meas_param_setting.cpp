#include "platform/settings/meas_param_setting.h"

#include <stdexcept>

#include "host/codepage.h"

void MeasParamSetting::SetStoredText(const std::wstring& text) {
    try {
        param_->SetFromKey(CString(text.c_str()));
    } catch (const k2210::Exceptions::Exception& e) {
        throw std::invalid_argument(host::to_utf8(e.GetMessage().str()));
    }
}

void MeasParamSetting::SetDefault() {
    try {
        param_->SetDefault();
    } catch (const k2210::Exceptions::Exception& e) {
        throw std::invalid_argument(host::to_utf8(e.GetMessage().str()));
    }
}
