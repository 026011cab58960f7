#include "modules/balancing/balancing_protocol_csv.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <sstream>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "host/codepage.h"
#include "modules/balancing/adv_balancer_report.h"
#include "platform/localisation/text_sections.h"
#include "project/balancer/project_balancer.h"

namespace balancing {

std::vector<std::string> balancing_protocol_labels() {
    return {"plane",
            "point",
            "name",
            "date and time",
            "planes",
            "balancing speed",
            "operating speed",
            "rotor mass",
            "correction radius",
            "quality grade",
            "permissible unbalance",
            "remove trial weight",
            "components",
            "df",
            "initial run",
            "trial weight",
            "trial run",
            "correction run",
            "correction weight",
            "initial unbalance and quality",
            "residual unbalance and quality",
            "in",
            "out"};
}

std::string balancing_protocol_date(const k2210::ProjectBalancer& project) {
    struct stat st {};
    if (::stat(host::to_utf8(project.FilePath()).c_str(), &st) != 0) return std::string();
    const std::time_t when = st.st_mtime;
    std::tm t{};
    localtime_r(&when, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

CString save_balancing_protocol_csv(k2210::ProjectBalancer& project, const std::wstring& disk) {
    if (disk.empty() || !project.IsOpen()) return CString();
    const std::wstring folder = k2210::join_path(disk, kReportFolder);
    if (!k2210::ensure_dir(folder)) return CString();
    const std::wstring file = k2210::join_path(folder, project.GetName() + L".csv");

    std::ostringstream lines;
    project.WriteProtocolCsv(lines, balancing_protocol_date(project), balancing_protocol_labels());
    bool ok = static_cast<bool>(lines);
    // The writer ends its lines with "\n"; the protocol's lines end in CR LF.
    const std::string text = lines.str();
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    // Written beside the target and renamed over it: a failed write keeps
    // the previous protocol and leaves no cut-off file.
    ok = k2210::replace_file_content_safe(file, out.data(), out.size()) == 0 && ok;

    CString message;
    const auto& protocol = k2210::balancer_protocol_texts();
    message.Format((ok ? protocol.Saved : protocol.NotSaved).GetString(),
                   k2210::menu_balancer_texts().BalancingReport.GetString());
    return message;
}

}  // namespace balancing
