// The program's command line: four switches, each a flag parameter ("/" or
// "-" first) whose text starts with the switch name and goes on with the
// value, e.g. "-workdir:/srv/k2". Everything else is ignored.
#pragma once

#include <cstdint>

#include "host/cstring.h"

class QM7CCommandLineInfo {
public:
    static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;
    // The switch names, in the order they are tried.
    static const wchar_t* const kSwitches[4];

    QM7CCommandLineInfo() = default;

    // Hands every argument after the program name to ParseParam, a leading
    // "/" or "-" stripped and marking a flag parameter.
    void ParseCommandLine(int argc, const char* const* argv);
    void ParseParam(const wchar_t* param, bool flag, bool last);
    // Case-sensitive prefix test; on a match the rest of the parameter
    // (possibly empty) replaces `target`.
    static bool MatchSwitch(const wchar_t* param, const wchar_t* name, CString& target);
    // The arguments into the main log at level 0.
    void LogArguments(const CString& commandLine) const;
    // The arguments after the program name joined with spaces (what
    // LogArguments shows as "args").
    static CString JoinArguments(int argc, const char* const* argv);

    CString workFolder;
    CString recordPath;
    CString projectPath;
    std::uint32_t id = kNoId;
};
