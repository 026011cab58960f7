#include "platform/measurement_loop/small_tools.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "host/ipp/ipps.h"
#include "host/time.h"
#include "platform/base/logger.h"

namespace {
std::mutex g_module_mutex;
std::function<int()> g_module_source;

int current_module() {
    std::lock_guard lock(g_module_mutex);
    return g_module_source ? g_module_source() : 0;
}
}  // namespace

void RunupGlobals::SetModuleIdSource(std::function<int()> source) {
    std::lock_guard lock(g_module_mutex);
    g_module_source = std::move(source);
}

std::int64_t RunupGlobals::MemoryLimitBytes() const {
    constexpr std::int64_t kMiB = 1048576;
    if (max_memory_size <= 0) return kMiB;
    return static_cast<std::int64_t>(std::min(max_memory_size, 10000)) * kMiB;
}

std::int64_t RunupGlobals::LengthTicks() const {
    std::int64_t unit;
    if (time_unit == 1)
        unit = 36000000000LL;
    else if (time_unit == 2)
        unit = 600000000LL;
    else
        unit = 864000000000LL;
    const std::int64_t limit = std::numeric_limits<std::int64_t>::max() / unit;
    if (length > limit) return std::numeric_limits<std::int64_t>::max();
    if (length < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(length) * unit;
}

bool RunupGlobals::ReadingsExceeded(std::int64_t count) const {
    return max_readings > 0 && current_module() == kRunupModuleId && count > max_readings;
}

bool ResampleWork::SetupDecimation(const ResampleBlock& input, int f) {
    Free();
    if (f < 1 || input.count < 0) return false;
    block = input;
    factor = f;
    output_count = input.count / f;
    output.assign(static_cast<std::size_t>(output_count), 0.0);
    allocated = true;
    block.count = output_count;
    block.ApplicableRate() /= f;
    if (block.interval_denominator % f == 0) {
        block.interval_denominator /= f;
        phase = 0;
    } else {
        block.interval_numerator *= f;
    }
    return true;
}

bool ResampleWork::SetupInterpolation(const ResampleBlock& input, int f) {
    Free();
    if (f < 1 || input.count < 0) return false;
    const std::int64_t count = static_cast<std::int64_t>(input.count) * f;
    if (count > std::numeric_limits<int>::max()) return false;
    block = input;
    factor = f;
    output_count = static_cast<int>(count);
    output.assign(static_cast<std::size_t>(output_count), 0.0);
    allocated = true;
    block.count = output_count;
    block.ApplicableRate() *= f;
    if (block.interval_numerator % f == 0) {
        block.interval_numerator /= f;
        phase = 0;
    } else {
        block.interval_denominator *= f;
    }
    return true;
}

bool ResampleWork::RunInterpolation(const double* input, int count) {
    if (!allocated || input == nullptr || count < 1 || static_cast<std::int64_t>(count) * factor > output_count) return false;
    int produced = 0;
    if (ippsSampleUp_64f(input, count, output.data(), &produced, factor, &phase) != ippStsNoErr) return false;
    ippsMulC_64f_I(static_cast<double>(factor), output.data(), produced);
    return true;
}

void ResampleWork::Free() {
    output.clear();
    output.shrink_to_fit();
    output_count = 0;
    allocated = false;
}

void BusyDots::Start() { start_ = GetTickCount(); }

CString BusyDots::Text() const { return TextAt(GetTickCount() - start_); }

CString BusyDots::TextAt(DWORD elapsed_ms) {
    static const wchar_t* const kDots[] = {L"", L".", L"..", L"..."};
    return kDots[(elapsed_ms / 500) % 4];
}

void StopWatch::Start() { start_ = static_cast<int>(GetTickCount()); }
void StopWatch::Stop() { end_ = static_cast<int>(GetTickCount()); }

void StopWatch::Log(const CString& name) const {
    main_log().Log(1, L"%s = %.2fms", name, static_cast<double>(Elapsed()));
}
