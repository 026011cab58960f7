#include "app/station_body.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/script/script_data.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/admin/online_admin.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/online_names.h"

namespace {

namespace fs = std::filesystem;

// Every online cell with logs keeps two files open, and the packet queue
// its file packets: the station asks for 8192 open files before its run.
void raise_open_file_limit() {
    constexpr rlim_t kWanted = 8192;
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
    if (lim.rlim_cur == kWanted) return;
    rlimit want = lim;
    want.rlim_cur = lim.rlim_max == RLIM_INFINITY ? kWanted : std::min<rlim_t>(kWanted, lim.rlim_max);
    if (want.rlim_cur == lim.rlim_cur) return;
    if (setrlimit(RLIMIT_NOFILE, &want) == 0) {
        main_log().Log(0, L"_setmaxstdio OK");
    } else {
        const int err = errno;
        main_log().Log(0, L"_setmaxstdio ret = %d, %hs", -1, std::strerror(err));
    }
}

// A path of the work folder as the user reads it: whole, with "/".
std::string full_path(const std::wstring& path) {
    const fs::path native(host::native_path(path));
    std::error_code ec;
    const fs::path whole = fs::absolute(native, ec);
    return (ec ? native : whole).lexically_normal().string();
}

std::string one_line(const CString& text) {
    std::string out = host::to_utf8(text.str());
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

// What stationcore prints on standard error when its start measured nothing:
// the reason, what the station needs and where (whole paths), how it stops.
std::string station_start_explanation(const OnlineAdminStartFailure& failure) {
    const std::wstring& data = app_paths().data_dir;
    const std::string script = full_path(join_path(data, k2210::kScriptFileName));
    const std::wstring onlineCfg = online_cfg_path();
    const std::string online = full_path(onlineCfg);
    const std::string log = full_path(app_paths().log_dir);
    std::string text;
    bool aboutScript = true;
    switch (failure.kind) {
        case OnlineAdminStartFailure::kNoScriptReader:
            text = "stationcore: this build has no station script reader: nothing is measured.\n";
            aboutScript = false;
            break;
        case OnlineAdminStartFailure::kScriptNotLoaded: {
            std::error_code ec;
            if (!fs::exists(fs::path(host::native_path(join_path(data, k2210::kScriptFileName))), ec))
                text = "stationcore: no station script: " + script + " was not found, nothing is measured.\n";
            else
                text = "stationcore: the station script " + script + " cannot be loaded (" + one_line(failure.detail) +
                       "), nothing is measured.\n";
            break;
        }
        case OnlineAdminStartFailure::kNoMeasurements:
            text = "stationcore: the station script " + script +
                   " has no measurement the station can make, nothing is measured (the log in " + log +
                   " says why).\n";
            break;
        case OnlineAdminStartFailure::kNotStarted:
            text = "stationcore: the measurement did not start (" + one_line(failure.detail) + "; the log in " + log +
                   " has more), nothing is measured.\n";
            aboutScript = false;
            break;
    }
    if (aboutScript) {
        std::error_code ec;
        const bool haveOnline = fs::exists(fs::path(host::native_path(onlineCfg)), ec);
        text += "stationcore: the station needs the script \"" + host::to_utf8(k2210::kScriptFileName) + "\" at " +
                script + " (its boards and measurements) and reads \"online.cfg\" at " + online +
                " (where clients connect; ";
        text += haveOnline ? std::string("present") : "missing: 127.0.0.1, ports " +
                                                          std::to_string(names::online::kDefaultFirstPort) + " and " +
                                                          std::to_string(names::online::kDefaultSecondPort);
        text += ").\n";
        text += "stationcore: an example work folder that runs is the build's examples/station, or a copy of the "
                "sources' examples/station completed by k2_station_example FOLDER (see its README.md); start it with "
                "stationcore -workdir:FOLDER.\n";
    }
    text += "stationcore: waiting for a stop: SIGTERM, SIGINT (Ctrl+C) or the stop block K1600_STOP_RQ.\n";
    return text;
}

}  // namespace

// The administrator reads the signal-source list when it starts: the boards
// take their kinds there, as the station has no main dialog to do it.
void run_station_body() {
    raise_open_file_limit();
    OnlineAdminOptions options;
    // A station that measures nothing says so to whoever started it, once:
    // its log alone is easily missed.
    options.startFailed = [](const OnlineAdminStartFailure& failure) {
        const std::string text = station_start_explanation(failure);
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    };
    OnlineAdmin admin(std::move(options));
    admin.Run();
}
