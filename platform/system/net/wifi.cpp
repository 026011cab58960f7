#include "platform/system/net/wifi.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "host/codepage.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"
#include "platform/system/process/machine_backend.h"

namespace fs = std::filesystem;

namespace {

// The interface states of the platform's WLAN service.
constexpr int kStateNotReady = 0;
constexpr int kStateConnected = 1;
constexpr int kStateDisconnected = 4;
constexpr int kStateAssociating = 5;

int state_of(const fs::path& interface) {
    std::ifstream in(interface / "operstate");
    std::string state;
    std::getline(in, state);
    if (state == "up") return kStateConnected;
    if (state == "dormant") return kStateAssociating;
    if (state == "down" || state == "lowerlayerdown") return kStateDisconnected;
    return kStateNotReady;
}

}  // namespace

bool has_wifi_interface_in(const std::string& sys_root) {
    const fs::path folder = fs::path(sys_root) / "class" / "net";
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        const DWORD code = host::win32_error_from_errno(ec.value());
        main_log().Log(0, L"WlanOpenHandle failed with error: %d", code);
        return false;
    }
    std::vector<fs::path> interfaces;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path p = it->path();
        if (fs::exists(p / "wireless", ec) || fs::exists(p / "phy80211", ec)) interfaces.push_back(p);
    }
    std::sort(interfaces.begin(), interfaces.end());
    int number = 0;
    for (const auto& p : interfaces)
        main_log().Log(1, L"Interface %d: %s, state %d", ++number, host::from_utf8(p.filename().string()), state_of(p));
    if (interfaces.empty()) main_log().Log(1, L"No Wi-Fi interfaces found.");
    return !interfaces.empty();
}

bool has_wifi_interface() { return has_wifi_interface_in("/sys"); }

namespace {
std::mutex g_wifi_check_mutex;
std::function<bool()> g_wifi_check;
}  // namespace

std::function<bool()> set_wifi_interface_check(std::function<bool()> check) {
    std::lock_guard lock(g_wifi_check_mutex);
    std::function<bool()> old = std::move(g_wifi_check);
    g_wifi_check = std::move(check);
    return old;
}

bool wifi_interface_present() {
    std::function<bool()> check;
    {
        std::lock_guard lock(g_wifi_check_mutex);
        check = g_wifi_check;
    }
    return check ? check() : has_wifi_interface();
}

HotspotJob::~HotspotJob() { Close(); }

bool HotspotJob::StartCommand(const std::vector<std::string>& command) {
    main_log().Log(0, L"Creating hotspot...");
    Close();
    main_log().Log(0, L"Creating hotspot: CreateProcess");
    program_ = machine_backend()->StartHotspot(command);
    if (!program_) {
        const DWORD err = GetLastError();
        main_log().Log(0, L"Creating hotspot: CreateProcess error %d. %s", err, win32_error_text(err));
        return false;
    }
    main_log().Log(0, L"Creating hotspot: ok");
    return true;
}

bool HotspotJob::Start() {
    return StartProgram(CString(join_path(nodra_tool_dir(), L"WiFiDirect.exe")));
}

bool HotspotJob::StartProgram(const CString& program) {
    main_log().Log(0, L"Creating hotspot...");
    // A job already held is replaced: its program ends first.
    Close();
    main_log().Log(0, L"Creating hotspot: CreateProcess");
    const std::string path = host::native_path(std::wstring(program.GetString()));
    // Only a program named by its folder: a bare name would be looked up on
    // the search path and could start any program of that name.
    if (path.find('/') == std::string::npos)
        SetLastError(ERROR_FILE_NOT_FOUND);
    else
        child_ = host::ChildProcess::Spawn({path});
    if (!child_) {
        const DWORD err = GetLastError();
        main_log().Log(0, L"Creating hotspot: CreateProcess error %d. %s", err, win32_error_text(err));
        return false;
    }
    main_log().Log(0, L"Creating hotspot: ok");
    return true;
}

BOOL HotspotJob::Close() {
    if (!child_ && !program_) return FALSE;
    if (child_) child_->Kill(1);
    child_.reset();
    program_.reset();
    return TRUE;
}
