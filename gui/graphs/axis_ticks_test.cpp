#include "gui/graphs/axis_ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "gui/graphs/axis_test_util.h"
#include "gui/graphs/graph_axis.h"
#include "gui/graphs/transform.h"

namespace {

using axis_testing::Canvas;

std::vector<std::wstring> texts_by_pixel(const std::vector<TickLabel>& labels) {
    std::vector<TickLabel> sorted = labels;
    std::sort(sorted.begin(), sorted.end(), [](const TickLabel& a, const TickLabel& b) { return a.pixel < b.pixel; });
    std::vector<std::wstring> out;
    for (const TickLabel& l : sorted) out.emplace_back(l.text.GetString());
    return out;
}

const TickLabel* find(const std::vector<TickLabel>& labels, const wchar_t* text) {
    for (const TickLabel& l : labels)
        if (l.text == text) return &l;
    return nullptr;
}

// No two boxes overlap (horizontal ones keep 5 pixels apart), every tick lies
// within the ends and every box ends inside the axis.
::testing::AssertionResult packed(const Canvas& c, const std::vector<TickLabel>& labels, int ps, int pe) {
    const bool horizontal = ps < pe;
    const int lo = std::min(ps, pe), hi = std::max(ps, pe);
    const int h = static_cast<int>(c.dc.GetTextExtent(CString(L"88888")).cy);
    struct Box { int a, b; std::wstring text; };
    std::vector<Box> boxes;
    for (const TickLabel& l : labels) {
        if (l.pixel < lo || l.pixel > hi)
            return ::testing::AssertionFailure() << "tick outside the ends: " << l.pixel;
        const int size = horizontal ? c.Width(l.text.GetString()) : h;
        if (l.pos + size > hi || (!horizontal && l.pos < lo) || (horizontal && l.pos < lo - size))
            return ::testing::AssertionFailure() << "box outside the axis: " << l.pos << "+" << size;
        boxes.push_back({l.pos, l.pos + size, l.text.GetString()});
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.a < b.a; });
    const int gap = horizontal ? 5 : 0;
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        if (boxes[i - 1].b + gap > boxes[i].a) {
            std::string a(boxes[i - 1].text.begin(), boxes[i - 1].text.end());
            std::string b(boxes[i].text.begin(), boxes[i].text.end());
            return ::testing::AssertionFailure() << "'" << a << "' [" << boxes[i - 1].a << ", " << boxes[i - 1].b
                                                 << ") and '" << b << "' [" << boxes[i].a << ", " << boxes[i].b << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(AxisNumbers, Helpers) {
    EXPECT_EQ(EffectiveDecimals(0.25, 6), 2);
    EXPECT_EQ(EffectiveDecimals(3.0, 6), 0);
    EXPECT_EQ(EffectiveDecimals(0.1234567, 6), 6);
    EXPECT_EQ(FormatTrimmed(2.5), CString(L"2.5"));
    EXPECT_EQ(FormatTrimmed(3.0), CString(L"3"));
    EXPECT_EQ(FormatTrimmed(31.5), CString(L"31.5"));
    struct { double raw, step; } steps[] = {{0, 0}, {-1, 0}, {8.33, 10}, {1, 1}, {1.01, 2}, {3, 5}, {0.06, 0.1}};
    for (const auto& s : steps) EXPECT_DOUBLE_EQ(nice_step_125(s.raw), s.step) << s.raw;
    EXPECT_EQ(GridCount(0, 0), 1);
    EXPECT_EQ(GridCount(3, 0), 6);
    EXPECT_EQ(GridCount(5, 0), 6);
    EXPECT_EQ(GridCount(6, 0), 12);
    EXPECT_EQ(GridCount(2, 1), 3);
    EXPECT_EQ(GridCount(2, 0), 3);
    double a = 5, b = 3;
    FitPositiveRange(a, b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 1.0);
    a = 10, b = 10.5;  // a span below a tenth of the maximum
    FitPositiveRange(a, b);
    EXPECT_DOUBLE_EQ(a, 10 - 0.525);
    EXPECT_DOUBLE_EQ(b, 10.5 + 0.525);
    a = -3, b = 0;
    FitPositiveRange(a, b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 1.0);
    EXPECT_EQ(round_pixel(2.5), 3);
    EXPECT_EQ(round_pixel(-2.5), -3);
    EXPECT_EQ(round_pixel(DBL_MAX), 10000);
    EXPECT_EQ(round_pixel(-1e300), -10000);
}

TEST(AxisTicks, LinearTensOnFiveHundredPixels) {
    // A font whose "88888" is 40 pixels wide when there is one: 12 slots.
    int height = 14;
    for (int h = 10; h <= 24; ++h) {
        Canvas probe(50, 50, h);
        if (probe.Width(L"88888") == 40) {
            height = h;
            break;
        }
    }
    Canvas c(1280, 800, height);
    AxisTicks t;
    t.BuildLinear(c.dc, 0, 500, 0.0, 100.0, AxisTicks::StyleDecimal);
    ASSERT_GE(t.GetLabelWidth(), 30);
    ASSERT_LE(t.GetLabelWidth(), 50);  // 500 / width gives 12 slots or so: raw 8.3 rounds to 10
    EXPECT_EQ(texts_by_pixel(t.GetLabels()),
              (std::vector<std::wstring>{L"0", L"10", L"20", L"30", L"40", L"50", L"60", L"70", L"80", L"90", L"100"}));
    const TickLabel* zero = find(t.GetLabels(), L"0");
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->emphasised);
    EXPECT_EQ(zero->pixel, 0);
    const TickLabel* top = find(t.GetLabels(), L"100");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->pixel, 500);
    EXPECT_EQ(top->pos, 500 - c.Width(L"100")) << "kept inside the end";
    EXPECT_EQ(find(t.GetLabels(), L"50")->pos, 250 - c.Width(L"50") / 2);
    EXPECT_TRUE(packed(c, t.GetLabels(), 0, 500));
}

TEST(AxisTicks, NumberFormatsFollowTheMagnitude) {
    Canvas c;
    AxisTicks t;
    t.BuildLinear(c.dc, 0, 500, 0.0, 2e9, AxisTicks::StyleDecimal);
    ASSERT_NE(find(t.GetLabels(), L"0"), nullptr);
    ASSERT_GE(t.GetLabels().size(), 2u);
    bool exponent = false;
    for (const TickLabel& l : t.GetLabels())
        if (l.text != L"0") exponent = exponent || std::wstring(l.text.GetString()).find(L"e+09") != std::wstring::npos;
    EXPECT_TRUE(exponent);
    EXPECT_TRUE(find(t.GetLabels(), L"0.5e+09") != nullptr || find(t.GetLabels(), L"1e+09") != nullptr ||
                find(t.GetLabels(), L"1.0e+09") != nullptr);

    Canvas wide(1280, 800, 10);
    t.BuildLinear(wide.dc, 0, 1000, 0.0, 2e9, AxisTicks::StyleDecimal);
    EXPECT_NE(find(t.GetLabels(), L"0.5e+09"), nullptr) << "with room for 0.5 steps";

    t.BuildLinear(c.dc, 0, 500, -0.003, 0.004, AxisTicks::StyleDecimal);
    ASSERT_FALSE(t.GetLabels().empty());
    for (const TickLabel& l : t.GetLabels())
        EXPECT_EQ(std::wstring(l.text.GetString()).find(L'e'), std::wstring::npos) << "fixed decimals";
    EXPECT_NE(find(t.GetLabels(), L"0.000"), nullptr);
}

TEST(AxisTicks, VerticalAxisShowsBothEnds) {
    Canvas c;
    AxisTicks t;
    t.BuildLinear(c.dc, 400, 0, 0.0, 9.6, AxisTicks::StyleDecimal);
    const auto& labels = t.GetLabels();
    ASSERT_FALSE(labels.empty());
    // The top end 9.6 is labelled at pixel 0 (forced inside), 0 at the bottom.
    const TickLabel* top = find(labels, L"9.6");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->pixel, 0);
    EXPECT_EQ(top->pos, 0);
    const TickLabel* bottom = find(labels, L"0.0");
    ASSERT_NE(bottom, nullptr) << "decimals of the step and of the end";
    EXPECT_EQ(bottom->pixel, 400);
    EXPECT_EQ(bottom->pos, 400 - t.GetLabelHeight());
    EXPECT_NE(find(labels, L"9.0"), nullptr);
    EXPECT_TRUE(packed(c, labels, 400, 0));
    // An end too near the last tick is left out rather than overlap it.
    t.BuildLinear(c.dc, 400, 0, 0.0, 9.1, AxisTicks::StyleDecimal);
    EXPECT_EQ(find(t.GetLabels(), L"9.1"), nullptr);
    EXPECT_TRUE(packed(c, t.GetLabels(), 400, 0));
}

TEST(AxisTicks, LogarithmicOrdersAndTimeOfDay) {
    Canvas c;
    AxisTicks t;
    double f = 0, o = 0;
    TransformLog1 log(10.0, 1.0);
    TransformLin3::MappingOf(log.ToDisplay(1.0), log.ToDisplay(1000.0), 0, 900, f, o);
    TransformLin3 map(&log, f, o);
    t.BuildLogarithmic(c.dc, 0, 900, 1.0, 1000.0, map);
    EXPECT_EQ(texts_by_pixel(t.GetLabels()),
              (std::vector<std::wstring>{L"1", L"2", L"5", L"10", L"20", L"50", L"100", L"200", L"500", L"1000"}));
    EXPECT_EQ(find(t.GetLabels(), L"10")->pixel, 300);
    // Narrow: the mantissas go, the decades stay.
    TransformLin3::MappingOf(log.ToDisplay(1.0), log.ToDisplay(1000.0), 0, 200, f, o);
    TransformLin3 narrow(&log, f, o);
    t.BuildLogarithmic(c.dc, 0, 200, 1.0, 1000.0, narrow);
    for (const TickLabel& l : t.GetLabels()) EXPECT_NE(l.text, L"2");
    EXPECT_NE(find(t.GetLabels(), L"10"), nullptr);

    t.BuildOrders(c.dc, 0, 600, 0.0, 10.0);
    EXPECT_EQ(texts_by_pixel(t.GetLabels()), (std::vector<std::wstring>{L"1/2", L"1", L"2", L"3", L"4", L"5", L"6",
                                                                        L"7", L"8", L"9", L"10"}));
    EXPECT_EQ(find(t.GetLabels(), L"1/2")->pixel, 30);

    t.BuildTimeOfDay(c.dc, 0, 800, 0.0, 7200.0);
    ASSERT_GE(t.GetLabels().size(), 3u);
    EXPECT_TRUE(packed(c, t.GetLabels(), 0, 800));
    EXPECT_EQ(t.GetLastKind(), AxisTicks::KindTimeOfDay);
}

TEST(AxisTicks, DateStepsOfFortyAndOfAHundredDays) {
    Canvas c;
    AxisTicks t;
    const int slots = 1000 / c.Width(L"88888");
    const std::int64_t base = 133000000000000000;  // 2022
    for (const auto& [days, stepSeconds] : {std::pair{40.0, 6134400.0}, std::pair{100.0, 15811200.0}}) {
        const double span = slots * days * 86400.0;
        t.BuildDateTime(c.dc, 0, 1000, 0.0, span, base);
        const auto& labels = t.GetLabels();
        ASSERT_GE(labels.size(), 3u) << days;
        const double pixelsPerStep = stepSeconds / span * 1000.0;
        for (std::size_t i = 2; i < labels.size(); ++i)
            EXPECT_NEAR(labels[i].pixel - labels[i - 1].pixel, pixelsPerStep, 1.01) << days;
        EXPECT_TRUE(packed(c, labels, 0, 1000));
    }
    // A vertical axis shows the dates and times of both ends in boxes of their own.
    t.BuildDateTime(c.dc, 600, 0, 0.0, 86400.0 * 3, base);
    EXPECT_TRUE(packed(c, t.GetLabels(), 600, 0));
    EXPECT_GE(t.GetLabels().size(), 4u);
}

TEST(AxisTicks, EmptyExtentsAndInvertedWindowsGiveNoLabels) {
    Canvas c;
    AxisTicks t;
    t.BuildLinear(c.dc, 100, 100, 0.0, 1.0, 0);
    EXPECT_TRUE(t.GetLabels().empty());
    t.BuildLinear(c.dc, 0, 100, 2.0, 1.0, 0);
    EXPECT_TRUE(t.GetLabels().empty());
    t.BuildLinear(c.dc, 0, 100, NAN, 1.0, 0);
    EXPECT_TRUE(t.GetLabels().empty());
    TransformIdentity id;
    t.BuildLogarithmic(c.dc, 0, 100, 0.0, 1.0, id);
    EXPECT_TRUE(t.GetLabels().empty());
    GraphAxis axis;
    EXPECT_FALSE(t.BuildWithCreator(c.dc, axis, 0, 1));
}

TEST(AxisTicks, PackingPropertyOverRandomWindows) {
    Canvas c;
    AxisTicks t;
    std::mt19937 rng(20261219);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 1000; ++i) {
        const int length = 20 + static_cast<int>(unit(rng) * 1200);
        const bool horizontal = i % 2 == 0;
        const int ps = horizontal ? 30 : 30 + length, pe = horizontal ? 30 + length : 30;
        const double magnitude = std::pow(10.0, -4.0 + unit(rng) * 14.0);
        double a = (unit(rng) * 2.0 - 1.0) * magnitude;
        double b = a + unit(rng) * magnitude * 3.0;
        const int build = i % 9;
        switch (build) {
            case 0: case 1: case 2: case 3: case 4:
                t.BuildLinear(c.dc, ps, pe, a, b, build);
                break;
            case 5: {
                a = std::fabs(a) + 1e-9;
                b = a * std::pow(10.0, 0.2 + unit(rng) * 8.0);
                TransformLog1 log(20.0, 1.0);
                double f = 0, o = 0;
                TransformLin3::MappingOf(log.ToDisplay(a), log.ToDisplay(b), ps, pe, f, o);
                TransformLin3 map(&log, f, o);
                t.BuildLogarithmic(c.dc, ps, pe, a, b, map);
                break;
            }
            case 6:
                a = std::floor(unit(rng) * 3.0);
                t.BuildOrders(c.dc, ps, pe, a, a + 1.0 + unit(rng) * 60.0);
                break;
            case 7:
                a = unit(rng) * 1e5;
                t.BuildTimeOfDay(c.dc, ps, pe, a, a + std::pow(10.0, unit(rng) * 6.0));
                break;
            default:
                a = unit(rng) * 1e8;
                t.BuildDateTime(c.dc, ps, pe, a, a + std::pow(10.0, -1.0 + unit(rng) * 10.0), 130000000000000000);
                break;
        }
        ASSERT_TRUE(packed(c, t.GetLabels(), ps, pe)) << "case " << i << " build " << build << " [" << a << ", "
                                                      << b << "] on " << ps << ".." << pe;
    }
}

TEST(AxisTicks, ShowEndsReplacesFewLabelsByTheEndsAndZero) {
    Canvas c;
    AxisTicks t;
    t.SetShowEnds(true);
    t.BuildLinear(c.dc, 0, 60, -3.0, 5.0, AxisTicks::StyleDecimal);  // room for very few ticks
    const auto texts = texts_by_pixel(t.GetLabels());
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], L"-3");
    EXPECT_EQ(texts[1], L"0");
    EXPECT_EQ(texts[2], L"5");
    EXPECT_TRUE(find(t.GetLabels(), L"0")->emphasised);
}

TEST(AxisTicks, OrdersTakeEachOrderThatStillFits) {
    // More orders than pixels: every order is tried in turn, so an order that
    // is passed over would not have fitted after the label before it.
    Canvas c;
    AxisTicks t;
    t.BuildOrders(c.dc, 0, 100, 1.0, 250.0);
    std::vector<TickLabel> labels = t.GetLabels();
    std::sort(labels.begin(), labels.end(), [](const TickLabel& a, const TickLabel& b) { return a.pixel < b.pixel; });
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, L"1");
    EXPECT_TRUE(packed(c, labels, 0, 100));
    for (std::size_t k = 1; k < labels.size(); ++k) {
        const int previous = std::stoi(labels[k - 1].text.GetString()), next = std::stoi(labels[k].text.GetString());
        const int freeFrom = labels[k - 1].pos + c.Width(labels[k - 1].text.GetString()) + 5;
        for (int order = previous + 1; order < next; ++order) {
            const std::wstring text = std::to_wstring(order);
            const int pixel = static_cast<int>(std::lround((order - 1.0) * 100.0 / 249.0));
            EXPECT_LT(pixel - c.Width(text.c_str()) / 2, freeFrom) << "order " << order << " would have fitted";
        }
    }
}
