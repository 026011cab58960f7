// Handing the settings in memory to the code that keeps copies of them.
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "core/datafile/data_file_log.h"
#include "core/defs/default_unit.h"
#include "core/defs/definition.h"
#include "core/defs/definition_log.h"
#include "core/units/unit.h"
#include "platform/base/logger.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/config_access.h"
#include "platform/settings/instrument_globals.h"

namespace {

struct Consumers {
    std::mutex lock;
    std::vector<std::pair<std::string, AppSettings::Consumer>> list;
};

Consumers& consumers() {
    static Consumers c;
    return c;
}

// The units the inputs of a definition give: the sensor unit of each AC
// channel that has a sensor, the unit of each DC channel's sensor, and Hz for
// each speed channel.
std::vector<k2210::Unit> input_units(const k2210::DataCellTypeParam& definition) {
    const Instrument& table = instrument();
    std::vector<k2210::Unit> out;
    for (std::uint8_t ch : definition.GetAcChannels())
        if (const k2210::Sensor* s = table.GetSensor(ch)) out.push_back(s->unit);
    for (std::uint8_t ch : definition.GetDcChannels())
        if (const k2210::DcSensor* s = table.GetDcSensor(ch)) out.push_back(s->unit);
    for (std::size_t n = definition.GetSpeedChannels().size(); n > 0; --n) out.push_back(k2210::units::Hz);
    return out;
}

bool default_unit_rule(const k2210::DataCellTypeParam& oldDefinition, int newType, int unitOption,
                       k2210::Unit& unit) {
    unit = k2210::default_unit_for_type(newType, input_units(oldDefinition), unitOption);
    return true;
}

}  // namespace

void AppSettings::ApplyDbRefs(const std::wstring& text) {
    std::map<std::wstring, double> overrides;
    parse_value_map(text, overrides, L':', L';');
    k2210::set_db_reference_overrides(overrides);
}

void AppSettings::AddConsumer(const std::string& name, Consumer consumer) {
    Consumers& c = consumers();
    std::lock_guard<std::mutex> guard(c.lock);
    for (auto& entry : c.list) {
        if (entry.first == name) {
            entry.second = std::move(consumer);
            return;
        }
    }
    c.list.emplace_back(name, std::move(consumer));
}

void AppSettings::ApplyToConsumers() {
    ApplyDbRefs(instrument_globals().dbRefs);
    k2210::set_default_unit_rule(default_unit_rule);
    k2210::set_definition_log_hook([](const CString& line) { main_log().Log(0, line); });
    k2210::set_data_file_log_hook([](const CString& line) { main_log().Log(0, line); });
    std::vector<Consumer> list;
    {
        Consumers& c = consumers();
        std::lock_guard<std::mutex> guard(c.lock);
        for (const auto& entry : c.list) list.push_back(entry.second);
    }
    // Run outside the lock, so that a consumer may add another.
    for (const Consumer& consumer : list)
        if (consumer) consumer();
}
