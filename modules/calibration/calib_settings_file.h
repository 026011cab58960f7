// The calibration screen's settings file "calib.cfg": the link's port and the
// calibration settings as sections of key=value lines ("[connection]",
// "[device]", "[output]", "[qm7]"). A load first repairs an interrupted save;
// a save writes a scratch file whole and puts it in place by the safe replace
// (core/files/safe_file.h), so a failed save keeps the old file.
#pragma once

#include <string>
#include <vector>

#include "modules/calibration/kp_settings.h"

struct CalibSettingsFile {
    // "calib.cfg" in the data folder.
    static std::wstring DefaultPath();

    // Sets the port's defaults, then reads the sections "[connection]",
    // "[device]", "[output]" and "[qm7]" of the lines; fields without a key
    // keep their values and the settings' stamp is not touched.
    static void ReadLines(const std::vector<std::wstring>& lines, KpPortSettings& port, KpSettings& settings);
    // The 30 lines of the file: each header followed by its record's key lines.
    static std::vector<std::wstring> WriteLines(const KpPortSettings& port, const KpSettings& settings);

    // A missing or unreadable file reads as no lines.
    static void Load(const std::wstring& path, KpPortSettings& port, KpSettings& settings);
    // The new content is written whole first and then put in place by the safe
    // replace, so a save that fails (or is killed) leaves the old file. False
    // when the file could not be written.
    static bool Save(const std::wstring& path, const KpPortSettings& port, const KpSettings& settings);
};
