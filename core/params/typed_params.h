// The typed parameter bases: how a kind of value is shown, typed in, parsed
// and offered. Named parameter classes derive from these and add the name,
// the default, the check and (for numbers) the choice list.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/num/significant_format.h"
#include "core/params/param.h"
#include "core/params/param_texts.h"
#include "core/text/translatable_text.h"

namespace k2210 {

// Display of a real number (see format_significant).
struct NumberFormat {
    int digits = 3;
    bool trimZeros = true;
    bool exponentBelowMilli = true;
    bool keepDigitsBelowTenth = true;
};

// The configured frequency display unit: shown = stored Hz x factor.
struct FrequencyUnit {
    double factor = 1.0;
    const CString* name = nullptr;  // not owned; lives as long as the program
    std::int32_t extra = 0;         // carried, not used here
};

namespace param_detail {

template <class T>
T parse_number(const CString& text, const Param* param) {
    if constexpr (std::is_same_v<T, float>) return param_text_to_float(text.str(), param);
    else if constexpr (std::is_same_v<T, double>) return param_text_to_double(text.str(), param);
    else return param_text_to_int32(text.str(), param);
}

}  // namespace param_detail

// Unsigned real numbers shown with a NumberFormat; T = float, double or int.
// No sign check here: a class that must refuse negatives does it in Check.
template <class T>
class ParamDstUFloatTempl : public ParamDstTemplate<T> {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, int>);

public:
    ParamDstUFloatTempl(T* destination, const NumberFormat& format)
        : ParamDstTemplate<T>(destination), numberFormat(format) {}

    int GetInputKind() const override { return 3; }
    CString ValueToText(const T& value) const override { return Format(static_cast<double>(value)); }
    T TextToValue(const CString& text) const override { return param_detail::parse_number<T>(text, this); }

    NumberFormat numberFormat;

protected:
    CString Format(double x) const {
        return format_significant(x, numberFormat.digits, numberFormat.trimZeros, numberFormat.exponentBelowMilli,
                                  numberFormat.keepDigitsBelowTenth);
    }
};

// Frequencies: stored in Hz, shown in the configured frequency unit.
template <class T>
class ParamDstFreqTempl : public ParamDstUFloatTempl<T> {
public:
    ParamDstFreqTempl(T* destination, const NumberFormat& format, const FrequencyUnit& unit)
        : ParamDstUFloatTempl<T>(destination, format), frequencyUnit(unit) {}

    CString GetUnitText() const override { return frequencyUnit.name ? *frequencyUnit.name : CString(L"???"); }
    CString ValueToText(const T& value) const override {
        return this->Format(static_cast<double>(value) * frequencyUnit.factor);
    }
    T TextToValue(const CString& text) const override {
        const T parsed = param_detail::parse_number<T>(text, this);
        if constexpr (std::is_same_v<T, int>) {
            // Integer division by the whole factor; a factor below 1 (never
            // configured for this base) divides in floating point instead.
            const double whole = std::trunc(frequencyUnit.factor);
            if (whole >= 1.0 && whole <= static_cast<double>(std::numeric_limits<int>::max()))
                return parsed / static_cast<int>(whole);
            const double q = std::trunc(static_cast<double>(parsed) / frequencyUnit.factor);
            if (!(std::fabs(q) <= static_cast<double>(std::numeric_limits<int>::max())))
                throw Exceptions::InvalidText(this);
            return static_cast<int>(q);
        } else {
            return static_cast<T>(parsed / frequencyUnit.factor);
        }
    }

    FrequencyUnit frequencyUnit;
};

// Values shown in another unit through shown = scale x value + offset.
template <class T>
class ParamDstValueWithUnitTempl;

template <>
class ParamDstValueWithUnitTempl<float> : public ParamDstUFloatTempl<float> {
public:
    ParamDstValueWithUnitTempl(float* destination, const NumberFormat& format, float scale, float offset,
                               const CString& unitText)
        : ParamDstUFloatTempl<float>(destination, format), scale(scale), offset(offset), unitText(unitText) {}

    CString GetUnitText() const override { return unitText; }
    CString ValueToText(const float& value) const override {
        return Format(static_cast<double>(scale * value + offset));
    }
    float TextToValue(const CString& text) const override {
        return (param_text_to_float(text.str(), this) - offset) / scale;
    }

    float scale;
    float offset;
    CString unitText;
};

class ParamDstInt32Common : public ParamDstTemplate<int> {
public:
    using ParamDstTemplate<int>::ParamDstTemplate;
    int GetInputKind() const override { return 2; }
    CString ValueToText(const int& value) const override {
        CString s;
        s.Format(L"%d", value);
        return s;
    }
    int TextToValue(const CString& text) const override { return param_text_to_int32(text.str(), this); }
};

class ParamDstUInt32Common : public ParamDstTemplate<unsigned int> {
public:
    using ParamDstTemplate<unsigned int>::ParamDstTemplate;
    int GetInputKind() const override { return 4; }
    CString ValueToText(const unsigned int& value) const override {
        CString s;
        s.Format(L"%u", value);
        return s;
    }
    unsigned int TextToValue(const CString& text) const override { return param_text_to_uint32(text.str(), this); }
};

class ParamDstBoolCommon : public ParamDstTemplate<bool> {
public:
    using ParamDstTemplate<bool>::ParamDstTemplate;
    VariableList GetAllowedValues() const override {
        const std::vector<bool> values{true, false};
        return MakeChoiceList(values.begin(), values.end(), false);
    }
    void Check(const bool&) const override {}
};

class ParamDstBoolOnOff : public ParamDstBoolCommon {
public:
    using ParamDstBoolCommon::ParamDstBoolCommon;
    CString ValueToText(const bool& value) const override {
        return value ? param_texts::On().Current() : param_texts::Off().Current();
    }
    CString GetValueKey() const override {
        return *destination ? param_texts::On().Default() : param_texts::Off().Default();
    }
    bool TextToValue(const CString& text) const override;
};

class ParamDstBoolYesNo : public ParamDstBoolCommon {
public:
    using ParamDstBoolCommon::ParamDstBoolCommon;
    CString ValueToText(const bool& value) const override {
        return value ? param_texts::Yes().Current() : param_texts::No().Current();
    }
    bool TextToValue(const CString& text) const override;
};

// Enumerations stored as signed 32-bit numbers; texts indexed by the value.
template <class E>
class ParamDstEnum : public ParamDstTemplate<E> {
    static_assert(sizeof(E) == 4, "enumerations are 32-bit");

public:
    using ParamDstTemplate<E>::ParamDstTemplate;

    virtual const std::vector<E>& GetEnumValues() const = 0;
    virtual const std::vector<E>& GetOfferedValues() const { return GetEnumValues(); }
    virtual const std::vector<const TranslatableText*>& GetEnumTexts() const = 0;

    VariableList GetAllowedValues() const override {
        const std::vector<E>& offered = GetOfferedValues();
        VariableList list = MakeChoiceList(offered.begin(), offered.end(), false);
        bool present = false;
        for (const E& e : offered)
            if (e == *this->destination) { present = true; break; }
        if (!present) list.push_back(std::make_shared<VariableTemplate<E>>(*this->destination));
        return list;
    }
    CString ValueToText(const E& value) const override {
        const auto& texts = GetEnumTexts();
        const long long index = static_cast<long long>(value);
        const TranslatableText* text = (index >= 0 && index < static_cast<long long>(texts.size()))
                                           ? texts[static_cast<std::size_t>(index)]
                                           : nullptr;
        if (text == nullptr) text = &param_texts::Undef();
        return this->translated ? text->Current() : text->Default();
    }
    E TextToValue(const CString& text) const override {
        const auto& texts = GetEnumTexts();
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i] != nullptr && texts[i]->Equals(text)) return static_cast<E>(i);
        throw Exceptions::InvalidText(this);
    }
    void Check(const E& value) const override {
        for (const E& e : GetEnumValues())
            if (e == value) return;
        throw Exceptions::InvalidValue(this);
    }
    CString GetValueKey() const override {
        CString s;
        s.Format(L"%u", static_cast<unsigned int>(*this->destination));
        return s;
    }
    // The language-independent number; a text that is not one is InvalidText.
    void SetFromKey(const CString& text) override {
        this->Set(static_cast<E>(param_text_to_uint32(text.str(), this)));
    }
};

// Bound checks for the Check of numeric parameters. Each is written as "the
// value passes only when the comparison holds", so a NaN never passes; the
// refusal names the parameter and writes the bound with its ValueToText.
template <class T>
void check_greater(const ParamDstTemplate<T>& p, const T& value, const T& bound) {
    if (!(value > bound)) throw Exceptions::MustBeGreater(&p, p.ValueToText(bound));
}
template <class T>
void check_greater_or_eq(const ParamDstTemplate<T>& p, const T& value, const T& bound) {
    if (!(value >= bound)) throw Exceptions::MustBeGreaterOrEq(&p, p.ValueToText(bound));
}
template <class T>
void check_less(const ParamDstTemplate<T>& p, const T& value, const T& bound) {
    if (!(value < bound)) throw Exceptions::MustBeLess(&p, p.ValueToText(bound));
}
template <class T>
void check_less_or_eq(const ParamDstTemplate<T>& p, const T& value, const T& bound) {
    if (!(value <= bound)) throw Exceptions::MustBeLessOrEq(&p, p.ValueToText(bound));
}
template <class T>
void check_not_eq(const ParamDstTemplate<T>& p, const T& value, const T& bound) {
    if (!(value != bound) || value != value) throw Exceptions::MustBeNotEq(&p, p.ValueToText(bound));
}

}  // namespace k2210
