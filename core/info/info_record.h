// The instrument description file "info": model, serial number, program
// version, hardware counts and versions, and the measurement modules the
// instrument offers, as JSON. It is rewritten only when its content changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "core/ret.h"

namespace k2210 {

inline constexpr const wchar_t* kInfoFileName = L"info";

struct InfoRecord {
    // "About"
    std::string type;
    std::string serialNumber;
    std::string firmware;
    // "Hardware"
    std::int32_t acChannelsOnBoard = 0;
    std::int32_t dcChannelsOnBoard = 0;
    std::int32_t boards = 0;
    std::int32_t mpx = 0;
    std::string cpu;
    std::string hwVersion;
    std::string charger;
    // "Modules": module keys
    std::vector<std::string> modules;

    // Each member is optional: a missing one, or one of another type, leaves
    // the field as it is. A "Modules" element that is no string reads as "".
    void FromJson(const Json::Value& root);
    void ToJson(Json::Value& root) const;
    // Resets to the default, then reads the file (a missing file is an error):
    // 26 not opened, 25 not read, 27 not JSON.
    Ret LoadFile(const std::wstring& path);
    // 26 not created, 24 not written; the file is replaced whole (".tmp", then one rename).
    Ret WriteFile(const std::wstring& path) const;
    // Writes only when the file does not already hold this record.
    Ret WriteIfChanged(const std::wstring& path) const;

    bool AboutEquals(const InfoRecord& other) const;
    bool HardwareEquals(const InfoRecord& other) const;
    bool operator==(const InfoRecord& other) const;
    bool operator!=(const InfoRecord& other) const { return !(*this == other); }
};

// WriteIfChanged of folder\info.
Ret write_info_file(const std::wstring& folder, const InfoRecord& record);

}  // namespace k2210
