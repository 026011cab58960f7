// A value of a settings record bound to its key in a settings section: the
// section loader and saver work through lists of these.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/settings/config_access.h"

class SettingParam {
public:
    virtual ~SettingParam() = default;
    virtual std::wstring GetKey() const = 0;
    virtual std::wstring GetStoredText() const = 0;
    // A text the value cannot take throws; the loader then falls back to the default.
    virtual void SetStoredText(const std::wstring& text) = 0;
    virtual void SetDefault() = 0;
};

using SettingParamList = std::vector<std::shared_ptr<SettingParam>>;

// An integer field (32-bit or byte) stored as decimal text.
template <class T>
class IntFieldParam : public SettingParam {
public:
    IntFieldParam(const wchar_t* key, T& field, T def) : key_(key), field_(field), def_(def) {}
    std::wstring GetKey() const override { return key_; }
    std::wstring GetStoredText() const override { return std::to_wstring(static_cast<long long>(field_)); }
    void SetStoredText(const std::wstring& text) override {
        int v = 0;
        if (!parse_int_text(text, v)) throw std::invalid_argument("not a number");
        if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
            v > static_cast<long long>(std::numeric_limits<T>::max()))
            throw std::out_of_range("out of range");
        field_ = static_cast<T>(v);
    }
    void SetDefault() override { field_ = def_; }

private:
    const wchar_t* key_;
    T& field_;
    T def_;
};
