// Physical units: a row of the static unit table with an SI prefix, a free
// user text, or nothing. Every measured value, sensitivity, limit and axis of
// the system carries one.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <json/json.h>

#include "core/text/encoding.h"
#include "host/cstring.h"

namespace k2210 {

class Stream;

// Quantity codes of the unit table; 18 is unused.
enum UnitQuantity : std::int32_t {
    QuantityNone = 0,
    QuantityUser = 1,
    QuantityLength = 2,
    QuantityVelocity = 3,
    QuantityAcceleration = 4,
    QuantityTemperature = 5,
    QuantityVoltage = 6,
    QuantityFrequency = 7,
    QuantityMass = 8,
    QuantityTime = 9,
    QuantityPressure = 10,
    QuantityForce = 11,
    QuantityPower = 12,
    QuantityCurrent = 13,
    QuantityAngle = 14,
    QuantityRatio = 15,
    QuantityArea = 16,
    QuantityVolume = 17,
    QuantityTorque = 19,
    QuantityEnergy = 20,
    QuantityRevolutions = 21,
    QuantityUnbalance = 22,
    QuantityFluxDensity = 23,
};

// Measurement systems.
enum UnitSystem : std::int32_t { SystemMetric = 0, SystemImperial = 1, SystemBoth = 2 };

constexpr int kUnitCount = 118;
constexpr int kPrefixNone = 4;
constexpr int kPrefixCount = 13;
constexpr std::size_t kUserTextSize = 20;

// One row of the unit table. A value in this unit = value in the quantity's
// reference unit x factor + offset.
struct UnitInfo {
    std::int32_t id;
    const char* key;          // narrow, code page 1252 (0xB0 degree, 0xB5 micro)
    const wchar_t* symbol;    // display symbol
    std::int32_t quantity;
    std::int32_t system;
    double factor;
    double offset;
    std::int32_t derivative;  // unit id of the time derivative, 0 = none
    std::int32_t integral;    // unit id of the time integral, 0 = none
    std::int32_t code;        // interchange code, 0 = none
    double dbReference;       // in the unprefixed unit
    const char* prefixes;     // offered prefix letters in order (' ' = none); null = none
};

// The row of `id`; row 0 for an id outside the table.
const UnitInfo& get_unit_info(std::int32_t id);

// SI prefixes by index; an index outside 0..12 gives '?', "?", "?" and 1.
double prefix_factor(std::int32_t prefix);
char prefix_letter(std::int32_t prefix);
const wchar_t* prefix_symbol(std::int32_t prefix);
const wchar_t* prefix_name(std::int32_t prefix);
// Index of one of the thirteen letters "TGMk mµnpdcDh" (µ is the byte 0xB5);
// any other character throws std::out_of_range.
std::int32_t prefix_index_of(char letter);
const std::map<char, std::int32_t>& prefix_index_map();

bool systems_match(std::int32_t a, std::int32_t b);

struct Unit {
    std::int32_t id = 0;
    std::int32_t prefix = kPrefixNone;
    char user[kUserTextSize] = {};   // meaningful for the user unit (id 1) only
    std::int32_t codePage = 0;       // of `user`: 0 = the thread's ANSI page, 65001 = UTF-8

    constexpr Unit() = default;
    constexpr Unit(std::int32_t unitId, std::int32_t prefixIndex) : id(unitId), prefix(prefixIndex) {}

    // User unit from wide text, converted to the ANSI page and cut to 19 bytes.
    void SetUser(const wchar_t* text);
    // User unit from bytes in `codePage`, cut to 19 bytes; null leaves the unit.
    void SetUser(const char* text, std::int32_t codePage);
    // Bytes paired with their code page; null leaves the unit.
    void SetUser(const CodePageString* text);

    bool operator==(const Unit& other) const;
    bool operator!=(const Unit& other) const { return !(*this == other); }
    bool Is(std::int32_t unitId, std::int32_t prefixIndex) const { return id == unitId && prefix == prefixIndex; }

    bool IsEmpty() const { return id == 0; }
    bool IsUser() const { return id == 1; }
    const UnitInfo& GetInfo() const { return get_unit_info(id); }
    std::int32_t GetQuantity() const { return GetInfo().quantity; }
    bool IsVelocity() const { return GetQuantity() == QuantityVelocity; }
    bool IsFrequency() const { return GetQuantity() == QuantityFrequency; }
    bool IsGapUnit() const { return GetQuantity() == QuantityLength || GetQuantity() == QuantityVoltage; }
    bool IsInSystem(std::int32_t system) const;
    bool IsInSystemStrict(std::int32_t system) const;
    double GetPrefixFactor() const { return prefix_factor(prefix); }
    std::int32_t GetCode() const { return GetInfo().code; }

    // Narrow key ("mm/s", 0xB5 "m"); a user unit gives its own bytes.
    std::string ToKey() const;
    // Display symbol ("mm/s", "µm"); a user unit converted from its code page.
    std::wstring ToText() const;
    CString ToCString() const { return CString(ToText()); }

    // dB reference in this unit, prefix included; overrides first.
    double GetDbReference() const;
    double GetTableDbReference() const;
    // The name some callers use for the dB reference (the 0 dB level of level axes).
    double GetScale() const { return GetDbReference(); }
    // User unit from wide text, as SetUser.
    void SetUserText(const wchar_t* text) { SetUser(text); }

    static constexpr std::uint32_t GetStoredSize() { return 36; }
    bool Write(Stream& stream) const;
    // Starts from the empty unit; fields beyond a short block keep their defaults.
    bool Load(Stream& stream);
    // Block-record spelling of Load.
    bool Read(Stream& stream) { return Load(stream); }

    void ToJson(Json::Value& object) const;
    // True only when "user" was read.
    bool FromJson(const Json::Value& object);
};

// Unit of the first row (in id order) with the interchange code; the empty unit when none.
Unit unit_from_code(std::int32_t code, std::int32_t prefix);
// The first candidate whose display text equals `text`, else a UTF-8 user unit of it.
Unit find_unit_by_text(const std::wstring& text, const Unit* candidates, int count);

// Fixed units.
namespace units {
inline constexpr Unit Hz{13, 4};
inline constexpr Unit RPM{14, 4};
inline constexpr Unit CPM{24, 4};
inline constexpr Unit CPS{25, 4};
inline constexpr Unit Invalid{-1, 4};
inline constexpr Unit Empty{0, 4};
inline constexpr Unit User{1, 4};
inline constexpr Unit G{8, 4};
inline constexpr Unit S{19, 4};
inline constexpr Unit Ms{19, 5};
inline constexpr Unit Gram{18, 4};
inline constexpr Unit Kg{18, 3};
inline constexpr Unit Oz{26, 4};
inline constexpr Unit Lb{47, 4};
inline constexpr Unit MmPerS{5, 5};
inline constexpr Unit MPerS{5, 4};
inline constexpr Unit Ips{6, 4};
inline constexpr Unit Ips2{9, 4};
inline constexpr Unit Um{2, 6};
inline constexpr Unit M{2, 4};
inline constexpr Unit Mm{2, 5};
inline constexpr Unit In{3, 4};
inline constexpr Unit MPerS2{7, 4};
inline constexpr Unit MV{12, 5};
inline constexpr Unit V{12, 4};
inline constexpr Unit Mil{4, 4};
inline constexpr Unit DegC{10, 4};
inline constexpr Unit DegF{27, 4};
inline constexpr Unit K{11, 4};
inline constexpr Unit N{21, 4};
inline constexpr Unit Pa{20, 4};
inline constexpr Unit KPa{20, 3};
inline constexpr Unit MPa{20, 2};
inline constexpr Unit Bar{28, 4};
inline constexpr Unit Atm{29, 4};
inline constexpr Unit Psi{30, 4};
inline constexpr Unit A{23, 4};
inline constexpr Unit MA{23, 5};
inline constexpr Unit W{22, 4};
inline constexpr Unit KW{22, 3};
inline constexpr Unit MW{22, 2};
inline constexpr Unit Degree{31, 4};
inline constexpr Unit Percent{32, 4};
inline constexpr Unit Min{33, 4};
inline constexpr Unit H{34, 4};
inline constexpr Unit D{35, 4};
inline constexpr Unit GM{110, 4};
inline constexpr Unit GMm{111, 4};
inline constexpr Unit OzM{112, 4};
inline constexpr Unit MPerMin{113, 4};
inline constexpr Unit Fpm{114, 4};
inline constexpr Unit T{117, 4};
}  // namespace units

// Hz for 13, RPM for 14, the empty unit otherwise.
const Unit& speed_unit_constant(std::int32_t code);

// dB reference overrides by display text; values of 0 or less are ignored.
// Filled from the settings on the user-interface thread; the table is
// guarded, so readers on other threads are safe too.
void set_db_reference_overrides(const std::map<std::wstring, double>& overrides);
void clear_db_reference_overrides();

}  // namespace k2210
