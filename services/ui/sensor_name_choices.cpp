#include "services/ui/sensor_name_choices.h"

#include <cstring>

#include "host/codepage.h"
#include "platform/base/utils_error.h"
#include "platform/files/file_ops.h"
#include "platform/localisation/text_sections.h"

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
