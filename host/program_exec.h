// Running programs in the ways start-up needs: the running program replaced
// by a fresh start of itself (restart), a helper program whose standard
// output and error go into a file, and the process's scheduling priority.
#pragma once

#include <string>
#include <vector>

#include "host/win_types.h"

namespace host {

// Replaces the running program by `program` started with `args` (argv[0] is
// the program) in the folder `folder`; descriptors marked close-on-exec are
// closed. Returns only on failure: false with the last error set.
bool reexecute_program(const std::string& program, const std::vector<std::string>& args, const std::string& folder);

// Starts argv (never through a shell) with its standard output and error
// appended to the open descriptor `out_fd` and no standard input, and waits
// for it. False (last error set) when it did not start; else the exit code
// (128 + signal when a signal ended it).
bool run_program_with_output(const std::vector<std::string>& argv, int out_fd, int& exit_code);

}  // namespace host

// Priority classes of a process.
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x80;
// The calling process's scheduling priority: the high class is nice -10,
// the normal one 0. FALSE with the last error set when the system refuses
// (raising the priority needs the right to).
BOOL SetPriorityClass(DWORD priority_class);
