// Child processes in the platform's form: started from an argument vector
// (never through a shell), each in a process group of its own so that ending
// it ends whatever it started; a waitable handle that is signalled when the
// process has ended, its exit code, and the /proc walk behind lookups by
// executable name.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "host/event.h"
#include "host/thread.h"  // STILL_ACTIVE
#include "host/win_types.h"

struct PROCESS_INFORMATION {
    HANDLE hProcess = nullptr;  // signalled when the process has ended
    HANDLE hThread = nullptr;   // the same moment: the process's only "main thread"
    DWORD dwProcessId = 0;
    DWORD dwThreadId = 0;
};

// The exit code of a process handle, STILL_ACTIVE (259) while it runs. False
// with ERROR_INVALID_HANDLE for a handle that is not a process.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exit_code);

namespace host {

// Splits a command line by the platform's rules: blanks separate, double
// quotes group, 2n backslashes before a quote are n backslashes, 2n+1 give n
// and a literal quote; other backslashes are kept.
std::vector<std::wstring> split_command_line(const std::wstring& line);

class ChildProcess {
public:
    // Starts argv[0] (searched on PATH when it holds no '/') with the
    // caller's environment and folder, in a new process group. Null with the
    // last error set (ERROR_FILE_NOT_FOUND for a missing program, ...).
    static std::shared_ptr<ChildProcess> Spawn(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // True once the process has ended (within `ms`, INFINITE allowed).
    bool WaitExit(DWORD ms);
    bool HasExited() const;
    // The exit status: the code it returned, the code given to Kill, or
    // 128 + the signal that ended it otherwise. STILL_ACTIVE while it runs.
    DWORD ExitCode() const;
    // SIGKILL to the whole process group; the exit code then reads `code`.
    // False (last error set) when the process had already ended or the
    // signal could not be sent.
    bool Kill(DWORD code);
    // A new waitable handle that is signalled when the process has ended;
    // the caller closes it. GetExitCodeProcess accepts it.
    HANDLE OpenHandle();

    struct State;

private:
    ChildProcess() = default;
    pid_t pid_ = -1;
    std::shared_ptr<State> state_;
};

// One running process as /proc shows it.
struct ProcessEntry {
    pid_t pid = 0;
    std::string exe_name;  // file name of the executable, without folder
};
// Every running process (ended ones awaiting their parent left out), in
// ascending id order. False when /proc
// cannot be read (the last error is set).
bool list_processes(std::vector<ProcessEntry>& out, const std::string& proc_root = "/proc");

// When a running process started, in clock ticks since the host started
// (/proc's own count): with the pid it names one process for good, since a
// later process that reuses the pid starts later. 0 when no such process
// runs (ended ones awaiting their parent count as ended).
unsigned long long process_start_ticks(pid_t pid, const std::string& proc_root = "/proc");

}  // namespace host
