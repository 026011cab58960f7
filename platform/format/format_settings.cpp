#include "platform/format/format_settings.h"

#include <atomic>

namespace fmtset {
namespace {

constexpr int kSettings = 5;

// Atomics: formatters read these on the user-interface and worker threads
// alike without a lock, while a settings dialog may write them.
std::atomic<const Source*> g_source{nullptr};
std::atomic<int> g_values[kSettings] = {0, 3, 3, 3, 0};

int get(Setting s) {
    if (const Source* source = g_source.load(std::memory_order_acquire)) return source->get(s);
    return g_values[static_cast<int>(s)].load(std::memory_order_relaxed);
}

void set(Setting s, int value) {
    if (const Source* source = g_source.load(std::memory_order_acquire)) return source->set(s, value);
    g_values[static_cast<int>(s)].store(value, std::memory_order_relaxed);
}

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

void reset_defaults() {
    set_date_format(0);
    set_precision_graph(3);
    set_precision_status(3);
    set_precision_params(3);
    set_small_num_visible(false);
}

}  // namespace fmtset
