#include "core/num/freq_range.h"

namespace k2210 {
namespace {

constexpr FreqRangeRow kTable[] = {
    {32, 12.5f},     {64, 25.0f},     {128, 50.0f},     {256, 100.0f},     {512, 200.0f},
    {1024, 400.0f},  {2048, 800.0f},  {4096, 1600.0f},  {8192, 3200.0f},   {16384, 6400.0f},
    {32768, 12800.0f}, {65536, 25600.0f}, {kTopFs, kTopFmax},
};
constexpr std::size_t kCount = sizeof kTable / sizeof kTable[0];
constexpr float kLastRegularFmax = 25600.0f;

// The first row whose Fmax is not below the value, or null.
const FreqRangeRow* row_for_fmax(float fmax) {
    for (const auto& r : kTable)
        if (r.fmax >= fmax) return &r;
    return nullptr;
}

const FreqRangeRow* row_for_fs(std::int32_t fs) {
    for (const auto& r : kTable)
        if (r.fs >= fs) return &r;
    return nullptr;
}

}  // namespace

const FreqRangeRow* freq_range_table(std::size_t* count) {
    if (count) *count = kCount;
    return kTable;
}

float fmax_ceiling(float fmax) {
    if (fmax == 0.0f) return 0.0f;
    if (fmax > kLastRegularFmax) return kTopFmax;
    const FreqRangeRow* r = row_for_fmax(fmax);
    return r ? r->fmax : 0.0f;  // NaN finds no row
}

std::int32_t fmax_to_fs(float fmax) {
    if (fmax == 0.0f) return 0;
    if (fmax > kLastRegularFmax) return kTopFs;
    const FreqRangeRow* r = row_for_fmax(fmax);
    return r ? r->fs : 0;
}

bool round_fmax(const float* fmax, float* out_fmax, std::int32_t* out_fs) {
    if (!fmax) return false;
    float f = 0.0f;
    std::int32_t fs = 0;
    if (*fmax == 0.0f) {
    } else if (*fmax > kLastRegularFmax) {
        f = kTopFmax;
        fs = kTopFs;
    } else if (const FreqRangeRow* r = row_for_fmax(*fmax)) {
        f = r->fmax;
        fs = r->fs;
    } else {
        return false;  // NaN
    }
    if (out_fmax) *out_fmax = f;
    if (out_fs) *out_fs = fs;
    return true;
}

bool round_fs(const std::int32_t* fs, float* out_fmax, std::int32_t* out_fs) {
    if (!fs || *fs > kTopFs) return false;
    const FreqRangeRow* r = row_for_fs(*fs);
    if (out_fmax) *out_fmax = r->fmax;
    if (out_fs) *out_fs = r->fs;
    return true;
}

std::int32_t fmax_for_fs(std::int32_t fs) {
    const FreqRangeRow* r = row_for_fs(fs);
    return r ? static_cast<std::int32_t>(r->fmax) : 0;
}

std::int32_t fs_ratio(float fs, float fmax) {
    if (fs == 0.0f || fmax == 0.0f) return 1;
    const std::int32_t rate = fmax_to_fs(fmax);
    if (rate <= 0) return 1;
    // The integer part of the rate, kept inside the int range.
    const double a = static_cast<double>(fs);
    if (!(a > -2147483648.0 && a < 2147483648.0)) return 1;
    return static_cast<std::int32_t>(a) / rate;
}

float effective_fs(float fs, float fmax) { return fs != 0.0f ? fs : static_cast<float>(fmax_to_fs(fmax)); }

bool same_effective_fs(float fs_a, float fmax_a, float fs_b, float fmax_b) {
    return effective_fs(fs_a, fmax_a) == effective_fs(fs_b, fmax_b);
}

bool is_top_fs(std::int32_t fs) { return fs == kTopFs; }

bool factor_2_3(std::int32_t a, std::int32_t b, std::vector<int>& factors) {
    if (b == 0) return false;
    const std::int64_t a64 = a, b64 = b;  // INT_MIN / -1 stays defined
    if (a64 % b64 != 0) return false;
    std::int64_t q = a64 / b64;
    while (q != 0 && q % 3 == 0) {
        q /= 3;
        factors.push_back(3);
    }
    while (q != 0 && q % 2 == 0) {
        q /= 2;
        factors.push_back(2);
    }
    return q == 1;
}

bool is_2_3_multiple(std::int32_t a, std::int32_t b) {
    std::vector<int> unused;
    return factor_2_3(a, b, unused);
}

bool is_signature_block(const std::uint8_t* block) {
    if (block[0] != 'Q' || block[1] != 'M' || block[2] != '7') return false;
    std::uint8_t x = 0;
    for (int i = 0; i < 15; ++i) x ^= block[i];
    return x == block[15];
}

bool has_product_signature(const std::uint8_t* buffer, std::size_t length) {
    if (!buffer || length < 16) return false;
    if (is_signature_block(buffer + length - 16)) return false;
    return is_signature_block(buffer);
}

}  // namespace k2210
