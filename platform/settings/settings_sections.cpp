#include "platform/settings/settings_sections.h"

#include <algorithm>

std::wstring numbered_section(const std::wstring& base, int n) { return base + std::to_wstring(n); }

std::wstring list_section(const std::wstring& base, int n) { return base + L" " + std::to_wstring(n); }

namespace {

bool has_section(const Tools::Config& config, const std::wstring& section) {
    const auto& all = config.Sections();
    return std::any_of(all.begin(), all.end(), [&](const auto& s) { return s.first == section; });
}

// Marks the configuration changed through its own setter (the value is
// then removed by the caller).
void mark_changed(Tools::Config& config, const std::wstring& section, const std::wstring& key,
                  const std::wstring& value) {
    config.SetValue(section, key, value + L"\n");
}

void rebuild_index(Tools::Config::SectionData& data) {
    data.index.clear();
    for (std::size_t i = 0; i < data.entries.size(); ++i) data.index[data.entries[i].first] = i;
}

}  // namespace

void remove_config_key(Tools::Config& config, const std::wstring& section, const std::wstring& key) {
    if (!has_section(config, section)) return;
    Tools::Config::SectionData& data = config.Section(section);
    const auto it = data.index.find(key);
    if (it == data.index.end()) return;
    mark_changed(config, section, key, data.entries[it->second].second);
    data.entries.erase(data.entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    rebuild_index(data);
}

void remove_config_section(Tools::Config& config, const std::wstring& section) {
    if (!has_section(config, section)) return;
    Tools::Config::SectionData& data = config.Section(section);
    if (data.entries.empty()) return;
    mark_changed(config, section, data.entries.front().first, data.entries.front().second);
    data.entries.clear();
    data.index.clear();
}
