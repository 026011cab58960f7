#include "gui/graphs/graph_mca.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/current_analysis_buffer.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/instrument/unit_cache.h"
#include "measure/processors/processor_mcsa.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/window_geometry.h"
#include "gui/framework/ui_theme.h"

using host::ui::DrawRecord;

namespace {

class GraphMcaTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
    CWnd host;
    std::unique_ptr<k2210::DataBufferHolder> holder;
    k2210::DataBufferMca* buffer = nullptr;

    void SetUp() override {
        host.Create(nullptr, L"host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &canvas.main, 1);
        Make(true);
    }
    void Make(bool threePhase) {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeMcsa);
        d.params.mcsa.three_phase = threePhase;
        d.params.mcsa.channel = 1;
        d.params.mcsa.channel2 = 2;
        d.params.mcsa.channel3 = 3;
        holder = std::make_unique<k2210::DataBufferHolder>(d);
        buffer = dynamic_cast<k2210::DataBufferMca*>(holder->Get());
        ASSERT_NE(buffer, nullptr);
    }
    static McaResult Result(std::array<std::uint8_t, 4> levels) {
        McaResult r;
        for (int i = 0; i < 4; ++i) r.indicators[i] = levels[static_cast<std::size_t>(i)];
        r.rms[0] = 12.5f;
        r.rms[1] = 12.1f;
        r.rms[2] = 11.9f;
        r.angle[0] = 120.5f;
        r.angle[1] = 119.0f;
        r.angle[2] = 120.5f;
        r.thd[0] = 0.021f;
        r.thd[1] = 0.034f;
        r.thd[2] = 0.018f;
        r.lineFrequency = 50.0f;
        r.synchronousFrequency = 25.0f;
        r.rotationFrequency = 24.5f;
        r.slipFrequency = 0.5f;
        return r;
    }
    void Fill(const McaResult& r) {
        const auto block = mca_block(r);
        std::copy(block.begin(), block.end(), buffer->GetBlock());
        buffer->MarkNewRecord();
    }
    void Show(CGraphMca& g, int height = 700) {
        g.AttachBuffer(&host, buffer);
        g.SetGraphNumber(0, CRect(0, 0, 1000, height));
        g.Refresh();
    }
    static std::vector<std::wstring> Texts(CGraph& g) {
        std::vector<std::wstring> out;
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Text) out.push_back(r.text);
        return out;
    }
    static bool Has(CGraph& g, const std::wstring& t) {
        for (const std::wstring& s : Texts(g))
            if (s == t) return true;
        return false;
    }
};

TEST_F(GraphMcaTest, ConditionTextNamesEachGroupAtItsLevelInGroupOrder) {
    const k2210::MCATexts& t = k2210::mca_texts();
    struct Case {
        std::array<std::uint8_t, 4> levels;
        CString want;
    };
    const Case cases[] = {
        {{170, 85, 84, 0}, t.RotorDanger + L"\n" + t.StatorWarning},
        {{84, 84, 84, 84}, t.MotorOk},
        {{0, 0, 0, 0}, t.MotorOk},
        {{1, 169, 255, 85}, t.StatorWarning + L"\n" + t.EccentricityDanger + L"\n" + t.PowerQualityWarning},
    };
    for (const Case& c : cases) EXPECT_EQ(CGraphMca::ConditionText(c.levels), c.want) << c.want.GetString();
}

TEST_F(GraphMcaTest, DrawsBarsReadoutPhasorsCurrentsAndTheCondition) {
    Fill(Result({170, 85, 40, 0}));
    CGraphMca g;
    EXPECT_FALSE(g.HasProperties());
    EXPECT_EQ(g.heightClass, 4);
    Show(g);
    ASSERT_TRUE(g.ConditionShown());
    const k2210::MCATexts& t = k2210::mca_texts();
    EXPECT_EQ(g.ShownCondition(), t.RotorDanger + L"\n" + t.StatorWarning);
    // Drawn as it was built, a line each.
    EXPECT_TRUE(Has(g, (t.RotorDanger + L"\n" + t.StatorWarning).GetString()));
    EXPECT_TRUE(Has(g, t.Rotor.GetString()));
    EXPECT_TRUE(Has(g, t.PowerQuality.GetString()));
    // Power quality's level 0 is undefined.
    EXPECT_TRUE(Has(g, k2210::meas_dlg_texts().undef.GetString()));
    EXPECT_EQ(g.Bars(CGraphMca::Rotor).Bars().rect.IsRectEmpty(), false);
    ASSERT_TRUE(g.ReadoutDrawn());
    const auto& rows = g.Readout();
    EXPECT_EQ(rows[0].label, CString(L"L:"));
    EXPECT_EQ(rows[5].label, CString(L"thd:"));
    EXPECT_EQ(rows[5].value, CString(L"3.40"));
    EXPECT_EQ(rows[4].value, CString(L"2.00"));  // 0.5 of 25
    EXPECT_TRUE(Has(g, L"thd:"));
    EXPECT_TRUE(Has(g, L"3.40"));
    EXPECT_TRUE(g.PhasorsDrawn());
    EXPECT_EQ(g.PhaseCurrent(1).Part(DisplayValue::kIndex).text, CString(L"2") + k2210::meas_dlg_texts().DetectRMS);
    EXPECT_EQ(g.PhaseCurrent(0).Part(DisplayValue::kUnit).text, CString(L"A"));
    // Phase colours follow the channels 1, 2, 3.
    EXPECT_EQ(g.PhaseColour(0), graph_colors().signal[1].colour);
    EXPECT_EQ(g.PhaseColour(2), graph_colors().signal[3].colour);
    // Placement: bars left and right of the read-out, the phasors right of it, the values row
    // under the bars and the condition text at the bottom.
    const CRect rotor = g.Bars(CGraphMca::Rotor).OuterRect(), quality = g.Bars(CGraphMca::PowerQuality).OuterRect();
    EXPECT_LT(rotor.right, g.ReadoutOrigin().x);
    EXPECT_LE(g.Phasors().OuterRect().right, quality.left);
    EXPECT_GT(g.Phasors().OuterRect().left, g.ReadoutOrigin().x + g.ReadoutCell().cx);
    EXPECT_LE(g.Bars(CGraphMca::Stator).OuterRect().bottom, g.PhaseCurrent(0).OuterRect().top);
    EXPECT_LE(g.PhaseCurrent(0).OuterRect().bottom, g.Condition().OuterRect().top);
}

TEST_F(GraphMcaTest, ReadoutRowsByUnitAndSlip) {
    // s = 0 shows "-" in rows 3 and 4; NS of 0 (or below) and a slip that is no number too.
    EXPECT_EQ(CGraphMca::SlipPercentText(0.0, 25.0), CString(L"-"));
    EXPECT_EQ(CGraphMca::SlipPercentText(0.5, 0.0), CString(L"-"));
    EXPECT_EQ(CGraphMca::SlipPercentText(0.5, -25.0), CString(L"-"));
    EXPECT_EQ(CGraphMca::SlipPercentText(NAN, 25.0), CString(L"-"));
    EXPECT_EQ(CGraphMca::SlipPercentText(0.5, 1e-320), CString(L"-"));
    EXPECT_EQ(CGraphMca::SlipPercentText(0.25, 25.0), CString(L"1.00"));
    // A factor of exactly 1 keeps two decimals; any other converts to whole numbers.
    EXPECT_EQ(CGraphMca::UnitValueText(24.5, 1.0), CString(L"24.50"));
    EXPECT_EQ(CGraphMca::UnitValueText(24.5, 60.0), CString(L"1470"));
    EXPECT_EQ(CGraphMca::UnitValueText(INFINITY, 60.0), CString(L"-"));

    McaResult r = Result({10, 10, 10, 10});
    r.slipFrequency = 0.0f;
    Fill(r);
    CGraphMca g;
    Show(g);
    EXPECT_EQ(g.Readout()[3].value, CString(L"-"));
    EXPECT_EQ(g.Readout()[4].value, CString(L"-"));
    EXPECT_EQ(g.ShownCondition(), k2210::mca_texts().MotorOk);

    // The line frequency in the speed unit, the speeds and the slip in the frequency unit; a
    // factor of exactly 1 keeps two decimals, another one shows whole converted numbers.
    r.slipFrequency = 0.5f;
    Fill(r);
    struct UnitCase {
        std::int32_t speedUnit, frequencyUnit;  // 13 Hz, 14 RPM, 24 CPM
        const wchar_t *line, *lineUnit, *synchronous, *rotor, *slip, *unit;
    };
    const UnitCase units[] = {
        {13, 13, L"50.00", L"Hz", L"25.00", L"24.50", L"0.50", L"Hz"},
        {14, 13, L"3000", L"RPM", L"25.00", L"24.50", L"0.50", L"Hz"},
        {13, 24, L"50.00", L"Hz", L"1500", L"1470", L"30", L"CPM"},
    };
    for (const UnitCase& u : units) {
        instrument_globals().speedUnit = u.speedUnit;
        instrument_globals().frequencyUnit = u.frequencyUnit;
        g.Refresh();
        const auto& rows = g.Readout();
        EXPECT_EQ(rows[0].value, CString(u.line)) << u.speedUnit;
        EXPECT_EQ(rows[0].unit, CString(u.lineUnit)) << u.speedUnit;
        EXPECT_EQ(rows[1].value, CString(u.synchronous)) << u.frequencyUnit;
        EXPECT_EQ(rows[2].value, CString(u.rotor)) << u.frequencyUnit;
        EXPECT_EQ(rows[3].value, CString(u.slip)) << u.frequencyUnit;
        for (int row = 1; row <= 3; ++row) EXPECT_EQ(rows[row].unit, CString(u.unit)) << row;
        // The percentage does not depend on the units.
        EXPECT_EQ(rows[4].value, CString(L"2.00"));
        EXPECT_TRUE(Has(g, u.line));
        EXPECT_TRUE(Has(g, u.unit));
    }
    instrument_globals().speedUnit = 13;
    instrument_globals().frequencyUnit = 13;
}

TEST_F(GraphMcaTest, OnePhaseShowsNoPhasorsAndGreysTheOtherCurrents) {
    Make(false);
    Fill(Result({10, 10, 10, 10}));
    CGraphMca g;
    Show(g);
    EXPECT_EQ(g.PhaseCount(), 1);
    EXPECT_FALSE(g.PhasorsDrawn());
    EXPECT_EQ(g.PhaseColour(1), graph_colors().graphNotSelected);
    EXPECT_EQ(g.PhaseColour(2), graph_colors().graphNotSelected);
    EXPECT_EQ(g.PhaseColour(0), graph_colors().signal[1].colour);
    // Phase 1 shows its current, 2 and 3 the no-value marker.
    EXPECT_TRUE(Has(g, L"12.5"));
    EXPECT_FALSE(Has(g, L"12.1"));
}

TEST_F(GraphMcaTest, LowPlotDropsTheConditionAndTheValuesRowReachesTheBottom) {
    Fill(Result({200, 10, 10, 10}));
    CGraphMca g;
    Show(g, 700);
    const int preferred = g.GetPreferredHeight();
    EXPECT_EQ(preferred, g.Condition().HeightForLines(4) + 3 * g.ClassZeroHeight());
    ASSERT_GT(g.PlotRect().Height(), preferred);
    g.SetGraphNumber(0, CRect(0, 0, 1000, preferred - 10 + g.TitleHeight()));
    g.Refresh();
    EXPECT_FALSE(g.ConditionShown());
    EXPECT_TRUE(g.ShownCondition().IsEmpty());
    EXPECT_FALSE(Has(g, k2210::mca_texts().RotorDanger.GetString()));
    EXPECT_GE(g.PhaseCurrent(0).OuterRect().bottom, g.PlotRect().bottom - 3);
}

// At the bottom of the result window with its preferred height; on a small screen lower, so that
// the spectrum above keeps half the window, still with the condition and the read-out.
TEST_F(GraphMcaTest, PlacedAtTheBottomTheSpectrumKeepsHalfTheWindow) {
    Fill(Result({200, 10, 10, 10}));
    CGraphMca g;
    g.AttachBuffer(&host, buffer);
    const int standard = g.ClassZeroHeight();
    for (const int cy : {1000, 600, 480}) {
        const CRect client(0, 0, 800, cy);
        const int top = g.PlaceAtBottom(client);
        g.Refresh();
        const int preferred = g.GetPreferredHeight();
        EXPECT_GE(g.PlotRect().Height(), preferred) << cy;
        EXPECT_TRUE(g.ConditionShown()) << cy;
        EXPECT_TRUE(g.ReadoutDrawn()) << cy;
        EXPECT_FALSE(g.ShownCondition().IsEmpty()) << cy;
        // The read-out's six rows end above the values row.
        EXPECT_LE(g.ReadoutOrigin().y + 6 * g.ReadoutCell().cy, g.PhaseCurrent(0).OuterRect().top) << cy;
        if (cy == 1000) {
            EXPECT_EQ(g.ClassZeroHeight(), standard) << "the standard heights where they leave half";
            EXPECT_LT(top, cy - preferred);
        } else {
            EXPECT_LT(g.ClassZeroHeight(), standard) << cy;
            // Lower still, the read-out would no longer fit: the spectrum gets what is left.
            if (cy >= 600) EXPECT_GE(top, cy / 2) << cy;
        }
    }
}

// The result window of the 800 x 600 screen (layout 0, 3.5 class-0 heights): lowered only as far
// as the bars still hold their label and value, the spectrum above keeps well over a third.
TEST_F(GraphMcaTest, OnTheSmallLayoutTheSpectrumIsNoStrip) {
    Fill(Result({200, 10, 10, 10}));
    const int saved = window_geometry().layoutType;
    window_geometry().layoutType = 0;
    CGraphMca g;
    g.AttachBuffer(&host, buffer);
    const int cy = 490;  // the work area between the status bar and the bottom keys
    const int top = g.PlaceAtBottom(CRect(0, 0, 780, cy));
    g.Refresh();
    EXPECT_GE(top, 2 * cy / 5);
    EXPECT_TRUE(g.ConditionShown());
    EXPECT_LE(g.ReadoutOrigin().y + 6 * g.ReadoutCell().cy, g.PhaseCurrent(0).OuterRect().top);
    EXPECT_GE(g.Bars(CGraphMca::PowerQuality).OuterRect().Height(), 2 * theme::textHeight);
    window_geometry().layoutType = saved;
}

TEST_F(GraphMcaTest, UnframedWithoutDataDrawsTheEmptyPanel) {
    CGraphMca g;
    g.showFrame = false;
    Show(g);
    EXPECT_TRUE(g.HasData());
    EXPECT_FALSE(g.ReadoutDrawn());
    EXPECT_FALSE(g.PhasorsDrawn());
    EXPECT_TRUE(g.ShownCondition().IsEmpty());
    EXPECT_TRUE(Has(g, k2210::mca_texts().Stator.GetString()));
    EXPECT_FALSE(Has(g, L"L:"));
    EXPECT_EQ(g.StatusText(), CString());
}

}  // namespace
