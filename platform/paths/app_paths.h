// Where the installation's files live: resolved once by init_paths at
// start-up, read-only afterwards. Paths are joined with '\\' as the
// instrument code writes them; the host layer maps them to the OS's '/'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "host/cstring.h"
#include "host/time.h"

struct AppPaths {
    std::wstring program_path, program_drive, program_dir, program_parent_dir;
    std::wstring data_dir, data_disk_fallback_dir, work_root;
    std::wstring analyser_projects_dir, octave_projects_dir, balancer_projects_dir, recorder_projects_dir,
        route_projects_dir, runup_projects_dir;
    std::wstring settings_file_path, colors_dir, log_dir;
    std::wstring data_bitmaps_dir, program_bitmaps_dir, language_dir, language_brand_dir, filter_coef_dir;
    std::wstring lp_coef_file, hp_coef_file, ihp_coef_file, iihp_coef_file, devcon_path;
    std::wstring data_template_dir, program_template_dir, balancer_protocol_dir, user_notices_file, database_dir,
        bearing_database_file, profiles_dir;
    std::wstring balancer_bitmaps_dir;
    std::vector<std::wstring> pelto_fault_pictures;  // 7, in the fixed order
    std::vector<std::wstring> mavel_oiler_pictures;  // 11, in the fixed order
    std::wstring start_time_text;
};

// The resolved values (all empty before init_paths).
const AppPaths& app_paths();

// `workdir_switch`: the value of the "workdir:" switch, empty when not given.
// Resolves every value, creates the work folder, the data folder, the log
// folder and the project folders (failures ignored: later file operations
// report them) and writes the version file into the data folder. Logs
// nothing (the log does not exist yet). Tests may call it again.
void init_paths(const std::wstring& workdir_switch);
// The program file, for tests that stand in for /proc/self/exe; empty
// restores the real one.
void set_program_path_for_tests(const std::wstring& path);

// One joining rule for every path (core/files/paths.h).
using k2210::join_path;

std::wstring models_dir();
std::wstring averaging_dir();
std::wstring brand_file_path();
std::wstring calib_cfg_path();
std::wstring nodra_tool_dir();
std::wstring demo_dir();
std::wstring generator_dir();
std::wstring generator_templates_dir();
std::wstring help_dir(int kind);
std::wstring math_file_path();
std::wstring template_dir();
std::wstring meas_templates_name();
std::wstring template_path();
std::wstring online_cfg_path();
std::wstring regulators_cfg_path(const std::wstring& name);
std::wstring meas_log_dir();
std::wstring regulator_dir();
std::wstring script_ex_cfg_path();
std::wstring sensors_dir();
std::wstring nodra_json_path();
std::wstring sensors_json_path();
std::wstring wav_dir();
// A UTF-8 sensor name + ".lin" in the sensors folder; empty for null and
// for a name holding a path separator (it would name a file elsewhere).
std::wstring sensor_file_path(const char* utf8_name);
std::vector<std::wstring> sensor_names();
void settings_file_in(const std::wstring& folder, std::wstring& out);

// Writes "2" into folder\qm7ver; a folder that cannot be written is skipped.
void write_version_file(const std::wstring& folder);
// Names (without folder) of the files in `folder` ending with `ext` (any
// case), sorted by name; a missing folder gives none.
std::vector<std::wstring> list_files_with_extension(const std::wstring& folder, const std::wstring& ext);
std::vector<std::wstring> file_titles_in(const std::wstring& folder, const std::wstring& ext);

// Last-write time in seconds since 1970 (negative before 1970: never an
// error); the current time for a file that cannot be found; 0 before 1900.
std::int64_t file_mtime(const std::wstring& path);
// file_mtime as a FILETIME holding the local wall-clock time at whole seconds.
FILETIME file_mtime_filetime(const std::wstring& path);
// When the file's time differs from `stored`: stores it and returns true.
bool file_changed_since(const std::wstring& path, FILETIME& stored);
std::int64_t file_ctime(const std::wstring& path);
FILETIME file_ctime_filetime(const std::wstring& path);

// A key of the path file (INI: "[section]" and "key=value" lines, names
// compared without regard to case, value trimmed, cut at 1023 characters).
std::wstring read_path_file_string(const std::wstring& section, const std::wstring& key, const std::wstring& def,
                                   const std::wstring& file);

struct IniSectionReader {
    std::wstring file;
    std::wstring section;
    void ReadString(const std::wstring& key, std::wstring& value) const {
        value = read_path_file_string(section, key, value, file);
    }
};
