#include "platform/system/devices/devcon.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "host/codepage.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/config/config.h"
#include "platform/system/process/machine_backend.h"

namespace fs = std::filesystem;

const GUID GUID_DEVCLASS_PORTS = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
const GUID GUID_DEVINTERFACE_DISK = {0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
const GUID GUID_DEVINTERFACE_CDROM = {0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
const GUID GUID_DEVINTERFACE_FLOPPY = {0x53F56311, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

namespace {

std::mutex g_ports_mutex;
std::map<int, std::string> g_ports;

std::string read_attribute(const fs::path& path) {
    std::ifstream in(path);
    std::string value;
    if (!in || !std::getline(in, value)) return std::string();
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' ')) value.pop_back();
    return value;
}

// The nearest folder at or above `start` (inside `root`) holding `marker`.
fs::path ancestor_with(const fs::path& start, const fs::path& root, const char* marker) {
    std::error_code ec;
    for (fs::path p = start; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (fs::exists(p / marker, ec)) return p;
        if (p == root) break;
    }
    return fs::path();
}

fs::path canonical_or_empty(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::canonical(p, ec);
    return ec ? fs::path() : c;
}

CString port_name_text(int port) {
    CString text;
    text.Format(L"COM%d", port);
    return text;
}

}  // namespace

// --- COM port names

void set_com_port_path(int port, const std::string& device) {
    std::lock_guard lock(g_ports_mutex);
    if (device.empty())
        g_ports.erase(port);
    else
        g_ports[port] = device;
}

void clear_com_port_paths() {
    std::lock_guard lock(g_ports_mutex);
    g_ports.clear();
}

void load_com_port_paths(const Tools::Config& config) {
    for (int port = 1; port <= 256; ++port) {
        const std::wstring value = config.Find(kComPortsSection, std::wstring(port_name_text(port).GetString()), L"");
        if (!value.empty()) set_com_port_path(port, host::to_utf8(value));
    }
}

std::string com_port_path(int port) {
    if (port < 1) return std::string();
    std::lock_guard lock(g_ports_mutex);
    const auto it = g_ports.find(port);
    // Only the settings name a port's device: a guessed node could be another device.
    return it != g_ports.end() ? it->second : std::string();
}

int com_port_of(const std::string& device_node) {
    if (device_node.empty()) return 0;
    std::map<int, std::string> ports;
    {
        std::lock_guard lock(g_ports_mutex);
        ports = g_ports;
    }
    for (const auto& [port, path] : ports) {
        if (path == device_node) return port;
        const fs::path real = canonical_or_empty(path);
        if (!real.empty() && real == fs::path(device_node)) return port;
    }
    return 0;
}

// --- RegKey

RegKey::RegKey(const CString& name, Values values) : name_(name), values_(std::move(values)) {}

std::vector<BYTE> RegKey::QueryValue(const CString& value_name) const {
    const auto it = values_.find(std::wstring(value_name.GetString()));
    if (it == values_.end() || it->second.empty()) {
        CString text;
        text.Format(L"RegKey %s: error while queyring value %s", name_, value_name);
        throw utils::UtilsErrorWinError(text, CString(), ERROR_FILE_NOT_FOUND);
    }
    return it->second;
}

CString RegKey::QueryString(const CString& value_name) const {
    const std::vector<BYTE> bytes = QueryValue(value_name);
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    const auto nul = text.find(L'\0');
    if (nul != std::wstring::npos) text.resize(nul);
    return CString(text);
}

std::vector<BYTE> RegKey::TextValue(const std::wstring& text) {
    std::vector<BYTE> bytes((text.size() + 1) * sizeof(wchar_t), 0);
    std::memcpy(bytes.data(), text.c_str(), text.size() * sizeof(wchar_t));
    return bytes;
}

// --- Devcon

Devcon::Devcon(const GUID& setup_class, const std::string& sys_root) : class_(setup_class) {
    std::error_code ec;
    const fs::path folder = fs::path(sys_root) / "class" / "tty";
    if (!(setup_class == GUID_DEVCLASS_PORTS) || !fs::is_directory(folder, ec)) {
        throw utils::UtilsErrorWinError(L"Devcon: Error while getting device info list.", CString(),
                                        setup_class == GUID_DEVCLASS_PORTS ? ERROR_PATH_NOT_FOUND
                                                                           : ERROR_INVALID_PARAMETER);
    }
    // Only ports with a device behind them are present; virtual terminals are not.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!fs::exists(entry.path() / "device", ec)) continue;
        devices_.push_back({entry.path().filename().string(), entry.path().string()});
    }
    std::sort(devices_.begin(), devices_.end(), [](const Device& a, const Device& b) { return a.name < b.name; });
    valid_ = true;
}

Devcon::~Devcon() {
    valid_ = false;
    devices_.clear();
}

RegKey::Values Devcon::HardwareKey(const SP_DEVINFO_DATA& device) const {
    RegKey::Values values;
    if (device.DevInst >= devices_.size()) return values;
    const int port = com_port_of("/dev/" + devices_[device.DevInst].name);
    if (port > 0) values[L"PortName"] = RegKey::TextValue(std::wstring(port_name_text(port).GetString()));
    return values;
}

CString Devcon::Property(const SP_DEVINFO_DATA& device, int property) const {
    if (device.DevInst >= devices_.size()) return CString();
    const Device& d = devices_[device.DevInst];
    const fs::path real = canonical_or_empty(fs::path(d.sys_path) / "device");
    const fs::path usb = real.empty() ? fs::path() : ancestor_with(real, fs::path("/"), "idVendor");
    std::string description = usb.empty() ? std::string() : read_attribute(usb / "product");
    if (description.empty()) description = d.name;
    switch (property) {
        case SPDRP_DEVICEDESC:
            return CString(host::from_utf8(description));
        case SPDRP_MFG:
            return usb.empty() ? CString() : CString(host::from_utf8(read_attribute(usb / "manufacturer")));
        case SPDRP_HARDWAREID: {
            if (usb.empty()) return CString();
            return CString(host::from_utf8("USB\\VID_" + read_attribute(usb / "idVendor") + "&PID_" +
                                           read_attribute(usb / "idProduct")));
        }
        case SPDRP_FRIENDLYNAME: {
            CString name(host::from_utf8(description));
            const int port = com_port_of("/dev/" + d.name);
            if (port > 0) name += L" (" + port_name_text(port) + L")";
            return name;
        }
        default:
            return CString();
    }
}

SP_DEVINFO_DATA& Devcon::GetDeviceByComPort(SP_DEVINFO_DATA& device, int port) {
    for (DWORD i = 0; i < devices_.size(); ++i) {
        SP_DEVINFO_DATA candidate;
        candidate.cbSize = sizeof(SP_DEVINFO_DATA);
        candidate.ClassGuid = class_;
        candidate.DevInst = i;
        candidate.DevicePath = devices_[i].sys_path;
        try {
            std::error_code ec;
            if (!fs::exists(candidate.DevicePath, ec))
                throw utils::UtilsErrorWinError(L"Devcon::GetDeviceByComPort Error: cannot open reg key", CString(),
                                                ERROR_INVALID_HANDLE);
            const RegKey key(L"Devcon", HardwareKey(candidate));
            const CString name = key.QueryString(L"PortName");
            if (name.GetLength() < 3 || CString(name.Left(3)).CompareNoCase(L"COM") != 0) {
                main_log().Log(0, L"Devcon::GetDeviceByComPort Warning: reg value doesn't contain COM");
                continue;
            }
            int number = 0;
            bool digits = false;
            for (int k = 3; k < name.GetLength() && name[k] >= L'0' && name[k] <= L'9' && number < 100000; ++k) {
                number = number * 10 + (name[k] - L'0');
                digits = true;
            }
            if (digits && number == port) {
                device = candidate;
                return device;
            }
        } catch (...) {
            // One unreadable device never stops the search; its error logged itself.
        }
    }
    CString text;
    text.Format(L"Devcon::GetDeviceByComPort Error: device not found (port = %d)", port);
    throw utils::UtilsErrorWinError(text, CString(), ERROR_FILE_NOT_FOUND);
}

SP_DEVINFO_DATA& Devcon::GetDeviceBySubstring(SP_DEVINFO_DATA& device, const CString& text, int property) {
    for (DWORD i = 0; i < devices_.size(); ++i) {
        SP_DEVINFO_DATA candidate;
        candidate.cbSize = sizeof(SP_DEVINFO_DATA);
        candidate.ClassGuid = class_;
        candidate.DevInst = i;
        candidate.DevicePath = devices_[i].sys_path;
        try {
            const CString value = Property(candidate, property);
            if (value.IsEmpty()) {
                CString message;
                message.Format(L"Devcon::GetDeviceRegistryProperty Error: error while getting property %d", property);
                throw utils::UtilsErrorWinError(message, CString(), ERROR_FILE_NOT_FOUND);
            }
            if (value.Find(text) >= 0) {
                device = candidate;
                return device;
            }
        } catch (...) {
        }
    }
    CString message;
    message.Format(L"Devcon::GetDeviceBySubstring: device not found (substring = %s)", text);
    throw utils::UtilsErrorWinError(message, CString(), ERROR_FILE_NOT_FOUND);
}

void Devcon::RestartDevice(SP_DEVINFO_DATA& device) {
    if (!valid_ || device.DevInst >= devices_.size() || device.DevicePath != devices_[device.DevInst].sys_path)
        throw utils::UtilsErrorWinError(L"Devcon::RestartDevice Error: SetupDiSetClassInstallParams", CString(),
                                        ERROR_INVALID_PARAMETER);
    const fs::path real = canonical_or_empty(fs::path(device.DevicePath) / "device");
    if (real.empty())
        throw utils::UtilsErrorWinError(L"Devcon::RestartDevice Error: SetupDiSetClassInstallParams", CString(),
                                        ERROR_FILE_NOT_FOUND);
    // A USB adapter restarts as a whole; an on-board port restarts itself.
    fs::path target = ancestor_with(real, fs::path("/"), "idVendor");
    if (target.empty()) target = real;
    switch (machine_backend()->RestartDevice(target.string())) {
        case DeviceRestartResult::kDone:
            return;
        case DeviceRestartResult::kNeedsReboot:
            throw utils::UtilsError(L"Devcon::RestartDevice Error: Device needs restart", CString());
        case DeviceRestartResult::kFailed:
            break;
    }
    throw utils::UtilsErrorWinError(L"Devcon::RestartDevice Error: SetupDiCallClassInstaller", CString());
}

void Devcon::RestartCom(int port, const std::string& sys_root) {
    try {
        Devcon devcon(GUID_DEVCLASS_PORTS, sys_root);
        SP_DEVINFO_DATA device;
        try {
            devcon.GetDeviceByComPort(device, port);
        } catch (...) {
            CString text;
            // The closing parenthesis keeps port 1 from matching "(COM10)".
            text.Format(L"COM%d)", port);
            devcon.GetDeviceBySubstring(device, text, SPDRP_FRIENDLYNAME);
        }
        devcon.RestartDevice(device);
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        CString text;
        text.Format(L"Devcon::RestartCom Error: port = %d", port);
        throw utils::UtilsError(text, CString(), e);
    }
}

// --- eject_volume

namespace {

std::string unescape_mount_field(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(s[i + 2])) && std::isdigit(static_cast<unsigned char>(s[i + 3]))) {
            out.push_back(static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

std::string normalized_root(std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

std::string read_whole(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

bool eject_volume_in(const CString& volume_root, const std::string& mountinfo, const std::string& sys_root) {
    const std::string root = normalized_root(host::native_path(std::wstring(volume_root.GetString())));
    std::string source;
    std::string mount_point;
    std::istringstream lines(mountinfo);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        const auto dash = std::find(f.begin(), f.end(), "-");
        if (f.size() < 5 || dash == f.end() || dash + 2 >= f.end()) continue;
        if (normalized_root(unescape_mount_field(f[4])) != root) continue;
        mount_point = unescape_mount_field(f[4]);
        source = unescape_mount_field(*(dash + 2));
    }
    if (root.empty() || mount_point.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        main_log().LogLastError(L"Error while opening volume");
        return false;
    }
    if (source.rfind("/dev/", 0) != 0) {
        SetLastError(ERROR_INVALID_FUNCTION);
        main_log().LogLastError(L"Error while getting device number");
        return false;
    }
    // The whole disk behind a partition: the parent folder of its sysfs node.
    std::string disk = fs::path(source).filename().string();
    std::error_code ec;
    const fs::path node = fs::path(sys_root) / "class" / "block" / disk;
    if (!fs::exists(node, ec)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        main_log().LogLastError(L"Error while GetDrivesDevInstByDeviceNumber");
        return false;
    }
    if (fs::exists(node / "partition", ec)) {
        const fs::path real = canonical_or_empty(node);
        if (!real.empty()) disk = real.parent_path().filename().string();
    }
    const EjectResult r = machine_backend()->EjectVolume("/dev/" + disk, mount_point);
    if (r.ok && r.veto_type == 0) return true;
    main_log().Log(0, L"Unable remove volume res = 0x%x, VetoType = %d, VetoName = %s", r.result, r.veto_type,
                   r.veto_name);
    return false;
}

bool eject_volume(const CString& volume_root) {
    return eject_volume_in(volume_root, read_whole("/proc/self/mountinfo"), "/sys");
}
