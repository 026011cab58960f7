#include "platform/base/stop_watch.h"

#include "host/time.h"
#include "platform/base/logger.h"

void StopWatch::Start() { start_ = static_cast<int>(GetTickCount()); }
void StopWatch::Stop() { end_ = static_cast<int>(GetTickCount()); }

void StopWatch::Log(const CString& name) const {
    main_log().Log(1, L"%s = %.2fms", name, static_cast<double>(Elapsed()));
}
