#include "gui/graphs/axe_values_creator_degrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gui/graphs/axis_test_util.h"
#include "gui/graphs/graph_axis.h"

namespace {

// 400 samples on 800 pixels: marks every `every` samples from 0.
struct Revolutions {
    std::vector<std::uint8_t> marks;
    k2210::ViewBuffer view;
    GraphAxis axis;
    explicit Revolutions(int every, int count = 400) : marks(static_cast<std::size_t>(count), 0) {
        for (int i = 0; every > 0 && i < count; i += every) marks[static_cast<std::size_t>(i)] = 1;
        view.first = view.minimum = 0;
        view.last = view.maximum = count - 1;
        view.count = count;
        axis.SetPixelRange(0, 800);
        axis.SetRange(0, count);
    }
};

std::vector<std::wstring> texts(const std::vector<TickLabel>& labels) {
    std::vector<std::wstring> out;
    for (const TickLabel& l : labels) out.emplace_back(l.text.GetString());
    return out;
}

}  // namespace

TEST(AxeValuesCreatorDegrees, QuarterRevolutionsBetweenMarksTwoHundredPixelsApart) {
    axis_testing::Canvas c;
    Revolutions r(100);
    r.axis.Ticks().SetCreator(std::make_unique<AxeValuesCreatorDegrees>(r.marks.data(), &r.view));
    r.axis.UpdateTicks(c.dc);
    const auto& labels = r.axis.Ticks().GetLabels();
    std::vector<std::wstring> revolution = {L"0", L"90", L"180", L"270"};
    std::vector<std::wstring> expected;
    for (int k = 0; k < 3; ++k) expected.insert(expected.end(), revolution.begin(), revolution.end());
    expected.push_back(L"0");
    ASSERT_EQ(texts(labels), expected);
    EXPECT_EQ(labels[0].pixel, 0);
    EXPECT_TRUE(labels[0].emphasised);
    EXPECT_EQ(labels[2].pixel, 100);
    EXPECT_FALSE(labels[2].emphasised);
    EXPECT_EQ(labels[4].pixel, 200);
    EXPECT_TRUE(labels[12].emphasised);
    EXPECT_EQ(labels[2].pos, 100 - c.Width(L"180") / 2);

    // Angles count down when the direction flag is clear.
    bool direction = false;
    AxeValuesCreatorDegrees down(r.marks.data(), &r.view, &direction);
    const auto backwards = down.CreateLabels(c.dc, r.axis, 0, 400);
    EXPECT_EQ(texts(backwards)[1], L"-90");
    EXPECT_EQ(texts(backwards)[3], L"-270");

    // Halfway between two marks reads 180; before the first mark and after the last there is no angle.
    EXPECT_DOUBLE_EQ(down.ScaleValue(150.0), 180.0);
    EXPECT_DOUBLE_EQ(r.axis.Ticks().CreatorValue(125.0), 90.0);
    EXPECT_EQ(down.ScaleValue(350.0), DBL_MAX);
    EXPECT_EQ(r.axis.Ticks().CreatorValue(DBL_MAX), DBL_MAX);
    EXPECT_EQ(down.InverseScaleValue(42.0), 42.0);
}

TEST(AxeValuesCreatorDegrees, CloseMarksGetOnlyZerosAndNoMarksNoLabels) {
    axis_testing::Canvas c;
    Revolutions close(5);  // 10 pixels apart, narrower than "8888"
    AxeValuesCreatorDegrees creator(close.marks.data(), &close.view);
    const auto labels = creator.CreateLabels(c.dc, close.axis, 0, 400);
    ASSERT_GT(labels.size(), 10u);
    const int gap = c.Width(L"0 ");
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].text, L"0");
        if (i > 0) {
            EXPECT_GE(labels[i].pixel - labels[i - 1].pixel, gap);
        }
    }
    Revolutions none(0);
    AxeValuesCreatorDegrees empty(none.marks.data(), &none.view);
    EXPECT_TRUE(empty.CreateLabels(c.dc, none.axis, 0, 400).empty());
    EXPECT_EQ(empty.ScaleValue(10.0), DBL_MAX);
}

TEST(AxeValuesCreatorDegrees, RebuildsOnlyWhenTheWindowOrTheMarksChange) {
    axis_testing::Canvas c;
    Revolutions r(100);
    AxeValuesCreatorDegrees creator(r.marks.data(), &r.view);
    const auto before = creator.CreateLabels(c.dc, r.axis, 0, 400);
    r.marks[50] = 1;  // unseen until invalidated
    EXPECT_EQ(texts(creator.CreateLabels(c.dc, r.axis, 0, 400)), texts(before));
    creator.Invalidate();
    const auto after = texts(creator.CreateLabels(c.dc, r.axis, 0, 400));
    EXPECT_EQ(after[1], L"180") << "half revolutions of 100 pixels";
    EXPECT_NE(after, texts(before));
}

TEST(AxeValuesCreatorDegrees, LabelsNeverOverlapOverRandomMarksAndWindows) {
    axis_testing::Canvas c;
    std::mt19937 rng(58);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int h = static_cast<int>(c.dc.GetTextExtent(CString(L"8888")).cy);
    for (int i = 0; i < 300; ++i) {
        const int count = 50 + static_cast<int>(unit(rng) * 3000);
        std::vector<std::uint8_t> marks(static_cast<std::size_t>(count), 0);
        // Revolutions of changing speed: gaps from a sample to a fifth of the record.
        for (double p = unit(rng) * 20; p < count; p += 1 + unit(rng) * unit(rng) * count / 5)
            marks[static_cast<std::size_t>(p)] = 1;
        k2210::ViewBuffer view;
        view.minimum = 0;
        view.maximum = count - 1;
        view.first = static_cast<int>(unit(rng) * count / 2);
        view.last = view.first + static_cast<int>(unit(rng) * (count - 1 - view.first));
        const bool horizontal = i % 2 == 0;
        const int length = 40 + static_cast<int>(unit(rng) * 1200);
        GraphAxis axis;
        axis.SetPixelRange(horizontal ? 20 : 20 + length, horizontal ? 20 + length : 20);
        axis.SetRange(view.first, view.last + 1);
        bool direction = i % 3 != 0;
        AxeValuesCreatorDegrees creator(marks.data(), &view, &direction);
        const auto labels = creator.CreateLabels(c.dc, axis, axis.GetVisibleMin(), axis.GetVisibleMax());
        std::vector<std::pair<int, int>> boxes;
        for (const TickLabel& l : labels) {
            EXPECT_GE(l.pixel, 20);
            EXPECT_LE(l.pixel, 20 + length);
            boxes.emplace_back(l.pos, l.pos + (horizontal ? c.Width(l.text.GetString()) : h));
        }
        std::sort(boxes.begin(), boxes.end());
        for (std::size_t k = 1; k < boxes.size(); ++k)
            ASSERT_LE(boxes[k - 1].second, boxes[k].first)
                << "case " << i << (horizontal ? " horizontal" : " vertical") << " label " << k;
    }
}
