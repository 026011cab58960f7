#include "core/info/info_record.h"

#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/json/json_helpers.h"

namespace k2210 {

void InfoRecord::FromJson(const Json::Value& root) {
    if (const Json::Value* about = json_find_cstr(root, "About")) {
        if (const Json::Value* v = json_find_cstr(*about, "Type")) json_to_string(*v, type);
        if (const Json::Value* v = json_find_cstr(*about, "SN")) json_to_string(*v, serialNumber);
        if (const Json::Value* v = json_find_cstr(*about, "FW")) json_to_string(*v, firmware);
    }
    if (const Json::Value* hw = json_find_cstr(root, "Hardware")) {
        if (const Json::Value* v = json_find_cstr(*hw, "AcChannelsOnBoard")) json_to_int(*v, acChannelsOnBoard);
        if (const Json::Value* v = json_find_cstr(*hw, "DcChannelsOnBoard")) json_to_int(*v, dcChannelsOnBoard);
        if (const Json::Value* v = json_find_cstr(*hw, "Boards")) json_to_int(*v, boards);
        if (const Json::Value* v = json_find_cstr(*hw, "Mpx")) json_to_int(*v, mpx);
        if (const Json::Value* v = json_find_cstr(*hw, "Cpu")) json_to_string(*v, cpu);
        if (const Json::Value* v = json_find_cstr(*hw, "HwVersion")) json_to_string(*v, hwVersion);
        if (const Json::Value* v = json_find_cstr(*hw, "Charger")) json_to_string(*v, charger);
    }
    // Like every member, a "Modules" of another kind (null for an empty list
    // included) leaves the field as it is.
    const Json::Value* list = json_find_cstr(root, "Modules");
    if (list != nullptr && list->isArray()) {
        modules.clear();
        for (const Json::Value& e : *list) modules.push_back(e.isString() ? e.asString() : std::string());
    }
}

void InfoRecord::ToJson(Json::Value& root) const {
    Json::Value& about = root["About"];
    about["Type"] = type;
    about["SN"] = serialNumber;
    about["FW"] = firmware;
    Json::Value& hw = root["Hardware"];
    json_assign_uint(hw["AcChannelsOnBoard"], static_cast<std::uint32_t>(acChannelsOnBoard));
    json_assign_uint(hw["DcChannelsOnBoard"], static_cast<std::uint32_t>(dcChannelsOnBoard));
    json_assign_uint(hw["Boards"], static_cast<std::uint32_t>(boards));
    json_assign_uint(hw["Mpx"], static_cast<std::uint32_t>(mpx));
    hw["Cpu"] = cpu;
    hw["HwVersion"] = hwVersion;
    hw["Charger"] = charger;
    Json::Value& list = root["Modules"];
    list = Json::Value(Json::nullValue);
    for (const std::string& m : modules) list.append(m);
}

Ret InfoRecord::LoadFile(const std::wstring& path) {
    *this = InfoRecord();
    std::string messages;
    Json::Value root;
    const Ret code = read_json_file(messages, path, root, true);
    if (code == NoError) FromJson(root);
    return code;
}

Ret InfoRecord::WriteFile(const std::wstring& path) const {
    Json::Value root;
    ToJson(root);
    // Replaced whole: a write cut short never leaves a part of the record.
    const std::string text = json_file_text(root);
    return replace_file_content_safe(path, text.data(), text.size());
}

Ret InfoRecord::WriteIfChanged(const std::wstring& path) const {
    InfoRecord stored;
    (void)stored.LoadFile(path);
    return stored == *this ? NoError : WriteFile(path);
}

bool InfoRecord::AboutEquals(const InfoRecord& o) const {
    return type == o.type && serialNumber == o.serialNumber && firmware == o.firmware;
}

bool InfoRecord::HardwareEquals(const InfoRecord& o) const {
    return acChannelsOnBoard == o.acChannelsOnBoard && dcChannelsOnBoard == o.dcChannelsOnBoard &&
           boards == o.boards && mpx == o.mpx && cpu == o.cpu && hwVersion == o.hwVersion && charger == o.charger;
}

bool InfoRecord::operator==(const InfoRecord& o) const {
    return AboutEquals(o) && modules == o.modules && HardwareEquals(o);
}

Ret write_info_file(const std::wstring& folder, const InfoRecord& record) {
    return record.WriteIfChanged(join_path(folder, kInfoFileName));
}

}  // namespace k2210
