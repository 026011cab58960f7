// The shipped channel filter files held to their contract (coef/filter_contract.h),
// measured from the stored coefficients, so that a regenerated file cannot
// drift; and the contract check itself rejects the designs it replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "core/defs/definition_builders.h"
#include "core/num/freq_range.h"
#include "dsp/chains/coef_file.h"
#include "dsp/coef/filter_contract.h"
#include "dsp/coef/filter_design.h"
#include "testsupport/source_dir.h"

namespace {

namespace fs = std::filesystem;

std::wstring source_coef_file(const wchar_t* name) {
    const fs::path here = testsupport::source_dir() / "dsp";
    return (here / "coef" / "QM7coef" / name).wstring();
}

coef::SosBlock as_design(const SignalAnalysis::CoefBlock& b) {
    coef::SosBlock d;
    for (int s = 0; s < 5; ++s) {
        const double* q = &b.sections[s * 6];
        d.sections[s] = {q[0], q[1], q[2], q[3], q[4], q[5]};
    }
    d.inputGain = b.inputGain;
    d.outputGain = b.outputGain;
    return d;
}

double db(double v) { return 20 * std::log10(v); }

std::vector<SignalAnalysis::CoefBlock> shipped(const wchar_t* name) { return SignalAnalysis::read_coef_blocks(source_coef_file(name)); }

TEST(ShippedCoefFiles, EveryLowpassBlockMeetsItsContract) {
    const std::vector<SignalAnalysis::CoefBlock> blocks = shipped(SignalAnalysis::kLowpassFile);
    ASSERT_GT(blocks.size(), 200u);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(blocks[i - 1].key, blocks[i].key);
        }
        const coef::LowpassReport r = coef::check_lowpass(as_design(blocks[i]), blocks[i].key);
        EXPECT_TRUE(r.Meets()) << "key " << blocks[i].key << ": pass " << r.passMinDb << " .. " << r.passMaxDb
                               << " dB, stop " << r.stopDb << " dB";
    }
}

TEST(ShippedCoefFiles, EveryIntegratingBlockMeetsItsContract) {
    std::map<float, coef::SosBlock> highpass;
    for (const SignalAnalysis::CoefBlock& b : shipped(SignalAnalysis::kHighpassFile)) highpass[b.key] = as_design(b);
    const struct {
        const wchar_t* file;
        int integrations;
    } files[] = {{SignalAnalysis::kIntegratingHighpassFile, 1}, {SignalAnalysis::kDoubleIntegratingHighpassFile, 2}};
    for (const auto& f : files) {
        const std::vector<SignalAnalysis::CoefBlock> blocks = shipped(f.file);
        ASSERT_EQ(blocks.size(), highpass.size());
        int covered = 0;
        for (const SignalAnalysis::CoefBlock& b : blocks) {
            ASSERT_EQ(highpass.count(b.key), 1u) << b.key;  // the same keys as the plain high-pass
            const coef::IntegratorReport r =
                coef::check_integrator(as_design(b), highpass[b.key], b.key, f.integrations);
            covered += r.covered ? 1 : 0;
            EXPECT_TRUE(r.Meets()) << f.integrations << " key " << b.key << ": " << r.errorDb << " dB, " << r.errorDeg
                                   << " deg";
        }
        EXPECT_GT(covered, 200) << f.integrations;
    }
}

// Velocity and displacement are read where users judge machines: each
// integration holds 1 / (2 pi f)^n within +-0.02 dB (the high-pass's own
// droop at 2 x its edge included) from 2 x the edge to 0.8 x fmax, in every
// block that serves that band.
TEST(ShippedCoefFiles, IntegrationsHoldTheBandUpToFourFifthsOfFmax) {
    const double top = 0.8 * coef::kTopOfBand;
    const struct {
        const wchar_t* file;
        int integrations;
    } files[] = {{SignalAnalysis::kIntegratingHighpassFile, 1}, {SignalAnalysis::kDoubleIntegratingHighpassFile, 2}};
    for (const auto& file : files) {
        int checked = 0;
        for (const SignalAnalysis::CoefBlock& b : shipped(file.file)) {
            const double lo = 2.0 * b.key;
            if (!(lo < top)) continue;
            ++checked;
            const coef::SosBlock block = as_design(b);
            for (int i = 0; i <= 400; ++i) {
                const double f = lo * std::pow(top / lo, i / 400.0);
                const double error = db(coef::magnitude(block, f) * std::pow(2.0 * M_PI * f, file.integrations));
                ASSERT_LE(std::abs(error), 0.02) << file.integrations << " key " << b.key << " at " << f << " Hz";
            }
        }
        EXPECT_GT(checked, 200) << file.integrations;
    }
}

TEST(ShippedCoefFiles, HighpassBlocksAreButterworthOrderFour) {
    for (float key : {0.1f, 1.0f, 32.0f, 500.0f}) {
        const coef::SosBlock hp = as_design(SignalAnalysis::read_coef_block(source_coef_file(SignalAnalysis::kHighpassFile), key));
        EXPECT_NEAR(db(coef::magnitude(hp, key)), -3.0103, 0.01) << key;
        EXPECT_NEAR(coef::magnitude(hp, 10 * key), 1.0, 1e-4) << key;
        EXPECT_LT(db(coef::magnitude(hp, key / 2)), -23.0) << key;
    }
}

// Every band edge the parameter lists offer, at every rate a chain runs at
// (2^k and 3 x 2^k), finds a block with exactly its key: a low-pass edge a
// little off its key would cut the top lines of the band.
TEST(ShippedCoefFiles, EveryListedEdgeHasItsOwnBlock) {
    std::set<float> upper, lower;
    for (int type = 0; type < 64; ++type) {
        const k2210::DataCellTypeParam d = k2210::make_definition(type);
        int n = 0;
        const float* e = d.GetUpperEdgeChoices(n);
        upper.insert(e, e + n);
        for (int selector = 0; selector < 3; ++selector) {
            const float* l = d.GetLowerEdgeChoices(selector, n);
            lower.insert(l, l + n);
        }
    }
    std::size_t count = 0;
    const k2210::FreqRangeRow* rows = k2210::freq_range_table(&count);
    for (std::size_t i = 0; i < count; ++i) upper.insert(rows[i].fmax);
    upper.erase(0.0f);
    lower.erase(0.0f);
    ASSERT_TRUE(upper.count(25600.0f) && upper.count(1000.0f) && lower.count(2.0f));

    std::vector<int> rates;
    for (int r = 16; r <= 65536; r *= 2) rates.push_back(r);
    for (int r = 48; r <= 196608; r *= 2) rates.push_back(r);
    auto keys_of = [](const wchar_t* name) {
        std::set<float> keys;
        for (const SignalAnalysis::CoefBlock& b : shipped(name)) keys.insert(b.key);
        return keys;
    };
    const std::set<float> lowpassKeys = keys_of(SignalAnalysis::kLowpassFile), highpassKeys = keys_of(SignalAnalysis::kHighpassFile);
    int checked = 0;
    for (int rate : rates) {
        for (float f2 : upper) {
            // Only where the chain adds a low-pass (f2 < rate / 2.5), keyed as the stage keys it.
            if (static_cast<float>(rate) / f2 < 2.5f) continue;
            const float key = 65536.0f * f2 / static_cast<float>(rate);
            EXPECT_EQ(lowpassKeys.count(key), 1u) << "f2 " << f2 << " at " << rate;
            ++checked;
        }
        for (float f1 : lower) {
            const float key = 65536.0f * f1 / static_cast<float>(rate);
            if (key < 0.01f || key > 26214.4f) continue;
            EXPECT_EQ(highpassKeys.count(key), 1u) << "f1 " << f1 << " at " << rate;
        }
    }
    EXPECT_GT(checked, 100);
}

// The check must catch the designs the files held before (Butterworth with
// -3 dB at the key; the plain trapezoid integrator) and a block that drifts
// by a few hundredths of a dB.
TEST(FilterContract, RejectsTheFormerDesignsAndSmallDrifts) {
    for (double key : {100.0, 1000.0, 16000.0, 25600.0}) {
        EXPECT_TRUE(coef::check_lowpass(coef::design_lowpass(key), key).Meets()) << key;
        EXPECT_FALSE(coef::check_lowpass(coef::design_butterworth_lowpass(key), key).Meets()) << key;
        coef::SosBlock drifted = coef::design_lowpass(key);
        drifted.outputGain *= std::pow(10.0, -0.02 / 20);
        EXPECT_FALSE(coef::check_lowpass(drifted, key).Meets()) << key;
    }
    for (int n : {1, 2}) {
        for (double key : {1.0, 10.0, 100.0}) {
            const coef::SosBlock hp = coef::design_highpass(key, 0);
            const coef::IntegratorReport plain = coef::check_integrator(coef::design_trapezoid_highpass(key, n), hp, key, n);
            EXPECT_FALSE(plain.Meets()) << n << " " << key;
            EXPECT_GT(plain.errorDb, 7.0 * n) << n << " " << key;  // (x / tan x)^n at the top of the band
        }
    }
}

}  // namespace
