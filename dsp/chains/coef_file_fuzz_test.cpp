// Damaged coefficient files either give a block of finite numbers or fail
// with the reader's std::runtime_error: no crash, no overrun (the sanitizers
// watch), no other exception. Fixed seed; K2_FUZZ_ITERATIONS sets more rounds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/byte_mutator.h"
#include "dsp/chains/coef_file.h"
#include "testsupport/source_dir.h"
#include "testsupport/temp_dir_test.h"
#include "testsupport/fuzz_rounds.h"

namespace {

using k2210::fuzzing::Bytes;

using testsupport::fuzz_rounds;

// One block: key line, five sections, the unused line, input and output gain.
std::string block(double key) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g\n", key);
    std::string s = buf;
    for (int i = 0; i < 5; ++i) {
        std::snprintf(buf, sizeof buf, "%.17g -1.5e-3 0.25 1 -1.9 0.95\n", key / 7 + i);
        s += buf;
    }
    return s + "0\n2.5e-1\n4\n";
}

// The first blocks of a shipped file (nine lines each), with its comments.
std::string shipped_head(int lines) {
    const std::filesystem::path here = testsupport::source_dir() / "dsp";
    std::ifstream in(here / "coef" / "QM7coef" / "LP.txt", std::ios::binary);
    std::string head, line;
    for (int i = 0; i < lines && std::getline(in, line); ++i) head += line + "\n";
    return head;
}

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

class CoefFileFuzz : public testsupport::TempDirTest {};

TEST_F(CoefFileFuzz, DamagedFilesGiveFiniteBlocksOrTheFormatError) {
    std::string crlf;
    for (char c : block(3) + block(30)) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const std::vector<Bytes> seeds = {bytes_of(" comment\n\n" + block(10) + "\t\n" + block(20) + block(40)),
                                      bytes_of(crlf), bytes_of(shipped_head(60))};
    ASSERT_GT(seeds[2].size(), 100u) << "the shipped coefficient file was not found";
    const float keys[] = {0.0f, 1.0f, 15.0f, 25.0f, 1e9f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()};
    const std::wstring path = P(L"LP.txt");

    std::mt19937 rng(77);
    const int rounds = fuzz_rounds(1200);
    int read = 0;
    for (int round = 0; round < rounds; ++round) {
        const Bytes input = k2210::fuzzing::mutate(seeds[static_cast<std::size_t>(round) % seeds.size()], rng);
        Put("LP.txt", std::string(input.begin(), input.end()));
        const float key = keys[rng() % std::size(keys)];
        try {
            const SignalAnalysis::CoefBlock b = SignalAnalysis::read_coef_block(path, key);
            ++read;
            for (double v : b.sections) ASSERT_TRUE(std::isfinite(v)) << "round " << round;
            ASSERT_TRUE(std::isfinite(b.inputGain)) << "round " << round;
            ASSERT_TRUE(std::isfinite(b.outputGain)) << "round " << round;
        } catch (const std::runtime_error&) {
            // the reader's failure: logged, and the caller keeps its filter
        }
    }
    // Many damaged files still hold readable blocks; the check must see some.
    EXPECT_GT(read, rounds / 10);
}

}  // namespace
