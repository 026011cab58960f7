// The plain graph on buffers the measuring engine filled from a computed
// 100 Hz sine of 1 mm/s RMS: a spectrum and a time signal.
#include <gtest/gtest.h>

#include <mutex>

#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_plain.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/engine/engine_fixture_test_util.h"

namespace {

class GraphEngineTest : public engine_testing::EngineFixture {};

TEST_F(GraphEngineTest, SpectrumAndTimeSignalOfTheEngineAreDrawn) {
    Prepare(1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"graphs"));
    // In the sensors' unit, as a measurement set up on the instrument has it.
    k2210::DataCellTypeParam spectrum = k2210::make_spectrum_definition(400, 1600.0f);
    spectrum.params.spec.unit = k2210::units::MmPerS;
    k2210::DataCellTypeParam waveform = k2210::make_waveform_definition(4096, 1000.0f);
    waveform.params.time.unit = k2210::units::MmPerS;
    k2210::DataBuffer* spec = Buffer(spectrum, 1);
    k2210::DataBuffer* time = Buffer(waveform, 2);
    for (k2210::DataBuffer* b : {spec, time}) {
        std::int32_t status = -1;
        ASSERT_TRUE(e->AddMeas(b, &status, errors));
    }
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_TRUE(e->Start());
    ASSERT_TRUE(WaitEnd(*e, 60.0));
    ASSERT_TRUE(engine_testing::has_value(*spec));
    ASSERT_TRUE(engine_testing::has_value(*time));

    graph_testing::ThemedCanvas canvas;
    CGraphPlain s, t;
    s.AttachBuffer(&canvas.main, spec);
    s.SetGraphNumber(0, CRect(0, 0, 1200, 380));
    t.AttachBuffer(&canvas.main, time);
    t.SetGraphNumber(1, CRect(0, 400, 1200, 780));
    // The first draw sets the views up for the engine's value counts.
    s.Refresh();
    t.Refresh();
    {
        std::lock_guard g(spec->GetLock());
        const k2210::ViewBuffer& v = spec->GetView();
        EXPECT_EQ(v.count, spec->GetValueCount());
        EXPECT_EQ(v.first, 0);
        EXPECT_EQ(v.last, spec->GetValueCount() - 1);
        // The cursor onto the strongest line: the sine's 100 Hz.
        const double* y = spec->GetArray(0);
        int best = 1;
        for (int i = 1; i < v.count; ++i)
            if (y[i] > y[best]) best = i;
        EXPECT_NEAR(best * v.step, 100.0, 2 * v.step);
    }
    const double* y = spec->GetArray(0);
    int best = 1;
    for (int i = 1; i < spec->GetValueCount(); ++i)
        if (y[i] > y[best]) best = i;
    s.MoveCursorTo(best);
    EXPECT_EQ(s.ReadoutText().Find(L"f=10"), 0) << s.ReadoutText().GetString();
    EXPECT_GE(t.ReadoutText().Find(L"totRMS="), 0) << t.ReadoutText().GetString();
    EXPECT_TRUE(s.StatusText().IsEmpty()) << s.StatusText().GetString();
    EXPECT_FALSE(s.TitleLeft().IsEmpty());
    // Each plot names its y unit in its top-left corner, inside the plot.
    for (CGraphPlain* g : {&s, &t}) {
        const std::wstring unit(g->UnitText().GetString());
        ASSERT_NE(unit.find(L"mm/s"), std::wstring::npos) << std::string(unit.begin(), unit.end());
        const CRect plot = g->GetSignalWindow()->plotRect;
        bool drawn = false;
        for (const host::ui::DrawRecord& r : g->BackBuffer().target()->records_in(plot))
            if (r.kind == host::ui::DrawRecord::Text && r.text == unit) {
                drawn = true;
                EXPECT_LT(r.rect.left, plot.left + 10);
                EXPECT_LT(r.rect.top, plot.top + 10);
                EXPECT_LE(r.rect.right, plot.right);
            }
        EXPECT_TRUE(drawn) << std::string(unit.begin(), unit.end());
    }
}

}  // namespace
