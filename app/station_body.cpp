#include "app/station_body.h"

#include "measure/admin/online_admin.h"
#include "measure/instrument/signal_source_list.h"
#include "platform/settings/board_table.h"

void run_station_body() {
    // The station has no main dialog to give the boards their kinds: the
    // signal-source list of the settings does it here, before the station
    // opens its engine (a failure leaves hardware boards, whose errors the
    // station logs when it starts measuring).
    load_signal_sources(instrument());
    OnlineAdmin admin;
    admin.Run();
}
