#include "measure/instrument/unit_cache.h"

#include <atomic>
#include <mutex>

#include "platform/format/format_settings.h"
#include "platform/settings/instrument_globals.h"

namespace {

constexpr std::int32_t kHertzRow = 13;

struct UnitSet {
    bool known = false;
    std::int32_t id = 0;
    double factor = 1.0;
    std::wstring symbol;
    k2210::Unit unit{kHertzRow, k2210::kPrefixNone};
};

std::mutex g_lock;  // the values are idempotent; the lock keeps the texts whole
UnitSet g_speed, g_frequency;
k2210::Unit g_followers[2];
std::atomic<std::uint64_t> g_lookups{0};

void refresh(UnitSet& set, std::int32_t id, bool speed) {
    if (set.known && set.id == id) return;
    ++g_lookups;
    set.known = true;
    set.id = id;
    const k2210::UnitInfo& row = format_settings::frequency_unit_row(id);
    set.factor = row.factor;
    set.symbol = row.symbol ? row.symbol : L"";
    set.unit = k2210::Unit(id, k2210::kPrefixNone);
    if (speed) g_followers[0] = g_followers[1] = set.unit;
}

UnitSet& speed_set() {
    refresh(g_speed, instrument_globals().speedUnit, true);
    return g_speed;
}

UnitSet& frequency_set() {
    refresh(g_frequency, instrument_globals().frequencyUnit, false);
    return g_frequency;
}

}  // namespace

double speed_unit_factor() {
    std::lock_guard<std::mutex> guard(g_lock);
    return speed_set().factor;
}
std::wstring speed_unit_name() {
    std::lock_guard<std::mutex> guard(g_lock);
    return speed_set().symbol;
}
k2210::Unit speed_unit() {
    std::lock_guard<std::mutex> guard(g_lock);
    return speed_set().unit;
}
double frequency_unit_factor() {
    std::lock_guard<std::mutex> guard(g_lock);
    return frequency_set().factor;
}
std::wstring frequency_unit_name() {
    std::lock_guard<std::mutex> guard(g_lock);
    return frequency_set().symbol;
}
k2210::Unit frequency_unit() {
    std::lock_guard<std::mutex> guard(g_lock);
    return frequency_set().unit;
}

bool lookup_unit_factor(std::int32_t id, std::wstring& symbol, double& factor) {
    const k2210::UnitInfo& row = format_settings::frequency_unit_row(id);
    if (row.quantity != k2210::QuantityFrequency || !row.symbol) {
        symbol.clear();
        factor = 1.0;
        return false;
    }
    symbol = row.symbol;
    factor = row.factor;
    return true;
}

k2210::Unit* speed_unit_followers() { return g_followers; }
std::uint64_t unit_cache_lookups() { return g_lookups; }
