#include "dsp/chains/zoom_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A root stage over a caller's block.
struct Root : SignalAnalysis::Stage {
    Root(std::vector<double>& v, int rate) {
        buffer = v.data();
        length = capacity = static_cast<int>(v.size());
        window.fsc = rate;
        window.f2 = static_cast<float>(rate);
        ready = true;
    }
};

}  // namespace

TEST(SineGenerator, StartsAtTheGivenPhase) {
    SineGenerator g(1, 0, 1000, 8000);
    const double want[] = {0, std::sin(M_PI / 4), 1, std::sin(3 * M_PI / 4), 0};
    for (double w : want) EXPECT_NEAR(g.Next(), w, 1e-15);
    SineGenerator h(2, M_PI / 2, 0, 0);  // no rate: a constant
    EXPECT_EQ(h.Next(), 2.0);
    EXPECT_EQ(h.Next(), 2.0);
}

TEST(ZoomMixer, TwoBlocksEqualOneDoubleBlock) {
    const int n = 256, rate = 8192;
    std::vector<double> x(2 * n);
    for (int i = 0; i < 2 * n; ++i) x[i] = std::cos(0.37 * i) + 0.2 * std::sin(1.3 * i);
    std::vector<double> whole(x), half(x.begin(), x.begin() + n);
    Root rw(whole, rate), rh(half, rate);
    ZoomMixer mw, mh;
    mw.Init(&rw, 1000);
    mh.Init(&rh, 1000);
    mw.Process();
    std::vector<double> i2, q2;
    mh.Process();
    i2.assign(mh.InPhase()->buffer, mh.InPhase()->buffer + n);
    q2.assign(mh.Quadrature()->buffer, mh.Quadrature()->buffer + n);
    std::copy(x.begin() + n, x.end(), half.begin());
    mh.Process();
    i2.insert(i2.end(), mh.InPhase()->buffer, mh.InPhase()->buffer + n);
    q2.insert(q2.end(), mh.Quadrature()->buffer, mh.Quadrature()->buffer + n);
    for (int i = 0; i < 2 * n; ++i) {
        EXPECT_NEAR(mw.InPhase()->buffer[i], i2[i], 1e-12) << i;
        EXPECT_NEAR(mw.Quadrature()->buffer[i], q2[i], 1e-12) << i;
    }
}

TEST(ZoomMixer, ToneAtTheCentreBecomesAConstantAfterTheDecimators) {
    const int n = 4096, rate = 8192;
    const double centre = 1000, theta = 0.7;
    std::vector<double> block(n);
    Root root(block, rate);
    ZoomMixer m;
    m.Init(&root, centre);
    ChannelRequest zoom;
    zoom.fsc = rate;
    zoom.zoom = 1;
    zoom.zoomCentre = centre;
    zoom.zoomLength = 512;  // baseband rate: 16 times lower
    SignalAnalysis::Stage *outI = nullptr, *outQ = nullptr;
    ASSERT_TRUE(m.ConfigureOutputs(zoom, &outI, &outQ));
    ASSERT_EQ(outI->window.fsc, 512);
    for (int b = 0; b < 3; ++b) {
        for (int i = 0; i < n; ++i) block[i] = std::cos(2 * M_PI * centre * (b * n + i) / rate + theta);
        m.Process();
    }
    // Half the amplitude at the tone's phase less pi/2 (the oscillator's start);
    // the filters pass DC with a gain of 1.
    for (int i = 0; i < outI->length; ++i) {
        EXPECT_NEAR(outI->buffer[i], 0.5 * std::cos(theta - M_PI / 2), 1e-4);
        EXPECT_NEAR(outQ->buffer[i], 0.5 * std::sin(theta - M_PI / 2), 1e-4);
    }
    // A baseband rate that factors of 2 and 3 cannot reach is refused.
    zoom.zoomLength = 500;
    EXPECT_FALSE(m.ConfigureOutputs(zoom, &outI, &outQ));
}
