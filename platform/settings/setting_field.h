// The field tables of the settings sections. A section lists each of its keys
// once, with the record member the key fills, how its text reads and writes
// and its limits; the one table both loads and saves the section, so that a
// key can never be spelt one way when read and another when written, and the
// table's order is the order in which a new file receives the keys.
//
//   constexpr SettingField<PeltoSettings> kPeltoFields[] = {
//       setting<&PeltoSettings::channel>(L"channel", SettingKind::Byte),
//       setting<&PeltoSettings::fmin>(L"fmin", SettingKind::Float),
//   };
//   load_settings(config, L"PELTO", kPeltoFields, record, defaults);
//   save_settings(config, L"PELTO", kPeltoFields, record);
//
// A member may lie in a nested record (`setting<&A::b, &B::c>`) or be one
// element of an array member (`.At(n)`). A field with logic of its own (a
// JSON text, a list of numbered keys) is a `custom_setting` whose two
// functions sit beside the table; a run of fields shared by several sections
// is a `setting_group` with its own table under a key prefix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/config/config.h"

// How a field's text reads and writes. Every reading falls back to the
// default when the key is missing or its text does not convert.
enum class SettingKind : std::uint8_t {
    OnOff,       // yes/no: "1", "on", "true" / "0", "off", "false" read; "on" / "off" written
    Digit,       // yes/no read alike; "1" / "0" written
    FlagNumber,  // a 0/1 flag: read as yes/no, written as its number
    Int,         // signed 32-bit decimal
    UInt,        // unsigned 32-bit decimal
    Byte,        // the low byte of a signed 32-bit decimal
    Word,        // unsigned 16-bit decimal
    Enum,        // Int of 0 .. count - 1; any other number reads as 0
    Float,       // decimal, written "%f"
    Double,      // decimal, written "%f"
    Text,        // the text as stored
    Utf8Text,    // a fixed byte buffer holding UTF-8; an empty text keeps the default
    Color,       // "red;green;blue", each 0..255
    Custom,      // the field's own functions
    Group,       // a table of its own, its keys behind this field's key
};

template <class R>
struct SettingField {
    // `key` is the whole key: the table's key prefix and the field's key.
    using Load = void (*)(const SettingField& field, const Tools::Config& config, const std::wstring& section,
                          const std::wstring& key, R& record, const R& defaults);
    using Save = void (*)(const SettingField& field, Tools::Config& config, const std::wstring& section,
                          const std::wstring& key, const R& record);

    const wchar_t* key = nullptr;
    SettingKind kind = SettingKind::Int;
    std::int32_t count = 0;  // Enum: the number of values
    int index = -1;          // the array element, or -1 for the member itself
    bool loaded = true;      // false: written only
    bool saved = true;       // false: read only, never written
    Load load = nullptr;
    Save save = nullptr;
};

// Reads the table's keys into `record`, each key missing or unreadable taking
// its value from `defaults` (which may be `record` itself). Custom fields
// load after the others, so that they may use their values.
template <class R, std::size_t N>
void load_settings(const Tools::Config& config, const std::wstring& section,
                   const SettingField<R> (&table)[N], std::type_identity_t<R>& record,
                   const std::type_identity_t<R>& defaults, const std::wstring& keyPrefix = {}) {
    for (int pass = 0; pass < 2; ++pass) {
        for (const SettingField<R>& f : table) {
            if (!f.loaded || (f.kind == SettingKind::Custom) != (pass == 1)) continue;
            f.load(f, config, section, keyPrefix + f.key, record, defaults);
        }
    }
}

// Writes the table's keys from `record`, in table order.
template <class R, std::size_t N>
void save_settings(Tools::Config& config, const std::wstring& section, const SettingField<R> (&table)[N],
                   const std::type_identity_t<R>& record, const std::wstring& keyPrefix = {}) {
    for (const SettingField<R>& f : table) {
        if (f.saved) f.save(f, config, section, keyPrefix + f.key, record);
    }
}

namespace setting_field_detail {

// The text conversions of the plain kinds.
bool read_bool(const Tools::Config& c, const std::wstring& s, const std::wstring& key, bool def);
std::int32_t read_int(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                      std::int32_t def);
std::uint32_t read_uint(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                        std::uint32_t def);
std::uint8_t read_byte(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                       std::uint8_t def);
std::uint16_t read_word(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                        std::uint16_t def);
std::int32_t read_enum(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                       std::int32_t def, std::int32_t count);
float read_float(const Tools::Config& c, const std::wstring& s, const std::wstring& key, float def);
double read_double(const Tools::Config& c, const std::wstring& s, const std::wstring& key, double def);
std::wstring read_text(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                       const std::wstring& def);
std::uint32_t read_color(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                         std::uint32_t def);
// `buffer` and `def` hold `size` bytes; always terminated.
void read_utf8(const Tools::Config& c, const std::wstring& s, const std::wstring& key, char* buffer,
               const char* def, std::size_t size);

void write_on_off(Tools::Config& c, const std::wstring& s, const std::wstring& key, bool value);
void write_digit(Tools::Config& c, const std::wstring& s, const std::wstring& key, bool value);
void write_int(Tools::Config& c, const std::wstring& s, const std::wstring& key, std::int32_t value);
void write_uint(Tools::Config& c, const std::wstring& s, const std::wstring& key, std::uint32_t value);
void write_float(Tools::Config& c, const std::wstring& s, const std::wstring& key, float value);
void write_double(Tools::Config& c, const std::wstring& s, const std::wstring& key, double value);
void write_text(Tools::Config& c, const std::wstring& s, const std::wstring& key, const std::wstring& value);
void write_color(Tools::Config& c, const std::wstring& s, const std::wstring& key, std::uint32_t value);
// At most `size` bytes of `buffer`, whether terminated or not.
void write_utf8(Tools::Config& c, const std::wstring& s, const std::wstring& key, const char* buffer,
                std::size_t size);

template <class R, auto... Path>
constexpr auto& member_of(R& record) {
    return (record .* ... .* Path);
}

template <class R, auto... Path>
using MemberType = std::remove_cvref_t<decltype(member_of<R, Path...>(std::declval<R&>()))>;

// The value type a field converts: the element type when it addresses one
// element of an array member.
template <class M, bool Element>
using ValueType = std::conditional_t<Element, std::remove_extent_t<M>, M>;

template <class T>
constexpr bool is_char_array = std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>;

template <class T>
constexpr bool is_int32 = std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t>;

// Whether a member of type T can be read and written as `kind`.
template <class T>
constexpr bool kind_fits(SettingKind kind) {
    switch (kind) {
    case SettingKind::OnOff:
    case SettingKind::Digit:
        return std::is_same_v<T, bool> || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int32_t>;
    case SettingKind::FlagNumber: return std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int32_t>;
    case SettingKind::Int:
    case SettingKind::UInt: return is_int32<T>;
    case SettingKind::Byte: return std::is_same_v<T, std::uint8_t>;
    case SettingKind::Word: return std::is_same_v<T, std::uint16_t>;
    case SettingKind::Enum: return std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint8_t>;
    case SettingKind::Float: return std::is_same_v<T, float>;
    case SettingKind::Double: return std::is_same_v<T, double>;
    case SettingKind::Text: return std::is_same_v<T, std::wstring>;
    case SettingKind::Utf8Text: return is_char_array<T>;
    case SettingKind::Color: return std::is_same_v<T, std::uint32_t>;
    case SettingKind::Custom:
    case SettingKind::Group: return false;
    }
    return false;
}

template <class R, bool Element, auto... Path>
auto& field_value(const SettingField<R>& f, R& record) {
    auto& m = member_of<R, Path...>(record);
    if constexpr (Element) {
        return m[static_cast<std::size_t>(f.index)];
    } else {
        return m;
    }
}
template <class R, bool Element, auto... Path>
const auto& field_value(const SettingField<R>& f, const R& record) {
    const auto& m = member_of<const R, Path...>(record);
    if constexpr (Element) {
        return m[static_cast<std::size_t>(f.index)];
    } else {
        return m;
    }
}

template <class R, bool Element, auto... Path>
void load_member(const SettingField<R>& f, const Tools::Config& c, const std::wstring& s,
                 const std::wstring& key, R& record, const R& defaults) {
    using T = ValueType<MemberType<R, Path...>, Element>;
    auto& v = field_value<R, Element, Path...>(f, record);
    const auto& d = field_value<R, Element, Path...>(f, defaults);
    switch (f.kind) {
    case SettingKind::OnOff:
    case SettingKind::Digit:
    case SettingKind::FlagNumber:
        if constexpr (std::is_same_v<T, bool>) {
            v = read_bool(c, s, key, d);
        } else if constexpr (std::is_integral_v<T>) {
            v = static_cast<T>(read_bool(c, s, key, d != 0) ? 1 : 0);
        }
        break;
    case SettingKind::Int:
        if constexpr (is_int32<T>) v = static_cast<T>(read_int(c, s, key, static_cast<std::int32_t>(d)));
        break;
    case SettingKind::UInt:
        if constexpr (is_int32<T>) v = static_cast<T>(read_uint(c, s, key, static_cast<std::uint32_t>(d)));
        break;
    case SettingKind::Byte:
        if constexpr (std::is_same_v<T, std::uint8_t>) v = read_byte(c, s, key, d);
        break;
    case SettingKind::Word:
        if constexpr (std::is_same_v<T, std::uint16_t>) v = read_word(c, s, key, d);
        break;
    case SettingKind::Enum:
        if constexpr (std::is_integral_v<T>) v = static_cast<T>(read_enum(c, s, key, d, f.count));
        break;
    case SettingKind::Float:
        if constexpr (std::is_same_v<T, float>) v = read_float(c, s, key, d);
        break;
    case SettingKind::Double:
        if constexpr (std::is_same_v<T, double>) v = read_double(c, s, key, d);
        break;
    case SettingKind::Text:
        if constexpr (std::is_same_v<T, std::wstring>) v = read_text(c, s, key, d);
        break;
    case SettingKind::Utf8Text:
        if constexpr (is_char_array<T>) read_utf8(c, s, key, v, d, sizeof v);
        break;
    case SettingKind::Color:
        if constexpr (std::is_same_v<T, std::uint32_t>) v = read_color(c, s, key, d);
        break;
    case SettingKind::Custom:
    case SettingKind::Group: break;
    }
}

template <class R, bool Element, auto... Path>
void save_member(const SettingField<R>& f, Tools::Config& c, const std::wstring& s, const std::wstring& key,
                 const R& record) {
    using T = ValueType<MemberType<R, Path...>, Element>;
    const auto& v = field_value<R, Element, Path...>(f, record);
    switch (f.kind) {
    case SettingKind::OnOff:
        if constexpr (std::is_integral_v<T>) write_on_off(c, s, key, v != 0);
        break;
    case SettingKind::Digit:
        if constexpr (std::is_integral_v<T>) write_digit(c, s, key, v != 0);
        break;
    case SettingKind::FlagNumber:
    case SettingKind::Int:
    case SettingKind::Byte:
    case SettingKind::Word:
    case SettingKind::Enum:
        if constexpr (std::is_integral_v<T>) write_int(c, s, key, static_cast<std::int32_t>(v));
        break;
    case SettingKind::UInt:
        if constexpr (std::is_integral_v<T>) write_uint(c, s, key, static_cast<std::uint32_t>(v));
        break;
    case SettingKind::Float:
        if constexpr (std::is_same_v<T, float>) write_float(c, s, key, v);
        break;
    case SettingKind::Double:
        if constexpr (std::is_same_v<T, double>) write_double(c, s, key, v);
        break;
    case SettingKind::Text:
        if constexpr (std::is_same_v<T, std::wstring>) write_text(c, s, key, v);
        break;
    case SettingKind::Utf8Text:
        if constexpr (is_char_array<T>) write_utf8(c, s, key, v, sizeof v);
        break;
    case SettingKind::Color:
        if constexpr (std::is_same_v<T, std::uint32_t>) write_color(c, s, key, v);
        break;
    case SettingKind::Custom:
    case SettingKind::Group: break;
    }
}

template <class R, auto Member, const auto& Table>
void load_group(const SettingField<R>&, const Tools::Config& c, const std::wstring& s,
                const std::wstring& prefix, R& record, const R& defaults) {
    load_settings(c, s, Table, record.*Member, defaults.*Member, prefix);
}

template <class R, auto Member, const auto& Table>
void save_group(const SettingField<R>&, Tools::Config& c, const std::wstring& s, const std::wstring& prefix,
                const R& record) {
    save_settings(c, s, Table, record.*Member, prefix);
}

// Stops the compilation of a table whose field cannot work.
inline void unusable_field(const char*) {}

}  // namespace setting_field_detail

// What `setting` gives: it becomes the table's SettingField<R> when the
// table is built, and the compiler refuses a kind that the member's type
// cannot take.
template <auto... Path>
struct SettingSpec {
    const wchar_t* key;
    SettingKind kind;
    std::int32_t count = 0;
    int index = -1;
    bool loaded = true;
    bool saved = true;

    // One element of an array member.
    consteval SettingSpec At(int element) const {
        SettingSpec s = *this;
        s.index = element;
        return s;
    }
    // Read, never written (a key set by hand, or one of an older file).
    consteval SettingSpec LoadOnly() const {
        SettingSpec s = *this;
        s.saved = false;
        return s;
    }
    // Written, never read.
    consteval SettingSpec SaveOnly() const {
        SettingSpec s = *this;
        s.loaded = false;
        return s;
    }

    template <class R>
    consteval operator SettingField<R>() const {
        namespace d = setting_field_detail;
        using M = d::MemberType<R, Path...>;
        if (index >= 0) {
            if constexpr (std::is_array_v<M>) {
                if (static_cast<std::size_t>(index) >= std::extent_v<M>)
                    d::unusable_field("element beyond the array");
                if (!d::kind_fits<std::remove_extent_t<M>>(kind))
                    d::unusable_field("kind does not fit the element");
                return {key, kind, count, index, loaded, saved, &d::load_member<R, true, Path...>,
                        &d::save_member<R, true, Path...>};
            } else {
                d::unusable_field("At() on a member that is no array");
            }
        }
        if (!d::kind_fits<M>(kind)) d::unusable_field("kind does not fit the member");
        if (kind == SettingKind::Enum && count <= 0) d::unusable_field("an enumeration needs its count");
        return {key, kind, count, index, loaded, saved, &d::load_member<R, false, Path...>,
                &d::save_member<R, false, Path...>};
    }
};

// A field filling the member at the end of `Path` (member pointers from the
// record inwards); `count` is the number of values of an Enum.
template <auto... Path>
consteval SettingSpec<Path...> setting(const wchar_t* key, SettingKind kind, std::int32_t count = 0) {
    return SettingSpec<Path...>{key, kind, count};
}

// A field read and written by its own functions.
template <class R>
constexpr SettingField<R> custom_setting(
    const wchar_t* key,
    void (*load)(const SettingField<R>&, const Tools::Config&, const std::wstring&, const std::wstring&, R&,
                 const R&),
    void (*save)(const SettingField<R>&, Tools::Config&, const std::wstring&, const std::wstring&,
                 const R&)) {
    return {key, SettingKind::Custom, 0, -1, true, true, load, save};
}

// The fields of `Table` for the record member `Member`, their keys behind
// `keyPrefix`.
template <auto Member, const auto& Table>
struct SettingGroupSpec {
    const wchar_t* keyPrefix;

    template <class R>
    consteval operator SettingField<R>() const {
        namespace d = setting_field_detail;
        return {keyPrefix, SettingKind::Group, 0, -1, true, true, &d::load_group<R, Member, Table>,
                &d::save_group<R, Member, Table>};
    }
};

template <auto Member, const auto& Table>
consteval SettingGroupSpec<Member, Table> setting_group(const wchar_t* keyPrefix) {
    return {keyPrefix};
}
