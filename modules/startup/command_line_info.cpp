#include "modules/startup/command_line_info.h"

#include <cwchar>
#include <string>

#include "host/codepage.h"
#include "platform/base/logger.h"

const wchar_t* const QM7CCommandLineInfo::kSwitches[4] = {L"workdir:", L"record:", L"proj:", L"id:"};

void QM7CCommandLineInfo::ParseCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        const std::wstring text = host::from_utf8(argv[i]);
        const bool flag = !text.empty() && (text[0] == L'/' || text[0] == L'-');
        ParseParam(flag ? text.c_str() + 1 : text.c_str(), flag, i + 1 == argc);
    }
}

void QM7CCommandLineInfo::ParseParam(const wchar_t* param, bool flag, bool /*last*/) {
    if (!flag || !param) return;
    if (MatchSwitch(param, kSwitches[0], workFolder)) return;
    if (MatchSwitch(param, kSwitches[1], recordPath)) return;
    if (MatchSwitch(param, kSwitches[2], projectPath)) return;
    CString value;
    if (!MatchSwitch(param, kSwitches[3], value)) return;
    // "%u" semantics: the leading decimal digits; none leaves the id as it was.
    const wchar_t* p = value.GetString();
    if (*p < L'0' || *p > L'9') return;
    std::uint32_t n = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) n = n * 10u + static_cast<std::uint32_t>(*p - L'0');
    id = n;
}

bool QM7CCommandLineInfo::MatchSwitch(const wchar_t* param, const wchar_t* name, CString& target) {
    const std::size_t n = std::wcslen(name);
    const std::size_t len = std::wcslen(param);
    if (len < n || std::wcsncmp(param, name, n) != 0) return false;
    target = CString(param + n);
    return true;
}

void QM7CCommandLineInfo::LogArguments(const CString& commandLine) const {
    Logger& log = main_log();
    if (!commandLine.IsEmpty()) log.Log(0, L"args = %s", commandLine);
    if (!workFolder.IsEmpty()) log.Log(0, L"pathWorkdir = %s", workFolder);
    if (!recordPath.IsEmpty()) log.Log(0, L"pathRecord = %s", recordPath);
    if (!projectPath.IsEmpty()) {
        log.Log(0, L"pathProject = %s", projectPath);
        log.Log(0, L"id = %u", id);
    }
}

CString QM7CCommandLineInfo::JoinArguments(int argc, const char* const* argv) {
    std::wstring out;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        if (!out.empty()) out += L' ';
        out += host::from_utf8(argv[i]);
    }
    return CString(out.c_str());
}
