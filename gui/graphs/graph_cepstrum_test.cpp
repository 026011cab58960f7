// The cepstrum graph over a buffer the cepstrum processor filled from a
// 50 Hz harmonic series.
#include "gui/graphs/graph_cepstrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/instrument/unit_cache.h"
#include "measure/processors/processor_cepstrum.h"
#include "measure/processors/processor_test_util.h"

namespace {

class CepstrumGraphTest : public ::testing::Test {
protected:
    processor_testing::Rig rig;
    DataProcessorCeps processor;
    k2210::DataBuffer* buffer = nullptr;
    graph_testing::ThemedCanvas canvas;
    CGraphCepstrum graph;
    int peak = 0;

    void SetUp() override {
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        rig.signal = [](int, double t) {
            double x = 0.0;
            for (int k = 1; k <= 30; ++k) x += std::cos(2.0 * M_PI * 50.0 * k * t) / std::sqrt(k);
            return x;
        };
        k2210::DataCellTypeParam def = k2210::make_definition(k2210::DataTypeCeps);
        def.params.ceps.lines = 400;
        def.params.ceps.fmax = 1600.0f;
        def.params.ceps.fmin = 0.0f;
        def.params.ceps.avgnum = 2;
        ASSERT_TRUE(rig.Bind(processor, def));
        rig.Run({&processor}, 0.2);
        processor.BeginReading(&rig.modul);
        rig.Run({&processor}, 1.5);
        buffer = processor.GetBuffer();
        ASSERT_TRUE(buffer->HasValue());
        const double* v = buffer->GetData();
        peak = 10;
        for (int i = 10; i < buffer->GetValueCount(); ++i)
            if (v[i] > v[peak]) peak = i;
        graph.AttachBuffer(&canvas.main, buffer);
        graph.SetGraphNumber(0, CRect(0, 0, 1280, 760));
        graph.Refresh();
    }
    void SetMode(int mode) {
        std::lock_guard g(buffer->GetLock());
        buffer->GetMeasRecord().graphProperties.timeCursorType = mode;
    }
};

TEST_F(CepstrumGraphTest, TheSeriesPeaksAtItsPeriodWhereTheCursorReadsItsFrequency) {
    const double dt = buffer->GetView().step;
    ASSERT_GT(dt, 0);
    EXPECT_EQ(peak, static_cast<int>(std::lround(0.020 / dt))) << dt;
    graph.MoveCursorTo(peak);
    graph.Refresh();
    const CString unit(speed_unit_name().c_str());
    const CString& r = graph.ReadoutText();
    CString q;
    q.Format(L"q=%.4f", peak * dt * 1000.0);
    q.TrimRight(L'0');
    EXPECT_EQ(r.Find(q + L" (f="), 0) << r.GetString();
    const int f = r.Find(L"(f=");
    ASSERT_GE(f, 0) << r.GetString();
    const double hz = std::wcstod(r.GetString() + f + 3, nullptr);
    EXPECT_NEAR(hz, 50.0 * speed_unit_factor(), 0.5 * speed_unit_factor()) << r.GetString();
    EXPECT_GE(r.Find(unit + L");A="), 0) << r.GetString();
    EXPECT_TRUE(graph.MarkerIndexes().empty());
    // At index 0 the period is 0: no frequency.
    graph.MoveCursorTo(0);
    graph.Refresh();
    EXPECT_GE(graph.ReadoutText().Find(L"(f=-"), 0) << graph.ReadoutText().GetString();
}

// At quefrency 0 the cursor stands on the largest value at the left edge, under the unit.
TEST_F(CepstrumGraphTest, TheCursorLabelAtTheStartKeepsClearOfTheUnit) {
    for (const CRect size : {CRect(0, 0, 1280, 760), CRect(0, 0, 640, 125)}) {
        SCOPED_TRACE(size.Height());
        graph.SetGraphNumber(0, size);
        graph.MoveCursorTo(0);
        graph.BackBuffer().target()->clear_records();
        graph.Refresh();
        ASSERT_FALSE(graph.UnitText().IsEmpty());
        const std::wstring why = graph_testing::cursor_label_against_unit(
            graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)),
            graph.PlotWindow().plotRect, graph.UnitText().GetString());
        EXPECT_TRUE(why.empty()) << std::string(why.begin(), why.end());
    }
}

TEST_F(CepstrumGraphTest, MultiCursorLinesStopAtTheWindowsEdges) {
    SetMode(1);
    {
        std::lock_guard g(buffer->GetLock());
        buffer->GetView().spacing = peak;
    }
    graph.MoveCursorTo(2 * peak);
    graph.Refresh();
    const k2210::ViewBuffer& v = buffer->GetView();
    std::vector<int> expected;
    for (int k = 1; k <= 8 && 2 * peak + k * peak <= v.last; ++k) expected.push_back(2 * peak + k * peak);
    for (int k = 1; k <= 8 && 2 * peak - k * peak >= v.first; ++k) expected.push_back(2 * peak - k * peak);
    EXPECT_EQ(graph.MarkerIndexes(), expected);
    EXPECT_EQ(graph.ReadoutText().Find(L"q="), 0);
    EXPECT_GE(graph.ReadoutText().Find(L";d="), 0) << graph.ReadoutText().GetString();
    EXPECT_TRUE(graph.CanBandNarrow());
    graph.CmdBandNarrow(0);
    EXPECT_EQ(buffer->GetView().spacing, peak - 1);
    SetMode(2);
    graph.Refresh();
    ASSERT_EQ(graph.MarkerIndexes().size(), 1u);
    EXPECT_EQ(graph.MarkerIndexes()[0], 2 * peak + peak - 1);
    EXPECT_GE(graph.ReadoutText().Find(L";A="), 0) << graph.ReadoutText().GetString();
    SetMode(0);
    graph.Refresh();
    EXPECT_FALSE(graph.CanBandNarrow());
    EXPECT_FALSE(graph.CanBandWiden());
}

TEST(CepstrumGraphEmpty, NoDataEmptiesTheTextsAndDrawsNoReadout) {
    graph_testing::ThemedCanvas canvas;
    k2210::DataCellTypeParam def = k2210::make_definition(k2210::DataTypeCeps);
    processor_testing::Rig rig;
    k2210::DataBuffer* b = rig.MakeBuffer(def, 1);
    CGraphCepstrum g;
    g.AttachBuffer(&canvas.main, b);
    g.SetGraphNumber(0, CRect(0, 0, 800, 500));
    g.Refresh();
    EXPECT_TRUE(g.ReadoutText().IsEmpty());
    EXPECT_TRUE(g.StatusText().IsEmpty());
    EXPECT_FALSE(g.CanZoomYIn());
    EXPECT_FALSE(g.CanCursorRight());
}

}  // namespace
