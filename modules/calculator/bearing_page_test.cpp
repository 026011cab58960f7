// The bearing page driven offscreen: values typed through the entries'
// dialogs, the race chosen in its list, a bearing found in a database of
// our own, and what the result entries show.
#include "modules/calculator/bearing_page.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/framework/ui_theme.h"
#include "modules/bearings/bear_dtb_reader.h"
#include "modules/bearings/bearing_database.h"
#include "modules/calculator/machine_page_test_util.h"

namespace ht = host::ui::testing;

namespace {

k2210::BearingGeometry typed(std::uint8_t rotOut) {
    k2210::BearingData d;
    d.Nb = 9;
    d.Bd = 7.94;
    d.Pd = 39.04;
    d.Ca = 0;
    k2210::BearingGeometry b;
    b.SetFrom(&d);
    b.rotOut = rotOut;
    return b;
}

TEST(BearingFormulas, TheFiveFrequenciesOfATypedGeometryFollowTheRotatingRace) {
    const auto inner = calculator::bearing_frequencies(typed(0), 1800);
    EXPECT_NEAR(inner.bpfo, 6452.6, 0.05);
    EXPECT_NEAR(inner.bpfi, 9747.4, 0.05);
    EXPECT_NEAR(inner.bsf, 4242.1, 0.05);
    EXPECT_NEAR(inner.bsf2, 8484.3, 0.05);
    EXPECT_NEAR(inner.ftf, 717.0, 0.05);
    const auto outer = calculator::bearing_frequencies(typed(1), 1800);
    EXPECT_NEAR(outer.ftf, 1083.0, 0.05);
    EXPECT_DOUBLE_EQ(outer.bpfo, inner.bpfo);
    EXPECT_DOUBLE_EQ(outer.bsf, inner.bsf);
}

TEST(BearingFormulas, StoredFactorsNeedNoRaceAndNoBearingComputesNothing) {
    k2210::BearingGeometry none;
    none.SetNone();
    EXPECT_FALSE(calculator::bearing_ready(none, true));
    EXPECT_FALSE(calculator::bearing_ready(typed(0), false));
    EXPECT_TRUE(calculator::bearing_ready(typed(0), true));

    k2210::BearingData d;
    d.SetType(L"6205");
    d.flags = 1;
    d.BPFO = 3.5;
    d.BPFI = 5.5;
    d.BSF = 2.25;
    d.FTF = 0.4;
    k2210::BearingGeometry stored;
    stored.SetFromData(&d);
    EXPECT_TRUE(calculator::bearing_ready(stored, false));
    const auto f = calculator::bearing_frequencies(stored, 100);
    EXPECT_DOUBLE_EQ(f.bpfo, 350);
    EXPECT_DOUBLE_EQ(f.bpfi, 550);
    EXPECT_DOUBLE_EQ(f.bsf, 225);
    EXPECT_DOUBLE_EQ(f.bsf2, 450);
    EXPECT_DOUBLE_EQ(f.ftf, 40);
}

class BearingPageTest : public machine_page_testing::MachinePageTest {
protected:
    // 1800 RPM, then Nb 9: the race list (inner, the first row) and the other three
    // geometry entries are asked for in turn.
    BearingsLayer& Typed1800() {
        UseRpm();
        BearingsLayer& p = Open<BearingsLayer>();
        Type(p.speed.number, L"1800");
        Type(p.balls.number, L"9", {Pressed(VK_RETURN), Typed(L"7.94"), Typed(L"39.04"), Typed(L"0")});
        return p;
    }
    static void ExpectResults(BearingsLayer& p, double bpfo, double bpfi, double bsf, double bsf2,
                              double ftf) {
        const double expected[] = {bpfo, bpfi, bsf, bsf2, ftf};
        for (int i = 0; i < BearingsLayer::kResultCount; ++i)
            EXPECT_NEAR(Shown(p.results[i].number), expected[i], 0.051)
                << i << ": " << std::wstring(p.results[i].number.text.GetString());
    }
    std::wstring Database() {
        BearingEntry geometry;
        geometry.SetType(L"6205");
        geometry.ident = 1;
        geometry.Nb = 9.7;  // shown cut to 9
        geometry.Bd = 7.94;
        geometry.Pd = 39.04;
        BearingEntry stored;
        stored.SetType(L"NU210");
        stored.ident = 2;
        stored.flags = 1;
        stored.BPFO = 3.5;
        stored.BPFI = 5.5;
        stored.BSF = 2.25;
        stored.FTF = 0.4;
        BearingEntry flat;  // a damaged table line: no pitch diameter
        flat.SetType(L"FLAT1");
        flat.ident = 3;
        flat.Nb = 9;
        flat.Bd = 7.94;
        flat.Pd = 0;
        BearingDatabase db;
        db.Append(geometry);
        db.Append(stored);
        db.Append(flat);
        const std::wstring path = P(L"bdx01.qm7");
        EXPECT_TRUE(db.Save(path));
        return path;
    }
};

TEST_F(BearingPageTest, ATypedGeometryGivesTheFiveFrequenciesAndTheOuterRaceChangesOnlyTheCage) {
    BearingsLayer& p = Typed1800();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(p.race.text, L"inner");
    EXPECT_EQ(p.bearing.source, k2210::BearingByGeometry);
    ExpectResults(p, 6452.6, 9747.4, 4242.1, 8484.3, 717.0);
    EXPECT_EQ(p.results[BearingsLayer::kBpfo].unit.text, L"RPM");
    EXPECT_EQ(p.contactAngle.unit.text, L"\u00B0");
    // As drawn: the result's text, right-aligned in the page's text colour.
    p.UpdateWindow();
    const auto drawn = ht::texts(&p.results[BearingsLayer::kBpfo].number);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().text, std::wstring(p.results[BearingsLayer::kBpfo].number.text.GetString()));
    EXPECT_EQ(drawn.back().color, theme::calcDark);
    // The race in a number box like the others: right-aligned, the list's mark beside it.
    const auto raceDrawn = ht::texts(&p.race);
    ASSERT_FALSE(raceDrawn.empty());
    EXPECT_EQ(raceDrawn.back().text, L"inner");
    EXPECT_NEAR(raceDrawn.back().rect.right, p.race.GetInnerRect().right, 2);

    Click(p.race, {Pressed(VK_DOWN), Pressed(VK_RETURN)});
    EXPECT_EQ(p.race.text, L"outer");
    ExpectResults(p, 6452.6, 9747.4, 4242.1, 8484.3, 1083.0);

    // Results in hertz follow a speed typed in another unit: 30 Hz is 1800 RPM.
    Click(p.speed.unit, {Pressed(VK_DOWN), Pressed(VK_RETURN)});
    EXPECT_EQ(p.speed.unit.value, k2210::units::Hz);
    Type(p.speed.number, L"30");
    ExpectResults(p, 6452.6, 9747.4, 4242.1, 8484.3, 1083.0);
}

TEST_F(BearingPageTest, RefusedValuesShowTheCheckersMessageAndChangeNothing) {
    BearingsLayer& p = Typed1800();
    Type(p.ballDiameter.number, L"39.04");
    Type(p.pitchDiameter.number, L"7.9");
    Type(p.balls.number, L"0");
    Type(p.speed.number, L"0");
    EXPECT_EQ(boxes, (std::vector<CString>{L"Error|Ball diameter (Bd): must be less than 39",
                                           L"Error|Pitch diameter (Pd): must be greater than 7.94",
                                           L"Error|Number of balls (Nb): must be greater than 0",
                                           L"Error|Speed [RPM]: must be greater than 0"}));
    EXPECT_EQ(p.ballDiameter.number.text, L"7.94");
    EXPECT_EQ(p.speed.number.text, L"1800");
    ExpectResults(p, 6452.6, 9747.4, 4242.1, 8484.3, 717.0);
    // Results are shown only: a click opens nothing.
    for (auto& r : p.results) EXPECT_EQ(r.number.GetClickHandler(), nullptr);
}

TEST_F(BearingPageTest, ADatabaseBearingWithStoredFactorsNeedsNoRaceAndATypedGeometryReplacesIt) {
    UseRpm();
    BearDtbReader reader(Database());
    BearingsLayer& p = Open<BearingsLayer>(&reader);
    Type(p.speed.number, L"100");
    Click(p.designation, {[&] { ht::chars(L"NU"); }, Pressed(VK_RETURN)});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(p.designation.text, L"NU210");
    EXPECT_EQ(p.bearing.source, k2210::BearingByType);
    EXPECT_FALSE(p.race.hasValue);
    EXPECT_EQ(p.balls.number.text, L"");
    EXPECT_EQ(p.pitchDiameter.number.text, L"");
    ExpectResults(p, 350, 550, 225, 450, 40);

    // A geometry typed afterwards: the designation goes, the race and the missing values are asked.
    Type(p.balls.number, L"9", {Pressed(VK_RETURN), Typed(L"7.94"), Typed(L"39.04"), Typed(L"0")});
    EXPECT_EQ(p.designation.text, L"");
    EXPECT_EQ(p.bearing.source, k2210::BearingByGeometry);
    EXPECT_NEAR(Shown(p.results[BearingsLayer::kFtf].number), 717.0 / 18, 0.01);
}

TEST_F(BearingPageTest, ADatabaseBearingWithoutFactorsShowsItsGeometryAndAsksForTheRace) {
    UseRpm();
    BearDtbReader reader(Database());
    BearingsLayer& p = Open<BearingsLayer>(&reader);
    Type(p.speed.number, L"1800");
    Click(p.designation, {[&] { ht::chars(L"6205"); }, Pressed(VK_RETURN), Pressed(VK_RETURN)});
    EXPECT_EQ(p.designation.text, L"6205");
    EXPECT_EQ(p.balls.number.text, L"9");
    EXPECT_NEAR(Shown(p.ballDiameter.number), 7.94, 1e-9);
    EXPECT_NEAR(Shown(p.pitchDiameter.number), 39.04, 1e-9);
    EXPECT_EQ(p.race.text, L"inner");
    // The database's 9.7 balls count as they are stored.
    EXPECT_NEAR(Shown(p.results[BearingsLayer::kBpfo].number), 1800 * 9.7 / 2 * (1 - 7.94 / 39.04), 0.051);

    // Escape in the search keeps the bearing.
    Click(p.designation, {Pressed(VK_ESCAPE)});
    EXPECT_EQ(p.designation.text, L"6205");
    EXPECT_EQ(p.bearing.source, k2210::BearingByType);
}

TEST_F(BearingPageTest, ADatabaseGeometryThatGivesNoNumberShowsNoResult) {
    UseRpm();
    BearDtbReader reader(Database());
    BearingsLayer& p = Open<BearingsLayer>(&reader);
    Type(p.speed.number, L"1800");
    Click(p.designation, {[&] { ht::chars(L"FLAT"); }, Pressed(VK_RETURN), Pressed(VK_RETURN)});
    EXPECT_EQ(p.designation.text, L"FLAT1");
    EXPECT_EQ(p.race.text, L"inner");
    for (const auto& r : p.results) EXPECT_EQ(r.number.text, L"") << std::wstring(r.number.text.GetString());
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

namespace {

// A geometry typed from the ball diameter (or from the pitch diameter) is taken as typed; the
// race and the other entries are asked for after it.
TEST_F(BearingPageTest, AGeometryTypedFromEitherDiameterIsTakenAsTyped) {
    for (const bool pitchFirst : {false, true}) {
        SCOPED_TRACE(pitchFirst ? "pitch first" : "ball first");
        UseRpm();
        BearingsLayer& p = Open<BearingsLayer>();
        Type(p.speed.number, L"1800");
        if (pitchFirst)
            Type(p.pitchDiameter.number, L"39.04", {Pressed(VK_RETURN), Typed(L"9"), Typed(L"7.94"), Typed(L"0")});
        else
            Type(p.ballDiameter.number, L"7.94", {Pressed(VK_RETURN), Typed(L"9"), Typed(L"39.04"), Typed(L"0")});
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : host::to_utf8(boxes.front().str()));
        EXPECT_EQ(p.bearing.source, k2210::BearingByGeometry);
        ExpectResults(p, 6452.6, 9747.4, 4242.1, 8484.3, 717.0);
        boxes.clear();
    }
}

}  // namespace
