// The crash dump: a handler for the fatal signals (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGSYS; an uncaught exception ends in SIGABRT) that writes
// a dump file readable by its owner only (0600) and then lets the signal end
// the process as it would have without the handler. The dump holds the signal,
// the faulting address, the process and thread ids, the stack's return
// addresses and the process's memory map (to resolve those addresses).
// Everything the handler does is async-signal-safe.
#pragma once

#include <string>

namespace host {

// Installs the handler (again: harmless) with the file it writes. A path
// longer than the handler's buffer is refused (false).
bool install_crash_dump_handler(const std::string& dump_path);
// Changes the file the handler writes (false for a path too long).
bool set_crash_dump_path(const std::string& dump_path);
std::string crash_dump_path();

}  // namespace host
