// The pictures' check on small made-up pictures: the contrast a text has against what it lands
// on, cut and overlapping texts, pictures alike, and the list of exceptions.
#include "app/shots/shot_check.h"

#include <gtest/gtest.h>

namespace {

using host::ui::DrawRecord;
using host::ui::Image;

DrawRecord text(const wchar_t* t, CRect r, COLORREF colour) {
    DrawRecord d;
    d.kind = DrawRecord::Text;
    d.text = t;
    d.rect = r;
    d.color = colour;
    return d;
}

// A ground of one colour with "letters" of the text's colour and their smoothed edges over
// a third of the box.
Image ground_with_letters(COLORREF ground, COLORREF letters, const CRect& box) {
    Image img(100, 40, host::ui::argb_from_colorref(ground));
    for (int y = box.top + 2; y < box.bottom - 2; ++y)
        for (int x = box.left; x < box.right; x += 3) {
            img.set_pixel(x, y, letters);
            img.set_pixel(x + 1, y, RGB((GetRValue(letters) + GetRValue(ground)) / 2, (GetGValue(letters) + GetGValue(ground)) / 2,
                                        (GetBValue(letters) + GetBValue(ground)) / 2));
        }
    return img;
}

TEST(ShotCheck, ContrastIsThatOfTheTextAgainstTheGroundItLandsOn) {
    EXPECT_NEAR(shots::contrast_ratio(RGB(0, 0, 0), RGB(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(shots::contrast_ratio(RGB(255, 255, 255), RGB(0, 0, 0)), 21.0, 1e-9);
    EXPECT_NEAR(shots::contrast_ratio(RGB(190, 190, 190), RGB(255, 255, 255)), 1.86, 0.01);
    EXPECT_NEAR(shots::contrast_ratio(RGB(118, 118, 118), RGB(255, 255, 255)), 4.54, 0.01);

    const CRect box(10, 10, 80, 30);
    struct Case {
        const char* what;
        COLORREF ground, letters;
        bool fault;
    } cases[] = {
        {"light grey on white", RGB(255, 255, 255), RGB(190, 190, 190), true},
        {"dark blue on black", RGB(0, 0, 0), RGB(0, 0, 160), true},
        {"white on dark grey", RGB(40, 40, 40), RGB(255, 255, 255), false},
        {"black on white", RGB(255, 255, 255), RGB(0, 0, 0), false},
        {"a text of its ground's own colour", RGB(90, 90, 90), RGB(90, 90, 90), true},
    };
    for (const Case& c : cases) {
        const Image img = ground_with_letters(c.ground, c.letters, box);
        EXPECT_EQ(shots::background_under(img, box, c.letters), c.ground) << c.what;
        const shots::Picture p{"screen_100x40", &img, {text(L"RMS 0.31 g", box, c.letters)}, {}};
        const auto faults = shots::check_texts(p);
        ASSERT_EQ(faults.size(), c.fault ? 1u : 0u) << c.what;
        if (c.fault) {
            EXPECT_EQ(faults[0].kind, "contrast");
            EXPECT_EQ(faults[0].text, "RMS 0.31 g");
        }
    }
}

TEST(ShotCheck, TextsThatCrossOrAreCutAreFaultsAndLinesSetCloseAreNot) {
    const Image img(200, 100, 0xFFFFFFFFu);
    const shots::Picture p{"screen_200x100",
                           &img,
                           {text(L"Trial mass:", CRect(10, 10, 90, 28), 0), text(L"0.0023[g·mm]", CRect(60, 12, 150, 30), 0),
                            // the next line's box touches the first's leading only
                            text(L"Speed", CRect(10, 26, 60, 44), 0),
                            // a text drawn twice is one text
                            text(L"Speed", CRect(11, 27, 61, 45), 0),
                            // the same text at another box over it is a pile
                            text(L"0.0°", CRect(120, 60, 160, 78), 0), text(L"0.0°", CRect(135, 64, 175, 82), 0),
                            // letters past the screen's top (a window at the edge clips nothing there)
                            text(L"limits.txt", CRect(155, -10, 199, 12), 0)},
                           {text(L"Perm. Unbalance", CRect(150, 50, 230, 68), 0)}};
    const auto faults = shots::check_texts(p);
    ASSERT_EQ(faults.size(), 4u);
    EXPECT_EQ(faults[0].kind, "cut");
    EXPECT_EQ(faults[0].text, "Perm. Unbalance");
    EXPECT_EQ(faults[1].kind, "cut");
    EXPECT_EQ(faults[1].text, "limits.txt");
    EXPECT_EQ(faults[2].kind, "overlap");
    EXPECT_EQ(faults[2].text, "Trial mass:");
    EXPECT_EQ(faults[2].other, "0.0023[g·mm]");
    EXPECT_EQ(faults[3].kind, "overlap");
    EXPECT_EQ(faults[3].text, "0.0°");
    EXPECT_EQ(faults[3].other, "0.0°");
}

DrawRecord line(std::vector<POINT> points, COLORREF colour, bool xored = false) {
    DrawRecord d;
    d.kind = DrawRecord::Polyline;
    d.points = std::move(points);
    d.color = colour;
    d.xored = xored;
    d.rect = CRect(d.points[0].x, d.points[0].y, d.points[0].x + 1, d.points[0].y + 1);
    for (const POINT& p : d.points) d.rect |= CRect(p.x, p.y, p.x + 1, p.y + 1);
    return d;
}

DrawRecord frame(CRect r, COLORREF colour) {
    DrawRecord d;
    d.kind = DrawRecord::Rectangle;
    d.rect = r;
    d.color = colour;
    return d;
}

// A label "SPEED 25.0" at (20,20)-(100,40) on black: grey letters and whatever lines the case
// draws into the picture.
TEST(ShotCheck, ALineOrAFrameEdgeThroughATextIsAFaultWhereThePictureShowsIt) {
    const CRect label(20, 20, 100, 40);
    const COLORREF green = RGB(0, 200, 0), grey = RGB(200, 200, 200);
    struct Case {
        const char* what;
        std::vector<DrawRecord> drawn;   // besides the label
        std::vector<CRect> painted;      // green pixels put into the picture
        const char* fault;               // nullptr: none; else what crosses
        bool opaque = false;             // the label drawn on a ground of its own
    } cases[] = {
        {"a cursor line down through the label", {line({{60, 0}, {60, 80}}, green)}, {CRect(60, 0, 61, 80)}, "line"},
        {"a grid line across the middle of the letters", {line({{0, 30}, {150, 30}}, green)}, {CRect(0, 30, 150, 31)}, "line"},
        {"a frame whose edge runs over the caption", {frame(CRect(50, 28, 140, 70), green)},
         {CRect(50, 28, 140, 29), CRect(50, 28, 51, 70)}, "frame edge"},
        {"a frame around the label, apart from its letters", {frame(CRect(16, 18, 104, 42), green)},
         {CRect(16, 18, 104, 19), CRect(16, 41, 104, 42), CRect(16, 18, 17, 42), CRect(103, 18, 104, 42)}, nullptr},
        {"a line under the label's descenders", {line({{0, 39}, {150, 39}}, green)}, {CRect(0, 39, 150, 40)}, nullptr},
        {"a line painted over since (the label's ground was filled after it)", {line({{60, 0}, {60, 80}}, green)},
         {CRect(60, 0, 61, 20), CRect(60, 40, 61, 80)}, nullptr},
        {"a line in the ground's own colour", {line({{60, 0}, {60, 80}}, RGB(0, 0, 0))}, {}, nullptr},
        {"a dim grid line behind the label's letters, hidden by them", {line({{61, 0}, {61, 80}}, RGB(90, 90, 90))}, {},
         nullptr},
        {"a dotted line of the letters' colour under a label on a ground of its own",
         {line({{61, 0}, {61, 80}}, RGB(200, 200, 200))}, {}, nullptr, true},
        {"a curve only touching the label's corner", {line({{0, 0}, {22, 25}}, green)}, {}, nullptr},
        {"an XOR cursor through the label", {line({{60, 0}, {60, 80}}, RGB(255, 255, 255), true)}, {CRect(60, 0, 61, 80)},
         "line"},
    };
    for (const Case& c : cases) {
        Image img(160, 90, host::ui::argb_from_colorref(RGB(0, 0, 0)));
        for (int y = 24; y < 36; ++y)
            for (int x = 21; x < 99; x += 4) img.set_pixel(x, y, grey);
        for (const CRect& r : c.painted)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) img.set_pixel(x, y, green);
        std::vector<DrawRecord> records = c.drawn;
        records.push_back(text(L"SPEED 25.0", label, grey));
        records.back().filled = c.opaque;
        const auto faults = shots::check_texts({"graph_160x90", &img, records, {}});
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : shots::format_fault(faults[0]));
            continue;
        }
        ASSERT_EQ(faults.size(), 1u) << c.what;
        EXPECT_EQ(faults[0].kind, "crossed") << c.what;
        EXPECT_EQ(faults[0].text, "SPEED 25.0") << c.what;
        EXPECT_EQ(faults[0].other, c.fault) << c.what;
    }
}

TEST(ShotCheck, PicturesAlikeUnderDifferentNamesAreAFault) {
    shots::Sameness same;
    Image a(20, 10, 0xFF102030u), b(20, 10, 0xFF102030u), c(20, 10, 0xFF102031u);
    EXPECT_TRUE(same.Add("record_overview_selection", "record_overview_selection_800x600", a).empty());
    // The same shot at another size may look alike.
    EXPECT_TRUE(same.Add("record_overview_selection", "record_overview_selection_1140x800", a).empty());
    EXPECT_TRUE(same.Add("record_overview_cursor", "record_overview_cursor_800x600", c).empty());
    const auto faults = same.Add("record_overview_zoom", "record_overview_zoom_800x600", b);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].kind, "same");
    EXPECT_EQ(faults[0].text, "record_overview_selection_800x600");
}

TEST(ShotCheck, TheListOfExceptionsCoversWhatItNamesAndRefusesABadLine) {
    shots::Exceptions list;
    std::string error;
    ASSERT_TRUE(list.Parse("# known\n\n"
                           "contrast | signal_windows_light_1280x800 | RMS | grey on white\n"
                           "overlap | balancing | Trial mass: | value row\n"
                           "cut | rotor_dialog_800x600 | Perm. Unbalance | too long\n"
                           "crossed | time_graph | SPEED 25.0 | the cursor\n",
                           "list", error))
        << error;
    EXPECT_TRUE(list.Covers({"contrast", "signal_windows_light_1280x800", "RMS", {}, {}}));
    EXPECT_FALSE(list.Covers({"contrast", "signal_windows_light_800x600", "RMS", {}, {}}));
    EXPECT_FALSE(list.Covers({"cut", "signal_windows_light_1280x800", "RMS", {}, {}}));
    // A shot's name covers all its sizes; an overlap is named by either text.
    EXPECT_TRUE(list.Covers({"overlap", "balancing_800x600", "0.0023[g·mm]", "Trial mass:", {}}));
    EXPECT_TRUE(list.Covers({"crossed", "time_graph_800x600", "SPEED 25.0", "line", {}}));
    const auto unused = list.Unused();
    ASSERT_EQ(unused.size(), 1u);
    EXPECT_EQ(unused[0], "list:5: cut | rotor_dialog_800x600 | Perm. Unbalance");

    for (const char* bad : {"contrast | screen_800x600 | RMS\n", "colour | screen_800x600 | RMS | why\n",
                            "contrast | screen_800x600 | RMS | \n"}) {
        shots::Exceptions l;
        EXPECT_FALSE(l.Parse(bad, "list", error)) << bad;
        EXPECT_NE(error.find("list:1"), std::string::npos) << error;
    }
}

}  // namespace
