// What feeds each board at start-up (the numbered "SIGNAL SOURCE %d"
// sections of the settings, a record named on the command line, or on an
// instrument without boards the first record that opens), the edition
// brand, the unit type name, the program version text and the instrument
// description record written as the file "info".
//
// The board table (Instrument) keeps the data; these operations work on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/info/info_record.h"
#include "platform/settings/board_table.h"

// --- signal-source list
bool load_signal_sources(Instrument& table);

// --- brand
inline constexpr int kBrandCount = 7;
// The brand table's name ("None" for 0); empty for 7 or more.
std::string brand_name(std::uint8_t code);
// The table name as a wide text, empty for code 0.
std::wstring brand_name_text(std::uint8_t code);
// Exact, case-sensitive; no match gives 0.
std::uint8_t brand_code_of(const std::string& name);
// Stores and logs a new brand (the same brand or 7 and more: nothing); the code.
std::uint8_t set_brand(Instrument& table, std::uint8_t code);
void set_brand_by_name(Instrument& table, const std::string& name);
// "brand.txt" of the data folder: its first word names the brand.
void load_brand(Instrument& table);
// The edition brand known at start-up: 0, 7 and more or the current brand
// change nothing (false); else the brand, "angles counting" and the saved
// globals follow.
bool change_brand(Instrument& table, std::uint8_t code);

// --- description
std::string unit_type_name(const Instrument& table);
// Makes the global program version text (program_version_text) from the
// program's version numbers, once at start-up.
void set_program_version(int major, int minor, int build, int revision);
std::vector<std::string> offered_module_names(const Instrument& table);
void fill_description(const Instrument& table, k2210::InfoRecord& record);
