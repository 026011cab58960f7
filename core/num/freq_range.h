// The frequency ranges (Fmax) and their sampling rates, rate ratios of powers
// of 2 and 3, and the signature block of stored raw-recording frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace k2210 {

struct FreqRangeRow {
    std::int32_t fs;
    float fmax;
};
// 13 rows, rate 32 / Fmax 12.5 up to rate 196608 / Fmax 90000.
const FreqRangeRow* freq_range_table(std::size_t* count);

constexpr std::int32_t kTopFs = 196608;
constexpr float kTopFmax = 90000.0f;

float fmax_ceiling(float fmax);
std::int32_t fmax_to_fs(float fmax);
bool round_fmax(const float* fmax, float* out_fmax = nullptr, std::int32_t* out_fs = nullptr);
bool round_fs(const std::int32_t* fs, float* out_fmax = nullptr, std::int32_t* out_fs = nullptr);
std::int32_t fmax_for_fs(std::int32_t fs);
std::int32_t fs_ratio(float fs, float fmax);
float effective_fs(float fs, float fmax);
bool same_effective_fs(float fs_a, float fmax_a, float fs_b, float fmax_b);
bool is_top_fs(std::int32_t fs);

// a / b is a product of powers of 3 and 2 (a equal to b included).
bool is_2_3_multiple(std::int32_t a, std::int32_t b);
// The same test; appends the factors found, all 3s first, then all 2s.
bool factor_2_3(std::int32_t a, std::int32_t b, std::vector<int>& factors);

// 16-byte block: "QM7", 12 bytes of frame data, XOR of bytes 0..14.
bool is_signature_block(const std::uint8_t* block);
// False when the last 16 bytes are a signature block; else whether the first 16 are.
// A buffer shorter than 16 bytes holds none.
bool has_product_signature(const std::uint8_t* buffer, std::size_t length);

}  // namespace k2210
