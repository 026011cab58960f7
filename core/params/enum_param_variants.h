// Two variants of the enumeration parameter for enumerations that do not fit
// a text vector indexed by the value: ParamDstEnum2, whose value texts are
// computed by the leaf, and ParamDstEnum3, whose values have gaps and whose
// texts come from a map. Neither appends a current value that is not in its
// list to the choice list.
#pragma once

#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

#include "core/params/typed_params.h"

namespace k2210 {

// An enumeration field is a signed 32-bit integer in the records; the
// parameters edit it as their enumeration type, which has that same
// underlying type and width.
template <class E>
E* as_enum_field(std::int32_t* field) {
    static_assert(std::is_same_v<std::underlying_type_t<E>, std::int32_t>);
    return reinterpret_cast<E*>(field);
}
// Some records keep an enumeration in an unsigned word of the same width.
template <class E>
E* as_enum_field(std::uint32_t* field) {
    static_assert(std::is_same_v<std::underlying_type_t<E>, std::int32_t>);
    return reinterpret_cast<E*>(field);
}

template <class E>
class ParamDstEnum2 : public ParamDstTemplate<E> {
    static_assert(sizeof(E) == 4, "enumerations are 32-bit");

public:
    using ParamDstTemplate<E>::ParamDstTemplate;

    virtual const std::vector<E>& GetEnumValues() const = 0;

    VariableList GetAllowedValues() const override {
        const std::vector<E>& values = GetEnumValues();
        return MakeChoiceList(values.begin(), values.end(), false);
    }
    E TextToValue(const CString& text) const override {
        for (const E& e : GetEnumValues())
            if (this->ValueToText(e) == text) return e;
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

template <class E>
class ParamDstEnum3 : public ParamDstTemplate<E> {
    static_assert(sizeof(E) == 4, "enumerations are 32-bit");

public:
    using TextMap = std::map<E, const TranslatableText*>;
    using ParamDstTemplate<E>::ParamDstTemplate;

    virtual const std::vector<E>& GetEnumValues() const = 0;
    virtual const TextMap& GetTextMap() const = 0;

    VariableList GetAllowedValues() const override {
        const std::vector<E>& values = GetEnumValues();
        return MakeChoiceList(values.begin(), values.end(), false);
    }
    CString ValueToText(const E& value) const override {
        const TextMap& texts = GetTextMap();
        const auto it = texts.find(value);
        const TranslatableText* text = it != texts.end() && it->second != nullptr ? it->second : &param_texts::Undef();
        return this->translated ? text->Current() : text->Default();
    }
    E TextToValue(const CString& text) const override {
        for (const auto& [value, word] : GetTextMap())
            if (word != nullptr && word->Equals(text)) return value;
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
    void SetFromKey(const CString& text) override {
        this->Set(static_cast<E>(param_text_to_uint32(text.str(), this)));
    }
};

}  // namespace k2210
