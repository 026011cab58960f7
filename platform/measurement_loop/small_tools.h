// Run-up limits, the work records of the resampling filters, a busy
// indicator with running dots and a stopwatch for timing log lines.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/cstring.h"
#include "host/ui/types.h"
#include "host/win_types.h"

// The [RUNUP GLOBALS] settings of the run-up module.
struct RunupGlobals {
    static constexpr const wchar_t* kSection = L"RUNUP GLOBALS";
    static constexpr const wchar_t* kMaxMemorySize = L"max memory size";
    static constexpr const wchar_t* kTimeUnit = L"time unit";
    static constexpr const wchar_t* kLength = L"length";
    static constexpr const wchar_t* kTrendAxe = L"trend axe";
    static constexpr const wchar_t* kOnlineTrendMinutes = L"online trend minutes";
    static constexpr const wchar_t* kMaxReadings = L"max readings";
    static constexpr int kRunupModuleId = 3;

    int max_memory_size = 1000;  // MiB
    int time_unit = 0;           // 1 hours, 2 minutes, else days
    int length = 0;
    int trend_axe = 0;
    int online_trend_minutes = 0;
    int max_readings = 0;

    // 1 MiB for 0 (or less), else at most 10000 MiB.
    std::int64_t MemoryLimitBytes() const;
    // The length in 100-nanosecond units; saturates instead of overflowing.
    std::int64_t LengthTicks() const;
    // max readings > 0, the run-up module is open, and count is above it.
    bool ReadingsExceeded(std::int64_t count) const;

    // Where the id of the open module is read (set by the module launcher).
    static void SetModuleIdSource(std::function<int()> source);
};

// The block a resampling filter works on.
struct ResampleBlock {
    int count = 0;                 // samples
    double rate = 0.0;             // sampling rate
    double alternate_rate = 0.0;   // the second rate field
    bool use_alternate_rate = false;
    std::int64_t interval_numerator = 1;    // sample interval as a fraction
    std::int64_t interval_denominator = 1;

    double& ApplicableRate() { return use_alternate_rate ? alternate_rate : rate; }
};

struct ResampleWork {
    ResampleBlock block;          // the output block's descriptor
    int factor = 0;
    std::vector<double> output;
    int output_count = 0;
    int phase = 0;
    bool allocated = false;

    // False (nothing kept) for a factor below 1 or a negative count.
    bool SetupDecimation(const ResampleBlock& input, int factor);
    bool SetupInterpolation(const ResampleBlock& input, int factor);
    // Spreads `count` input samples by the factor (zeros between) and scales
    // by the factor to keep the amplitude. False when the input does not fit.
    bool RunInterpolation(const double* input, int count);
    void Free();
};

class BusyDots {
public:
    void Start();
    // "", ".", "..", "..." by half seconds since the start, repeating.
    CString Text() const;
    static CString TextAt(DWORD elapsed_ms);

private:
    DWORD start_ = 0;
};

class StopWatch {
public:
    void Start();
    void Stop();
    // Unsigned difference, so a wrap of the tick count between the two gives the right span.
    int Elapsed() const { return static_cast<int>(static_cast<DWORD>(end_) - static_cast<DWORD>(start_)); }
    // "%s = %.2fms" at level 1.
    void Log(const CString& name) const;

private:
    int start_ = 0;
    int end_ = 0;
};

class CDC;
class CFont;

// The theme values BusyDots paints with (the caller's theme supplies them).
struct BusyDotsStyle {
    COLORREF background = 0;
    COLORREF text = 0;
    CFont* font = nullptr;  // none: the DC's font
};

// Fills the rectangle and draws the "Loading" text centred in one line, with
// the running dots left-aligned one pixel right of it.
void paint_busy_dots(CDC& dc, const RECT& rect, const BusyDotsStyle& style, const CString& dots);
