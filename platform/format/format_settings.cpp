#include "platform/format/format_settings.h"

#include <atomic>

namespace format_settings {
namespace {

// Atomics: formatters read these on the user-interface and worker threads
// alike without a lock, while a settings dialog may write them.
std::atomic<int> g_date_format{0};
std::atomic<int> g_precision_graph{3};
std::atomic<int> g_precision_status{3};
std::atomic<int> g_precision_params{3};
std::atomic<bool> g_small_num_visible{false};
std::atomic<int> g_modul_offset{0};
std::atomic<int> g_units_type{0};
std::atomic<int> g_phase_range{0};
std::atomic<int> g_frequency_unit{13};
std::atomic<int> g_speed_unit{13};
std::atomic<bool> g_virtual_use_window{true};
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

int date_format() { return g_date_format.load(std::memory_order_relaxed); }
void set_date_format(int value) { g_date_format.store(value, std::memory_order_relaxed); }
int precision_graph() { return g_precision_graph.load(std::memory_order_relaxed); }
void set_precision_graph(int digits) { g_precision_graph.store(digits, std::memory_order_relaxed); }
int precision_status() { return g_precision_status.load(std::memory_order_relaxed); }
void set_precision_status(int digits) { g_precision_status.store(digits, std::memory_order_relaxed); }
int precision_params() { return g_precision_params.load(std::memory_order_relaxed); }
void set_precision_params(int digits) { g_precision_params.store(digits, std::memory_order_relaxed); }
bool small_num_visible() { return g_small_num_visible.load(std::memory_order_relaxed); }
void set_small_num_visible(bool on) { g_small_num_visible.store(on, std::memory_order_relaxed); }

int modul_offset() { return g_modul_offset.load(std::memory_order_relaxed); }
void set_modul_offset(int boards) { g_modul_offset.store(boards, std::memory_order_relaxed); }
int units_type() { return g_units_type.load(std::memory_order_relaxed); }
void set_units_type(int value) { g_units_type.store(value, std::memory_order_relaxed); }
int phase_range() { return g_phase_range.load(std::memory_order_relaxed); }
void set_phase_range(int value) { g_phase_range.store(value, std::memory_order_relaxed); }
int frequency_unit_id() { return g_frequency_unit.load(std::memory_order_relaxed); }
void set_frequency_unit_id(int id) { g_frequency_unit.store(id, std::memory_order_relaxed); }
int speed_unit_id() { return g_speed_unit.load(std::memory_order_relaxed); }
void set_speed_unit_id(int id) { g_speed_unit.store(id, std::memory_order_relaxed); }
const k2210::UnitInfo& frequency_unit_row(int id) {
    const k2210::UnitInfo& row = k2210::get_unit_info(id);
    if (row.id == id && row.quantity == k2210::QuantityFrequency) return row;
    return k2210::get_unit_info(kHertzRow);
}
double frequency_factor() { return frequency_unit_row(frequency_unit_id()).factor; }
CString frequency_symbol() { return symbol_of(frequency_unit_row(frequency_unit_id())); }
double speed_factor() { return frequency_unit_row(speed_unit_id()).factor; }
CString speed_symbol() { return symbol_of(frequency_unit_row(speed_unit_id())); }
bool virtual_use_window() { return g_virtual_use_window.load(std::memory_order_relaxed); }
void set_virtual_use_window(bool on) { g_virtual_use_window.store(on, std::memory_order_relaxed); }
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
