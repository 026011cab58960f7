// stationcore, the headless online measurement engine.
//   stationcore [-workdir:FOLDER] [-proj:FOLDER/NAME -record:NAME -id:N]
// Needs no display and no sound card. Without a project path it waits for
// the host to settle, raises its priority and runs the station until it
// stops; with one it measures that place and exits with the runner's code.
// SIGTERM and SIGINT stop either run as the station's stop request does.
// K2_UPTIME_MS in the environment stands in for the host's uptime (tests).
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "app/program_version.h"
#include "app/station_body.h"
#include "host/file_modes.h"
#include "host/uptime.h"
#include "measure/admin/stop_signals.h"
#include "modules/startup/qm7_app.h"
#include "platform/base/product_identity.h"

int main(int argc, char** argv) {
    // First of all: the engine build's defaults (a measuring place waits 10 s
    // for its trigger unless it says otherwise) hold before any place is read.
    set_product_program(ProductProgram::Stationcore);
    // Settings, scripts, projects and logs are never writable by every account.
    host::restrict_file_creation(false);
    // From the start: a signal during the settling wait stops the station
    // as soon as its loop runs, never halfway through its start.
    StopSignalGuard stopSignals;

    if (const char* text = std::getenv("K2_UPTIME_MS")) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(text, &end, 10);
        if (errno == 0 && end != text && *end == '\0') {
            const std::uint64_t uptime = value;
            host::set_uptime_source([uptime] { return uptime; });
        }
    }

    CQM7App app;
    app.version = kProgramVersion;
    app.mainRun = &run_station_body;
    app.InitInstance(argc, argv);
    return app.ExitInstance();
}
