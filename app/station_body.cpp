#include "app/station_body.h"

#include "measure/admin/online_admin.h"

void run_station_body() {
    OnlineAdmin admin;
    admin.Run();
}
