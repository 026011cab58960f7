// A stopwatch for timing log lines.
#pragma once

#include "host/cstring.h"
#include "host/win_types.h"

class StopWatch {
public:
    void Start();
    void Stop();
    // Unsigned difference, so a wrap of the tick count between the two gives the right span.
    int Elapsed() const { return static_cast<int>(static_cast<DWORD>(end_) - static_cast<DWORD>(start_)); }
    // "%s = %.2fms" at level 1 of the main log.
    void Log(const CString& name) const;

private:
    int start_ = 0;
    int end_ = 0;
};
