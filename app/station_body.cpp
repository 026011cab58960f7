#include "app/station_body.h"

#include "measure/admin/online_admin.h"

// The administrator reads the signal-source list when it starts: the boards
// take their kinds there, as the station has no main dialog to do it.
void run_station_body() {
    OnlineAdmin admin;
    admin.Run();
}
