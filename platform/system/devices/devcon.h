// Device lookup and restart on this host's device tree (sysfs): the serial
// ports found by their "COM n" number or by a text in one of their
// properties, restarted through the machine back end; and the safe removal
// of a removable volume.
//
// "COM n" names map to device nodes through the [COM PORTS] settings
// ("COM3=/dev/ttyUSB0"); an unmapped number n is the on-board port
// /dev/ttyS<n-1>.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "host/win_types.h"  // GUID

namespace Tools {
class Config;
}

// The setup class of serial ports and the device interfaces of volumes.
extern const GUID GUID_DEVCLASS_PORTS;
extern const GUID GUID_DEVINTERFACE_DISK;
extern const GUID GUID_DEVINTERFACE_CDROM;
extern const GUID GUID_DEVINTERFACE_FLOPPY;

// Registry property codes of a device.
constexpr int SPDRP_DEVICEDESC = 0;
constexpr int SPDRP_HARDWAREID = 1;
constexpr int SPDRP_MFG = 11;
constexpr int SPDRP_FRIENDLYNAME = 12;

// One device of a Devcon list.
struct SP_DEVINFO_DATA {
    DWORD cbSize = 0;
    GUID ClassGuid{};
    DWORD DevInst = 0;        // index in the list
    std::string DevicePath;   // the device's sysfs folder
};

// --- COM port names

inline constexpr const wchar_t* kComPortsSection = L"COM PORTS";
void set_com_port_path(int port, const std::string& device);
void clear_com_port_paths();
// Reads every "COM<n>=<device node>" of the [COM PORTS] section.
void load_com_port_paths(const Tools::Config& config);
// The device node the settings give a COM port number; empty when none does.
std::string com_port_path(int port);
// The COM number of a device node, 0 when none maps to it.
int com_port_of(const std::string& device_node);

// A named set of raw values (a device's hardware key). Failures carry the name.
class RegKey {
public:
    using Values = std::map<std::wstring, std::vector<BYTE>>;
    RegKey(const CString& name, Values values);
    // The raw bytes; utils::UtilsErrorWinError "RegKey %s: error while queyring
    // value %s" when missing or empty.
    std::vector<BYTE> QueryValue(const CString& value_name) const;
    // A value stored as wide text.
    CString QueryString(const CString& value_name) const;

    static std::vector<BYTE> TextValue(const std::wstring& text);

private:
    CString name_;
    Values values_;
};

class Devcon {
public:
    // The present devices of the class under the given sysfs and /dev roots.
    explicit Devcon(const GUID& setup_class, const std::string& sys_root = "/sys");
    ~Devcon();
    Devcon(const Devcon&) = delete;
    Devcon& operator=(const Devcon&) = delete;

    SP_DEVINFO_DATA& GetDeviceByComPort(SP_DEVINFO_DATA& device, int port);
    SP_DEVINFO_DATA& GetDeviceBySubstring(SP_DEVINFO_DATA& device, const CString& text, int property);
    void RestartDevice(SP_DEVINFO_DATA& device);
    // Restarts the serial port device of that number.
    static void RestartCom(int port, const std::string& sys_root = "/sys");

    std::size_t Count() const { return devices_.size(); }
    // The hardware key and the registry properties of a device of this list.
    RegKey::Values HardwareKey(const SP_DEVINFO_DATA& device) const;
    CString Property(const SP_DEVINFO_DATA& device, int property) const;

private:
    struct Device {
        std::string name;      // "ttyUSB0"
        std::string sys_path;  // its class folder
    };
    bool valid_ = false;
    std::vector<Device> devices_;
    GUID class_{};
};

// Asks the machine back end to remove the volume mounted at the root; false
// after a logged failure. The second form reads the mount table text given
// and the block devices under the sysfs root given.
bool eject_volume(const CString& volume_root);
bool eject_volume_in(const CString& volume_root, const std::string& mountinfo, const std::string& sys_root);
