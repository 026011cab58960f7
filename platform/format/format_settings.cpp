#include "platform/format/format_settings.h"

#include <atomic>

namespace format_settings {
namespace {

// Atomics: formatters read these on the user-interface and worker threads
// alike without a lock, while a settings dialog may write them.
std::atomic<const Source*> g_source{nullptr};
std::atomic<int> g_values[kSourceSettings] = {0, 3, 3, 3, 0, 0, 0, 0, 13, 13, 1};

int get(Setting s) {
    if (const Source* source = g_source.load(std::memory_order_acquire)) return source->get(s);
    return g_values[static_cast<int>(s)].load(std::memory_order_relaxed);
}

void set(Setting s, int value) {
    if (const Source* source = g_source.load(std::memory_order_acquire)) return source->set(s, value);
    g_values[static_cast<int>(s)].store(value, std::memory_order_relaxed);
}

std::atomic<bool> g_dc_and_tacho_multiplexed{false};
std::atomic<bool> g_dc_input_in_ma{false};
std::atomic<int> g_default_detector{3};
std::atomic<int> g_board_count{0};
std::atomic<int> g_group_count{1};
std::atomic<int> g_duration_limit_1{3600};
std::atomic<int> g_duration_limit_2{86400};

constexpr int kHertzRow = 13;

CString symbol_of(const k2210::UnitInfo& row) { return CString(row.symbol ? row.symbol : L""); }

}  // namespace

void set_source(const Source* source) { g_source.store(source, std::memory_order_release); }

int date_format() { return get(Setting::DateFormat); }
void set_date_format(int value) { set(Setting::DateFormat, value); }
int precision_graph() { return clamp_precision(get(Setting::PrecisionGraph)); }
void set_precision_graph(int digits) { set(Setting::PrecisionGraph, digits); }
int precision_status() { return clamp_precision(get(Setting::PrecisionStatus)); }
void set_precision_status(int digits) { set(Setting::PrecisionStatus, digits); }
int precision_params() { return clamp_precision(get(Setting::PrecisionParams)); }
void set_precision_params(int digits) { set(Setting::PrecisionParams, digits); }
bool small_num_visible() { return get(Setting::SmallNumVisible) != 0; }
void set_small_num_visible(bool on) { set(Setting::SmallNumVisible, on ? 1 : 0); }

int modul_offset() { return get(Setting::ModulOffset); }
void set_modul_offset(int boards) { set(Setting::ModulOffset, boards); }
int units_type() { return get(Setting::UnitsType); }
void set_units_type(int value) { set(Setting::UnitsType, value); }
int phase_range() { return get(Setting::PhaseRange); }
void set_phase_range(int value) { set(Setting::PhaseRange, value); }
int frequency_unit_id() { return get(Setting::FrequencyUnit); }
void set_frequency_unit_id(int id) { set(Setting::FrequencyUnit, id); }
int speed_unit_id() { return get(Setting::SpeedUnit); }
void set_speed_unit_id(int id) { set(Setting::SpeedUnit, id); }
const k2210::UnitInfo& frequency_unit_row(int id) {
    const k2210::UnitInfo& row = k2210::get_unit_info(id);
    if (row.id == id && row.quantity == k2210::QuantityFrequency) return row;
    return k2210::get_unit_info(kHertzRow);
}
double frequency_factor() { return frequency_unit_row(frequency_unit_id()).factor; }
CString frequency_symbol() { return symbol_of(frequency_unit_row(frequency_unit_id())); }
double speed_factor() { return frequency_unit_row(speed_unit_id()).factor; }
CString speed_symbol() { return symbol_of(frequency_unit_row(speed_unit_id())); }
bool virtual_use_window() { return get(Setting::VirtualUseWindow) != 0; }
void set_virtual_use_window(bool on) { set(Setting::VirtualUseWindow, on ? 1 : 0); }
bool dc_and_tacho_multiplexed() { return g_dc_and_tacho_multiplexed.load(std::memory_order_relaxed); }
void set_dc_and_tacho_multiplexed(bool on) { g_dc_and_tacho_multiplexed.store(on, std::memory_order_relaxed); }
bool dc_input_in_ma() { return g_dc_input_in_ma.load(std::memory_order_relaxed); }
void set_dc_input_in_ma(bool on) { g_dc_input_in_ma.store(on, std::memory_order_relaxed); }
int default_detector() { return g_default_detector.load(std::memory_order_relaxed); }
void set_default_detector(int detector) { g_default_detector.store(detector, std::memory_order_relaxed); }
int board_count() { return g_board_count.load(std::memory_order_relaxed); }
int group_count() { return g_group_count.load(std::memory_order_relaxed); }
void set_board_counts(int boards, int groups) {
    g_board_count.store(boards, std::memory_order_relaxed);
    g_group_count.store(groups, std::memory_order_relaxed);
}
int dc_board_count() { return dc_and_tacho_multiplexed() ? board_count() : group_count(); }

int duration_caption_limit_1() { return g_duration_limit_1.load(std::memory_order_relaxed); }
int duration_caption_limit_2() { return g_duration_limit_2.load(std::memory_order_relaxed); }
void set_duration_caption_limits(int first, int second) {
    g_duration_limit_1.store(first, std::memory_order_relaxed);
    g_duration_limit_2.store(second, std::memory_order_relaxed);
}

void reset_defaults() {
    set_date_format(0);
    set_precision_graph(3);
    set_precision_status(3);
    set_precision_params(3);
    set_small_num_visible(false);
    set_modul_offset(0);
    set_units_type(0);
    set_phase_range(0);
    set_frequency_unit_id(kHertzRow);
    set_speed_unit_id(kHertzRow);
    set_virtual_use_window(true);
    set_dc_and_tacho_multiplexed(false);
    set_dc_input_in_ma(false);
    set_default_detector(3);
    set_board_counts(0, 1);
    set_duration_caption_limits(3600, 86400);
}

}  // namespace format_settings
