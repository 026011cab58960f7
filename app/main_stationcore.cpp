// stationcore, the headless online measurement engine.
//   stationcore [-workdir:FOLDER] [-proj:FOLDER/NAME -record:NAME -id:N]
// Needs no display and no sound card. Without a project path it waits for
// the host to settle, raises its priority and runs the station until it
// stops; with one it measures that place and exits with the runner's code.
// K2_UPTIME_MS in the environment stands in for the host's uptime (tests).
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "app/program_version.h"
#include "app/station_body.h"
#include "core/records/meas_place_record.h"
#include "host/uptime.h"
#include "measure/processors/data_processor.h"
#include "modules/startup/qm7_app.h"

int main(int argc, char** argv) {
    processor_options().stationcore = true;
    // A measuring place of the engine build waits 10 s for its trigger unless
    // it says otherwise: set before any place is read or made.
    k2210::MeasPlaceRecord::SetDefaultWaitTrigTimeout(10);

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
