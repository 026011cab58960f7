// Parameters: typed, self-validating views onto one field that lives
// elsewhere (usually inside a measurement definition). A parameter shows,
// offers, checks, corrects, parses, prints, stores and moves its field, and
// other parameters of the same set may veto or follow a change through hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/io/block.h"
#include "core/io/stream.h"
#include "core/params/exceptions.h"
#include "core/params/variable.h"
#include "core/units/unit.h"
#include "host/cstring.h"

namespace k2210 {

class Param;
using ParamPtr = std::shared_ptr<Param>;
using ParamList = std::vector<ParamPtr>;

class Param {
public:
    virtual ~Param() = default;
    virtual bool IsActive() const = 0;
    virtual bool IsValid(const Variable& item) const = 0;
    virtual bool IsEditable() const = 0;
    // 0 list only, 2 signed integer, 3 unsigned real, 4 unsigned integer, 5 time.
    virtual int GetInputKind() const = 0;
    virtual CString GetName() const = 0;
    virtual CString GetTitle(const Variable& item) const = 0;
    virtual CString GetDescription() const = 0;
    virtual CString GetValueText() const = 0;
    virtual CString GetUnitText() const = 0;
    virtual ParamList GetSubParams() const = 0;
    virtual void SetFromUserText(const CString& text, const Variable& item) = 0;
    virtual CString GetHint() const = 0;
    virtual void CheckValue(const Variable& item) const = 0;
    virtual void CheckOwn() const = 0;
    // Never throws.
    virtual void Validate() = 0;
    virtual void SetValue(const Variable& item) = 0;
    virtual void SetDefault() = 0;
    virtual bool Equals(const Variable& item) const = 0;
    virtual bool IsCurrent(const Variable& item) const = 0;
    virtual CString ToText(const Variable& item) const = 0;
    virtual void SetFromText(const CString& text) = 0;
    virtual VariableList GetAllowedValues() const = 0;
    virtual CString GetKey() const = 0;
    virtual CString GetValueKey() const = 0;
    virtual void SetFromKey(const CString& text) = 0;
    virtual bool Write(Stream& stream) const = 0;
    virtual bool Read(Stream& stream) = 0;
    // Language-independent value texts (short labels) when false.
    virtual void SetTranslated(bool translated) = 0;
};

// How a parameter moves its raw field: the value's own width, little-endian.
template <class T>
struct ParamRawIO {
    static_assert(BlockScalar<T>, "a field type needs its own ParamRawIO");
    static_assert(!std::is_enum_v<T> || sizeof(T) == 4, "enumerations are stored in 4 bytes");
    static bool Write(Stream& stream, const T& value) {
        std::uint8_t bytes[sizeof(T)];
        block_detail::Encode(value, bytes);
        return stream.Write(bytes, sizeof bytes);
    }
    static bool Read(Stream& stream, T& value) {
        std::uint8_t bytes[sizeof(T)];
        if (!stream.Read(bytes, sizeof bytes)) return false;
        value = block_detail::Decode<T>(bytes);
        return true;
    }
};

// A unit moves as its 36-byte record (size, id, prefix, text, last field).
template <>
struct ParamRawIO<Unit> {
    static bool Write(Stream& stream, const Unit& value) { return value.Write(stream); }
    static bool Read(Stream& stream, Unit& value) { return value.Load(stream); }
};

// Records that know their raw form provide WriteRaw / ReadRaw.
template <class T>
    requires requires(const T& c, T& r, Stream& s) {
        { c.WriteRaw(s) } -> std::convertible_to<bool>;
        { r.ReadRaw(s) } -> std::convertible_to<bool>;
    }
struct ParamRawIO<T> {
    static bool Write(Stream& stream, const T& value) { return value.WriteRaw(stream); }
    static bool Read(Stream& stream, T& value) { return value.ReadRaw(stream); }
};

template <class T>
class ParamDstTemplate : public Param {
public:
    using Hook = std::function<bool(const T&, const T&)>;

    explicit ParamDstTemplate(T* destination) : destination(destination) {}

    bool IsActive() const override { return true; }
    bool IsValid(const Variable& item) const override {
        if (item.IsUser()) return AcceptsUserValue();
        if (const T* v = Held(item)) return IsValidValue(*v);
        return false;
    }
    bool IsEditable() const override { return true; }
    int GetInputKind() const override { return 0; }
    CString GetTitle(const Variable&) const override { return GetName(); }
    CString GetDescription() const override { return CString(); }
    CString GetValueText() const override { return ValueToText(*destination); }
    CString GetUnitText() const override { return CString(); }
    ParamList GetSubParams() const override { return {}; }
    void SetFromUserText(const CString& text, const Variable&) override { SetFromText(text); }
    CString GetHint() const override { return CString(); }
    void CheckValue(const Variable& item) const override { Check(HeldOrThrow(item)); }
    void CheckOwn() const override { Check(*destination); }
    void Validate() override {
        try {
            Check(*destination);
            return;
        } catch (...) {
        }
        try {
            Set(GetCorrected(*destination));
        } catch (...) {
        }
    }
    void SetValue(const Variable& item) override { Set(HeldOrThrow(item)); }
    void SetDefault() override { Set(GetDefault()); }
    bool Equals(const Variable& item) const override {
        const T* v = Held(item);
        return v != nullptr && Compare(*v);
    }
    bool IsCurrent(const Variable& item) const override { return Equals(item); }
    CString ToText(const Variable& item) const override {
        if (item.IsUser()) return item.ToText();
        return ValueToText(HeldOrThrow(item));
    }
    void SetFromText(const CString& text) override { Set(TextToValue(text)); }
    CString GetKey() const override { return GetName(); }
    CString GetValueKey() const override { return GetValueText(); }
    void SetFromKey(const CString& text) override { SetFromText(text); }
    bool Write(Stream& stream) const override { return ParamRawIO<T>::Write(stream, *destination); }
    bool Read(Stream& stream) override { return ParamRawIO<T>::Read(stream, *destination); }
    void SetTranslated(bool value) override { translated = value; }

    virtual bool IsValidValue(const T& value) const {
        try {
            Check(value);
            return true;
        } catch (...) {
            return false;
        }
    }
    virtual T GetDefault() const = 0;
    virtual T GetCorrected(const T&) const { return GetDefault(); }
    virtual CString ValueToText(const T& value) const = 0;
    virtual T TextToValue(const CString& text) const = 0;
    virtual void Check(const T& value) const = 0;
    virtual bool AcceptsUserValue() const { return true; }
    virtual void Set(const T& value) {
        if (Compare(value)) return;
        const T old = *destination;
        Check(value);
        for (std::size_t i = 0; i < validators.size(); ++i) {
            Hook hook = validators[i];  // a hook may register further hooks
            if (!hook(value, old)) return;
        }
        *destination = value;
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            Hook hook = listeners[i];
            hook(value, old);
        }
    }
    virtual bool Compare(const T& value) const { return *destination == value; }

    void AddValidator(Hook hook) { validators.push_back(std::move(hook)); }
    void AddListener(Hook hook) { listeners.push_back(std::move(hook)); }

    T* GetDestination() const { return destination; }

    bool translated = true;

protected:
    static const T* Held(const Variable& item) {
        const auto* typed = dynamic_cast<const VariableTemplate<T>*>(&item);
        return typed ? &typed->value : nullptr;
    }
    const T& HeldOrThrow(const Variable& item) const {
        const T* v = Held(item);
        if (v == nullptr) throw Exceptions::IncompatibleValue(this);
        return *v;
    }

    std::vector<Hook> validators;
    std::vector<Hook> listeners;
    T* destination;
};

}  // namespace k2210
