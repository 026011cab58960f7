// The parameter model of an analyser project's extras: a parameter knows its
// JSON member name, value type, default, offered values, text form and
// validity, and reads and writes the value in a JSON object the caller
// passes in (it never holds the value itself). Bad values throw `Ex::Error`
// (refused, the object unchanged) or `Ex::Warning` (stored, message shown).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <json/json.h>

#include "host/cstring.h"

namespace k2210::Ex {

class Exception {
public:
    explicit Exception(CString text) : message(std::move(text)) {}
    virtual ~Exception() = default;
    CString message;
};
class Error : public Exception {
public:
    using Exception::Exception;
};
class Warning : public Exception {
public:
    using Exception::Exception;
};

// The label of a JSON key: its catalogue text, or the key itself.
CString key_label(const std::string& key);

struct ParamAction {
    CString label;
    std::function<void(Json::Value&)> run;
};

class Param {
public:
    virtual ~Param() = default;
    virtual std::string GetKey() const = 0;
    virtual Json::Value GetDefault() const = 0;
    virtual std::vector<Json::Value> GetOptions() const = 0;
    virtual CString ToText(const Json::Value& v) const = 0;
    virtual Json::Value FromText(const std::wstring& text) const = 0;
    virtual bool IsValid(const Json::Value& v) const = 0;
    virtual void Validate(const Json::Value& v) const = 0;
    virtual void CheckWarning(const Json::Value& v) const = 0;
    virtual CString GetLabel() const { return key_label(GetKey()); }
    // The member named by the key, or the null value.
    virtual const Json::Value& Get(const Json::Value& obj) const;
    // Validate, store, then CheckWarning: an Error leaves `obj` unchanged.
    virtual void Set(Json::Value& obj, const Json::Value& v) const;
    virtual void SetFromText(Json::Value& obj, const std::wstring& text) const { Set(obj, FromText(text)); }
    virtual bool Equal(const Json::Value& a, const Json::Value& b) const { return a == b; }

    std::vector<ParamAction> actions;
    bool manualEntry = false;
    CString entryCaption;
};

template <class T>
class ValidElement {
public:
    virtual ~ValidElement() = default;
    virtual bool Accepts(const T& value) const = 0;
};

template <class T>
class ValidValues : public ValidElement<T> {
public:
    explicit ValidValues(std::set<T> v) : values(std::move(v)) {}
    bool Accepts(const T& value) const override { return values.count(value) != 0; }
    std::set<T> values;
};

template <class T>
class ValidIntervalOpenedOpened : public ValidElement<T> {
public:
    ValidIntervalOpenedOpened(T lo, T hi) : low(lo), high(hi) {}
    bool Accepts(const T& value) const override { return low < value && value < high; }
    T low;
    T high;
};

template <class T>
struct ValidityRule {
    CString message;
    std::vector<std::shared_ptr<ValidElement<T>>> elements;
    bool Accepts(const T& value) const {
        for (const auto& e : elements)
            if (e && e->Accepts(value)) return true;
        return false;
    }
};

// How a value type reads from and writes to JSON and text.
template <class T>
struct ValueTraits;
template <>
struct ValueTraits<unsigned int> {
    static bool Read(const Json::Value& v, unsigned int& out);
    static Json::Value Write(unsigned int v) { return Json::Value(v); }
    static CString Text(unsigned int v);
    static unsigned int Parse(const std::wstring& text);
};
template <>
struct ValueTraits<float> {
    static bool Read(const Json::Value& v, float& out);
    static Json::Value Write(float v) { return Json::Value(static_cast<double>(v)); }
    static CString Text(float v);
    static float Parse(const std::wstring& text);
};
template <>
struct ValueTraits<std::string> {
    static bool Read(const Json::Value& v, std::string& out);
    static Json::Value Write(const std::string& v) { return Json::Value(v); }
    static CString Text(const std::string& v) { return key_label(v); }
    static std::string Parse(const std::wstring& text);
};

template <class T>
class ParamTemplate : public Param {
public:
    using Traits = ValueTraits<T>;

    ParamTemplate(std::string k, T def, std::vector<T> opts = {})
        : key(std::move(k)), defaultValue(std::move(def)), options(std::move(opts)), toText(&Traits::Text) {}

    std::string GetKey() const override { return key; }
    Json::Value GetDefault() const override { return Traits::Write(defaultValue); }
    std::vector<Json::Value> GetOptions() const override {
        std::vector<Json::Value> out;
        for (const T& o : options) out.push_back(Traits::Write(o));
        return out;
    }
    CString ToText(const Json::Value& v) const override {
        T value = defaultValue;
        if (!Traits::Read(v, value)) value = defaultValue;
        return toText(value);
    }
    Json::Value FromText(const std::wstring& text) const override { return Traits::Write(Traits::Parse(text)); }
    bool IsValid(const Json::Value& v) const override {
        T value{};
        if (!Traits::Read(v, value)) return false;
        return !validity || validity->Accepts(value);
    }
    void Validate(const Json::Value& v) const override {
        T value{};
        if (Traits::Read(v, value)) {
            if (validity && !validity->Accepts(value)) throw Error(validity->message);
            return;
        }
        throw Error(key_label(v.isNull() ? "null_value" : "invalid_value"));
    }
    void CheckWarning(const Json::Value& v) const override {
        T value{};
        if (warning && Traits::Read(v, value) && warning->Accepts(value)) throw Warning(warning->message);
    }
    bool Equal(const Json::Value& a, const Json::Value& b) const override {
        if (a == b) return true;
        T x{}, y{};
        if constexpr (std::is_same_v<T, std::string>) {
            return a.isString() && b.isString() && a.asString() == b.asString();
        } else {
            return Traits::Read(a, x) && Traits::Read(b, y) && x == y;
        }
    }

    // The string parameters' value: the default unless the stored member is a string.
    T GetString(const Json::Value& obj) const {
        T value = defaultValue;
        const Json::Value& v = Get(obj);
        if (v.isString()) Traits::Read(v, value);
        return value;
    }
    void SetValidValues(const std::set<T>& values, const CString& message) {
        validity = std::make_unique<ValidityRule<T>>();
        validity->message = message;
        validity->elements.push_back(std::make_shared<ValidValues<T>>(values));
    }
    void SetWarningValues(const std::set<T>& values, const CString& message) {
        warning = std::make_unique<ValidityRule<T>>();
        warning->message = message;
        warning->elements.push_back(std::make_shared<ValidValues<T>>(values));
    }
    void SetValidInterval(T low, T high, const CString& message) {
        validity = std::make_unique<ValidityRule<T>>();
        validity->message = message;
        validity->elements.push_back(std::make_shared<ValidIntervalOpenedOpened<T>>(low, high));
    }

    std::string key;
    T defaultValue;
    std::vector<T> options;
    std::function<CString(const T&)> toText;
    std::unique_ptr<ValidityRule<T>> validity;
    std::unique_ptr<ValidityRule<T>> warning;
};

}  // namespace k2210::Ex
