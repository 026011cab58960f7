#include "modules/calibration/calib_settings_file.h"

#include <filesystem>
#include <system_error>

#include "core/files/safe_file.h"
#include "host/file_io.h"
#include "platform/files/text_line_files.h"
#include "platform/paths/app_paths.h"

namespace {

const std::vector<std::wstring>& section_lines(const KpSectionMap& sections, const wchar_t* header) {
    static const std::vector<std::wstring> kNone;
    const auto it = sections.find(header);
    return it == sections.end() ? kNone : it->second;
}


}  // namespace

std::wstring CalibSettingsFile::DefaultPath() { return calib_cfg_path(); }

void CalibSettingsFile::ReadLines(const std::vector<std::wstring>& lines, KpPortSettings& port,
                                  KpSettings& settings) {
    const KpSectionMap sections = split_sections(lines);
    port.SetDefaults();
    const std::wstring none;
    ReadKpPortSettings(parse_key_value_lines(section_lines(sections, kKpSectionConnection)), none, port);
    ReadKpDeviceSettings(parse_key_value_lines(section_lines(sections, kKpSectionDevice)), none, settings.meas);
    ReadKpOutputSettings(parse_key_value_lines(section_lines(sections, kKpSectionOutput)), none, settings.output);
    ReadKpViewSettings(parse_key_value_lines(section_lines(sections, kKpSectionQm7)), none, settings.qm7);
}

std::vector<std::wstring> CalibSettingsFile::WriteLines(const KpPortSettings& port, const KpSettings& settings) {
    std::vector<std::wstring> lines;
    const std::wstring none;
    lines.push_back(kKpSectionConnection);
    WriteKpPortSettings(lines, none, kKpValueSeparator, port);
    lines.push_back(kKpSectionDevice);
    WriteKpDeviceSettings(lines, none, kKpValueSeparator, settings.meas);
    lines.push_back(kKpSectionOutput);
    WriteKpOutputSettings(lines, none, kKpValueSeparator, settings.output);
    lines.push_back(kKpSectionQm7);
    WriteKpViewSettings(lines, none, kKpValueSeparator, settings.qm7);
    return lines;
}

void CalibSettingsFile::Load(const std::wstring& path, KpPortSettings& port, KpSettings& settings) {
    // Repairs the names an interrupted save left behind before reading.
    k2210::recover_safe_replace(path);
    std::vector<std::wstring> lines;
    if (!read_text_lines_unicode(CString(path), lines)) lines.clear();
    ReadLines(lines, port, settings);
}

bool CalibSettingsFile::Save(const std::wstring& path, const KpPortSettings& port, const KpSettings& settings) {
    // A scratch file of this process outside the data folder (a killed save leaves nothing
    // beside "calib.cfg" that the safe replace would not repair), made by mkstemp: no file
    // another account placed in the temporary folder is written through.
    const std::string made = host::make_temp_file("k2_calib_cfg_");
    if (made.empty()) return false;
    const std::wstring scratch = host::wide_path(made);
    bool ok = write_text_lines_auto(CString(scratch), WriteLines(port, settings));
    ok = ok && k2210::copy_file_replace_safe(scratch, path, nullptr) == k2210::NoError;
    std::error_code ec;
    std::filesystem::remove(host::native_path(scratch), ec);
    return ok;
}
