// The spectrum line/sample table.
#pragma once

namespace k2210 {

// Spectrum table: lines 25 x 2^k and samples 64 x 2^k, k = 0..17.
int lines_to_samples(int lines);
bool round_lines(int lines, int* out_lines = nullptr, int* out_samples = nullptr);
bool round_samples(int samples, int* out_lines = nullptr, int* out_samples = nullptr);

}  // namespace k2210
