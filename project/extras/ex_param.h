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

#include "core/units/unit.h"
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

template <>
struct ValueTraits<Unit> {
    // A unit always reads (missing members keep the empty unit's values).
    static bool Read(const Json::Value& v, Unit& out);
    static Json::Value Write(const Unit& v);
    static CString Text(const Unit& v) { return v.ToCString(); }
    // A user unit of the typed text (ANSI code page, 19 bytes at most).
    static Unit Parse(const std::wstring& text);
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

// Element `index` of the JSON array kept under the inner parameter's key.
class ParamInArray : public Param {
public:
    ParamInArray(std::shared_ptr<Param> in, unsigned int i) : inner(std::move(in)), index(i) {}

    std::string GetKey() const override;
    Json::Value GetDefault() const override { return inner->GetDefault(); }
    std::vector<Json::Value> GetOptions() const override { return inner->GetOptions(); }
    CString ToText(const Json::Value& v) const override { return inner->ToText(v); }
    Json::Value FromText(const std::wstring& text) const override { return inner->FromText(text); }
    bool IsValid(const Json::Value& v) const override { return inner->IsValid(v); }
    void Validate(const Json::Value& v) const override { inner->Validate(v); }
    void CheckWarning(const Json::Value& v) const override { inner->CheckWarning(v); }
    CString GetLabel() const override;
    const Json::Value& Get(const Json::Value& obj) const override;
    // A missing member becomes an array padded with null elements up to the index.
    void Set(Json::Value& obj, const Json::Value& v) const override;
    bool Equal(const Json::Value& a, const Json::Value& b) const override { return inner->Equal(a, b); }

    std::shared_ptr<Param> inner;
    unsigned int index;
};

// An entry that only takes typed text and hands it to `onEntry`.
class ActionOnUserEntry : public Param {
public:
    ActionOnUserEntry(std::string k, std::function<void(Json::Value&, const std::wstring&)> entry)
        : key(std::move(k)), onEntry(std::move(entry)) {
        manualEntry = true;
    }

    std::string GetKey() const override { return key; }
    Json::Value GetDefault() const override { return Json::Value(); }
    std::vector<Json::Value> GetOptions() const override { return {}; }
    CString ToText(const Json::Value&) const override { return CString(); }
    Json::Value FromText(const std::wstring&) const override { return Json::Value(); }
    bool IsValid(const Json::Value&) const override { return true; }
    void Validate(const Json::Value&) const override {}
    void CheckWarning(const Json::Value&) const override {}
    void SetFromText(Json::Value& obj, const std::wstring& text) const override {
        if (onEntry) onEntry(obj, text);
    }

    std::string key;
    std::function<void(Json::Value&, const std::wstring&)> onEntry;
};

// A string chosen from a fixed list of keys (shown by their labels).
class ParamEnum : public ParamTemplate<std::string> {
public:
    ParamEnum(std::string k, std::string def, std::vector<std::string> opts)
        : ParamTemplate<std::string>(std::move(k), std::move(def), std::move(opts)) {}
};

// The limit type of an item: "none", "tarvel", "iso10816" or "user".
class ParamLimitsType : public ParamEnum {
public:
    ParamLimitsType() : ParamEnum("type", "none", {"none", "tarvel", "iso10816", "user"}) {}
};
class ParamMachineGroup : public ParamTemplate<unsigned int> {
public:
    ParamMachineGroup() : ParamTemplate<unsigned int>("mach_grp", 1, {1, 2, 3, 4}) {}
};
class ParamMachineFoundation : public ParamEnum {
public:
    ParamMachineFoundation() : ParamEnum("mach_fnd", "rigid", {"rigid", "flexible"}) {}
};
// One value of "lim_vals"; its interval rule comes from the limits setup.
class ParamLimVal : public ParamTemplate<float> {
public:
    ParamLimVal() : ParamTemplate<float>("lim_vals", 0.0f) {}
};
class ParamTarvelLimitsCoef : public ParamTemplate<float> {
public:
    ParamTarvelLimitsCoef() : ParamTemplate<float>("coef", 1.0f) { manualEntry = true; }
};
// The unit of "lim_vals"; its options come from the limits setup.
class ParamLimUnit : public ParamTemplate<Unit> {
public:
    ParamLimUnit() : ParamTemplate<Unit>("lim_unit", Unit()) {}
};

// --- JSON and text helpers of the extras
std::string uint_to_text(unsigned int n);
// The member, or the null value (also for a non-object).
const Json::Value& json_get(const Json::Value& obj, const std::string& name);
// The member named by the decimal text of n, or the null value.
const Json::Value& json_indexed_member(const Json::Value& obj, unsigned int n);
void json_set_indexed_member(Json::Value& obj, unsigned int n, const Json::Value& v);
std::wstring utf8_to_wstring(const std::string& s);
// Each byte one character when `s` is not valid UTF-8.
std::wstring utf8_to_wide(const std::string& s);
// "???" when the text does not convert.
std::string wide_to_utf8_text(const std::wstring& w);

}  // namespace k2210::Ex
