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

void reset_defaults() {
    set_date_format(0);
    set_precision_graph(3);
    set_precision_status(3);
    set_precision_params(3);
    set_small_num_visible(false);
}

}  // namespace format_settings
