#include "modules/balancing/bal_basic_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/ui/testing.h"
#include "services/ui/window_ops.h"

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
using Dlg = BalBasicDialog;
using Script = pt::Script<Dlg>;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }
auto cancel() { return pt::cancel<Dlg>(); }
// Moves the open list's selection one entry down, as the Down key does.
auto down() {
    return look([](Dlg&) { ht::key(VK_DOWN); });
}

std::vector<CString> choices(const Dlg& d) {
    std::vector<CString> out;
    for (int i = 0; d.submenu != nullptr && i < d.submenu->GetCount(); ++i) out.push_back(d.submenu->GetCellText(i));
    return out;
}

class BalBasicDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Start(0, 1280, 800, false);
    }
    bool Run(Dlg& dlg, const k2210::BalancerSettings& s, std::vector<Script::Step> steps,
             std::vector<k2210::BalancerPlane> points = {}) {
        dlg.SetData(s, points, 8);
        script_ = std::make_unique<Script>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }
    static k2210::BalancerSettings TwoOutsideRotors() {
        k2210::BalancerSettings s;
        s.image = 3;
        s.rotation = 0;
        s.flagB = 0x3;  // both trial weights stay
        return s;
    }

    pt::TypedTexts typed_;
    std::unique_ptr<Script> script_;
};

TEST_F(BalBasicDialogTest, TwoPlanesToOneTurnsTwoOutsideRotorsIntoAnOverhungRotorAndRemovesTheHiddenTrialWeight) {
    Dlg dlg;
    std::vector<unsigned> before, after;
    CString image;
    ASSERT_TRUE(Run(dlg, TwoOutsideRotors(),
                    {look([&](Dlg& d) { before = pt::row_ids(d); }), open(Dlg::kPlanesRow), pick(L"1"),
                     look([&](Dlg& d) {
                         after = pt::row_ids(d);
                         image = pt::value_of(d, Dlg::kImageRow);
                     }),
                     save()},
                    {k2210::BalancerPlane{}, k2210::BalancerPlane{}}));
    EXPECT_EQ(before, (std::vector<unsigned>{115, 119, 120, 117, 118, 124, 122, 123, 133, 134, 127, 135, 142, 126, 0}));
    // One plane: the overhung rotor shows its look row; no point B, no plane-2 rows.
    EXPECT_EQ(after, (std::vector<unsigned>{115, 119, 121, 120, 117, 124, 122, 133, 127, 135, 142, 126, 0}));
    EXPECT_EQ(image, CString(L"overhung rotor"));
    EXPECT_EQ(dlg.GetSettings().image, 1u);
    EXPECT_EQ(dlg.GetSettings().flagB & 0x2, 0);  // removed
    EXPECT_EQ(dlg.GetSettings().flagB & 0x1, 1);  // plane 1 keeps its own
    EXPECT_EQ(dlg.GetPoints().size(), 1u);
}

// A one-plane task made two planes: point B's row shows the channel it will measure, the
// one after point A's (a fresh point entry read as channel 1 although channel 2 was measured).
TEST_F(BalBasicDialogTest, OnePlaneMadeTwoOffersPointBOnTheNextChannel) {
    Dlg dlg;
    k2210::BalancerSettings s;
    s.image = 1;  // overhung rotor, one plane
    k2210::BalancerPlane a;
    a.pointChannel = 0;
    CString shown;
    ASSERT_TRUE(Run(dlg, s,
                    {open(Dlg::kPlanesRow), pick(L"2"),
                     look([&](Dlg& d) { shown = pt::value_of(d, Dlg::kPointBChannelRow); }), save()},
                    {a}));
    EXPECT_EQ(shown, CString(L"2"));
    ASSERT_EQ(dlg.GetPoints().size(), 2u);
    EXPECT_EQ(dlg.GetPoints()[0].pointChannel, 0);
    EXPECT_EQ(dlg.GetPoints()[1].pointChannel, 1);
}

TEST_F(BalBasicDialogTest, CaptionsCarryThePlaneAndChoicesFollowThePlaneCount) {
    Dlg dlg;
    CString rotation, components2, remove2;
    std::vector<CString> images, weights, averages;
    k2210::BalancerSettings s = TwoOutsideRotors();
    s.flagA = 5;
    s.flagC = 0;  // as plane 1
    Run(dlg, s,
        {look([&](Dlg& d) {
             rotation = pt::caption_of(d, Dlg::kRotationRow);
             components2 = pt::value_of(d, Dlg::kComponents2Row);
             remove2 = pt::caption_of(d, Dlg::kRemoveTrial2Row);
         }),
         open(Dlg::kImageRow), look([&](Dlg& d) {
             images = choices(d);
             ht::key(VK_ESCAPE);
         }),
         open(Dlg::kCorrectionWeightsRow), look([&](Dlg& d) {
             weights = choices(d);
             ht::key(VK_ESCAPE);
         }),
         open(Dlg::kAveragesRow), look([&](Dlg& d) {
             averages = choices(d);
             ht::key(VK_ESCAPE);
         }),
         cancel()});
    EXPECT_EQ(rotation, CString(L"Rotation (Plane 1)"));
    EXPECT_EQ(remove2, CString(L"Remove Trial Weight (Plane 2)"));
    EXPECT_EQ(components2, CString(L"5"));  // as plane 1
    EXPECT_EQ(images, (std::vector<CString>{L"undef", L"intermediate rotor", L"2 outside rotors", L"overhung rotor"}));
    // Sliding blocks are not offered here.
    EXPECT_EQ(weights, (std::vector<CString>{L"add (mount)", L"remove (drill)"}));
    EXPECT_EQ(averages, (std::vector<CString>{L"off", L"2", L"4", L"8", L"16", L"32", L"user"}));
}

TEST_F(BalBasicDialogTest, SlidingBlocksReplaceTheTrialAndComponentRows) {
    Dlg dlg;
    k2210::BalancerSettings s;
    s.image = 0;
    s.correctionWeights = 2;
    s.slidingBlocksNumber = 3;
    std::vector<unsigned> rows;
    Run(dlg, s, {look([&](Dlg& d) { rows = pt::row_ids(d); }), cancel()});
    EXPECT_EQ(rows, (std::vector<unsigned>{115, 119, 121, 120, 117, 124, 125, 127, 135, 142, 126, 0}));
}

TEST_F(BalBasicDialogTest, TypedCountsAreLimitedAndAComponentCountBeyondAByteIsRefused) {
    struct Case {
        unsigned row;
        const wchar_t* typed;
        int components1, components2, averages;
        const wchar_t* box;
    };
    const std::vector<Case> cases = {
        {Dlg::kComponents1Row, L"2", 0, 0, 1, nullptr},
        {Dlg::kComponents1Row, L"7", 7, 0, 1, nullptr},
        {Dlg::kComponents1Row, L"259", 5, 0, 1, L"Error|Components (Plane 1): must be less or equal to 255"},
        {Dlg::kComponents1Row, L"258", 5, 0, 1, L"Error|Components (Plane 1): must be less or equal to 255"},
        {Dlg::kComponents2Row, L"2", 5, 2, 1, nullptr},
        {Dlg::kComponents2Row, L"300", 5, 0, 1, L"Error|Components (Plane 2): must be less or equal to 255"},
        {Dlg::kAveragesRow, L"0", 5, 0, 1, nullptr},
        {Dlg::kAveragesRow, L"-4", 5, 0, 1, nullptr},
        {Dlg::kAveragesRow, L"12", 5, 0, 12, nullptr},
    };
    for (const Case& c : cases) {
        Dlg dlg;
        k2210::BalancerSettings s = TwoOutsideRotors();
        s.flagA = 5;
        typed_.Next({c.typed});
        const wchar_t* entry = c.row == Dlg::kAveragesRow ? L"user" : L"enter number";
        ASSERT_TRUE(Run(dlg, s, {open(c.row), pick(entry), save()})) << c.typed;
        EXPECT_EQ(dlg.GetSettings().flagA, c.components1) << c.typed;
        EXPECT_EQ(dlg.GetSettings().flagC, c.components2) << c.typed;
        EXPECT_EQ(dlg.GetSettings().averages, static_cast<std::uint32_t>(c.averages)) << c.typed;
        if (c.box == nullptr) EXPECT_TRUE(script_->boxes.empty()) << c.typed;
        else EXPECT_EQ(script_->boxes, std::vector<CString>{c.box}) << c.typed;
    }
}

TEST_F(BalBasicDialogTest, BrowsingTheImageListChangesThePictureAndLeavingTheListRestoresIt) {
    Dlg dlg;
    k2210::BalancerSettings s;
    s.image = 0;      // intermediate rotor
    s.rotation = 0;   // CW
    std::vector<std::uint32_t> shown;
    std::vector<bool> visible;
    auto note = [&](Dlg& d) {
        shown.push_back(d.picture()->arrangement());
        visible.push_back(d.picture()->IsWindowVisible() != FALSE);
    };
    Run(dlg, s,
        {look(note), open(Dlg::kImageRow), look(note), down(), look(note), look([](Dlg&) { ht::key(VK_UP); }),
         look([](Dlg&) { ht::key(VK_UP); }), look(note), look([](Dlg&) { ht::key(VK_ESCAPE); }), look(note),
         cancel()});
    // Opening selects the current image; down goes to the overhung rotor, two up to undef
    // (no picture: hidden); Escape shows the real setup again.
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{0, 0, 1, 4, 0}));
    EXPECT_EQ(visible, (std::vector<bool>{true, true, true, false, true}));
    // The run is over: the picture is gone from the screen and stands still.
    EXPECT_FALSE(dlg.picture()->IsWindowVisible());
    EXPECT_FALSE(dlg.picture()->playing());
}

TEST_F(BalBasicDialogTest, ThePictureDrawsTheRotationArrowOnlyForAKnownRotationAndPlaysItsWay) {
    Dlg dlg;
    k2210::BalancerSettings s;
    s.image = 2;
    s.rotation = 0;
    std::vector<bool> arrows, backwards;
    auto note = [&](Dlg& d) {
        d.picture()->Redraw();
        const auto recs = ht::drawing(d.picture());
        arrows.push_back(std::any_of(recs.begin(), recs.end(), [](const host::ui::DrawRecord& r) {
            return r.kind == host::ui::DrawRecord::Polyline && r.color == RGB(200, 30, 30);
        }));
        backwards.push_back(d.picture()->playing() &&
                            RotorPicture::PlaysBackwards(d.GetSettings()));
    };
    Run(dlg, s, {look(note), open(Dlg::kRotationRow), pick(L"undef"), look(note), cancel()});
    EXPECT_EQ(arrows, (std::vector<bool>{true, false}));
    EXPECT_EQ(backwards, (std::vector<bool>{true, false}));  // two planes, CW: backwards
}

TEST_F(BalBasicDialogTest, TheRotorPictureStepsOnItsTimerAndHasNoneForAnUndefinedArrangement) {
    RotorPicture picture;
    ASSERT_TRUE(picture.Create(main_.get()));
    k2210::BalancerSettings s;
    s.image = 6;
    s.rotation = 1;
    ASSERT_TRUE(picture.Load(s, 150));
    EXPECT_EQ(picture.GetSize().cy, 150);
    picture.Show();
    picture.Play(true, 100, 14);  // one frame every 100 ms
    ht::advance(250);
    EXPECT_EQ(picture.current_frame(), RotorPicture::kFrames - 2);
    picture.Stop();
    EXPECT_EQ(picture.current_frame(), 0);
    // Disabled it stands still and draws without its colours.
    picture.EnableWindow(FALSE);
    picture.Play(false, 100, 14);
    EXPECT_FALSE(picture.playing());
    const auto recs = ht::drawing(&picture);
    EXPECT_TRUE(std::none_of(recs.begin(), recs.end(),
                             [](const host::ui::DrawRecord& r) { return r.color == RGB(200, 30, 30); }));
    s.image = 5;
    EXPECT_FALSE(picture.Load(s, 150));
    EXPECT_FALSE(picture.HasPicture());
}

TEST(RotorPictureDirection, FollowsPlanesLookAndRotation) {
    struct Case {
        std::uint32_t image, look, rotation;
        bool backwards;
    };
    for (const Case& c : std::vector<Case>{{2, 0, 0, true},
                                           {2, 0, 1, false},
                                           {0, 1, 0, true},
                                           {0, 1, 1, false},
                                           {0, 0, 1, true},
                                           {0, 0, 0, false}}) {
        k2210::BalancerSettings s;
        s.image = c.image;
        s.look = c.look;
        s.rotation = c.rotation;
        EXPECT_EQ(RotorPicture::PlaysBackwards(s), c.backwards) << c.image << c.look << c.rotation;
    }
}

}  // namespace

TEST_F(BalBasicDialogTest, AChoiceListEndsAboveTheShownPicture) {
    Dlg dlg;
    std::vector<CString> channels;
    int listBottom = 0, pictureTop = 0;
    bool pictureShown = false;
    ASSERT_TRUE(Run(dlg, TwoOutsideRotors(), {open(Dlg::kPointChannelRow), look([&](Dlg& d) {
                                                  channels = choices(d);
                                                  pictureShown = d.picture()->IsWindowVisible() != FALSE;
                                                  listBottom = utils::normal_bottom(d.submenu);
                                                  pictureTop = utils::normal_top(d.picture());
                                                  ht::key(VK_ESCAPE);
                                              }),
                                              save()}));
    EXPECT_EQ(channels.size(), 8u);
    EXPECT_TRUE(pictureShown);
    EXPECT_LE(listBottom, pictureTop - 20);
}
