// The amplitude density graph on histograms the density processor counted
// from normally distributed DC readings.
#include "gui/graphs/graph_density.h"

#include <gtest/gtest.h>

#include <mutex>
#include <random>

#include "core/buffers/density_buffer.h"
#include "core/defs/definition_builders.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/processors/processor_density.h"
#include "measure/processors/processor_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/module_settings.h"
#include "testsupport/temp_dir_test.h"

namespace {

class DensityGraphTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        init_paths(P());
        settings_records().log.logDensity = false;
    }
    // `readings` noise values of standard deviation 1 counted by the processor.
    k2210::DataBufferDensity* Count(int readings) {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeDensity, k2210::DataTypeDc);
        d.duration = 3600;
        d.density_interval = 2;
        d.bands_per_interval = 5;
        if (!rig.Bind(p, d, 7)) return nullptr;
        p.BeginReading(&rig.modul);
        std::mt19937 gen(5);
        std::normal_distribution<double> noise(0.0, 1.0);
        for (int i = 0; i < readings; ++i) {
            rig.modul.dc[0] = noise(gen);
            rig.Step({&p});
        }
        return dynamic_cast<k2210::DataBufferDensity*>(p.GetBuffer());
    }
    void Show(CGraphDensity& g, k2210::DataBuffer* b) {
        g.AttachBuffer(&canvas.main, b);
        g.SetGraphNumber(0, CRect(0, 0, 1280, 700));
        g.Refresh();
    }
    processor_testing::Rig rig{512};
    DataProcessorDensity p;
    graph_testing::ThemedCanvas canvas;
};

}  // namespace

TEST_F(DensityGraphTest, NoiseGivesBothHistogramsAndOneCursorPath) {
    k2210::DataBufferDensity* b = Count(600);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->HasValue());
    CGraphDensity g;
    Show(g, b);
    DensityBinWindow& pos = g.PositiveWindow();
    DensityBinWindow& neg = g.NegativeWindow();
    ASSERT_FALSE(pos.Empty());
    ASSERT_FALSE(neg.Empty());
    EXPECT_EQ(pos.total, 600);
    // The negative amplitudes run from right to left; the positive window sits below.
    EXPECT_LT(pos.XPixel(pos.firstBin), pos.XPixel(pos.endBin));
    EXPECT_GT(neg.XPixel(neg.firstBin), neg.XPixel(neg.endBin));
    EXPECT_LT(neg.plotRect.bottom, pos.plotRect.top);
    double sum = 0;
    for (const auto& [bin, pc] : pos.percent) sum += pc;
    for (const auto& [bin, pc] : neg.percent) sum += pc;
    EXPECT_NEAR(sum, 100.0 * (600 - b->GetHistogram().zeroCount) / 600.0, 1e-9);

    // Leaving the first positive bin goes on at the first negative bin.
    g.SetCursor(true, pos.firstBin);
    ASSERT_TRUE(g.CanCursorLeft());
    g.CmdCursorLeft(0);
    EXPECT_FALSE(g.CursorInPositive());
    EXPECT_EQ(g.CurrentBin(), neg.firstBin);
    // Past the last positive bin it stays there.
    g.SetCursor(true, pos.endBin);
    EXPECT_FALSE(g.CanCursorRight());
    g.CursorRight(0);
    EXPECT_EQ(g.CurrentBin(), pos.endBin);

    const std::int32_t bin = pos.percent.begin()->first;
    g.SetCursor(true, bin);
    g.Refresh();
    const CString& r = g.ReadoutText();
    EXPECT_EQ(r.Find(L"A=("), 0) << r.GetString();
    CString n;
    n.Format(L"; n=%d; tot=600", b->GetHistogram().positiveCounts.at(bin));
    EXPECT_GT(r.Find(n), 0) << r.GetString();
    // A touch on a bar of the negative histogram puts the cursor on its bin.
    const std::int32_t negBin = neg.percent.rbegin()->first;
    const int x = (neg.XPixel(negBin) + neg.XPixel(negBin + 1.0)) / 2;
    ASSERT_TRUE(g.PickCursorAt(x, neg.plotRect.bottom - 2));
    EXPECT_FALSE(g.CursorInPositive());
    EXPECT_EQ(g.CurrentBin(), negBin);
    EXPECT_FALSE(g.CanZoomXIn() || g.CanZoomYOut() || g.CanScrollRight() || g.CanShiftYDown());
    EXPECT_FALSE(g.IsLinkCompatible(g));
}

TEST_F(DensityGraphTest, LowerModeTwoAtZeroAndAnEmptyMapLeaveOneHalf) {
    k2210::DataBufferDensity* b = Count(300);
    ASSERT_NE(b, nullptr);
    CGraphDensity g;
    {
        std::lock_guard lock(b->GetLock());
        b->GetMeasRecord().graphProperties.xMinMode = 2;
        b->GetMeasRecord().graphProperties.xMinValue = 0.0;
    }
    Show(g, b);
    EXPECT_TRUE(g.NegativeWindow().Empty());
    ASSERT_FALSE(g.PositiveWindow().Empty());
    EXPECT_GT(g.PositiveWindow().plotRect.Height(), 500);

    // No negative counts at all: the negative window is empty, not the extremes of nothing.
    {
        std::lock_guard lock(b->GetLock());
        b->GetMeasRecord().graphProperties.xMinMode = 0;
        b->GetHistogram().negativeCounts.clear();
        b->MarkChanged();
    }
    g.Refresh();
    EXPECT_TRUE(g.NegativeWindow().Empty());
    EXPECT_FALSE(g.PositiveWindow().Empty());
    g.SetCursor(false, 0);
    g.Refresh();
    EXPECT_TRUE(g.CursorInPositive());
}

TEST(DensityLabels, NeighboursAlikeRaiseTheDecimalsUpToFive) {
    graph_testing::ThemedCanvas canvas;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&theme::fontSmall);
    struct Case {
        double binScale;
        int decimals;
    } cases[] = {{0.0602059991327962, 2}, {0.001, 3}, {0.0001, 4}, {1e-7, 5}};
    for (const Case& c : cases) {
        const std::map<std::int32_t, std::int32_t> counts{{1, 3}, {2, 4}};
        AxeValuesCreatorForDensity labels(&c.binScale, &counts, true);
        GraphAxis axis;
        axis.SetPixelRange(0, 1000);
        axis.SetIndexRange(0, 4);
        const std::vector<TickLabel> ticks = labels.CreateLabels(dc, axis, 0, 4);
        EXPECT_EQ(labels.Decimals(), c.decimals) << c.binScale;
        ASSERT_FALSE(ticks.empty());
    }
}
