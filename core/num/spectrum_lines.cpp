#include "core/num/spectrum_lines.h"

namespace k2210 {

namespace {

struct Row {
    int lines;
    int samples;
};
constexpr int kRows = 18;
constexpr Row row(int k) { return Row{25 << k, 64 << k}; }

}  // namespace

int lines_to_samples(int lines) {
    for (int k = 0; k < kRows; ++k)
        if (row(k).lines >= lines) return row(k).samples;
    return row(kRows - 1).samples;
}

bool round_lines(int lines, int* out_lines, int* out_samples) {
    for (int k = 0; k < kRows; ++k) {
        if (row(k).lines >= lines) {
            if (out_lines) *out_lines = row(k).lines;
            if (out_samples) *out_samples = row(k).samples;
            return true;
        }
    }
    if (out_lines) *out_lines = row(kRows - 1).lines;
    if (out_samples) *out_samples = row(kRows - 1).samples;
    return false;
}

bool round_samples(int samples, int* out_lines, int* out_samples) {
    for (int k = 0; k < kRows; ++k) {
        if (row(k).samples >= samples) {
            if (out_lines) *out_lines = row(k).lines;
            if (out_samples) *out_samples = row(k).samples;
            return true;
        }
    }
    if (out_lines) *out_lines = row(kRows - 1).lines;
    if (out_samples) *out_samples = row(kRows - 1).samples;
    return false;
}

}  // namespace k2210
