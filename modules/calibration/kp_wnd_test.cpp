#include "modules/calibration/kp_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "gui/framework/ui_theme_test_util.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_order_analysis.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "testsupport/source_dir.h"

namespace {

namespace ht = host::ui::testing;

std::string U(const CString& s) { return host::to_utf8(s.GetString()); }

TEST(KpWndStatistics, MedianDeviationAndPercent) {
    EXPECT_EQ(series_median({}), 0.0);
    EXPECT_EQ(series_median({3.0, 1.0, 2.0}), 2.0);
    EXPECT_EQ(series_median({4.0, 1.0, 3.0, 2.0}), 2.5);
    EXPECT_EQ(series_max_deviation(2.0, {}), 0.0);
    EXPECT_EQ(series_max_deviation(2.0, {1.5, 2.0, 3.0}), 1.0);
    EXPECT_EQ(deviation_percent(0.0, 5.0), 0.0);
    EXPECT_EQ(deviation_percent(-50.0, 1.0), 2.0);
}

TEST(KpWndStatistics, TheValueLineListsTheLastTenValues) {
    EXPECT_EQ(U(kp_value_line({})), "");
    EXPECT_EQ(U(kp_value_line({1, 2, 3, 4})), "1.000000; 2.000000; 3.000000; 4.000000; ");
    std::vector<double> fourteen;
    for (int i = 1; i <= 14; ++i) fourteen.push_back(i);
    const std::string line = U(kp_value_line(fourteen));
    EXPECT_EQ(line.rfind("5.000000; ", 0), 0u) << line;
    std::size_t items = 0;
    for (std::size_t at = line.find("; "); at != std::string::npos; at = line.find("; ", at + 1)) ++items;
    EXPECT_EQ(items, 10u);
    EXPECT_NE(line.find("14.000000; "), std::string::npos);
}

class KpWndTest : public ui_theme_testing::ThemedWindowTest<CWnd> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        const std::wstring skin = host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp";
        PlaceMainWindow(2, 1280, 800, false, skin.c_str());
    }
    void TearDown() override {
        wnd.reset();
        ThemedWindowTest::TearDown();
    }
    KpWnd& Make(int w = 1200, int h = 700) {
        wnd = std::make_unique<KpWnd>(&settings);
        EXPECT_TRUE(wnd->CreateIn(main_.get(), CRect(0, 0, w, h)));
        ht::run_until_idle();
        return *wnd;
    }
    KpSettings settings;
    std::unique_ptr<KpWnd> wnd;
};

TEST_F(KpWndTest, RowsOfAResultAndTheEmptyResult) {
    settings.output.unit = L"V";
    KpWnd& w = Make();
    EXPECT_EQ(U(w.RowLabel(KpWnd::kCount)), "n:");
    EXPECT_EQ(U(w.RowUnit(KpWnd::kRms)), " V");
    EXPECT_EQ(U(w.RowUnit(KpWnd::kRmsDvt)), " V");
    EXPECT_EQ(U(w.RowUnit(KpWnd::kFreqDvt)), " Hz");
    KpResult r;
    r.rms = {5.0, 5.0, 5.0, 5.0, 5.0};
    r.freq = {99.0, 100.0, 101.0, 100.0, 100.0};
    r.view = {0.0, 1.0, 0.0, -1.0};
    w.ShowResults(r);
    EXPECT_EQ(U(w.RowValue(KpWnd::kCount)), "5");
    EXPECT_EQ(U(w.RowValue(KpWnd::kThd)), "-");
    EXPECT_EQ(U(w.RowValue(KpWnd::kFreq)), "100.000000");
    EXPECT_EQ(U(w.RowValue(KpWnd::kFreqDvt)), "1.000000");
    EXPECT_EQ(U(w.RowValue(KpWnd::kFreqDvtPercent)), "1.000000");
    EXPECT_EQ(U(w.RowValue(KpWnd::kRms)), "5.000000");
    // Equal values: no deviation.
    EXPECT_EQ(U(w.RowValue(KpWnd::kRmsDvt)), "-");
    EXPECT_EQ(U(w.RowValue(KpWnd::kRmsDvtPercent)), "-");
    EXPECT_EQ(U(w.ValueLine()), "5.000000; 5.000000; 5.000000; 5.000000; 5.000000; ");
    EXPECT_EQ(w.WaveSamples(), 4u);
    ht::run_until_idle();
    const auto texts = ht::texts(&w);
    EXPECT_NE(ht::find_text(texts, L"RMS:"), nullptr);

    w.ShowResults(KpResult{});
    for (int row = 0; row < KpWnd::kRows; ++row) EXPECT_EQ(U(w.RowValue(row)), "") << row;
    EXPECT_EQ(U(w.ValueLine()), "");
    EXPECT_EQ(w.WaveSamples(), 0u);
}

TEST_F(KpWndTest, AZeroMedianFrequencyWithDeviationsShowsZeroPercent) {
    KpWnd& w = Make();
    KpResult r;
    r.rms = {1.0, 2.0, 3.0};
    r.freq = {-1.0, 0.0, 1.0};
    w.ShowResults(r);
    EXPECT_EQ(U(w.RowValue(KpWnd::kFreqDvt)), "1.000000");
    EXPECT_EQ(U(w.RowValue(KpWnd::kFreqDvtPercent)), "0.000000");
}

TEST_F(KpWndTest, ViewOneMakesTheFrequencyTheMainRowAndListsFrequencies) {
    settings.qm7.view = 1;
    KpWnd& w = Make();
    EXPECT_EQ(w.MainRow(), KpWnd::kFreq);
    KpResult r;
    r.rms = {1.0, 2.0};
    r.freq = {50.0, 51.0};
    w.ShowResults(r);
    EXPECT_EQ(U(w.ValueLine()), "50.000000; 51.000000; ");
    EXPECT_GT(w.MainFont(), w.SmallFont());
}

// The small rows read in the scheme's plain text colour; the main row keeps the channel's colour,
// whichever row is the main one.
TEST_F(KpWndTest, TheSmallRowsAreInThePlainTextColourAndTheMainRowInTheChannels) {
    for (int view : {0, 1}) {
        settings.qm7.view = view;
        KpWnd& w = Make();
        const auto texts = ht::texts(&w);
        const host::ui::DrawRecord* count = ht::find_text(texts, L"n:");
        const host::ui::DrawRecord* main = ht::find_text(texts, view == 1 ? L"f:" : L"RMS:");
        const host::ui::DrawRecord* other = ht::find_text(texts, view == 1 ? L"RMS:" : L"f:");
        ASSERT_TRUE(count && main && other) << view;
        EXPECT_EQ(count->color, graph_colors().textSelected) << view;
        EXPECT_EQ(other->color, graph_colors().textSelected) << view;
        EXPECT_NE(main->color, graph_colors().textSelected) << view;
        EXPECT_EQ(main->color, graph_colors().signal[0].colour) << view;
    }
}

// On the instrument's window the counts, deviations and the last values read from arm's length:
// the small rows and the value line a 24th of the window high at most, never the tiny fonts.
TEST_F(KpWndTest, TheSmallRowsAndTheValueLineAreReadableOnTheInstrumentsWindow) {
    KpWnd& w = Make(1020, 690);
    KpResult r;
    r.rms = {70.7091, 70.7112, 70.7104};
    r.freq = {100.0, 100.0, 100.0};
    w.ShowResults(r);
    ht::run_until_idle();
    const auto texts = ht::texts(&w);
    const host::ui::DrawRecord* count = ht::find_text(texts, L"n:");
    ASSERT_NE(count, nullptr);
    EXPECT_GE(count->font_height, 20);
    EXPECT_LE(count->font_height, 690 / 24);
    const host::ui::DrawRecord* line = nullptr;
    for (const host::ui::DrawRecord& t : texts)
        if (t.text.find(L"70.709100; ") != std::wstring::npos) line = &t;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->font_height, count->font_height);
}

TEST_F(KpWndTest, AVeryNarrowWindowEndsWithTheSmallestFonts) {
    KpWnd& w = Make(60, 40);
    EXPECT_EQ(w.SmallFont(), 0);
    EXPECT_EQ(w.MainFont(), 0);
    KpWnd& wide = Make();
    EXPECT_GT(wide.MainFont(), 0);
}

}  // namespace

namespace {

int count_text(const std::vector<host::ui::DrawRecord>& recs, const std::wstring& text) {
    return static_cast<int>(std::count_if(recs.begin(), recs.end(), [&](const host::ui::DrawRecord& r) {
        return r.text == text;
    }));
}

TEST_F(KpWndTest, EmptyGraphsSayNoData) {
    KpWnd& w = Make();
    w.ShowResults(KpResult{});
    ht::run_until_idle();
    for (int cell = 0; cell < KpWnd::kCells; ++cell) {
        CGraph* g = w.Graph(cell);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(count_text(ht::texts(g), L"No Data"), 1) << cell;
    }
    // Order values make the order graph draw them.
    KpResult r;
    r.rms = {1.0};
    r.freq = {100.0};
    r.series5 = {0.5, 1.0, 0.25};
    w.ShowResults(r);
    ht::run_until_idle();
    EXPECT_EQ(count_text(ht::texts(w.Graph(KpWnd::kOrderCell)), L"No Data"), 0);
}

// The order levels carry no phase: the band shows the amplitudes alone, with their read-out above
// the plot, not a phase half of no-value crosses under a squeezed amplitude plot.
TEST_F(KpWndTest, TheOrderGraphShowsTheAmplitudesAloneWithTheirReadOutAbove) {
    KpWnd& w = Make();
    KpResult r;
    r.rms = {70.7};
    r.freq = {100.0};
    r.series5 = {0.3, 70.7, 0.04, 0.02, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01};
    w.ShowResults(r);
    ht::run_until_idle();
    auto* g = dynamic_cast<CGraphStaticOrda*>(w.Graph(KpWnd::kOrderCell));
    ASSERT_NE(g, nullptr);
    int amplitude = 0;
    for (const auto& t : ht::texts(g)) {
        EXPECT_EQ(t.text.find(L";P="), std::wstring::npos) << host::to_utf8(t.text);
        if (t.text.rfind(L"ord=", 0) == 0) {
            ++amplitude;
            EXPECT_LE(t.rect.bottom, g->ordersAmplitude.plotRect.top) << host::to_utf8(t.text);
        }
    }
    EXPECT_EQ(amplitude, 1);
    const COLORREF cross = graph_colors().undefinedValue & 0xFFFFFF;
    for (const auto& d : ht::drawing(g)) EXPECT_FALSE(d.kind == host::ui::DrawRecord::Line && d.color == cross);
}

}  // namespace

namespace {

TEST_F(KpWndTest, TheTimeGraphsCursorStandsMidBlockAwayFromTheYLabels) {
    KpWnd& w = Make();
    KpResult r;
    r.rms = {70.7};
    r.freq = {100.0};
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 2621; ++i) r.view.push_back(100.0 * std::sin(2.0 * pi * 4.0 * i / 2621.0));
    w.ShowResults(r);
    // A new layout keeps it there.
    w.MoveWindow(0, 0, 1100, 650, TRUE);
    ht::run_until_idle();
    k2210::DataBuffer* b = w.Buffer(KpWnd::kTimeCell);
    {
        std::lock_guard g(b->GetLock());
        EXPECT_EQ(b->GetView().cursor, 2621 / 2);
    }
    // The cursor's time label is drawn in the plot's middle, not beside the axis labels at its
    // left edge; the read-out line tells the same time.
    CGraph* graph = w.Graph(KpWnd::kTimeCell);
    CRect client;
    graph->GetClientRect(&client);
    const auto texts = ht::texts(graph);
    std::wstring time;
    for (const auto& t : texts)
        if (t.text.rfind(L"t=", 0) == 0) time = t.text.substr(2, t.text.find(L';') - 2);
    ASSERT_FALSE(time.empty());
    EXPECT_EQ(time.substr(0, 3), L"39.");
    const host::ui::DrawRecord* label = ht::find_text(texts, time);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->rect.left, client.Width() / 3);
}

}  // namespace

namespace {

TEST_F(KpWndTest, TheSpectrumsCursorReadsTheToneNotTheZeroLine) {
    KpWnd& w = Make();
    KpResult r;
    r.rms = {70.7};
    r.freq = {100.0};
    k2210::DataBuffer* b = w.Buffer(KpWnd::kSpectrumCell);
    ASSERT_NE(b, nullptr);
    const double step = b->GetAbscissaStep();
    ASSERT_GT(step, 0.0);
    // A direct-current line larger than the tone's must not take the cursor either.
    const int tone = static_cast<int>(std::lround(100.0 / step));
    r.series4.assign(static_cast<std::size_t>(tone * 4), 0.002);
    r.series4[0] = 200.0;
    r.series4[static_cast<std::size_t>(tone)] = 70.7;
    r.series4[static_cast<std::size_t>(2 * tone)] = 0.04;
    w.ShowResults(r);
    w.MoveWindow(0, 0, 1100, 650, TRUE);
    ht::run_until_idle();
    {
        std::lock_guard g(b->GetLock());
        EXPECT_EQ(b->GetView().cursor, tone);
    }
    bool readOut = false;
    for (const auto& t : ht::texts(w.Graph(KpWnd::kSpectrumCell)))
        if (t.text.rfind(L"f=", 0) == 0) {
            readOut = true;
            EXPECT_EQ(t.text.rfind(L"f=0;", 0), std::wstring::npos) << host::to_utf8(t.text);
            EXPECT_NE(t.text.find(L"ord=1"), std::wstring::npos) << host::to_utf8(t.text);
        }
    EXPECT_TRUE(readOut);
}

}  // namespace
