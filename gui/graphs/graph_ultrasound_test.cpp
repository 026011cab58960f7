#include "gui/graphs/graph_ultrasound.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "gui/framework/text_fitting.h"
#include "gui/graphs/graph_test_util.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"

using host::ui::DrawRecord;

namespace {

class GraphUltrasoundTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
    CGraphUltrasound panel;

    void SetUp() override {
        // The warning depends on the board kinds: start from the demo source whatever ran before.
        instrument().InitCnt(1, 1);
        instrument().SetAllDemo(L"demo.txt");
        create_child_window(panel, &canvas.main, CRect(0, 0, 1000, panel.GetPreferredHeight()), 1);
        panel.SetLevelRange(0.0, 100.0);
    }
    void Paint(const UltrasoundValues& v) {
        panel.SetReading(v);
        canvas.Clear();
        panel.Draw(canvas.dc);
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> out;
        for (const DrawRecord& r : canvas.Records())
            if (r.kind == DrawRecord::Text) out.push_back(r.text);
        return out;
    }
    bool Has(const std::wstring& t) const {
        for (const std::wstring& s : Texts())
            if (s == t) return true;
        return false;
    }
    // A caption text: drawn in the large font (the scales use the small one).
    bool HasCaption(const std::wstring& t) const {
        const int large = font_height(&theme::fontLarge);
        for (const DrawRecord& r : canvas.Records())
            if (r.kind == DrawRecord::Text && r.text == t && r.font_height >= large) return true;
        return false;
    }
    static UltrasoundValues Reading(double level, double shock) {
        UltrasoundValues v;
        v.level = level;
        v.shockFactor = shock;
        return v;
    }
};

TEST_F(GraphUltrasoundTest, CaptionValues) {
    struct LevelCase {
        double level, reference;
        const wchar_t* want;
    };
    const LevelCase levels[] = {
        {0.001, 0.001, L"0"}, {0.01, 0.001, L"20"}, {0.0, 0.001, L"-"},   {1e300, 1e-300, L"999"},
        {0.0009, 0.001, L"-1"}, {-1.0, 0.001, L"-"}, {1.0, 0.0, L"-"},   {0.000999, 0.001, L"0"},
    };
    for (const LevelCase& c : levels)
        EXPECT_EQ(CGraphUltrasound::LevelText(c.level, c.reference), CString(c.want)) << c.level;
    struct ShockCase {
        double shock;
        const wchar_t* want;
    };
    const ShockCase shocks[] = {{5.0, L"5.0"},   {9.96, L"10"}, {12.4, L"12"}, {0.2, L"1.0"},
                                {5000.0, L"1000"}, {0.0, L"-"},  {DBL_MAX, L"-"}};
    for (const ShockCase& c : shocks) EXPECT_EQ(CGraphUltrasound::ShockText(c.shock), CString(c.want)) << c.shock;
}

TEST_F(GraphUltrasoundTest, DrawnCaptionsAndFills) {
    // Against the default reference of 0.001 on the scale 0..100 dB over pixels 250..749.
    struct Case {
        double level, shock;
        const wchar_t *levelText, *shockText;
        int levelFill, shockFill;  // -1: not filled
    };
    const Case cases[] = {
        {0.001, 5.0, L"0", L"5.0", 250, 250 + 116},  // 5 = 13.98 dB of 60
        {0.01, 9.96, L"20", L"10", 250 + 100, 250 + 166},
        {0.0, 12.4, L"-", L"12", -1, 250 + 182},
        // A period without band signal: the no-value marker shows "-" and fills nothing.
        {0.0, DBL_MAX, L"-", L"-", -1, -1},
    };
    for (const Case& c : cases) {
        Paint(Reading(c.level, c.shock));
        EXPECT_TRUE(HasCaption(c.levelText)) << c.level;
        EXPECT_TRUE(HasCaption(c.shockText)) << c.shock;
        EXPECT_EQ(panel.LevelFillRight(), c.levelFill) << c.level;
        EXPECT_EQ(panel.ShockFillRight(), c.shockFill) << c.shock;
    }
}

TEST_F(GraphUltrasoundTest, LayoutCentresHalfWidthBarsAroundTheMiddle) {
    const int h = font_height(&theme::fontLarge), m = panel.GetPreferredHeight() / 2;
    EXPECT_EQ(panel.LevelBar(), CRect(250, m - 3 * h, 750, m - h));
    EXPECT_EQ(panel.ShockBar(), CRect(250, m + 2 * h, 750, m + 4 * h));
    EXPECT_EQ(panel.LevelTextRect(), CRect(0, 0, 1000, m - 3 * h));
    EXPECT_EQ(panel.ShockTextRect(), CRect(0, m + h, 1000, m + 2 * h));
    // Scales: the decibel labels in tens from 0 to 100, the shock factor's from 1 to 1000.
    ASSERT_FALSE(panel.LevelTicks().GetLabels().empty());
    for (const TickLabel& t : panel.LevelTicks().GetLabels()) {
        EXPECT_EQ(std::stoi(std::wstring(t.text.GetString())) % 10, 0) << t.text.GetString();
        // A tick of the value v sits at 250 + v * 499 / 100.
        EXPECT_NEAR(t.pixel, 250 + std::stoi(std::wstring(t.text.GetString())) * 4.99, 0.5);
    }
    ASSERT_FALSE(panel.ShockTicks().GetLabels().empty());
    for (const TickLabel& t : panel.ShockTicks().GetLabels()) {
        const double v = std::stod(std::wstring(t.text.GetString()));
        EXPECT_NEAR(t.pixel, 250 + 20.0 * std::log10(v) * 499 / 60, 0.5) << t.text.GetString();
    }
    EXPECT_EQ(panel.ShockTicks().GetLabels().back().text, CString(L"1000"));
}

TEST_F(GraphUltrasoundTest, ValuesFillTheirBarsAndErrorsReplaceBothCaptions) {
    const k2210::UltrasoundTexts& t = k2210::ultrasound_texts();
    Paint(Reading(0.1, 10.0));  // 40 dB; shock 10 = 20 dB of 60
    EXPECT_TRUE(HasCaption(L"40"));
    EXPECT_TRUE(HasCaption(L"10"));
    EXPECT_TRUE(Has((t.Level + L": ").GetString()));
    EXPECT_TRUE(Has(L" dB"));
    EXPECT_TRUE(Has((t.ShockFactor + L": ").GetString()));
    EXPECT_EQ(panel.LevelFillRight(), 250 + 200);  // 40 of 100 over pixels 250..749
    EXPECT_EQ(panel.ShockFillRight(), 250 + 166);
    // Above the scale: the fill stops at the right edge; below it nothing is filled.
    Paint(Reading(1000.0, 0.0));
    EXPECT_EQ(panel.LevelFillRight(), 750);
    EXPECT_EQ(panel.ShockFillRight(), -1);
    EXPECT_TRUE(HasCaption(L"-"));
    Paint(Reading(0.0005, 1.0));  // -6 dB
    EXPECT_EQ(panel.LevelFillRight(), -1);
    EXPECT_EQ(panel.ShockFillRight(), 250);

    // ICP error wins over overload; neither caption nor fill, the bars still outlined.
    UltrasoundValues v = Reading(0.1, 10.0);
    v.overload = 1;
    Paint(v);
    EXPECT_TRUE(Has(k2210::error_texts().Overload.GetString()));
    v.icpError = 1;
    Paint(v);
    EXPECT_TRUE(Has(k2210::error_texts().Icp.GetString()));
    EXPECT_FALSE(Has(k2210::error_texts().Overload.GetString()));
    EXPECT_FALSE(Has((t.Level + L": ").GetString()));
    EXPECT_FALSE(HasCaption(L"40"));
    EXPECT_EQ(panel.LevelFillRight(), -1);
    EXPECT_EQ(panel.ShockFillRight(), -1);
    int icpTexts = 0, outlines = 0;
    for (const DrawRecord& r : canvas.Records()) {
        if (r.kind == DrawRecord::Text && r.text == k2210::error_texts().Icp.GetString()) ++icpTexts;
        if (r.kind == DrawRecord::Rectangle) ++outlines;
    }
    EXPECT_EQ(icpTexts, 2);
    EXPECT_EQ(outlines, 2);

    panel.ResetReading();
    EXPECT_EQ(panel.Reading().reference, 0.001);
    EXPECT_EQ(panel.Reading().icpError, 0);
}

TEST_F(GraphUltrasoundTest, ScalesKeepTheirPixelsUntilTheRangeIsSetAgain) {
    CGraphUltrasound fresh;
    create_child_window(fresh, &canvas.main, CRect(0, 0, 1000, 300), 2);
    EXPECT_FALSE(fresh.HasScales());
    fresh.SetReading(Reading(0.1, 5.0));
    canvas.Clear();
    fresh.Draw(canvas.dc);
    EXPECT_EQ(fresh.LevelFillRight(), -1);  // no scale yet: nothing filled

    // Equal ends put every value on the left edge.
    panel.SetLevelRange(50.0, 50.0);
    Paint(Reading(0.1, 5.0));
    EXPECT_EQ(panel.LevelFillRight(), 250);

    panel.SetLevelRange(0.0, 100.0);
    panel.MoveWindow(CRect(0, 0, 500, panel.GetPreferredHeight()));
    EXPECT_EQ(panel.LevelBar().left, 125);
    Paint(Reading(0.1, 5.0));
    EXPECT_EQ(panel.LevelFillRight(), 375);  // the old width's 450, at most the new bar's edge
    panel.SetLevelRange(0.0, 100.0);
    Paint(Reading(0.1, 5.0));
    EXPECT_EQ(panel.LevelFillRight(), 125 + 100);
}

TEST_F(GraphUltrasoundTest, DelayWarningOnlyWithAHardwareBoard) {
    const CString& warning = k2210::ultrasound_texts().Warning;
    Paint(Reading(0.1, 5.0));
    EXPECT_FALSE(Has(warning.GetString()));
    instrument().InitCnt(1, 1);
    instrument().SetAllHardware();
    Paint(Reading(0.1, 5.0));
    EXPECT_TRUE(Has(warning.GetString()));
    panel.showDelayWarning = false;
    Paint(Reading(0.1, 5.0));
    EXPECT_FALSE(Has(warning.GetString()));
    instrument().SetAllDemo(L"demo.txt");
}

}  // namespace
