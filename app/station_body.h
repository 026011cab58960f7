// The station's main loop in stationcore: runs the online administrator on
// the calling thread until the station stops; a start that measures nothing
// is explained on standard error.
//
// Before the loop it raises the process's open-file limit to 8192 (every
// online cell with logs keeps two files open) and gives the boards their kinds
// from the settings' signal-source list. A start that measures nothing (no
// script, no measurement it can make, a run that does not start) is explained
// once: the reason, the whole paths of "script.k16" and "online.cfg", the
// example folder and how to stop it.
#pragma once

void run_station_body();
