#include "modules/analyser_screen/route_galery.h"

#include <gtest/gtest.h>

#include "modules/analyser_screen/route_preview_wnd_test_util.h"
#include "platform/base/path_text.h"
#include "modules/screens/screen_test_util.h"

namespace {

namespace ht = host::ui::testing;
namespace rt = route_preview_testing;
using screen_testing::ScreenTest;

class RouteGaleryTest : public ScreenTest {
protected:
    MySelectDlg& OpenRoute() {
        StartScreen(2, 1280, 800, false);
        route = rt::make_route(P(), 3);
        pictures = P(L"Route/notices/images").c_str();
        screen->OpenSelectPanel(5);
        MySelectDlg& list = *screen->listPanel;
        rt::fill_route_list(list, route);
        list.FitWindow(false);
        ht::run_until_idle();
        return list;
    }
    std::wstring NodeFolder(std::uint32_t id) const { return join_cpath(pictures, CString(std::to_wstring(id).c_str())).GetString(); }
    static void Swipe(ImageWnd& w, int dx) {
        CRect c;
        w.GetClientRect(&c);
        const CPoint from(c.Width() / 2, c.Height() / 2);
        ht::mouse_down(&w, from);
        ht::mouse_up(&w, CPoint(from.x + dx, from.y));
        ht::run_until_idle();
    }
    rt::Route route;
    CString pictures;
};

TEST_F(RouteGaleryTest, SwipesPageThroughTheNodesPictures) {
    MySelectDlg& list = OpenRoute();
    rt::draw_pictures(NodeFolder(route.place), 3);
    list.SelectById(route.place);
    RouteGalery galery(pictures, list, true, -1);
    ht::run_until_idle();
    ImageWnd& w = galery.PictureWindow();
    ASSERT_TRUE(w.IsWindowVisible());
    EXPECT_EQ(w.GetParent(), list.GetParent());
    EXPECT_TRUE(w.path().Right(11) == L"photo_1.png") << w.path().GetString();
    EXPECT_TRUE(w.has_picture());

    // In the lower half of the area beside the list, in its right two thirds from the list's left.
    const CRect area = list.GetAreaRight();
    CRect placed;
    w.GetWindowRect(&placed);
    list.GetParent()->ScreenToClient(&placed);
    EXPECT_GE(placed.top, area.top + area.Height() / 2);
    EXPECT_LE(placed.bottom, area.bottom);
    EXPECT_LE(placed.right, area.right);
    EXPECT_GE(placed.left, std::min<int>(area.left, area.right - (area.right - list.PlacementLeft()) / 3));

    // Three swipes to the left: the second, the third, still the third; a short drag does nothing.
    const wchar_t* expected[] = {L"photo_2.png", L"photo_3.png", L"photo_3.png"};
    for (const wchar_t* name : expected) {
        Swipe(w, -40);
        EXPECT_TRUE(w.path().Right(11) == name) << w.path().GetString();
    }
    Swipe(w, 10);
    EXPECT_EQ(galery.Index(), 2);
    Swipe(w, 11);
    EXPECT_EQ(galery.Index(), 1);
    Swipe(w, 40);
    Swipe(w, 40);
    EXPECT_EQ(galery.Index(), 0);
}

// A file of the folder that is no picture shows its error over the whole lower area.
TEST_F(RouteGaleryTest, AFileThatIsNoPictureShowsItsError) {
    MySelectDlg& list = OpenRoute();
    k2210::create_dir_tree(NodeFolder(route.place));
    Put("Route/notices/images/" + std::to_string(route.place) + "/a_note.txt", "not a picture");
    list.SelectById(route.place);
    RouteGalery galery(pictures, list, true, -1);
    ht::run_until_idle();
    ImageWnd& w = galery.PictureWindow();
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_FALSE(w.has_picture());
    EXPECT_FALSE(w.error_text().IsEmpty());
    CRect placed;
    w.GetWindowRect(&placed);
    EXPECT_GT(placed.Width(), 100);
    EXPECT_NE(ht::find_text(ht::texts(&w), w.error_text().GetString()), nullptr);
}

TEST_F(RouteGaleryTest, NodesWithoutPicturesShowTheDefaultOrNothing) {
    MySelectDlg& list = OpenRoute();
    rt::draw_pictures(NodeFolder(route.machine), 2);
    list.SelectById(route.place);
    {
        // No folder for the place, no default: hidden.
        RouteGalery none(pictures, list, true, -1);
        EXPECT_FALSE(none.PictureWindow().IsWindowVisible());
        EXPECT_TRUE(none.PictureNames().empty());
    }
    RouteGalery galery(pictures, list, true, static_cast<int>(route.machine));
    EXPECT_TRUE(galery.PictureWindow().IsWindowVisible());
    EXPECT_EQ(galery.NodeFolder(), CString(NodeFolder(route.machine).c_str()));
    EXPECT_EQ(galery.PictureNames().size(), 2u);

    // Outside the list: id -1, then the default again.
    list.ClearSelection();
    EXPECT_EQ(galery.NodeFolder(), CString(NodeFolder(route.machine).c_str()));
    EXPECT_TRUE(galery.IsVisible());

    // Not visible: never shown, whatever is selected.
    RouteGalery hidden(pictures, list, false, static_cast<int>(route.machine));
    list.SelectById(route.machine);
    ht::run_until_idle();
    EXPECT_FALSE(hidden.IsVisible());
    EXPECT_FALSE(hidden.PictureWindow().IsWindowVisible());
    EXPECT_TRUE(galery.PictureWindow().IsWindowVisible());

    // The list goes first: the gallery stays quiet until it goes too.
    screen->CloseListPanel(false);
    ht::run_until_idle();
    galery.Next();
}

}  // namespace
