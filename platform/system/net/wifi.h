// Whether the host has a Wi-Fi adapter, and the hotspot program for the
// networked units, which lives exactly as long as its job is held.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "host/process.h"
#include "platform/system/process/machine_backend.h"

// True when at least one Wi-Fi interface exists, connected or not. The
// second form reads the network interfaces under another sysfs root.
bool has_wifi_interface();
bool has_wifi_interface_in(const std::string& sys_root);
// The check the networked-unit discovery asks: has_wifi_interface unless a
// replacement is installed (tests; null restores it). Returns the previous one.
std::function<bool()> set_wifi_interface_check(std::function<bool()> check);
bool wifi_interface_present();



// The hotspot program "WiFiDirect.exe" of the program's "qm7nodra" folder,
// started in a process group of its own; closing the job (or destroying it)
// ends the program and whatever it started.
class HotspotJob {
public:
    HotspotJob() = default;
    ~HotspotJob();
    HotspotJob(const HotspotJob&) = delete;
    HotspotJob& operator=(const HotspotJob&) = delete;

    bool Start();
    // The same with another program path (tests, other installs). The path is
    // the whole program: it is not split into arguments.
    bool StartProgram(const CString& program);
    // The configured hotspot command (an argument vector, never a shell),
    // started through the machine back end, which acts on the machine only
    // while that is allowed (or records the request in tests).
    bool StartCommand(const std::vector<std::string>& command);
    // 0 when there was no job.
    BOOL Close();
    bool IsStarted() const { return child_ != nullptr || program_ != nullptr; }
    DWORD ProcessId() const { return child_ ? static_cast<DWORD>(child_->Pid()) : 0; }

private:
    std::shared_ptr<host::ChildProcess> child_;
    std::unique_ptr<MachineProgram> program_;
};
