#include "core/units/unit.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "core/io/block.h"
#include "core/json/json_helpers.h"
#include "core/text/encoding.h"
#include "host/codepage.h"

namespace k2210 {

namespace {

const UnitInfo kUnitTable[kUnitCount] = {
    {0, "", L"", 0, 2, 1.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {1, "user", L"user", 1, 2, 1.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {2, "m", L"m", 2, 0, 1.0, 0.0, 5, 0, 1, 1e-12, "n\xB5""mcd k"},
    {3, "in", L"in", 2, 1, 39.37007874015748, 0.0, 5, 0, 2, 1.0, nullptr},
    {4, "mil", L"mil", 2, 1, 39370.07874015748, 0.0, 5, 0, 28, 1e-07, nullptr},
    {5, "m/s", L"m/s", 3, 0, 1.0, 0.0, 7, 2, 6, 1e-09, "m "},
    {6, "ips", L"ips", 3, 1, 39.37007874015748, 0.0, 7, 2, 7, 1e-06, nullptr},
    {7, "m/s^2", L"m/s\u00B2", 4, 0, 1.0, 0.0, 0, 5, 11, 1e-06, nullptr},
    {8, "g", L"g", 4, 2, 0.10197162129779283, 0.0, 0, 5, 24, 1e-07, nullptr},
    {9, "ips^2", L"ips\u00B2", 4, 1, 39.37007874015748, 0.0, 0, 5, 12, 1.0, nullptr},
    {10, "\xB0""C", L"\u00B0C", 5, 2, 1.0, -273.15, 0, 0, 17, 1.0, nullptr},
    {11, "K", L"K", 5, 2, 1.0, 0.0, 0, 0, 16, 1.0, nullptr},
    {12, "V", L"V", 6, 2, 1.0, 0.0, 0, 0, 66, 1.0, "m "},
    {13, "Hz", L"Hz", 7, 2, 1.0, 0.0, 0, 0, 14, 1.0, " "},
    {14, "RPM", L"RPM", 7, 2, 60.0, 0.0, 0, 0, 15, 1.0, nullptr},
    {15, "RPS", L"RPS", 7, 2, 1.0, 0.0, 0, 0, 14, 1.0, nullptr},
    {16, "ot/s", L"ot/s", 21, 2, 1.0, 0.0, 0, 0, 14, 1.0, nullptr},
    {17, "ot/min", L"ot/min", 21, 2, 60.0, 0.0, 0, 0, 15, 1.0, nullptr},
    {18, "g", L"g", 8, 0, 1.0, 0.0, 0, 0, 20, 1.0, "mcd Dhk"},
    {19, "s", L"s", 9, 2, 1.0, 0.0, 0, 0, 22, 1.0, "n\xB5""m "},
    {20, "Pa", L"Pa", 10, 2, 1.0, 0.0, 0, 0, 40, 2e-05, " hkM"},
    {21, "N", L"N", 11, 2, 1.0, 0.0, 0, 0, 33, 1e-06, " k"},
    {22, "W", L"W", 12, 2, 1.0, 0.0, 0, 0, 35, 1.0, "m kM"},
    {23, "A", L"A", 13, 2, 1.0, 0.0, 0, 0, 65, 1.0, "m k"},
    {24, "CPM", L"CPM", 7, 2, 60.0, 0.0, 0, 0, 15, 1.0, nullptr},
    {25, "CPS", L"CPS", 7, 2, 1.0, 0.0, 0, 0, 14, 1.0, nullptr},
    {26, "oz", L"oz", 8, 1, 0.035273961949580414, 0.0, 0, 0, 30, 1.0, nullptr},
    {27, "\xB0""F", L"\u00B0F", 5, 2, 1.8, -459.67, 0, 0, 18, 1.0, nullptr},
    {28, "bar", L"bar", 10, 2, 1e-05, 0.0, 0, 0, 42, 2.0, "m k"},
    {29, "atm", L"atm", 10, 2, 9.869232667160129e-06, 0.0, 0, 0, 41, 1.0, nullptr},
    {30, "psi", L"psi", 10, 1, 0.00014503774389728312, 0.0, 0, 0, 44, 1.0, nullptr},
    {31, "\xB0""", L"\u00B0", 14, 2, 1.0, 0.0, 0, 0, 85, 1.0, nullptr},
    {32, "%", L"%", 15, 2, 1.0, 0.0, 0, 0, 75, 1.0, nullptr},
    {33, "min", L"min", 9, 2, 0.016666666666666666, 0.0, 0, 0, 23, 1.0, nullptr},
    {34, "h", L"h", 9, 2, 0.0002777777777777778, 0.0, 0, 0, 31, 1.0, nullptr},
    {35, "d", L"d", 9, 2, 1.1574074074074073e-05, 0.0, 0, 0, 32, 1.0, nullptr},
    {36, "ft", L"ft", 2, 1, 3.28084, 0.0, 5, 0, 0, 1.0, nullptr},
    {37, "fps", L"fps", 3, 1, 3.28084, 0.0, 7, 2, 0, 1.0, nullptr},
    {38, "fps^2", L"fps\u00B2", 4, 1, 3.28084, 0.0, 0, 5, 0, 1.0, nullptr},
    {39, "yd", L"yd", 2, 1, 1.0936132983377078, 0.0, 5, 0, 0, 1.0, nullptr},
    {40, "mi", L"mi", 2, 1, 0.0006213711922373339, 0.0, 5, 0, 0, 1.0, nullptr},
    {41, "rad", L"rad", 14, 2, 0.017453292519943295, 0.0, 0, 0, 0, 1.0, nullptr},
    {42, "grad", L"grad", 14, 2, 1.1111111111111112, 0.0, 0, 0, 0, 1.0, nullptr},
    {43, "m/h", L"m/h", 3, 0, 3600.0, 0.0, 7, 2, 0, 1.0, " k"},
    {44, "mph", L"mph", 3, 1, 2.237136, 0.0, 7, 2, 0, 1.0, nullptr},
    {45, "ct", L"ct", 8, 1, 5.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {46, "kt", L"kt", 8, 1, 4.873376321989421, 0.0, 0, 0, 0, 1.0, nullptr},
    {47, "lb", L"lb", 8, 1, 0.002204622621848776, 0.0, 0, 0, 0, 1.0, nullptr},
    {48, "st", L"st", 8, 1, 0.00015747304441776972, 0.0, 0, 0, 0, 1.0, nullptr},
    {49, "t", L"t", 8, 0, 1e-06, 0.0, 0, 0, 0, 1.0, nullptr},
    {50, "sh tn", L"sh tn", 8, 1, 1.102311310924388e-06, 0.0, 0, 0, 0, 1.0, nullptr},
    {51, "long tn", L"long tn", 8, 1, 9.842065276110607e-07, 0.0, 0, 0, 0, 1.0, nullptr},
    {52, "mm^3", L"mm\u00B3", 17, 0, 1000000000.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {53, "cm^3", L"cm\u00B3", 17, 0, 1000000.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {54, "dm^3", L"dm\u00B3", 17, 0, 1000.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {55, "m^3", L"m\u00B3", 17, 0, 1.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {56, "km^3", L"km\u00B3", 17, 0, 1e-09, 0.0, 0, 0, 0, 1.0, nullptr},
    {57, "l", L"l", 17, 0, 1000.0, 0.0, 0, 0, 0, 1.0, "mcd h"},
    {58, "in^3", L"in\u00B3", 17, 1, 61023.74409473229, 0.0, 0, 0, 0, 1.0, nullptr},
    {59, "pt (UK)", L"pt (UK)", 17, 1, 1759.7539863927022, 0.0, 0, 0, 0, 1.0, nullptr},
    {60, "pt (US)", L"pt (US)", 17, 1, 2113.376418865187, 0.0, 0, 0, 0, 1.0, nullptr},
    {61, "gal (US)", L"gal (US)", 17, 1, 264.1720523581484, 0.0, 0, 0, 0, 1.0, nullptr},
    {62, "gal (UK)", L"gal (UK)", 17, 1, 219.96924829908778, 0.0, 0, 0, 0, 1.0, nullptr},
    {63, "ft^3", L"ft\u00B3", 17, 1, 35.31466672148859, 0.0, 0, 0, 0, 1.0, nullptr},
    {64, "yd^3", L"yd\u00B3", 17, 1, 1.3079506193143922, 0.0, 0, 0, 0, 1.0, nullptr},
    {65, "bl (UK)", L"bl (UK)", 17, 1, 6.110256897196883, 0.0, 0, 0, 0, 1.0, nullptr},
    {66, "bl (US)", L"bl (US)", 17, 1, 8.38641436057614, 0.0, 0, 0, 0, 1.0, nullptr},
    {67, "fl oz (UK)", L"fl oz (UK)", 17, 1, 35195.07972785404, 0.0, 0, 0, 0, 1.0, nullptr},
    {68, "fl oz (US)", L"fl oz (US)", 17, 1, 33814.022701842994, 0.0, 0, 0, 0, 1.0, nullptr},
    {69, "qt (UK)", L"qt (UK)", 17, 1, 879.8769931963511, 0.0, 0, 0, 0, 1.0, nullptr},
    {70, "qt (US)", L"qt (US)", 17, 1, 1056.6882094325936, 0.0, 0, 0, 0, 1.0, nullptr},
    {71, "tbsp (UK)", L"tbsp (UK)", 17, 1, 56312.12756456647, 0.0, 0, 0, 0, 1.0, nullptr},
    {72, "tbsp (US)", L"tbsp (US)", 17, 1, 67628.04540368599, 0.0, 0, 0, 0, 1.0, nullptr},
    {73, "tsp (UK)", L"tsp (UK)", 17, 1, 168936.38269379456, 0.0, 0, 0, 0, 1.0, nullptr},
    {74, "tsp (US)", L"tsp (US)", 17, 1, 202884.136211058, 0.0, 0, 0, 0, 1.0, nullptr},
    {75, "c (US)", L"c (US)", 17, 1, 4226.752837730374, 0.0, 0, 0, 0, 1.0, nullptr},
    {76, "mm^2", L"mm\u00B2", 16, 0, 1000000.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {77, "cm^2", L"cm\u00B2", 16, 0, 10000.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {78, "dm^2", L"dm\u00B2", 16, 0, 100.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {79, "m^2", L"m\u00B2", 16, 0, 1.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {80, "km^2", L"km\u00B2", 16, 0, 1e-06, 0.0, 0, 0, 0, 1.0, nullptr},
    {81, "ac", L"ac", 16, 1, 0.0002471053814671653, 0.0, 0, 0, 0, 1.0, nullptr},
    {82, "a", L"a", 16, 0, 0.01, 0.0, 0, 0, 0, 1.0, nullptr},
    {83, "ha", L"ha", 16, 0, 0.0001, 0.0, 0, 0, 0, 1.0, nullptr},
    {84, "mi^2", L"mi\u00B2", 16, 1, 3.861021585424458e-07, 0.0, 0, 0, 0, 1.0, nullptr},
    {85, "in^2", L"in\u00B2", 16, 1, 1550.0031000062002, 0.0, 0, 0, 0, 1.0, nullptr},
    {86, "ft^2", L"ft\u00B2", 16, 1, 10.763910416709722, 0.0, 0, 0, 0, 1.0, nullptr},
    {87, "yd^2", L"yd\u00B2", 16, 1, 1.1959900463010802, 0.0, 0, 0, 0, 1.0, nullptr},
    {88, "Nm", L"N\u22C5m", 19, 0, 1.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {89, "gfm", L"gf\u22C5m", 19, 0, 101.97162129779282, 0.0, 0, 0, 0, 1.0, "k"},
    {90, "lbfft", L"lbf\u22C5ft", 19, 1, 0.7375621492772654, 0.0, 0, 0, 0, 1.0, nullptr},
    {91, "hp", L"hp", 12, 1, 0.0013410220895950279, 0.0, 0, 0, 0, 1.0, nullptr},
    {92, "ftlb/min", L"ft\u22C5lb/min", 12, 1, 44.253728956635925, 0.0, 0, 0, 0, 1.0, nullptr},
    {93, "BTU/min", L"BTU/min", 12, 1, 0.05686902789903518, 0.0, 0, 0, 0, 1.0, nullptr},
    {94, "mHg", L"mHg", 10, 1, 7.500615050434135e-06, 0.0, 0, 0, 0, 1.0, nullptr},
    {95, "kn", L"kn", 3, 1, 1.9438446603753485, 0.0, 0, 0, 0, 1.0, nullptr},
    {96, "M", L"M", 3, 1, 0.0029385836027034967, 0.0, 0, 0, 0, 1.0, nullptr},
    {97, "wk", L"wk", 9, 2, 1.6534391534391535e-06, 0.0, 0, 0, 0, 1.0, nullptr},
    {98, "yr", L"yr", 9, 2, 3.168808781402895e-08, 0.0, 0, 0, 0, 1.0, nullptr},
    {99, "J", L"J", 20, 0, 1.0, 0.0, 0, 0, 0, 1.0, " k"},
    {100, "Wh", L"W\u22C5h", 20, 0, 0.0002777777777777778, 0.0, 0, 0, 0, 1.0, " kM"},
    {101, "Ws", L"W\u22C5s", 20, 0, 1.0, 0.0, 0, 0, 0, 1.0, " kM"},
    {102, "eV", L"eV", 20, 2, 6.241509343260179e+18, 0.0, 0, 0, 0, 1.0, nullptr},
    {103, "cal", L"cal", 20, 1, 0.2390057361376673, 0.0, 0, 0, 0, 1.0, " k"},
    {104, "BTU", L"BTU", 20, 1, 0.0009478171203133172, 0.0, 0, 0, 0, 1.0, nullptr},
    {105, "ft lb", L"ft lb", 20, 1, 0.7375621492772654, 0.0, 0, 0, 0, 1.0, nullptr},
    {106, "kp", L"kp", 11, 2, 0.10197162129779283, 0.0, 0, 0, 0, 1.0, nullptr},
    {107, "gf", L"gf", 11, 2, 101.97162129779282, 0.0, 0, 0, 0, 1.0, " k"},
    {108, "lbf", L"lbf", 11, 1, 0.2248089430997105, 0.0, 0, 0, 0, 1.0, nullptr},
    {109, "ozf", L"ozf", 11, 1, 3.596943089595368, 0.0, 0, 0, 0, 1.0, nullptr},
    {110, "gm", L"g\u22C5m", 22, 0, 1.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {111, "gmm", L"g\u22C5mm", 22, 0, 1000.0, 0.0, 0, 0, 0, 1.0, nullptr},
    {112, "ozm", L"oz\u22C5m", 22, 1, 0.035273961949580414, 0.0, 0, 0, 0, 1.0, nullptr},
    {113, "m/min", L"m/min", 3, 0, 60.0, 0.0, 0, 0, 0, 1.0, " k"},
    {114, "fpm", L"fpm", 3, 1, 196.8504, 0.0, 0, 0, 0, 1.0, ""},
    {115, "ft/hr", L"ft/hr", 3, 1, 11811.024, 0.0, 0, 0, 0, 1.0, ""},
    {116, "mi/min", L"mi/min", 3, 1, 0.037282271534240034, 0.0, 7, 2, 0, 1.0, nullptr},
    {117, "T", L"T", 23, 2, 1.0, 0.0, 0, 0, 1, 1.0, "n\xB5""m "},
};

struct PrefixInfo {
    char letter;
    const wchar_t* symbol;
    const wchar_t* name;
    double factor;
};

const PrefixInfo kPrefixes[kPrefixCount] = {
    {'T', L"T", L"tera", 1e12},  {'G', L"G", L"giga", 1e9},   {'M', L"M", L"mega", 1e6},
    {'k', L"k", L"kilo", 1e3},   {' ', L"", L"", 1.0},        {'m', L"m", L"mili", 1e-3},
    {'\xB5', L"\u00B5", L"micro", 1e-6}, {'n', L"n", L"nano", 1e-9}, {'p', L"p", L"pico", 1e-12},
    {'d', L"d", L"deci", 0.1},   {'c', L"c", L"centi", 0.01}, {'D', L"da", L"deka", 10.0},
    {'h', L"h", L"hecto", 100.0},
};

bool prefix_in_range(std::int32_t p) { return p >= 0 && p < kPrefixCount; }

// The user text up to its terminator, never beyond the field.
std::string user_bytes(const char (&user)[kUserTextSize]) {
    const void* z = std::memchr(user, 0, kUserTextSize);
    const std::size_t n = z ? static_cast<std::size_t>(static_cast<const char*>(z) - user) : kUserTextSize;
    return std::string(user, n);
}

void set_user_bytes(char (&user)[kUserTextSize], const std::string& bytes) {
    std::memset(user, 0, kUserTextSize);
    std::memcpy(user, bytes.data(), std::min(bytes.size(), kUserTextSize - 1));
}

std::mutex& overrides_mutex() {
    static std::mutex m;
    return m;
}
std::map<std::wstring, double>& overrides() {
    static std::map<std::wstring, double> table;
    return table;
}

// A positive override for `text`, else 0.
double find_override(const std::wstring& text) {
    std::lock_guard<std::mutex> lock(overrides_mutex());
    auto it = overrides().find(text);
    return it != overrides().end() && it->second > 0.0 ? it->second : 0.0;
}

}  // namespace

const UnitInfo& get_unit_info(std::int32_t id) {
    return id >= 0 && id < kUnitCount ? kUnitTable[id] : kUnitTable[0];
}

double prefix_factor(std::int32_t p) { return prefix_in_range(p) ? kPrefixes[p].factor : 1.0; }
char prefix_letter(std::int32_t p) { return prefix_in_range(p) ? kPrefixes[p].letter : '?'; }
const wchar_t* prefix_symbol(std::int32_t p) { return prefix_in_range(p) ? kPrefixes[p].symbol : L"?"; }
const wchar_t* prefix_name(std::int32_t p) { return prefix_in_range(p) ? kPrefixes[p].name : L"?"; }

const std::map<char, std::int32_t>& prefix_index_map() {
    // Built once under the language's thread-safe static initialisation.
    static const std::map<char, std::int32_t> map = [] {
        std::map<char, std::int32_t> m;
        for (std::int32_t i = 0; i < kPrefixCount; ++i) m.emplace(kPrefixes[i].letter, i);
        return m;
    }();
    return map;
}

std::int32_t prefix_index_of(char letter) { return prefix_index_map().at(letter); }

bool systems_match(std::int32_t a, std::int32_t b) { return a == SystemBoth || b == SystemBoth || a == b; }

void Unit::SetUser(const wchar_t* text) {
    std::string bytes;
    if (text != nullptr) wide_to_multibyte(text, 0, bytes);
    id = 1;
    prefix = kPrefixNone;
    codePage = 0;
    set_user_bytes(user, bytes);
}

void Unit::SetUser(const char* text, std::int32_t page) {
    if (text == nullptr) return;
    id = 1;
    prefix = kPrefixNone;
    codePage = page;
    set_user_bytes(user, std::string(text, strnlen(text, kUserTextSize - 1)));
}

void Unit::SetUser(const CodePageString* text) {
    if (text == nullptr) return;
    SetUser(text->text.c_str(), text->codePage);
}

bool Unit::operator==(const Unit& other) const {
    if (id == 1 && other.id == 1) return user_bytes(user) == user_bytes(other.user) && codePage == other.codePage;
    return id == other.id && prefix == other.prefix;
}

bool Unit::IsInSystem(std::int32_t system) const {
    return system == SystemBoth || GetInfo().system == SystemBoth || GetInfo().system == system;
}

bool Unit::IsInSystemStrict(std::int32_t system) const {
    if (id < 0 || id >= kUnitCount) return false;
    return IsInSystem(system);
}

std::string Unit::ToKey() const {
    if (IsUser()) return user_bytes(user);
    const std::string key = GetInfo().key;
    if (prefix == kPrefixNone) return key;
    return std::string(1, prefix_letter(prefix)) + key;
}

std::wstring Unit::ToText() const {
    if (IsUser()) {
        std::wstring out;
        if (!multibyte_to_wstring(user_bytes(user).c_str(), codePage, out)) return std::wstring();
        return out;
    }
    const std::wstring symbol = GetInfo().symbol;
    if (prefix == kPrefixNone) return symbol;
    return std::wstring(prefix_symbol(prefix)) + symbol;
}

double Unit::GetTableDbReference() const { return GetInfo().dbReference / GetPrefixFactor(); }

double Unit::GetDbReference() const {
    if (double v = find_override(ToText()); v > 0.0) return v;
    if (double v = find_override(GetInfo().symbol); v > 0.0) return v / GetPrefixFactor();
    return GetTableDbReference();
}

void set_db_reference_overrides(const std::map<std::wstring, double>& table) {
    std::lock_guard<std::mutex> lock(overrides_mutex());
    overrides() = table;
}

void clear_db_reference_overrides() {
    std::lock_guard<std::mutex> lock(overrides_mutex());
    overrides().clear();
}

bool Unit::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(id) && w.Write4(prefix) &&
           w.WriteBytes(user, kUserTextSize) && w.Write4(codePage) && w.End();
}

bool Unit::Load(Stream& stream) {
    *this = Unit();
    BlockReader r;
    if (!r.Begin(stream)) return false;
    if (!r.Read4(id) || !r.Read4(prefix)) return false;
    for (char& c : user)
        if (!r.Read1(c)) return false;
    return r.Read4(codePage) && r.End();
}

bool BlockReader::ReadUnit(Unit& unit) {
    const int inside = Inside();
    if (inside <= 0) return inside == 0;
    return unit.Load(*stream_);
}

void Unit::ToJson(Json::Value& object) const {
    json_assign_int(object["id"], id);
    json_assign_int(object["prefix"], prefix);
    const std::string bytes = user_bytes(user);
    std::string utf8 = bytes;
    if (codePage != kCodePageUtf8 && !convert_code_page(bytes.c_str(), codePage, utf8, kCodePageUtf8)) utf8 = bytes;
    json_assign_string(object["user"], utf8);
}

bool Unit::FromJson(const Json::Value& object) {
    if (const Json::Value* v = json_find_cstr(object, "id")) {
        std::uint32_t x = 0;
        if (json_to_uint(*v, x)) id = static_cast<std::int32_t>(x);
    }
    if (const Json::Value* v = json_find_cstr(object, "prefix")) {
        std::uint32_t x = 0;
        if (json_to_uint(*v, x)) prefix = static_cast<std::int32_t>(x);
    }
    const Json::Value* u = json_find_cstr(object, "user");
    std::string text;
    if (u == nullptr || !json_to_string(*u, text)) return false;
    set_user_bytes(user, std::string(text.c_str(), strnlen(text.c_str(), kUserTextSize - 1)));
    codePage = kCodePageUtf8;
    return true;
}

Unit unit_from_code(std::int32_t code, std::int32_t prefix) {
    for (const UnitInfo& row : kUnitTable)
        if (row.code == code) return Unit(row.id, prefix);
    return Unit();
}

Unit find_unit_by_text(const std::wstring& text, const Unit* candidates, int count) {
    for (int i = 0; candidates != nullptr && i < count; ++i)
        if (candidates[i].ToText() == text) return candidates[i];
    Unit u;
    u.SetUser(host::to_utf8(text).c_str(), kCodePageUtf8);
    return u;
}

const Unit& speed_unit_constant(std::int32_t code) {
    if (code == 13) return units::Hz;
    if (code == 14) return units::RPM;
    return units::Empty;
}

}  // namespace k2210
