#include "platform/system/process/machine_backend.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "host/last_error.h"
#include "host/process.h"
#include "platform/config/config.h"

namespace {

std::atomic<bool> g_allowed{false};
std::mutex g_backend_mutex;
std::shared_ptr<MachineBackend> g_backend;

bool run_tool(const std::vector<std::string>& argv, DWORD timeout_ms) {
    auto child = host::ChildProcess::Spawn(argv);
    if (!child) return false;
    if (!child->WaitExit(timeout_ms)) {
        child->Kill(1);
        SetLastError(ERROR_TIMEOUT);
        return false;
    }
    if (child->ExitCode() != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    return true;
}

bool write_sysfs(const std::string& path, const std::string& value) {
    std::ofstream out(path);
    out << value;
    out.flush();
    if (!out) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// "YYYY-MM-DD HH:MM:SS", the form timedatectl takes.
std::string clock_text(const SYSTEMTIME& t) {
    char text[64];  // room for any 16-bit field
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", static_cast<unsigned>(t.wYear),
                  static_cast<unsigned>(t.wMonth), static_cast<unsigned>(t.wDay), static_cast<unsigned>(t.wHour),
                  static_cast<unsigned>(t.wMinute), static_cast<unsigned>(t.wSecond));
    return text;
}

std::string joined(const std::vector<std::string>& command) {
    std::string text;
    for (const std::string& a : command) text += (text.empty() ? "" : " ") + a;
    return text;
}

class ChildProgram : public MachineProgram {
public:
    explicit ChildProgram(std::shared_ptr<host::ChildProcess> child) : child_(std::move(child)) {}
    ~ChildProgram() override { child_->Kill(1); }

private:
    std::shared_ptr<host::ChildProcess> child_;
};

class RecordedProgram : public MachineProgram {
public:
    explicit RecordedProgram(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {}
    ~RecordedProgram() override { onEnd_(); }

private:
    std::function<void()> onEnd_;
};

}  // namespace

std::unique_ptr<MachineProgram> MachineBackend::StartHotspot(const std::vector<std::string>&) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

std::unique_ptr<MachineProgram> SystemMachineBackend::StartHotspot(const std::vector<std::string>& command) {
    if (!machine_actions_allowed()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (command.empty() || command[0].empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto child = host::ChildProcess::Spawn(command);
    if (!child) return nullptr;
    return std::make_unique<ChildProgram>(std::move(child));
}

bool MachineBackend::LogOff() {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

bool SystemMachineBackend::LogOff() {
    if (!machine_actions_allowed()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Every session of this user ends, its programs with it.
    return run_tool({"loginctl", "terminate-user", std::to_string(::getuid())}, 30000);
}

bool MachineBackend::SetLocalTime(const SYSTEMTIME&) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

bool SystemMachineBackend::SetLocalTime(const SYSTEMTIME& time) {
    if (!machine_actions_allowed()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Only a date the calendar holds, in the four-digit years the tool reads.
    SYSTEMTIME whole = time;
    whole.wMilliseconds = 0;  // not sent
    FILETIME checked{};
    if (time.wYear > 9999 || !SystemTimeToFileTime(&whole, &checked)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The fields go as one argument; no shell reads them. No password prompt:
    // without the right the request fails at once instead of waiting.
    return run_tool({"timedatectl", "--no-ask-password", "set-time", clock_text(time)}, 30000);
}

bool SystemMachineBackend::Shutdown(bool reboot) {
    if (!machine_actions_allowed()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return run_tool({"systemctl", reboot ? "reboot" : "poweroff"}, 30000);
}

DeviceRestartResult SystemMachineBackend::RestartDevice(const std::string& device) {
    if (!machine_actions_allowed()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return DeviceRestartResult::kFailed;
    }
    // Unbind and bind the device from its driver: the property-change restart
    // of this host. `device` is the sysfs folder of the device.
    const std::string name = device.substr(device.find_last_of('/') + 1);
    const std::string driver = device + "/driver";
    if (!write_sysfs(driver + "/unbind", name)) return DeviceRestartResult::kFailed;
    if (!write_sysfs(driver + "/bind", name)) return DeviceRestartResult::kNeedsReboot;
    return DeviceRestartResult::kDone;
}

EjectResult SystemMachineBackend::EjectVolume(const std::string& block_device, const std::string& mount_point) {
    EjectResult r;
    if (!machine_actions_allowed()) {
        SetLastError(ERROR_ACCESS_DENIED);
        r.result = ERROR_ACCESS_DENIED;
        return r;
    }
    if (!run_tool({"udisksctl", "unmount", "--no-user-interaction", "-b", block_device}, 30000)) {
        r.result = GetLastError();
        r.veto_type = 6;  // the volume is in use (an open file, a working folder)
        r.veto_name = CString(mount_point.c_str());
        return r;
    }
    if (!run_tool({"udisksctl", "power-off", "--no-user-interaction", "-b", block_device}, 30000)) {
        r.result = GetLastError();
        return r;
    }
    r.ok = true;
    return r;
}

bool SystemMachineBackend::RunProgram(const std::vector<std::string>& argv, int& exit_code) {
    if (!machine_actions_allowed()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    auto child = host::ChildProcess::Spawn(argv);
    if (!child) return false;
    child->WaitExit(INFINITE);
    exit_code = static_cast<int>(child->ExitCode());
    return true;
}

void RecordingMachineBackend::Record(const std::string& kind, const std::string& target) {
    std::lock_guard lock(log_->mutex);
    log_->requests.push_back({kind, target, {}});
}

std::unique_ptr<MachineProgram> RecordingMachineBackend::StartHotspot(const std::vector<std::string>& command) {
    const std::string text = joined(command);
    Record("hotspot", text);
    if (!hotspot_result) {
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    return std::make_unique<RecordedProgram>([log = log_, text] {
        std::lock_guard lock(log->mutex);
        log->requests.push_back({"hotspot-end", text, {}});
    });
}

bool RecordingMachineBackend::Shutdown(bool reboot) {
    Record(reboot ? "reboot" : "shutdown", "");
    if (!shutdown_result) SetLastError(ERROR_ACCESS_DENIED);
    return shutdown_result;
}

DeviceRestartResult RecordingMachineBackend::RestartDevice(const std::string& device) {
    Record("restart-device", device);
    if (restart_result == DeviceRestartResult::kFailed) SetLastError(ERROR_GEN_FAILURE);
    return restart_result;
}

EjectResult RecordingMachineBackend::EjectVolume(const std::string& block_device, const std::string& mount_point) {
    Record("eject", block_device + " " + mount_point);
    return eject_result;
}

bool RecordingMachineBackend::RunProgram(const std::vector<std::string>& argv, int& exit_code) {
    std::lock_guard lock(log_->mutex);
    log_->requests.push_back({"run", argv.empty() ? std::string() : argv.front(), argv});
    exit_code = run_exit_code;
    return true;
}

bool RecordingMachineBackend::LogOff() {
    Record("logoff", "");
    if (!logoff_result) SetLastError(ERROR_ACCESS_DENIED);
    return logoff_result;
}

bool RecordingMachineBackend::SetLocalTime(const SYSTEMTIME& time) {
    Record("set-time", clock_text(time));
    if (!set_time_result) SetLastError(set_time_error);
    return set_time_result;
}

std::vector<RecordingMachineBackend::Request> RecordingMachineBackend::Requests() const {
    std::lock_guard lock(log_->mutex);
    return log_->requests;
}

std::shared_ptr<MachineBackend> set_machine_backend(std::shared_ptr<MachineBackend> backend) {
    std::lock_guard lock(g_backend_mutex);
    auto old = g_backend ? g_backend : std::make_shared<SystemMachineBackend>();
    g_backend = std::move(backend);
    return old;
}

std::shared_ptr<MachineBackend> machine_backend() {
    std::lock_guard lock(g_backend_mutex);
    if (!g_backend) g_backend = std::make_shared<SystemMachineBackend>();
    return g_backend;
}

void set_machine_actions_allowed(bool allowed) { g_allowed = allowed; }
bool machine_actions_allowed() { return g_allowed; }

void load_machine_actions_setting(const Tools::Config& config) {
    set_machine_actions_allowed(config.GetBool(kMachineActionsSection, kMachineActionsKey, false));
}
