#include "core/signal/spectral.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <new>

#include "core/io/stream.h"
#include "core/signal/vector_ops.h"

using namespace k2210;

TEST(SpectralIntegration, OrdersAndTheZeroHertzLine) {
    struct Case {
        std::int32_t order;
        std::vector<double> expected;
    } cases[] = {
        {1, {3.0, 3.0 / 6.283185307179586, 3.0 / 12.566370614359172}},
        {2, {3.0, 3.0 / std::pow(6.283185307179586, 2), 3.0 / std::pow(12.566370614359172, 2)}},
        {-1, {0.0, 3.0 * 6.283185307179586, 3.0 * 12.566370614359172}},
        {-2, {0.0, 3.0 * std::pow(6.283185307179586, 2), 3.0 * std::pow(12.566370614359172, 2)}},
        {0, {3.0, 3.0, 3.0}},
        {3, {3.0, 3.0, 3.0}},
        {-3, {3.0, 3.0, 3.0}},
    };
    for (const Case& c : cases) {
        std::vector<double> v(3, 3.0);
        integrate_spectrum(v.data(), 3, 1.0, c.order, 0.0);
        for (std::size_t i = 0; i < v.size(); ++i) EXPECT_DOUBLE_EQ(v[i], c.expected[i]) << c.order << " line " << i;
    }
    // A start frequency moves every line: 10 Hz and 10.5 Hz.
    std::vector<double> v = {1.0, 1.0};
    integrate_over_abscissa(v, SignalAbscissa(10.0, 0.5, L"f", units::Hz), 1);
    EXPECT_DOUBLE_EQ(v[0], 1.0 / (6.283185307179586 * 10.0));
    EXPECT_DOUBLE_EQ(v[1], 1.0 / (6.283185307179586 * 10.5));

    std::vector<double> phase = {10.0, 200.0};
    add_order_phase_shift(phase, 2, false);
    EXPECT_EQ(phase, (std::vector<double>{-170.0, 20.0}));
    add_order_phase_shift(phase, -1, true);
    EXPECT_EQ(phase, (std::vector<double>{-260.0, -70.0}));
    add_order_phase_shift(phase, 5, true);
    EXPECT_EQ(phase, (std::vector<double>{-260.0, -70.0}));
}

TEST(SpecWindowParam, StoredFormShortBlocksAndEquality) {
    SpecWindowParam w;
    w.type = WindowExponential;
    w.reserved = 7;
    w.shift_ms = 2.5f;
    w.length_ms = 40.0f;
    std::vector<std::uint8_t> bytes;
    StreamMem out;
    out.AttachVector(&bytes);
    ASSERT_TRUE(w.Write(out));
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(bytes[0], 20);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes[8], 7);

    SpecWindowParam back;
    StreamMem in;
    in.AttachVector(&bytes);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back, w);
    EXPECT_EQ(back.reserved, 7);

    bytes[0] = 12;  // type and reserved only
    in.AttachVector(&bytes);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.type, WindowExponential);
    EXPECT_EQ(back.shift_ms, 0.0f);
    EXPECT_EQ(back.length_ms, 100.0f);
    EXPECT_EQ(in.GetPosition(), 12);

    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 10);
    cut[0] = 20;
    in.AttachVector(&cut);
    EXPECT_FALSE(back.Read(in));
    EXPECT_EQ(in.error, StructSizeError);

    SpecWindowParam a, b;
    b.reserved = 9;
    EXPECT_EQ(a, b);
    b.length_ms = 99.0f;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.GetShift(), nullptr);
    a.type = WindowTransient;
    EXPECT_EQ(a.GetShift(), &a.shift_ms);
    EXPECT_EQ(a.GetLength(), &a.length_ms);
    EXPECT_EQ(SpecWindowParam().GetNoiseBandwidth(), 1.5);
    EXPECT_EQ(window_noise_bandwidth(WindowFlatTop), 3.7693699432470793);
    EXPECT_EQ(window_noise_bandwidth(WindowRectangular), 1.0);
    EXPECT_STREQ(window_name(4), L"flat top");
}

TEST(SpecWindowParam, JsonForm) {
    SpecWindowParam w;
    w.type = WindowTransient;
    w.shift_ms = 1.5f;
    Json::Value j;
    w.ToJson(j);
    EXPECT_EQ(j["type"].asInt(), 2);
    EXPECT_EQ(j["shift_ms"].asFloat(), 1.5f);
    EXPECT_EQ(j["length_ms"].asFloat(), 100.0f);
    SpecWindowParam back;
    EXPECT_TRUE(back.FromJson(j));
    EXPECT_EQ(back, w);

    Json::Value partial;
    partial["type"] = -1;
    partial["shift_ms"] = "Infinity";
    SpecWindowParam p;
    EXPECT_FALSE(p.FromJson(partial));
    EXPECT_EQ(p.type, WindowHanning);
    EXPECT_EQ(p.shift_ms, HUGE_VALF);
}

TEST(SignalHelpers, AveragingAndTimeIndexes) {
    EXPECT_DOUBLE_EQ(exp_avg_coefficient(0), 0.05);
    EXPECT_DOUBLE_EQ(exp_avg_coefficient(1), 0.05);
    EXPECT_DOUBLE_EQ(exp_avg_coefficient(2), std::sqrt(0.05));
    EXPECT_NEAR(time_to_ms_offset(110, 0.001, 100), 10.0, 1e-12);
    EXPECT_EQ(index_offset_by_time(10.0, 0.001, 100), 110);
    EXPECT_EQ(index_offset_by_time(-10.0, 0.001, 100), 90);
    EXPECT_EQ(index_offset_by_time(10.0, 0.0, 100), 100);  // no period: no offset

    Json::Value o;
    json_set_int_member(o, "n", 42);
    std::int32_t n = 0;
    json_get_int_member(o, "n", &n);
    EXPECT_EQ(n, 42);
    o["n"] = -4;
    json_get_int_member(o, "n", &n);
    EXPECT_EQ(n, 42);
}

TEST(SignalHelpers, VectorOperations) {
    std::vector<double> v = {0.0, -1.0, 1.0, 1e-19, 100.0};
    std::vector<double> db = v;
    to_db(db);
    EXPECT_EQ(db, (std::vector<double>{DBL_MAX, DBL_MAX, 0.0, DBL_MAX, 40.0}));
    std::vector<double> r = {0.0, 4.0, -2.0};
    reciprocal_guarded(r);
    EXPECT_EQ(r, (std::vector<double>{0.0, 0.25, 0.0}));
    std::vector<double> n = {0.0, DBL_MAX, -3.0};
    negate_values(n);
    EXPECT_TRUE(std::signbit(n[0]));
    EXPECT_EQ(n[1], -DBL_MAX);
    EXPECT_EQ(n[2], 3.0);

    double m = 0;
    max_abs(v, m);
    EXPECT_EQ(m, 100.0);
    max_value(std::vector<double>{}, m);
    EXPECT_EQ(m, -DBL_MAX);
    std::vector<double> out;
    scale_offset(std::vector<double>{1.0, 2.0}, 1.0, 0.0, out);
    EXPECT_EQ(out, (std::vector<double>{1.0, 2.0}));
    scale_offset(std::vector<double>{1.0, 2.0}, 2.0, 1.0, out);
    EXPECT_EQ(out, (std::vector<double>{3.0, 5.0}));
    // Vector forms never read past a shorter second input.
    magnitude(std::vector<double>{3.0, 1.0}, std::vector<double>{4.0}, out);
    EXPECT_EQ(out, (std::vector<double>{5.0, 0.0}));
}

TEST(SignalHelpers, ViewBuffers) {
    SpectrumViewBuffer s;
    s.Resize(8);
    ASSERT_NE(s.magnitude, nullptr);
    EXPECT_EQ(s.capacity, 8u);
    s.Resize(4);
    EXPECT_EQ(s.count, 4u);
    EXPECT_EQ(s.capacity, 8u);
    EXPECT_THROW(s.Resize(1u << 29), std::bad_alloc);
    EXPECT_EQ(s.magnitude, nullptr);
    EXPECT_EQ(s.capacity, 0u);
    s.Resize(2);
    EXPECT_EQ(s.count, 2u);

    WaveformViewBuffer w;
    w.Resize(3);
    ASSERT_NE(w.marks, nullptr);
    w.Release();
    EXPECT_EQ(w.samples, nullptr);
    EXPECT_EQ(w.count, 0u);
}
