#include "host/process.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "host/last_error.h"
#include "host/thread.h"

extern char** environ;

struct host::ChildProcess::State {
    std::mutex mutex;
    std::condition_variable cv;
    bool exited = false;
    bool reaped = false;
    DWORD exit_code = STILL_ACTIVE;
    std::optional<DWORD> kill_code;
    std::vector<HANDLE> handles;
};

namespace {

using State = host::ChildProcess::State;

std::mutex g_handles_mutex;
// Open process handles keep their state, so the exit code stays readable
// after the process has been reaped; entries of closed handles are pruned.
std::map<HANDLE, std::shared_ptr<State>> g_handles;

void reap(pid_t pid, std::shared_ptr<State> st) {
    siginfo_t info{};
    int rc;
    // Wait for the end without reaping, so that the id stays reserved while
    // Kill may still target it.
    do {
        info = siginfo_t{};
        rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    } while (rc < 0 && errno == EINTR);
    std::vector<HANDLE> handles;
    {
        std::lock_guard lock(st->mutex);
        st->exited = true;
        if (rc < 0) {
            st->exit_code = 1;
        } else if (info.si_code == CLD_EXITED) {
            st->exit_code = static_cast<DWORD>(info.si_status);
        } else if (st->kill_code && info.si_status == SIGKILL) {
            st->exit_code = *st->kill_code;
        } else {
            st->exit_code = 128u + static_cast<DWORD>(info.si_status);
        }
        handles = st->handles;
        for (HANDLE h : handles) host::signal_waitable(h);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard lock(st->mutex);
        st->reaped = true;
    }
    st->cv.notify_all();
}

std::string base_name(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

BOOL GetExitCodeProcess(HANDLE process, DWORD* exit_code) {
    std::shared_ptr<State> st;
    {
        std::lock_guard lock(g_handles_mutex);
        const auto it = g_handles.find(process);
        if (it != g_handles.end() && host::is_open_handle(process)) st = it->second;
    }
    if (!st || exit_code == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(st->mutex);
    *exit_code = st->exited ? st->exit_code : STILL_ACTIVE;
    return TRUE;
}

namespace host {

std::vector<std::wstring> split_command_line(const std::wstring& line) {
    std::vector<std::wstring> out;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && (line[i] == L' ' || line[i] == L'\t')) ++i;
        if (i >= n) break;
        std::wstring arg;
        bool quoted = false;
        while (i < n) {
            const wchar_t c = line[i];
            if (c == L'\\') {
                std::size_t count = 0;
                while (i < n && line[i] == L'\\') {
                    ++count;
                    ++i;
                }
                if (i < n && line[i] == L'"') {
                    arg.append(count / 2, L'\\');
                    if (count % 2 == 1) {
                        arg.push_back(L'"');
                        ++i;
                    }
                } else {
                    arg.append(count, L'\\');
                }
                continue;
            }
            if (c == L'"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            if (!quoted && (c == L' ' || c == L'\t')) break;
            arg.push_back(c);
            ++i;
        }
        out.push_back(arg);
    }
    return out;
}

std::shared_ptr<ChildProcess> ChildProcess::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP, SIGQUIT}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // No handles are inherited beyond the standard three.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        set_last_error_from_errno(rc);
        return nullptr;
    }
    std::shared_ptr<ChildProcess> child(new ChildProcess());
    child->pid_ = pid;
    child->state_ = std::make_shared<State>();
    std::thread(reap, pid, child->state_).detach();
    return child;
}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::WaitExit(DWORD ms) {
    std::unique_lock lock(state_->mutex);
    if (ms == INFINITE) {
        state_->cv.wait(lock, [&] { return state_->reaped; });
        return true;
    }
    return state_->cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return state_->reaped; });
}

bool ChildProcess::HasExited() const {
    std::lock_guard lock(state_->mutex);
    return state_->exited;
}

DWORD ChildProcess::ExitCode() const {
    std::lock_guard lock(state_->mutex);
    return state_->exited ? state_->exit_code : STILL_ACTIVE;
}

bool ChildProcess::Kill(DWORD code) {
    std::lock_guard lock(state_->mutex);
    if (state_->exited) {
        // The group may outlive its leader; it can still be ended while the
        // leader's id is reserved (not yet reaped).
        if (!state_->reaped && ::kill(-pid_, SIGKILL) == 0) return true;
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    state_->kill_code = code;
    if (::kill(-pid_, SIGKILL) == 0) return true;
    if (::kill(pid_, SIGKILL) == 0) return true;
    set_last_error_from_errno();
    state_->kill_code.reset();
    return false;
}

HANDLE ChildProcess::OpenHandle() {
    std::lock_guard lock(state_->mutex);
    HANDLE h = open_waitable(true, state_->exited);
    std::erase_if(state_->handles, [](HANDLE x) { return !is_open_handle(x); });
    if (!state_->exited) state_->handles.push_back(h);
    std::lock_guard glock(g_handles_mutex);
    std::erase_if(g_handles, [](const auto& kv) { return !is_open_handle(kv.first); });
    g_handles[h] = state_;
    return h;
}

unsigned long long process_start_ticks(pid_t pid, const std::string& proc_root) {
    if (pid <= 0) return 0;
    std::ifstream stat(proc_root + "/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The name in parentheses may hold blanks and parentheses: fields count
    // from the last ")", state first (field 3), start time 22nd.
    const auto paren = text.rfind(')');
    if (paren == std::string::npos || paren + 2 >= text.size()) return 0;
    std::istringstream fields(text.substr(paren + 2));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n) {
        if (n == 3 && (field == "Z" || field == "X" || field == "x")) return 0;
        if (n == 22) return std::strtoull(field.c_str(), nullptr, 10);
    }
    return 0;
}

bool list_processes(std::vector<ProcessEntry>& out, const std::string& proc_root) {
    out.clear();
    DIR* dir = ::opendir(proc_root.c_str());
    if (dir == nullptr) {
        set_last_error_from_errno();
        return false;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        ProcessEntry entry;
        entry.pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
        const std::string base = proc_root + "/" + name;
        {
            // Ended processes not yet reaped by their parent are not running.
            std::ifstream stat(base + "/stat");
            std::string text;
            std::getline(stat, text);
            const auto paren = text.rfind(')');
            if (paren == std::string::npos || paren + 2 >= text.size()) continue;
            const char state = text[paren + 2];
            if (state == 'Z' || state == 'X' || state == 'x') continue;
        }
        char target[4096];
        const ssize_t n = ::readlink((base + "/exe").c_str(), target, sizeof target - 1);
        if (n > 0) {
            std::string path(target, static_cast<std::size_t>(n));
            const std::string deleted = " (deleted)";
            if (path.size() > deleted.size() && path.ends_with(deleted)) path.resize(path.size() - deleted.size());
            entry.exe_name = base_name(path);
        } else {
            // Processes of other users hide their executable: take argv[0].
            std::ifstream cmd(base + "/cmdline", std::ios::binary);
            std::string first;
            std::getline(cmd, first, '\0');
            if (!first.empty()) {
                entry.exe_name = base_name(first);
            } else {
                std::ifstream comm(base + "/comm");
                std::getline(comm, entry.exe_name);
            }
        }
        if (!entry.exe_name.empty()) out.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
    return true;
}

}  // namespace host
