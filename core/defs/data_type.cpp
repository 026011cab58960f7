#include "core/defs/data_type.h"

#include <initializer_list>

namespace k2210 {

namespace {

bool in(std::int32_t code, std::initializer_list<std::int32_t> list) {
    for (std::int32_t c : list)
        if (c == code) return true;
    return false;
}

}  // namespace

const char* data_type_keyword(std::int32_t code) {
    static const char* const kWords[kDataTypeLast + 1] = {
        nullptr,      "stat",     "time",       "orbit",     "spec",       "spec2",      "speed",
        "vorn",       "vorn2",    "orda",       "aps",       "fresp",      "estat",      "espec",
        "etime",      "dc",       "centerline", "smax",      "binary",     "octave",     "L",
        "L",          "ceps",     "pelto",      "phaseshift", "record",    nullptr,      "ultrasound",
        "forbit",     "ordspec",  nullptr,      nullptr,     nullptr,      "complex_smax", "density_d",
        "minmax_d",   nullptr,    nullptr,      nullptr,     nullptr,      nullptr,      nullptr,
        nullptr,      nullptr,    nullptr,      nullptr,     nullptr,      "vorn_etime", "vorn_spec",
        "vorn_espec", "vorn_stat", "vorn_estat", "talonpoint", "vfd_bearing", "vfd_bearing_spec",
    };
    if (code < 0 || code > kDataTypeLast) return nullptr;
    return kWords[code];
}

bool is_ac_type(std::int32_t code) { return !in(code, {6, 15, 16, 18, 26}); }
bool is_binary_type(std::int32_t code) { return code == 18; }
bool is_dc_type(std::int32_t code) { return code == 15 || code == 16; }
bool is_speed_type(std::int32_t code) { return code == 6; }
bool is_ir_temperature_type(std::int32_t code) { return code == 26; }
bool is_order_based_type(std::int32_t code) { return in(code, {9, 10, 28, 29}); }
bool has_selectable_unit(std::int32_t code) {
    return (code >= 1 && code <= 5) || (code >= 9 && code <= 11) || code == 17 || (code >= 19 && code <= 22) ||
           in(code, {28, 29, 33, 52});
}
bool supports_speed_control(std::int32_t code) { return in(code, {1, 2, 3, 17, 33}); }
bool allows_density(std::int32_t code) { return in(code, {1, 6, 12, 15, 17, 20, 21, 26, 53}); }
bool allows_min_max(std::int32_t code) { return in(code, {4, 9, 13, 29, 54}); }

}  // namespace k2210
