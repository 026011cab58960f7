#include "measure/generator/generator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>

#include "core/units/angle_wrap.h"
#include "measure/generator/generator_composite.h"
#include "measure/generator/generator_test_util.h"
#include "platform/paths/app_paths.h"
#include "testsupport/source_dir.h"

using namespace generator_testing;

namespace {

constexpr double kPi = 3.141592653589793;

double deg(double d) { return d * kPi / 180.0; }

}  // namespace

TEST(Generator, AngleNormalisation) {
    using k2210::normalize_angle_360;
    EXPECT_EQ(normalize_angle_360(-90.0), 270.0);
    EXPECT_EQ(normalize_angle_360(720.0), 0.0);
    EXPECT_EQ(normalize_angle_360(360.0), 0.0);
    EXPECT_EQ(normalize_angle_360(359.5), 359.5);
    EXPECT_EQ(normalize_angle_360(DBL_MAX), DBL_MAX);
    EXPECT_EQ(generator_math::round_to_int32(2.5), 3);
    EXPECT_EQ(generator_math::round_to_int32(-2.5), -3);
    EXPECT_EQ(generator_math::round_to_int32(1e300), INT32_MAX);
    EXPECT_EQ(generator_math::round_to_int32(NAN), 0);
}

// The oscillators' shared state, reached through a kind that shows it.
class OpenPeriodic : public PeriodicGenerator {
public:
    void Prepare(double, const Generator*) override {}
    double Next() override { return 0.0; }
    void Save(Json::Value&) const override {}
    void Load(const Json::Value&) override {}
    using PeriodicGenerator::StartPeriod;
    using PeriodicGenerator::Step;
    double Accumulator() const { return accumulator_; }
    double Increment() const { return increment_; }
    bool Silent() const { return silent_; }
};

TEST(PeriodicGenerator, StartPeriodAndStepAtTheirBoundaries) {
    OpenPeriodic g;
    g.frequency = 1.0;
    // Rates that are not above 0 silence it with no step; a usable rate with
    // the silent flag too.
    for (double rate : {0.0, -1.0, -0.0, static_cast<double>(NAN)}) {
        g.StartPeriod(rate, 1.0);
        EXPECT_TRUE(g.Silent()) << rate;
        EXPECT_EQ(g.Increment(), 0.0) << rate;
        EXPECT_EQ(g.Accumulator(), 1.0) << rate;
    }
    g.StartPeriod(4.0, 0.0, true);
    EXPECT_TRUE(g.Silent());
    EXPECT_EQ(g.Increment(), 0.0);
    g.StartPeriod(4.0, 0.0);
    EXPECT_FALSE(g.Silent());
    EXPECT_EQ(g.Increment(), generator_math::kTwoPi / 4.0);
    // A step that lands exactly on a whole turn does not wrap; one past it does.
    g.StartPeriod(4.0, generator_math::kTwoPi - generator_math::kTwoPi / 4.0);
    EXPECT_FALSE(g.Step());
    EXPECT_EQ(g.Accumulator(), generator_math::kTwoPi);
    EXPECT_TRUE(g.Step());
    EXPECT_NEAR(g.Accumulator(), generator_math::kTwoPi / 4.0, 1e-15);
    // A silent generator never moves.
    g.StartPeriod(0.0, 0.5);
    EXPECT_FALSE(g.Step());
    EXPECT_EQ(g.Accumulator(), 0.5);
    EXPECT_EQ(generator_math::start_angle(-90.0), 270.0 * generator_math::kRadPerDegree);
    EXPECT_EQ(generator_math::start_angle(DBL_MAX), 0.0);
}

// First samples of the periodic kinds, from the edge cases of their rules.
TEST(Generator, PeriodicWaveforms) {
    const struct {
        const char* description;
        double rate;
        std::vector<double> first;
    } cases[] = {
        {R"({"type":"sine"})", 1000, {0, 0, 0}},
        {R"({"type":"sine","ampl":2,"freq":50,"phase":90})", 1000, {2.0, 2.0 * std::cos(deg(18))}},
        {R"({"type":"sine","offset":1.5,"freq":50})", 1000, {1.5, 1.5, 1.5}},
        // One integration at 100 Hz: amplitude / (2 pi 100), phase -90 degrees.
        {R"({"type":"sine","ampl":1,"coef":2,"freq":100,"integrations":1})", 1000,
         {-2.0 / (2 * kPi * 100), -2.0 / (2 * kPi * 100) * std::cos(deg(36))}},
        // Integration without a frequency: no amplitude, silence.
        {R"({"type":"sine","ampl":1,"integrations":1})", 1000, {0, 0, 0}},
        {R"({"type":"cosine","ampl":3,"freq":250,"phase":0})", 1000, {3, 0, -3, 0, 3}},
        {R"({"type":"square","ampl":4,"freq":250,"duty":50})", 1000, {4, 4, 0, 0}},
        {R"({"type":"square","ampl":4,"freq":250,"duty":0})", 1000, {0, 0, 0, 0, 0}},
        {R"({"type":"dc","value":-7.5})", 1000, {-7.5, -7.5}},
        {R"({"type":"nul"})", 1000, {0, 0}},
    };
    for (const auto& c : cases) {
        const std::vector<double> v = run(c.description, c.rate, static_cast<int>(c.first.size()));
        for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.first[i], 1e-12) << c.description << " #" << i;
    }
}

TEST(Generator, PhasesOutsideTheCircleWrap) {
    EXPECT_EQ(run(R"({"type":"sine","ampl":1,"freq":7,"phase":-90})", 1000, 50),
              run(R"({"type":"sine","ampl":1,"freq":7,"phase":270})", 1000, 50));
    EXPECT_EQ(run(R"({"type":"cosine","ampl":1,"freq":7,"phase":720})", 1000, 50),
              run(R"({"type":"cosine","ampl":1,"freq":7,"phase":0})", 1000, 50));
}

TEST(Generator, SquareDutyAndNeedle) {
    const std::vector<double> sq = run(R"({"type":"square","ampl":1,"freq":10,"duty":25})", 1000, 200);
    for (int i = 0; i < 200; ++i) {
        const int p = i % 100;
        if (p == 25 || p == 0) continue;  // the edges may move by a sample
        EXPECT_EQ(sq[i], p < 25 ? 1.0 : 0.0) << i;
    }
    const std::vector<double> needle = run(R"({"type":"needle","ampl":5,"freq":100})", 1000, 1000);
    int count = 0, last = -1;
    for (int i = 0; i < 1000; ++i) {
        if (needle[i] == 0.0) continue;
        EXPECT_EQ(needle[i], 5.0);
        if (last >= 0) {
            EXPECT_NEAR(i - last, 10, 1) << i;
        }
        last = i;
        ++count;
    }
    EXPECT_NEAR(count, 100, 1);
}

TEST(Generator, PulseRampsAndSteps) {
    // Period 100 samples: ramp up over the first quarter, high, ramp down, low.
    const std::vector<double> p =
        run(R"({"type":"pulse","low":0,"high":1,"freq":10,"rising":0,"rised":90,"falling":180,"falled":270})", 1000, 100);
    EXPECT_NEAR(p[0], 0.0, 1e-12);
    EXPECT_NEAR(p[12], 0.48, 1e-9);
    EXPECT_EQ(p[30], 1.0);
    EXPECT_NEAR(p[62], 0.52, 1e-9);
    EXPECT_EQ(p[80], 0.0);
    const std::vector<double> jump =
        run(R"({"type":"pulse","low":-1,"high":2,"freq":10,"rising":90,"rised":90,"falling":180,"falled":180})", 1000, 100);
    EXPECT_EQ(jump[24], -1.0);
    EXPECT_EQ(jump[26], 2.0);
    EXPECT_EQ(jump[49], 2.0);
    EXPECT_EQ(jump[51], -1.0);
}

TEST(Generator, ShocksDecayAndRestart) {
    const std::vector<double> s = run(R"({"type":"shocks","ampl":2,"freq":10,"tau":0.0047})", 1000, 250);
    const double k = std::exp(-1.0 / 4.7);
    EXPECT_NEAR(s[0], 2.0 * k, 1e-12);
    for (int i = 1; i < 90; ++i) EXPECT_NEAR(s[i] / s[i - 1], k, 1e-12) << i;
    int restarts = 0;
    for (double x : s) restarts += x == 2.0 ? 1 : 0;
    EXPECT_EQ(restarts, 2);
    // A carrier inside the envelope.
    const std::vector<double> c = run(R"({"type":"shocks","ampl":1,"freq":10,"inner freq":250})", 1000, 4);
    EXPECT_NEAR(c[0], 0.0, 1e-12);
    // No shock frequency: no period to restart in, silence.
    for (double x : run(R"({"type":"shocks","ampl":1,"freq":0})", 1000, 20)) EXPECT_EQ(x, 0.0);
    for (double x : run(R"({"type":"shocks","ampl":1,"freq":-5})", 1000, 20)) EXPECT_EQ(x, 0.0);
}

TEST(Generator, NoRateMeansSilence) {
    const char* kinds[] = {
        R"({"type":"dc","value":3})",
        R"({"type":"sine","ampl":1,"freq":5,"offset":1})",
        R"({"type":"cosine","ampl":1,"freq":5})",
        R"({"type":"square","ampl":1,"freq":5})",
        R"({"type":"needle","ampl":1,"freq":5})",
        R"({"type":"pulse","low":1,"high":2,"freq":5})",
        R"({"type":"shocks","ampl":1,"freq":5})",
        R"({"type":"variable sine","ampl":1,"freq":5})",
        R"({"type":"cascade","generators":[{"type":"dc","value":1}]})",
        R"({"type":"steps","steps":[{"length":1,"end value":4}]})",
        R"({"type":"uniform","ampl":1})",
        R"({"type":"normal","ampl":1})",
        R"({"type":"sum","generators":[{"type":"dc","value":1}]})",
    };
    for (const char* k : kinds)
        for (double rate : {0.0, -1000.0, static_cast<double>(NAN)})
            for (double x : run(k, rate, 10)) ASSERT_EQ(x, 0.0) << k << " " << rate;
}

TEST(GeneratorComposite, SumsProductsAndCascades) {
    EXPECT_EQ(run(R"({"type":"sum","generators":[{"type":"dc","value":1},{"type":"dc","value":2}]})", 10, 1)[0], 3.0);
    EXPECT_EQ(run(R"({"type":"mul","generators":[{"type":"dc","value":1},{"type":"dc","value":2}]})", 10, 1)[0], 2.0);
    EXPECT_EQ(run(R"({"type":"mul"})", 10, 1)[0], 0.0);
    EXPECT_EQ(run(R"({"type":"sum"})", 10, 1)[0], 0.0);

    using Runs = std::vector<std::pair<double, int>>;
    const char* two = R"({"type":"dc","value":1},{"type":"dc","value":2})";
    auto cascade = [&](const std::string& rest) {
        return runs_of(run(std::string(R"({"type":"cascade","generators":[)") + two + "]" + rest + "}", 10, 63));
    };
    EXPECT_EQ(cascade(R"(,"lengths":[1,2])"), (Runs{{1, 10}, {2, 21}, {1, 11}, {2, 21}}));
    EXPECT_EQ(cascade(""), (Runs{{1, 10}, {2, 11}, {1, 11}, {2, 11}, {1, 11}, {2, 9}}));
    // Lengths beyond the children are ignored; a negative length plays no time.
    EXPECT_EQ(runs_of(run(R"({"type":"cascade","generators":[{"type":"dc","value":5}],"lengths":[1,2,3]})", 10, 40)),
              (Runs{{5, 40}}));
    EXPECT_EQ(cascade(R"(,"lengths":[-3,1])"), (Runs{{2, 11}, {1, 1}, {2, 11}, {1, 1}, {2, 11}, {1, 1}, {2, 11}, {1, 1}, {2, 11}, {1, 1}, {2, 3}}));
    for (double x : run(R"({"type":"cascade","lengths":[1,2]})", 10, 30)) EXPECT_EQ(x, 0.0);
}

TEST(GeneratorComposite, VariableSineFollowsItsModulators) {
    EXPECT_EQ(run(R"({"type":"variable sine","ampl":1.5,"freq":50,"phase":30})", 1000, 100),
              run(R"({"type":"sine","ampl":1.5,"freq":50,"phase":30})", 1000, 100));
    const std::vector<double> fm =
        run(R"({"type":"variable sine","ampl":1,"freq":50,"freq variability generator":{"type":"dc","value":10}})", 1000, 100);
    const std::vector<double> sixty = run(R"({"type":"sine","ampl":1,"freq":60})", 1000, 100);
    for (int i = 0; i < 100; ++i) EXPECT_NEAR(fm[i], sixty[i], 1e-9) << i;
    const std::vector<double> am =
        run(R"({"type":"variable sine","ampl":1,"freq":250,"ampl variability generator":{"type":"dc","value":0.5}})", 1000, 4);
    EXPECT_NEAR(am[1], 1.5, 1e-12);
    // A sine modulator with an integration takes the owner's frequency.
    GeneratorVariableSine v;
    v.Load(json(R"({"ampl":0,"freq":100,"ampl variability generator":{"type":"sine","ampl":1,"integrations":1}})"));
    v.Prepare(1000, nullptr);
    auto* inner = dynamic_cast<GeneratorSine*>(v.amplitudeModulator.get());
    ASSERT_NE(inner, nullptr);
    EXPECT_NEAR(inner->EffectiveAmplitude(), 1.0 / (2 * kPi * 100), 1e-15);
    EXPECT_EQ(v.Phase(), 0.0);
}

TEST(GeneratorComposite, StepsRampBetweenEndValues) {
    const std::vector<double> s = run(R"({"type":"steps","steps":[{"length":1,"end value":10}]})", 100, 300);
    for (int i = 0; i < 100; ++i) EXPECT_NEAR(s[i], 0.1 * i, 1e-9) << i;
    EXPECT_EQ(s[100], 10.0);  // the 101st sample
    for (int i = 100; i < 300; ++i) EXPECT_NEAR(s[i], 10.0, 1e-9) << i;
    for (double x : run(R"({"type":"steps","steps":[{"length":0,"end value":3},{"length":0,"end value":7}]})", 100, 5))
        EXPECT_EQ(x, 7.0);
    for (double x : run(R"({"type":"steps"})", 100, 5)) EXPECT_EQ(x, 0.0);
    // A negative length counts as 0: the level jumps to its end value.
    const std::vector<double> j =
        run(R"({"type":"steps","steps":[{"length":-2,"end value":5},{"length":0.1,"end value":6}]})", 100, 25);
    EXPECT_EQ(j[0], 5.0);
    EXPECT_NEAR(j[5], 5.5, 1e-9);
    // Its end value opens the next cycle, whose zero-length step jumps back at
    // once; the opening sample then starts the ramp again.
    EXPECT_EQ(j[10], 5.0);
    EXPECT_EQ(j[11], 5.0);
    EXPECT_NEAR(j[12], 5.1, 1e-9);
}

TEST(GeneratorNoise, UniformIsRepeatableAndNormalIsNot) {
    const std::vector<double> u = run(R"({"type":"uniform","ampl":1})", 1000, 3);
    EXPECT_NEAR(u[0], -0.7290459914, 1e-10);
    EXPECT_NEAR(u[1], 0.6700171800, 1e-10);
    EXPECT_NEAR(u[2], 0.9377355422, 1e-10);
    EXPECT_EQ(run(R"({"type":"uniform","ampl":3})", 1000, 1000), run(R"({"type":"uniform","ampl":3})", 1000, 1000));
    for (double x : run(R"({"type":"uniform","ampl":3})", 1000, 10000)) ASSERT_TRUE(x >= -3.0 && x < 3.0);
    EXPECT_NE(run(R"({"type":"normal","ampl":1})", 1000, 10), run(R"({"type":"normal","ampl":1})", 1000, 10));

    const int n = 1000000;
    const std::vector<double> z = run(R"({"type":"normal","ampl":1})", 1000, n);
    double sum = 0, sq = 0;
    for (double x : z) sum += x;
    const double mean = sum / n;
    for (double x : z) sq += (x - mean) * (x - mean);
    EXPECT_NEAR(mean, 0.0, 0.01);
    EXPECT_NEAR(std::sqrt(sq / (n - 1)), 1.0, 0.01);
    // The modulator adds to the deviation.
    const std::vector<double> m =
        run(R"({"type":"normal","ampl":0,"ampl variability generator":{"type":"dc","value":2}})", 1000, 100000);
    sq = 0;
    for (double x : m) sq += x * x;
    EXPECT_NEAR(std::sqrt(sq / m.size()), 2.0, 0.05);
}

// Band limits come from the installation's coefficient files; a filter that
// cannot be set up is left out rather than run with unset gains.
TEST(GeneratorNoise, BandFiltersOnlyWhenSetUp) {
    const auto work = std::filesystem::path(::testing::TempDir()) / "k2_generator_noise";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    const std::filesystem::path coef = testsupport::source_dir() / "dsp" / "coef";
    set_program_path_for_tests((work / "bin" / "k2").wstring());  // no coefficient files there
    init_paths(work.wstring());
    GeneratorUniformDist missing;
    missing.Load(json(R"({"ampl":1,"fmin":10,"fmax":100})"));
    EXPECT_EQ(run(missing, 1000, 50), run(R"({"type":"uniform","ampl":1})", 1000, 50));
    EXPECT_FALSE(missing.Band().HasHighPass());
    EXPECT_FALSE(missing.Band().HasLowPass());

    set_program_path_for_tests((coef / "k2").wstring());
    init_paths(work.wstring());
    GeneratorUniformDist band;
    band.Load(json(R"({"ampl":1,"fmin":10,"fmax":100})"));
    const std::vector<double> b = run(band, 1000, 4000);
    EXPECT_TRUE(band.Band().HasHighPass());
    EXPECT_TRUE(band.Band().HasLowPass());
    double sq = 0;
    for (std::size_t i = 2000; i < b.size(); ++i) sq += b[i] * b[i];
    // White noise of RMS 1/sqrt(3) over 500 Hz, kept between 10 and 100 Hz.
    EXPECT_LT(std::sqrt(sq / 2000), 0.45);
    EXPECT_GT(std::sqrt(sq / 2000), 0.1);
    GeneratorNormalDist wide;
    wide.Load(json(R"({"ampl":1,"fmax":1000})"));  // at the rate: no low-pass
    wide.Prepare(1000, nullptr);
    EXPECT_FALSE(wide.Band().HasLowPass());
    set_program_path_for_tests(L"");
    init_paths(work.wstring());
    std::filesystem::remove_all(work);
}
