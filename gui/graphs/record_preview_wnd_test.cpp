#include "gui/graphs/record_preview_wnd.h"

#include <gtest/gtest.h>

#include "gui/framework/app_messages.h"
#include "gui/graphs/graph_test_util.h"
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

}  // namespace
