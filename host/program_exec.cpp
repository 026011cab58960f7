#include "host/program_exec.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/last_error.h"

extern char** environ;

namespace host {

namespace {

std::vector<char*> c_args(const std::vector<std::string>& args) {
    std::vector<char*> out;
    for (const std::string& a : args) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

}  // namespace

bool reexecute_program(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    if (program.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    std::vector<std::string> all = args.empty() ? std::vector<std::string>{program} : args;
    std::vector<char*> argv = c_args(all);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
        set_last_error_from_errno(errno, true);
        return false;
    }
    ::execv(program.c_str(), argv.data());
    set_last_error_from_errno(errno, true);
    return false;
}

bool run_program_with_output(const std::vector<std::string>& argv, int out_fd, int& exit_code) {
    if (argv.empty() || argv[0].empty() || out_fd < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, out_fd, 2);
    std::vector<char*> args = c_args(argv);
    pid_t pid = -1;
    const int r = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0) {
        set_last_error_from_errno(r);
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            set_last_error_from_errno(errno);
            return false;
        }
    }
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

}  // namespace host

BOOL SetPriorityClass(DWORD priority_class) {
    int nice_value;
    switch (priority_class) {
        case NORMAL_PRIORITY_CLASS: nice_value = 0; break;
        case HIGH_PRIORITY_CLASS: nice_value = -10; break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    if (::setpriority(PRIO_PROCESS, 0, nice_value) != 0) {
        host::set_last_error_from_errno(errno);
        return FALSE;
    }
    return TRUE;
}
