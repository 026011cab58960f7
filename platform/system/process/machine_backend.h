// The one place where the program acts on the machine it runs on: shutting
// down or restarting the host, restarting a device, ejecting a volume, running
// a program from the removable data disk, setting the clock.
//
// Every such request goes through the installed back end. The default asks
// the system (systemd) only while machine actions are allowed by a setting
// and refuses otherwise; tests and headless runs install a recording back end.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "host/last_error.h"
#include "host/time.h"
#include "host/win_types.h"

namespace Tools {
class Config;
}

enum class DeviceRestartResult { kDone, kFailed, kNeedsReboot };

struct EjectResult {
    bool ok = false;
    DWORD result = 0;     // the system's result code when not ok
    int veto_type = 0;    // why the system refused (0: no veto)
    CString veto_name;    // what held the volume
};

// A program that changes the machine while it runs (the Wi-Fi hotspot of the
// networked units); releasing it ends the program.
class MachineProgram {
public:
    virtual ~MachineProgram() = default;
};

class MachineBackend {
public:
    virtual ~MachineBackend() = default;
    // Starts the hotspot program given as an argument vector (never a
    // shell); null with the last error set when it did not start.
    virtual std::unique_ptr<MachineProgram> StartHotspot(const std::vector<std::string>& command);
    // False with the last error set when the request was not made.
    virtual bool Shutdown(bool reboot) = 0;
    // `device` is the device's sysfs path.
    virtual DeviceRestartResult RestartDevice(const std::string& device) = 0;
    // `block_device` is the volume's device node, `mount_point` its mount.
    virtual EjectResult EjectVolume(const std::string& block_device, const std::string& mount_point) = 0;
    // Runs a program with its argument vector (no shell parses a command
    // line) and waits for its exit code. False with the last error set when
    // it did not run.
    virtual bool RunProgram(const std::vector<std::string>& argv, int& exit_code) = 0;
    // Ends the session of the user the program runs as, forcing its programs
    // to close. False with the last error set when the request was not made.
    virtual bool LogOff();
    // Sets the system clock to the local date and time given. False with the
    // last error set when the system refused (ERROR_INVALID_PARAMETER for a
    // date the calendar does not hold).
    virtual bool SetLocalTime(const SYSTEMTIME& time);
};

// Asks systemd and the kernel; each request is refused (ERROR_ACCESS_DENIED)
// unless machine actions are allowed.
class SystemMachineBackend : public MachineBackend {
public:
    std::unique_ptr<MachineProgram> StartHotspot(const std::vector<std::string>& command) override;
    bool Shutdown(bool reboot) override;
    DeviceRestartResult RestartDevice(const std::string& device) override;
    EjectResult EjectVolume(const std::string& block_device, const std::string& mount_point) override;
    bool RunProgram(const std::vector<std::string>& argv, int& exit_code) override;
    bool LogOff() override;
    bool SetLocalTime(const SYSTEMTIME& time) override;
};

// Records every request and answers with the configured results.
class RecordingMachineBackend : public MachineBackend {
public:
    struct Request {
        std::string kind;  // "shutdown", "reboot", "restart-device", "eject", "run", "hotspot", "hotspot-end", "logoff",
                           // "set-time" (target "YYYY-MM-DD HH:MM:SS")
        std::string target;
        std::vector<std::string> argv;  // "run": the argument vector
    };

    bool Shutdown(bool reboot) override;
    DeviceRestartResult RestartDevice(const std::string& device) override;
    EjectResult EjectVolume(const std::string& block_device, const std::string& mount_point) override;
    bool RunProgram(const std::vector<std::string>& argv, int& exit_code) override;
    bool LogOff() override;
    bool SetLocalTime(const SYSTEMTIME& time) override;

    // The hotspot "program" lives until released ("hotspot-end" is recorded then).
    std::unique_ptr<MachineProgram> StartHotspot(const std::vector<std::string>& command) override;

    std::vector<Request> Requests() const;

    bool hotspot_result = true;
    bool shutdown_result = true;
    DeviceRestartResult restart_result = DeviceRestartResult::kDone;
    EjectResult eject_result{true, 0, 0, CString()};
    int run_exit_code = 0;
    bool logoff_result = true;
    // A refused clock change sets this last error.
    bool set_time_result = true;
    DWORD set_time_error = ERROR_ACCESS_DENIED;

private:
    struct Log {
        std::mutex mutex;
        std::vector<Request> requests;
    };
    void Record(const std::string& kind, const std::string& target);

    // Shared with the programs it started, which may outlive it.
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

// Installs a back end (null restores the system one); returns the previous.
std::shared_ptr<MachineBackend> set_machine_backend(std::shared_ptr<MachineBackend> backend);
std::shared_ptr<MachineBackend> machine_backend();

// The setting that lets the system back end act; off until the program
// turns it on from its settings.
void set_machine_actions_allowed(bool allowed);
bool machine_actions_allowed();

// The setting: [SYSTEM] "allow machine actions" (off when missing).
inline constexpr const wchar_t* kMachineActionsSection = L"SYSTEM";
inline constexpr const wchar_t* kMachineActionsKey = L"allow machine actions";
void load_machine_actions_setting(const Tools::Config& config);
