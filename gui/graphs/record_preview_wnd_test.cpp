#include "gui/graphs/record_preview_wnd.h"

#include <gtest/gtest.h>

#include "gui/framework/app_messages.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "measure/sources/sound/audio_out.h"
#include "platform/settings/instrument_globals.h"
#include "project/recorder/record_file.h"
#include "project/recorder/record_file_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace ht = host::ui::testing;
using record_playback_testing::MemoryRecord;

// Counts the preview's requests to be activated (0x8020 with wParam 1).
class ActivationWatch : public CWnd {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == 0x8020 && wp == 1) ++asked;
        return CWnd::WindowProc(msg, wp, lp);
    }
    int asked = 0;
};

// A 40-block record of four AC channels and one DC channel, opened with its
// preview loaded, and a themed main window to show it on.
class RecordPreviewTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        MemoryRecord model(40, 65536, 4, 16);
        ASSERT_TRUE(record_file_testing::write_record(P(), L"rec", model, 40));
        ASSERT_TRUE(record.Open(P(), L"rec", true));
        record.Reader().WaitIdle();
    }
    void TearDown() override {
        preview.DestroyWindow();
        record.Close();
        TempDirTest::TearDown();
    }
    bool Attach() {
        const bool ok = preview.Attach(&record, &canvas.main, CRect(0, 0, 600, 120), 7) != FALSE;
        ht::run_until_idle();
        return ok;
    }
    bool HasText(const std::wstring& part) {
        for (const auto& t : ht::texts(&preview))
            if (t.text.find(part) != std::wstring::npos) return true;
        return false;
    }

    graph_testing::ThemedCanvas canvas;
    RecordFile record;
    LayerWndRecPreview preview;
};

TEST_F(RecordPreviewTest, ShowsTheFirstAcChannelWithItsRangeAndThePosition) {
    ASSERT_TRUE(Attach());
    const ChannelEntry* first = record.GetChannel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, ChannelEntry::kAc);
    EXPECT_EQ(preview.LastPoint(), 39);
    EXPECT_TRUE(HasText(L"rec - "));
    EXPECT_TRUE(HasText(L"00:00:00 / 00:00:00"));
    EXPECT_EQ(preview.TextRect(), CRect(5, 5, 595, 115));
    // The envelope is drawn inside the plot below the text line.
    bool curve = false;
    for (const auto& r : ht::drawing(&preview))
        if (r.kind == host::ui::DrawRecord::Polyline || r.kind == host::ui::DrawRecord::Line) curve = true;
    EXPECT_TRUE(curve);
    EXPECT_GE(preview.Plot().plotRect.top, 5 + theme::smallFontHeight);
}

TEST_F(RecordPreviewTest, ChannelKeysWalkTheChannelsAndStopAtTheEnds) {
    ASSERT_TRUE(Attach());
    const ChannelEntry* start = record.GetChannel();
    EXPECT_TRUE(preview.HasPreviousChannel());  // the DC channel comes before the AC ones
    int steps = 0;
    while (preview.HasNextChannel() && steps < 10) {
        preview.NextChannel();
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    preview.NextChannel();  // at the end: nothing
    EXPECT_FALSE(preview.HasNextChannel());
    for (int i = 0; i < 3; ++i) preview.PreviousChannel();
    EXPECT_EQ(record.GetChannel(), start);
}

TEST_F(RecordPreviewTest, PositionKeysMoveBetweenTheFirstAndLastBlock) {
    ASSERT_TRUE(Attach());
    EXPECT_FALSE(preview.CanScrollBack());
    EXPECT_TRUE(preview.CanScrollForward());
    preview.ScrollForward(1);
    EXPECT_EQ(preview.Position(), 1);
    preview.ScrollBack(1);
    preview.ScrollBack(1);  // clamped at the first block
    EXPECT_EQ(preview.Position(), 0);
    for (int i = 0; i < 60; ++i) preview.ScrollForward(1);
    EXPECT_EQ(preview.Position(), 39);
    EXPECT_FALSE(preview.CanScrollForward());
    // The point under the middle of the plot is the middle preview point.
    preview.SetActive(true, true);
    EXPECT_TRUE(preview.IsActive());
    const CPoint middle((preview.Plot().plotRect.left + preview.Plot().plotRect.right) / 2,
                        preview.Plot().plotRect.CenterPoint().y);
    int index = -1;
    ASSERT_TRUE(preview.Plot().PointToIndex(middle, index));
    EXPECT_EQ(record.Reader().BlockOfPoint(index), 20);
}

TEST_F(RecordPreviewTest, ClickingAnInactivePreviewOnlyAsksToActivateIt) {
    ASSERT_TRUE(Attach());
    // An inactive preview only asks the main window to activate it.
    const CPoint middle((preview.Plot().plotRect.left + preview.Plot().plotRect.right) / 2,
                        preview.Plot().plotRect.CenterPoint().y);
    ActivationWatch watch;
    watch.Create(nullptr, L"owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    host::ui::set_main_window(&watch);
    ht::click(&preview, middle);
    ht::run_until_idle();
    host::ui::set_main_window(&canvas.main);
    EXPECT_EQ(preview.Position(), 0);
    EXPECT_EQ(watch.asked, 1);
}

TEST_F(RecordPreviewTest, WithoutChannelsOnlyTheFrameAndBackgroundAreDrawn) {
    RecordFile empty;
    LayerWndRecPreview none;
    ASSERT_TRUE(none.Attach(&empty, &canvas.main, CRect(0, 0, 300, 80), 8));
    ht::run_until_idle();
    EXPECT_FALSE(none.HasNextChannel());
    EXPECT_FALSE(none.HasOtherChannel());
    EXPECT_FALSE(none.CanScrollForward());
    // No caption of a channel, only the reason why there is no preview.
    bool reason = false;
    for (const auto& t : ht::texts(&none)) {
        if (t.text.rfind(L"No Preview - ", 0) == 0) {
            reason = true;
            continue;
        }
        EXPECT_EQ(t.text.find(L" - "), std::wstring::npos) << t.text;
    }
    EXPECT_TRUE(reason);
    none.DestroyWindow();
}

TEST_F(RecordPreviewTest, AnActivePreviewMovesToTheClickedAndDraggedPointOnlyWhileStopped) {
    ASSERT_TRUE(Attach());
    preview.SetActive(true, true);
    const CRect plot = preview.Plot().plotRect;
    const int y = plot.CenterPoint().y;
    ht::click(&preview, CPoint((plot.left + plot.right) / 2, y));
    ht::run_until_idle();
    EXPECT_EQ(preview.Position(), 20);
    // A move without the button does nothing; with it the position follows.
    ht::mouse_move(&preview, CPoint(plot.left + 1, y));
    ht::run_until_idle();
    EXPECT_EQ(preview.Position(), 20);
    ht::mouse_down(&preview, CPoint(plot.right - 1, y));
    ht::mouse_move(&preview, CPoint(plot.left, y), MK_LBUTTON);
    ht::mouse_up(&preview, CPoint(plot.left, y));
    ht::run_until_idle();
    EXPECT_EQ(preview.Position(), 0);
    // The marker and the time follow the position.
    EXPECT_TRUE(HasText(L"00:00:00 / 00:00:00"));
    // While the record plays a click leaves the position alone.
    ASSERT_TRUE(record.StartReading(0));
    ht::click(&preview, CPoint(plot.right - 1, y));
    ht::run_until_idle();
    record.StopReading();
    EXPECT_EQ(preview.Position(), 0);
}

TEST_F(RecordPreviewTest, TheBoundCommandsScrollAndStepWithTheKeyRepeatCount) {
    ASSERT_TRUE(Attach());
    key_repeat_count() = 0;
    preview.GetCommand(LayerWndRecPreview::kScrollForward)->Call();
    EXPECT_EQ(preview.Position(), 1);
    // From the eleventh repeated run on, steps grow (here one block a pixel).
    key_repeat_count() = 20;
    preview.GetCommand(LayerWndRecPreview::kScrollForward)->Call();
    EXPECT_EQ(preview.Position(), 4);
    preview.GetCommand(LayerWndRecPreview::kScrollBack)->Call();
    EXPECT_EQ(preview.Position(), 1);
    key_repeat_count() = 0;
    const ChannelEntry* start = record.GetChannel();
    preview.GetCommand(LayerWndRecPreview::kNextChannel)->Call();
    EXPECT_NE(record.GetChannel(), start);
    preview.GetCommand(LayerWndRecPreview::kPreviousChannel)->Call();
    EXPECT_EQ(record.GetChannel(), start);
    EXPECT_TRUE(preview.GetCommand(LayerWndRecPreview::kNothing1)->CallBool());
    EXPECT_TRUE(preview.GetCommand(LayerWndRecPreview::kNothing2)->CallBool());
    EXPECT_EQ(preview.GetCommand(LayerWndRecPreview::kCommands), nullptr);
    EXPECT_TRUE(preview.GetCommand(LayerWndRecPreview::kScrollBack)->repeatable);
    EXPECT_TRUE(preview.AlwaysTrue());
    EXPECT_FALSE(preview.CanZoomIn() || preview.CanZoomOut());
}

// The preview on the themed main window with the soft keys and their hints.
class RecordPreviewKeysTest : public instrument_keys_testing::KeysTest {
protected:
    // Where a screen puts its graphs: in the content area, not under the keys around it.
    static CRect InWorkArea(int w, int h) { return CRect(CPoint(theme::workArea.left, theme::workArea.top), CSize(w, h)); }
    void SetUp() override {
        KeysTest::SetUp();
        StartSoftKeys();
        audio_volume().SetLevel(0);
        audio_volume().SetClipping(false);
    }
    void TearDown() override {
        preview.DestroyWindow();
        record.Close();
        audio_volume().SetLevel(0);
        audio_volume().SetClipping(false);
        KeysTest::TearDown();
    }
    void Open(const DemoRecordSpec& spec) {
        ASSERT_TRUE(write_demo_record(P(), L"demo", spec));
        ASSERT_TRUE(record.Open(P(), L"demo", true));
        record.Reader().WaitIdle();
        ASSERT_TRUE(preview.Attach(&record, main_.get(), InWorkArea(500, 100), 9));
        ht::run_until_idle();
    }
    static const SoftKeyRecord& Key(int i) { return screen_bar().record(i); }
    static CString Hint(int i) {
        const MyStaticDisplay& h = arrow_hints()[static_cast<std::size_t>(i)];
        return h.GetSafeHwnd() && h.IsWindowVisible() ? h.text() : CString();
    }
    bool HasCaption(const std::wstring& part) {
        for (const auto& t : ht::texts(&preview))
            if (t.text.find(part) != std::wstring::npos) return true;
        return false;
    }
    RecordFile record;
    LayerWndRecPreview preview;
};

TEST_F(RecordPreviewKeysTest, ActivationGivesTheArrowKeysTheirStatesAndHints) {
    Open(DemoRecordSpec{});
    preview.SetActive(true, true);
    // The speed channel comes first, the first AC channel is shown: both ways are open.
    EXPECT_TRUE(Key(14).enabled);
    EXPECT_TRUE(Key(13).enabled);
    EXPECT_EQ(Key(14).picture, &soft_key_images().up);
    EXPECT_EQ(Hint(3), CString(L"Select Ch."));
    EXPECT_FALSE(Key(11).enabled);  // at the start
    EXPECT_TRUE(Key(10).enabled);
    EXPECT_EQ(Key(10).picture, &soft_key_images().right);
    EXPECT_EQ(Hint(0), CString(L"Cursor"));
    preview.ScrollForward(0);
    EXPECT_TRUE(Key(11).enabled);
    // While the record plays the position keys have no hint.
    ASSERT_TRUE(record.StartReading(0));
    preview.Refresh();
    EXPECT_EQ(Hint(0), CString());
    EXPECT_FALSE(preview.CanScrollBack());
    record.StopReading();
    // Destroying the preview takes the hints away.
    preview.DestroyWindow();
    EXPECT_EQ(Hint(0), CString());
    EXPECT_EQ(Hint(3), CString());
}

// With the curve cursor type a key steps to the block of the largest value in
// the pixel column next to the position's (on a strip narrow enough that a
// column holds several blocks), and still reaches both ends.
TEST_F(RecordPreviewKeysTest, TheCurveCursorTypeStepsToTheLargestValueOfTheNextColumn) {
    ASSERT_TRUE(write_demo_record(P(), L"demo", DemoRecordSpec{}));
    ASSERT_TRUE(record.Open(P(), L"demo", true));
    record.Reader().WaitIdle();
    ASSERT_TRUE(preview.Attach(&record, main_.get(), CRect(0, 0, 30, 60), 9));
    ht::run_until_idle();
    const RecordPreviewReader& reader = record.Reader();
    const ChannelEntry* d = record.GetChannel();
    ASSERT_NE(d, nullptr);
    SignalWindowProporcional& plot = preview.Plot();
    const int points = static_cast<int>(reader.PointCount());
    ASSERT_GT(points, 2 * plot.plotRect.Width());  // several points share a column
    const int before = instrument_globals().cursorType;
    instrument_globals().cursorType = 1;
    int steps = 0;
    bool skipped = false;
    while (preview.CanScrollForward() && steps < 100) {
        const std::int64_t from = preview.Position();
        const int column = plot.XPixel(static_cast<double>(reader.PointOfBlock(from)));
        int best = -1;
        int next = -1;
        for (int i = 0; i < points; ++i) {
            const int x = plot.XPixel(static_cast<double>(i));
            if (x <= column) continue;
            if (next < 0) next = x;
            if (x != next) break;
            if (best < 0 || d->shownMax[static_cast<std::size_t>(i)] > d->shownMax[static_cast<std::size_t>(best)])
                best = i;
        }
        preview.ScrollForward(0);
        const std::int64_t to = preview.Position();
        EXPECT_GT(to, from);
        if (best >= 0 && best < points - 1) {
            EXPECT_EQ(to, std::max(from + 1, reader.BlockOfPoint(best))) << "from block " << from;
            if (to > from + 1) skipped = true;
        }
        ++steps;
    }
    EXPECT_EQ(preview.Position(), preview.LastPoint());
    EXPECT_TRUE(skipped);  // the step is a column, not a block
    EXPECT_LT(steps, static_cast<int>(preview.LastPoint()));
    int back = 0;
    while (preview.CanScrollBack() && back < 100) {
        const std::int64_t from = preview.Position();
        preview.ScrollBack(0);
        EXPECT_LT(preview.Position(), from);
        ++back;
    }
    EXPECT_EQ(preview.Position(), 0);
    instrument_globals().cursorType = before;
}

TEST_F(RecordPreviewKeysTest, WithOneChannelBothChannelKeysAreOffAndTheirHintEmpty) {
    DemoRecordSpec one;
    one.acChannels = 1;
    one.speed = false;
    Open(one);
    preview.SetActive(true, true);
    EXPECT_FALSE(preview.HasOtherChannel());
    EXPECT_FALSE(Key(14).enabled);
    EXPECT_FALSE(Key(13).enabled);
    EXPECT_EQ(Hint(3), CString());
    EXPECT_TRUE(HasCaption(L"demo - "));
}

TEST_F(RecordPreviewKeysTest, VolumeHintsAndTheLeftAndRightKeysFollowTheAudioLevel) {
    Open(DemoRecordSpec{});
    // Stopped: the keys move the position.
    EXPECT_FALSE(preview.CanLeftKey());
    EXPECT_TRUE(preview.CanRightKey());
    ASSERT_TRUE(record.StartReading(0));
    struct Case {
        int level;
        bool left, right;
        const wchar_t* text;
    };
    for (const Case& c : {Case{0, true, true, L"50"}, Case{100, false, true, L"150"}, Case{-50, true, false, L"0"},
                          Case{-49, true, true, L"1"}}) {
        audio_volume().SetLevel(c.level);
        EXPECT_EQ(preview.CanLeftKey(), c.left) << c.level;
        EXPECT_EQ(preview.CanRightKey(), c.right) << c.level;
        preview.UpdateVolumeHints();
        EXPECT_EQ(Hint(1), CString(L"Volume"));
        EXPECT_EQ(Hint(2), CString(c.text));
    }
    audio_volume().SetClipping(true);
    preview.UpdateVolumeHints();
    EXPECT_EQ(Hint(2), CString(L"overload"));
    record.StopReading();
    // Out-of-range levels are ignored.
    audio_volume().SetLevel(101);
    EXPECT_EQ(audio_volume().Level(), -49);
}

}  // namespace
