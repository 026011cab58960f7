#include "modules/analyser_screen/route_preview_wnd.h"

#include <gtest/gtest.h>

#include "modules/analyser_screen/route_preview_wnd_test_util.h"
#include "modules/screens/screen_test_util.h"
#include "platform/format/unit_symbols.h"

namespace {

namespace ht = host::ui::testing;
namespace rt = route_preview_testing;
using screen_testing::ScreenTest;

bool drew(RoutePreviewWnd& w, const std::wstring& text) { return ht::find_text(ht::texts(&w), text) != nullptr; }

class RoutePreviewTest : public ScreenTest {
protected:
    // The route with `count` measurements in the test screen's list panel.
    MySelectDlg& OpenRoute(std::size_t count) {
        StartScreen(2, 1280, 800, false);
        route = rt::make_route(P(), count);
        screen->OpenSelectPanel(5);
        MySelectDlg& list = *screen->listPanel;
        rt::fill_route_list(list, route);
        list.FitWindow(false);
        ht::run_until_idle();
        return list;
    }
    rt::Route route;
};

TEST_F(RoutePreviewTest, FollowsTheListsSelectionAndPlace) {
    MySelectDlg& list = OpenRoute(3);
    list.SelectById(route.place);
    RoutePreviewWnd preview(list, *route.project);
    ht::run_until_idle();
    // Over the area right of the list, as a child of the list's parent.
    const CRect area = list.GetAreaRight();
    EXPECT_GT(area.Width(), 100);
    CRect placed;
    preview.GetWindowRect(&placed);
    list.GetParent()->ScreenToClient(&placed);
    EXPECT_EQ(placed, area);

    // The place: every measurement by name, its newest value with the unit
    // and the deviations from the last reading and the reference; the high
    // speed of the second one's newest reading after its deviation.
    EXPECT_TRUE(drew(preview, L"Overall 1"));
    EXPECT_TRUE(drew(preview, L"Overall 3"));
    const k2210::CellRecord& first = *route.project->Find(route.measurements[0]);
    const CString unit = format_unit_name(first.payload.measurement.definition.GetUnitOrDefault());
    EXPECT_TRUE(drew(preview, (L"2.5 " + unit).GetString()));
    EXPECT_TRUE(drew(preview, L" [L+67%, R+25%]"));
    EXPECT_TRUE(drew(preview, L" [L+50%] High speed"));
    EXPECT_FALSE(drew(preview, L"L: "));
    for (const host::ui::DrawRecord& r : ht::texts(&preview)) EXPECT_EQ(r.color, RoutePreviewWnd::kTextColour) << r.text;

    // One measurement selected: only its own rows.
    list.SelectById(route.measurements[2]);
    ht::run_until_idle();
    EXPECT_TRUE(drew(preview, L"Overall 3"));
    EXPECT_FALSE(drew(preview, L"Overall 1"));

    // Never measured, with a reference: "L: " with the no-value text and the reference.
    list.SelectById(route.quietPlace);
    ht::run_until_idle();
    EXPECT_TRUE(drew(preview, L"Overall gear"));
    EXPECT_TRUE(drew(preview, L"L: "));
    EXPECT_TRUE(drew(preview, L"-"));
    EXPECT_TRUE(drew(preview, L"R: "));
    EXPECT_TRUE(drew(preview, L"4.5"));

    // A selection outside the list empties both tables.
    list.ClearSelection();
    ht::run_until_idle();
    EXPECT_TRUE(preview.LeftTable().IsEmpty());
    EXPECT_TRUE(preview.RightTable().IsEmpty());
    EXPECT_TRUE(ht::texts(&preview).empty());

    // The list moved and narrowed: the preview takes the new area.
    list.leftBound = list.xAnchor = 40;
    list.FitWindow(false);
    ht::run_until_idle();
    preview.GetWindowRect(&placed);
    list.GetParent()->ScreenToClient(&placed);
    EXPECT_EQ(placed, list.GetAreaRight());
}

TEST_F(RoutePreviewTest, WithoutCurrentValueTheLastAndOnlyAValidReference) {
    MySelectDlg& list = OpenRoute(1);
    RoutePreviewWnd preview(list, *route.project);
    k2210::CellSummary s;
    s.valid = true;
    s.name = "Bearing NDE";
    s.last.flags = 3;
    s.last.value = 3.25;
    preview.ShowSummaries({s});
    ht::run_until_idle();
    EXPECT_TRUE(drew(preview, L"L: "));
    EXPECT_TRUE(drew(preview, L"3.25"));
    EXPECT_FALSE(drew(preview, L"R: "));
    // A slot whose flags lack bit 1 is no value.
    s.last.flags = 1;
    s.referenceValue = 1.5;
    preview.ShowSummaries({s});
    ht::run_until_idle();
    EXPECT_FALSE(drew(preview, L"3.25"));
    EXPECT_TRUE(drew(preview, L"-"));
    EXPECT_TRUE(drew(preview, L"R: "));
    EXPECT_TRUE(drew(preview, L"1.5"));
}

// A name reads in the code page the project stored it in, not in the program's own.
TEST_F(RoutePreviewTest, NamesReadInTheirStoredCodePage) {
    MySelectDlg& list = OpenRoute(1);
    RoutePreviewWnd preview(list, *route.project);
    k2210::CellSummary utf8, latin2;
    utf8.valid = latin2.valid = true;
    utf8.name = "Lo\xC5\xBEisko NDE";  // UTF-8
    utf8.nameCodePage = 65001;
    latin2.name = "\x8Aroub DE";  // Windows-1250
    latin2.nameCodePage = 1250;
    preview.ShowSummaries({utf8, latin2});
    ht::run_until_idle();
    EXPECT_TRUE(drew(preview, L"Lo\u017Eisko NDE"));
    EXPECT_TRUE(drew(preview, L"\u0160roub DE"));
}

TEST_F(RoutePreviewTest, ManyMeasurementsShrinkTheFontForGood) {
    MySelectDlg& list = OpenRoute(24);
    list.SelectById(route.quietPlace);
    RoutePreviewWnd preview(list, *route.project);
    EXPECT_EQ(preview.FontSize(), RoutePreviewWnd::kStartFontSize);
    list.SelectById(route.place);
    ht::run_until_idle();
    const int shrunk = preview.FontSize();
    EXPECT_LT(shrunk, RoutePreviewWnd::kStartFontSize);
    CRect client;
    preview.GetClientRect(&client);
    EXPECT_LE(preview.LeftTable().Measure().cy, client.Height());
    EXPECT_LE(preview.RightTable().Measure().cy, client.Height());
    list.SelectById(route.quietPlace);
    ht::run_until_idle();
    EXPECT_EQ(preview.FontSize(), shrunk);
    EXPECT_TRUE(drew(preview, L"Overall gear"));
}

// The preview may go before the list and the list before the preview.
TEST_F(RoutePreviewTest, EitherMayBeDestroyedFirst) {
    MySelectDlg& list = OpenRoute(2);
    {
        RoutePreviewWnd gone(list, *route.project);
    }
    list.SelectById(route.place);
    list.FitWindow(false);
    ht::run_until_idle();
    auto preview = std::make_unique<RoutePreviewWnd>(list, *route.project);
    screen->CloseListPanel(false);
    ht::run_until_idle();
    preview.reset();
}

}  // namespace
