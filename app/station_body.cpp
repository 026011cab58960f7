#include "app/station_body.h"

#include "platform/base/logger.h"

// The online administrator is not part of this tree yet; until it is, the
// station has nothing to run and start-up goes straight on to its end.
void run_station_body() { main_log().Log(0, L"station body not wired"); }
