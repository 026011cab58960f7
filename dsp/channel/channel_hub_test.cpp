#include "dsp/channel/channel_hub.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <vector>

#include "testsupport/source_dir.h"

namespace {

using SignalAnalysis::ChannelHub;
using SignalAnalysis::ChannelWindow;

struct HubFixture {
    explicit HubFixture(int step = 16, int rate = 65536, int triggerSource = 0) : flags1(step), flags2(step) {
        for (auto& c : channels) c.assign(step, 0.0);
        SignalAnalysis::ModuleStepData d;
        d.stepLength = step;
        d.rate = rate;
        for (int c = 0; c < 4; ++c) d.samples[c] = channels[c].data();
        d.triggerFlags[0] = flags1.data();
        d.triggerFlags[1] = flags2.data();
        d.dcValues = dc;
        d.speeds = speeds;
        d.context.coefFolder =
            testsupport::coef_dir().wstring();
        h.Setup(d, SignalAnalysis::ModuleSetup{}, triggerSource, 10);
    }
    std::vector<double> channels[4];
    std::vector<std::uint8_t> flags1, flags2;
    double dc[4] = {1, 2, 3, 4};
    double speeds[1] = {25.0};
    ChannelHub h;
};

ChannelRequest req(int channel, int rate, float f1 = 0, int kind = 0) {
    ChannelRequest r;
    r.channel = static_cast<std::uint8_t>(channel);
    r.fsc = rate;
    r.f1 = f1;
    r.hpKind = kind;
    return r;
}

TEST(ChannelHub, EqualRequestsShareAWindowAndBadOnesFail) {
    HubFixture fx(4096);
    ChannelWindow* a = nullptr;
    ChannelWindow* b = nullptr;
    const ChannelRequest r = req(1, 8192, 10);
    ASSERT_TRUE(fx.h.GetWindow(&r, nullptr, &a));
    ASSERT_TRUE(fx.h.GetWindow(&r, nullptr, &b));
    EXPECT_EQ(a, b);
    ChannelWindow* w = nullptr;
    EXPECT_FALSE(fx.h.GetWindow(nullptr, nullptr, &w));
    const ChannelRequest four = req(4, 8192);
    EXPECT_FALSE(fx.h.GetWindow(&four, nullptr, &w));
    const ChannelRequest odd = req(0, 10000);
    EXPECT_FALSE(fx.h.GetWindow(&odd, nullptr, &w));
    EXPECT_FALSE(fx.h.GetWindow(&r, &four, &w));
    EXPECT_EQ(fx.h.ModuleRate(), 65536);
}

TEST(ChannelHub, IntegrationEdgesAreClamped) {
    HubFixture fx(4096);
    struct Case {
        float f1;
        int kind;
        float want;
    } cases[] = {{0.5f, 1, 1.0f}, {0.5f, 2, 1.0f}, {0.5f, 0, 0.5f}, {20000.0f, 1, 12800.0f}};
    for (const Case& c : cases) {
        ChannelWindow* w = nullptr;
        const ChannelRequest r = req(0, 65536, c.f1, c.kind);
        ASSERT_TRUE(fx.h.GetWindow(&r, nullptr, &w));
        EXPECT_EQ(w->stage->window.f1, c.want) << c.f1 << " " << c.kind;
    }
    // 3 / 0.5 Hz of the plain high-pass.
    EXPECT_FLOAT_EQ(fx.h.SettlingTime(), 6.0f);
}

TEST(ChannelHub, DecimatedCursorAndTriggerViews) {
    HubFixture fx(16, 65536, 1);
    ChannelWindow* w = nullptr;
    const ChannelRequest r = req(0, 16384);
    ASSERT_TRUE(fx.h.GetWindow(&r, nullptr, &w));
    EXPECT_EQ(w->cursor->ticksPerOutput, 4);
    EXPECT_EQ(w->connector->count, 4);
    EXPECT_EQ(w->triggers, w->flags1);  // triggered: the first source
    EXPECT_EQ(fx.h.HistoryLength(), 4 * (59 + 118));
    fx.h.BeginStep();
    EXPECT_FALSE(fx.h.AnyTrigger());
    std::vector<int> readyAt;
    if (w->HasSample()) readyAt.push_back(0);
    int passes = 1;
    for (int i = 1; fx.h.NextBlock(); ++i, ++passes)
        if (w->HasSample()) readyAt.push_back(i);
    EXPECT_EQ(passes, 16);
    EXPECT_EQ(readyAt, (std::vector<int>{0, 4, 8, 12}));

    fx.flags1[3] = 1;
    fx.h.BeginStep();
    EXPECT_TRUE(fx.h.AnyTrigger());
}

TEST(ChannelHub, ZeroLengthStepGivesOnePass) {
    HubFixture fx(0);
    fx.h.BeginStep();
    EXPECT_FALSE(fx.h.NextBlock());
}

TEST(TriggerViews, DelayLineShiftsAcrossSteps) {
    std::vector<std::uint8_t> src(16, 0);
    SignalAnalysis::TriggerDelayLine line(2, src.data(), 16);
    src[15] = 1;
    line.Step();
    EXPECT_EQ(line.View()[15], 0);
    src[15] = 0;
    line.Step();
    EXPECT_EQ(line.View()[1], 1);
    EXPECT_EQ(line.View()[0], 0);
    // A delay longer than a step still delays by exactly that much.
    // Flag at absolute 3, delayed by 20: absolute 23 = index 7 of the second step.
    SignalAnalysis::TriggerDelayLine check(20, src.data(), 16);
    src[3] = 1;
    check.Step();
    src[3] = 0;
    check.Step();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(check.View()[i], i == 7 ? 1 : 0) << i;
}

TEST(TriggerViews, ReducerKeepsFirstFlagAndMarksDoubles) {
    std::vector<std::uint8_t> src(16, 0);
    SignalAnalysis::TriggerReducer r(src.data(), 16, 4);
    src[5] = 2;
    r.Step();
    EXPECT_EQ(std::vector<std::uint8_t>(r.Output(), r.Output() + 4), (std::vector<std::uint8_t>{0, 2, 0, 0}));
    EXPECT_FALSE(r.DoubleTrigger());
    src[6] = 1;
    r.Step();
    EXPECT_TRUE(r.DoubleTrigger());
    EXPECT_TRUE(r.DoubleTriggerThisStep());
    src[6] = 0;
    r.Step();
    EXPECT_TRUE(r.DoubleTrigger());  // stays set
    EXPECT_FALSE(r.DoubleTriggerThisStep());
}

TEST(TriggerViews, ReducerFollowsThePlainScanOnSparseAndDenseFlags) {
    // The plain scan: every output looks at each of its inputs.
    auto plain = [](const std::vector<std::uint8_t>& src, int total, int outLength, bool* twice) {
        const int factor = std::max(total / std::max(outLength, 1), 1);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(outLength, 1)), 0);
        for (int j = 0; j < static_cast<int>(out.size()); ++j)
            for (int i = j * factor; i < (j + 1) * factor && i < total; ++i) {
                if (src[static_cast<std::size_t>(i)] == 0) continue;
                if (out[static_cast<std::size_t>(j)] == 0)
                    out[static_cast<std::size_t>(j)] = src[static_cast<std::size_t>(i)];
                else
                    *twice = true;
            }
        return out;
    };
    std::uint32_t seed = 7;
    for (int total : {16, 100, 8192, 8191}) {
        for (int outLength : {1, 3, total / 16, total / 3, total}) {
            for (int density : {0, 1, 20, 300}) {
                std::vector<std::uint8_t> src(static_cast<std::size_t>(total), 0);
                for (auto& f : src) {
                    seed = seed * 1664525u + 1013904223u;
                    if (static_cast<int>(seed >> 22) < density) f = static_cast<std::uint8_t>(1 + (seed & 1));
                }
                SignalAnalysis::TriggerReducer r(src.data(), total, outLength);
                r.Step();
                bool twice = false;
                const std::vector<std::uint8_t> want = plain(src, total, outLength, &twice);
                EXPECT_EQ(std::vector<std::uint8_t>(r.Output(), r.Output() + r.OutLength()), want)
                    << total << " to " << outLength << ", density " << density;
                EXPECT_EQ(r.DoubleTriggerThisStep(), twice) << total << " to " << outLength << ", density " << density;
            }
        }
    }
}

TEST(ChannelHub, OctaveBanksDcValuesAndRateConverters) {
    HubFixture fx(1024);
    SignalAnalysis::OctaveRequest o;
    o.settings = {10, 3, 65536};
    OctaveFilterBank* a = nullptr;
    OctaveFilterBank* b = nullptr;
    ASSERT_TRUE(fx.h.GetOctaveWindow(o, &a));
    ASSERT_TRUE(fx.h.GetOctaveWindow(o, &b));
    EXPECT_EQ(a, b);
    o.settings.bandsPerOctave = 5;
    EXPECT_FALSE(fx.h.GetOctaveWindow(o, &b));
    fx.h.BeginStep();
    EXPECT_EQ(a->FillPosition(), 0);  // 1024 samples make one update

    const double* v = nullptr;
    SignalAnalysis::DcSource* flag = nullptr;
    ASSERT_TRUE(fx.h.GetDcValue(2, &v, &flag));
    EXPECT_EQ(*v, 3.0);
    EXPECT_EQ(flag->trigger, 1);  // free run
    EXPECT_FALSE(fx.h.GetDcValue(4, &v, &flag));

    SignalAnalysis::Stage* s = nullptr;
    ASSERT_TRUE(fx.h.GetRateConverter(2048, &s));
    EXPECT_EQ(s->window.fsc, 2048);
    EXPECT_EQ(fx.h.ScaleCount(2048, 65536), 2048);
    EXPECT_EQ(fx.h.StepSpeed(), 25.0);
}

}  // namespace

namespace {

TEST(ChannelHub, ZoomWindowPairsInPhaseAndQuadrature) {
    HubFixture fx(8192);
    ChannelRequest r = req(0, 65536);
    r.zoom = 1;
    r.zoomLength = 2048;
    ChannelWindow* w = nullptr;
    ASSERT_TRUE(fx.h.GetZoomWindow(&r, &w));
    ASSERT_NE(w->reference, nullptr);
    EXPECT_EQ(w->stage->window.fsc, 2048);
    EXPECT_EQ(w->cursor->ticksPerOutput, 32);
    r.zoom = 0;
    EXPECT_FALSE(fx.h.GetZoomWindow(&r, &w));
}

}  // namespace

// The router leaves the views of flagless steps as they are: over runs of
// steps with rare, dense or no flags, every view and reducer equals lines and
// reducers stepped in full each step.
TEST(TriggerViews, RouterViewsEqualFullSteps) {
    constexpr int kStep = 64;
    std::vector<std::uint8_t> flags1(kStep, 0), flags2(kStep, 0);
    SignalAnalysis::TriggerRouter router;
    router.Init(flags1.data(), flags2.data(), kStep);
    struct Probe {
        SignalAnalysis::Stage stage;
        std::shared_ptr<SignalAnalysis::TriggerConnector> connector;
        std::unique_ptr<SignalAnalysis::TriggerDelayLine> line1, line2;      // the full steps
        std::unique_ptr<SignalAnalysis::TriggerReducer> reducer1, reducer2;  // on them, when decimated
    };
    std::vector<std::unique_ptr<Probe>> probes;
    for (const auto& [delay, decimation] : {std::pair{0, 1}, {0, 4}, {3, 1}, {3, 8}, {64, 2}, {100, 1}, {200, 16}}) {
        auto p = std::make_unique<Probe>();
        p->stage.delay = delay;
        p->stage.ratioNum = decimation;
        p->stage.length = kStep / decimation;
        p->connector = router.Connect(p->stage);
        p->line1 = std::make_unique<SignalAnalysis::TriggerDelayLine>(delay, flags1.data(), kStep);
        p->line2 = std::make_unique<SignalAnalysis::TriggerDelayLine>(delay, flags2.data(), kStep);
        if (decimation > 1) {
            const std::uint8_t* v1 = delay > 0 ? p->line1->View() : flags1.data();
            const std::uint8_t* v2 = delay > 0 ? p->line2->View() : flags2.data();
            p->reducer1 = std::make_unique<SignalAnalysis::TriggerReducer>(v1, kStep, kStep / decimation);
            p->reducer2 = std::make_unique<SignalAnalysis::TriggerReducer>(v2, kStep, kStep / decimation);
        }
        probes.push_back(std::move(p));
    }
    std::uint32_t seed = 11;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int step = 0; step < 400; ++step) {
        // Mostly steps without flags, some with one, a few dense ones.
        const int kind = static_cast<int>(next() >> 29);
        std::fill(flags1.begin(), flags1.end(), 0);
        std::fill(flags2.begin(), flags2.end(), 0);
        if (kind == 5 || kind == 6) flags1[next() % kStep] = 1;
        if (kind == 6) flags2[next() % kStep] = 2;
        if (kind == 7)
            for (int i = 0; i < kStep; ++i) {
                flags1[i] = (next() >> 30) == 0 ? 1 : 0;
                flags2[i] = (next() >> 30) == 0 ? 2 : 0;
            }
        router.Step();
        for (const auto& p : probes) {
            p->line1->Step();
            p->line2->Step();
            const std::uint8_t* want1 = p->stage.delay > 0 ? p->line1->View() : flags1.data();
            const std::uint8_t* want2 = p->stage.delay > 0 ? p->line2->View() : flags2.data();
            if (p->reducer1) {
                p->reducer1->Step();
                p->reducer2->Step();
                want1 = p->reducer1->Output();
                want2 = p->reducer2->Output();
                ASSERT_EQ(p->connector->reducer2->DoubleTriggerThisStep(), p->reducer2->DoubleTriggerThisStep());
                ASSERT_EQ(p->connector->reducer2->DoubleTrigger(), p->reducer2->DoubleTrigger());
            }
            const int n = p->connector->count;
            const auto where = ::testing::Message() << "step " << step << ", delay " << p->stage.delay
                                                    << ", decimation " << p->stage.ratioNum;
            ASSERT_EQ(std::vector<std::uint8_t>(p->connector->flags1, p->connector->flags1 + n),
                      std::vector<std::uint8_t>(want1, want1 + n)) << where;
            ASSERT_EQ(std::vector<std::uint8_t>(p->connector->flags2, p->connector->flags2 + n),
                      std::vector<std::uint8_t>(want2, want2 + n)) << where;
        }
    }
}
