#include "platform/numeric/resample_work.h"

#include <limits>

#include "host/ipp/ipps.h"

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
