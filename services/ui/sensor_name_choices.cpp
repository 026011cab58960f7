#include "services/ui/sensor_name_choices.h"

#include <cstring>
#include <string>

#include "host/codepage.h"
#include "platform/base/utils_error.h"
#include "platform/files/file_ops.h"
#include "core/files/filesystem.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"

namespace {

std::vector<std::uint8_t> name_bytes(const std::string& name) {
    std::vector<std::uint8_t> bytes(name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

}  // namespace

std::vector<SensorNameChoice> fill_sensor_name_choices(const k2210::SensorView& edited,
                                                       const k2210::SensorList& stored) {
    std::vector<SensorNameChoice> choices;
    choices.push_back({CString(), 0, name_bytes(std::string())});
    for (const auto& [name, view] : stored.views)
        choices.push_back({CString(host::from_utf8(name)), 0, name_bytes(name)});
    const CString user = k2210::meas_dlg_texts().user;
    choices.push_back({user, 1, {}});

    const std::string own(edited.name, strnlen(edited.name, sizeof edited.name));
    if (own.empty()) return choices;
    CString lowered = user;
    lowered.MakeLower();
    const bool lower = lowered == user;
    auto caption = [lower](const CString& text) {
        CString c = text;
        if (lower) c.MakeLower();
        return c;
    };
    const auto found = stored.views.find(own);
    if (found == stored.views.end() || found->second != edited)
        choices.push_back({caption(k2210::buttons_texts().Save), -2, {}});
    if (found != stored.views.end()) choices.push_back({caption(k2210::messages_texts().Delete), -1, {}});
    return choices;
}

void save_sensor_list_reporting(const k2210::SensorList& stored) {
    try {
        utils::write_sensors_list(stored);
    } catch (const utils::UtilsError& e) {
        e.Show();
    }
}

bool sensor_name_is_linearized(const char* utf8Name) {
    if (utf8Name == nullptr) return false;
    const std::string bytes(utf8Name, strnlen(utf8Name, k2210::kSensorNameSize));
    if (bytes.empty() || bytes == "." || bytes == ".." || !host::is_valid_utf8(bytes)) return false;
    for (const char c : bytes)
        if (c == '/' || c == '\\' || c == ':' || (static_cast<unsigned char>(c) < 0x20)) return false;
    const std::wstring path = sensor_file_path(bytes.c_str());
    return !path.empty() && k2210::file_exists(path);
}
