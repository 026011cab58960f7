#include "app/station_body.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "measure/admin/online_admin.h"
#include "platform/base/logger.h"

namespace {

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

}  // namespace

// The administrator reads the signal-source list when it starts: the boards
// take their kinds there, as the station has no main dialog to do it.
void run_station_body() {
    raise_open_file_limit();
    OnlineAdmin admin;
    admin.Run();
}
