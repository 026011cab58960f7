#include "modules/startup/exit_requests.h"

ExitRequests& exit_requests() {
    static ExitRequests requests;
    return requests;
}
