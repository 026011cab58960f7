// The station's main loop in stationcore: runs the online administrator on
// the calling thread until the station stops; a start that measures nothing
// is explained on standard error.
#pragma once

void run_station_body();
