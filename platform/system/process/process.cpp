#include "platform/system/process/process.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/codepage.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/system/process/machine_backend.h"

namespace {

// Long enough for the kernel to deliver SIGKILL and the child to be reaped.
constexpr DWORD kReapWaitMs = 5000;

std::vector<std::string> argv_of(const CString& command_line) {
    std::vector<std::string> argv;
    const auto words = host::split_command_line(std::wstring(command_line.GetString()));
    for (std::size_t i = 0; i < words.size(); ++i)
        argv.push_back(i == 0 ? host::native_path(words[i]) : host::to_utf8(words[i]));
    return argv;
}

std::wstring lower(const std::wstring& s) {
    std::wstring out = s;
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

// The first running process of that executable name, ignoring case.
// -1 with the last error set when the process list cannot be read; 0 for none.
pid_t find_process(const CString& name) {
    std::vector<host::ProcessEntry> list;
    if (!host::list_processes(list)) return -1;
    const std::wstring wanted = lower(std::wstring(name.GetString()));
    if (wanted.empty()) return 0;
    for (const auto& e : list)
        if (lower(host::from_utf8(e.exe_name)) == wanted) return e.pid;
    return 0;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

HRESULT hresult_of_errno(int err) {
    const DWORD code = host::win32_error_from_errno(err);
    return static_cast<HRESULT>(0x80070000u | (code & 0xFFFFu));
}

}  // namespace

bool RunProcess(const CString& command_line, DWORD timeout_ms) {
    auto child = host::ChildProcess::Spawn(argv_of(command_line));
    if (!child) {
        const DWORD err = GetLastError();
        main_log().Log(0, L"RunProcess %s CreateProcess error %d. %s", command_line, err, win32_error_text(err));
        return false;
    }
    if (!child->WaitExit(timeout_ms)) {
        main_log().Log(0, L"RunProcess %s timeout error", command_line);
        child->Kill(1);
        child->WaitExit(kReapWaitMs);
        return false;
    }
    const DWORD code = child->ExitCode();
    if (code != 0) {
        main_log().Log(0, L"RunProcess %s error exit code %d", command_line, code);
        return false;
    }
    main_log().Log(1, L"RunProcess %s ok", command_line);
    return true;
}

bool StartProcess(const CString& command_line, PROCESS_INFORMATION& info) {
    info = PROCESS_INFORMATION{};
    auto child = host::ChildProcess::Spawn(argv_of(command_line));
    if (!child) {
        const DWORD err = GetLastError();
        main_log().Log(0, L"StartProcess %s CreateProcess error %d. %s", command_line, err, win32_error_text(err));
        return false;
    }
    info.hProcess = child->OpenHandle();
    info.hThread = child->OpenHandle();
    info.dwProcessId = static_cast<DWORD>(child->Pid());
    info.dwThreadId = static_cast<DWORD>(child->Pid());
    main_log().Log(0, L"StartProcess %s ok", command_line);
    return true;
}

bool TerminateProcess(const CString& name) {
    main_log().Log(0, L"TerminateProcess %s", name);
    const pid_t pid = find_process(name);
    if (pid < 0) {
        main_log().LogLastError(L"TerminateProcess: error while creating snapshot");
        return false;
    }
    if (pid == 0) {
        main_log().Log(0, L"TerminateProcess: process not found");
        return false;
    }
    // A pidfd names exactly the process found, even if it ends and its id is
    // reused before the signal goes out.
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    bool ended = false;
    // ENOSYS and EPERM mean the call itself is unavailable (old kernel, a
    // sandbox filter): fall back to signalling the id.
    const bool no_pidfd = fd < 0 && (errno == ENOSYS || errno == EPERM);
    if (fd < 0 && !no_pidfd) {
        host::set_last_error_from_errno();
        main_log().LogLastError(L"TerminateProcess: error while opening process");
        return false;
    }
    if (fd >= 0) {
        ended = ::syscall(SYS_pidfd_send_signal, static_cast<int>(fd), SIGKILL, nullptr, 0) == 0;
        const int err = errno;
        ::close(static_cast<int>(fd));
        errno = err;
    } else {
        ended = ::kill(pid, SIGKILL) == 0;
    }
    if (!ended) {
        host::set_last_error_from_errno();
        main_log().LogLastError(L"TerminateProcess: error while terminating process");
        return false;
    }
    main_log().Log(0, L"TerminateProcess: ok");
    return true;
}

bool is_process_running(const CString& name) { return find_process(name) > 0; }

bool system_shutdown(bool reboot) {
    main_log().Log(0, L"System Shutdown: reboot = %d", reboot ? 1 : 0);
    if (!machine_backend()->Shutdown(reboot)) {
        log_last_error(L"Error while InitiateSystemShutdown");
        return false;
    }
    return true;
}

CString wmi_query_computer_from(const std::string& dmi_folder) {
    try {
        std::error_code ec;
        if (!std::filesystem::is_directory(dmi_folder, ec))
            throw utils::UtilsErrorHR(L"Query for Win32_ComputerSystem class failed",
                                      L"Query for Win32_ComputerSystem class failed", hresult_of_errno(ENOENT));
        CString result;
        // Each property missing or unreadable adds nothing.
        for (const char* property : {"sys_vendor", "product_name"}) {
            std::ifstream in(dmi_folder + "/" + property);
            std::string value;
            if (in && std::getline(in, value)) result += CString(host::from_utf8(trimmed(value)).c_str());
        }
        return result;
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        throw utils::UtilsError(L"Failed getting computer", L"Failed getting computer", e);
    }
}

CString wmi_query_processor_from(const std::string& cpuinfo_path) {
    try {
        std::ifstream in(cpuinfo_path);
        if (!in)
            throw utils::UtilsErrorHR(L"Query for Win32_Processor class failed",
                                      L"Query for Win32_Processor class failed", hresult_of_errno(ENOENT));
        CString result;
        for (std::string line; std::getline(in, line);) {
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            if (trimmed(line.substr(0, colon)) == "model name")
                result = CString(host::from_utf8(trimmed(line.substr(colon + 1))).c_str());
        }
        return result;
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        throw utils::UtilsError(L"Failed getting CPU", L"Failed getting CPU", e);
    }
}

CString wmi_query_computer() { return wmi_query_computer_from("/sys/class/dmi/id"); }
CString wmi_query_processor() { return wmi_query_processor_from("/proc/cpuinfo"); }
