// Section names of numbered records and the removal of keys and sections
// from the in-memory configuration (the next save writes the file without
// them).
#pragma once

#include <string>

#include "platform/config/config.h"

// "%s%d": "sensor" + 1 -> "sensor1".
std::wstring numbered_section(const std::wstring& base, int n);
// "%s %d": "MCA SENSOR" + 1 -> "MCA SENSOR 1".
std::wstring list_section(const std::wstring& base, int n);

// Removes one key; the configuration counts as changed only when the key was there.
void remove_config_key(Tools::Config& config, const std::wstring& section, const std::wstring& key);
// Removes every key of the section (an empty section header may stay).
void remove_config_section(Tools::Config& config, const std::wstring& section);
