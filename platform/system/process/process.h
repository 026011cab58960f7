// Starting, waiting for and stopping other programs, shutting the host down,
// and the host's maker, model and processor name.
//
// Programs are started from an argument vector split from the command line
// (never through a shell). The process operations log and return a result;
// the host queries throw utils::UtilsError.
#pragma once

#include <string>

#include "host/cstring.h"
#include "host/process.h"
#include "host/win_types.h"

// True when the program ran and ended with exit code 0 within the time-out; a
// program still running then is ended with its process group (exit code 1).
bool RunProcess(const CString& command_line, DWORD timeout_ms);
// True when the program was started; the caller then owns (and closes) the
// handles of the record.
bool StartProcess(const CString& command_line, PROCESS_INFORMATION& info);
// Ends the first running process whose executable file name matches, ignoring
// case. True only when such a process was found and ended.
bool TerminateProcess(const CString& name);
bool is_process_running(const CString& name);
// Asks the machine back end to power off or restart the host.
bool system_shutdown(bool reboot);

// Maker and model of the host (no separator), from the firmware's DMI data.
CString wmi_query_computer();
// Name of the host's processor; of several, the last one listed.
CString wmi_query_processor();
// The same from other roots (the DMI folder, the cpuinfo file).
CString wmi_query_computer_from(const std::string& dmi_folder);
CString wmi_query_processor_from(const std::string& cpuinfo_path);
