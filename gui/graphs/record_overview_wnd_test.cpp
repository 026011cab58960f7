#include "gui/graphs/record_overview_wnd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "core/defs/definition_builders.h"
#include "core/records/cell_names.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "measure/processors/processor_record.h"
#include "measure/processors/processor_test_util.h"
#include "project/recorder/recorder_link.h"
#include "host/codepage.h"
#include "platform/localisation/text_sections.h"
#include "project/recorder/record_file.h"

namespace {

namespace ht = host::ui::testing;

// The overview of a demo recording (four AC channels and the speed, 1 kHz)
// on the themed main window with the soft keys.
class RecordOverviewTest : public instrument_keys_testing::KeysTest {
protected:
    // Where a screen puts its graphs: in the content area, not under the keys around it.
    static CRect InWorkArea(int w, int h) { return CRect(CPoint(theme::workArea.left, theme::workArea.top), CSize(w, h)); }
    void SetUp() override {
        KeysTest::SetUp();
        StartSoftKeys();
    }
    void TearDown() override {
        overview.DestroyWindow();
        record.Close();
        KeysTest::TearDown();
    }
    void Open(double seconds = 10.0) {
        DemoRecordSpec spec;
        spec.seconds = seconds;
        ASSERT_TRUE(write_demo_record(P(), L"demo", spec));
        ASSERT_TRUE(record.Open(P(), L"demo", true));
        ASSERT_TRUE(overview.Attach(&record, main_.get(), InWorkArea(600, 400), 5));
        Settle();
    }
    // Lets the reader finish loading and the window draw what it loaded.
    void Settle() {
        record.Reader().WaitIdle();
        ht::advance(150);
        ht::run_until_idle();
        ASSERT_FALSE(overview.IsPlaying());
    }
    std::vector<std::wstring> Texts() {
        std::vector<std::wstring> all;
        for (const auto& t : ht::texts(&overview)) all.push_back(t.text);
        return all;
    }
    bool HasText(const std::wstring& part) {
        for (const auto& t : Texts())
            if (t.find(part) != std::wstring::npos) return true;
        return false;
    }
    static const SoftKeyRecord& Key(int i) { return screen_bar().record(i); }
    static CString Hint(int i) {
        const MyStaticDisplay& h = arrow_hints()[static_cast<std::size_t>(i)];
        return h.GetSafeHwnd() && h.IsWindowVisible() ? h.text() : CString();
    }
    CPoint AtSample(std::int64_t s, int row = 0) {
        const CRect& plot = overview.Window(row).plotRect;
        const double f = static_cast<double>(s - overview.LoadedStart()) /
                         static_cast<double>(overview.LoadedEnd() - overview.LoadedStart());
        return CPoint(plot.left + static_cast<int>(f * plot.Width() + 0.5), plot.CenterPoint().y);
    }

    RecordFile record;
    LayerWndRecPreviewAll overview;
};

// A recording made the way a run makes it: the record processor's frame
// writer fed by a board (four AC inputs, the speed, a mark on the binary input
// every second) writes it through the recorder project; the overview and the
// strip read it back.
TEST_F(RecordOverviewTest, ShowsARecordingTheRecordWriterMadeFromABoard) {
    k2210::install_recorder_project();
    shared_record_folder() = CString(P().c_str());
    {
        processor_testing::Rig rig;
        rig.signal = [](int c, double t) { return (1.0 + c) * std::sin(2.0 * M_PI * 80.0 * t); };
        rig.trigger = [](long long sample) {
            return static_cast<std::uint8_t>(sample % processor_testing::Rig::kRate == 0 ? 1 : 0);
        };
        k2210::DataCellTypeParam def = k2210::make_definition(k2210::DataTypeRecord);
        def.params.record.format.rate = processor_testing::Rig::kRate;
        for (int c = 0; c < 4; ++c) def.params.record.format.acChannels[c] = 1;
        def.params.record.format.extraChannel = 1;
        def.params.record.tacho.recordLength = 2.5f / 60;  // minutes
        DataProcessorRecord p;
        ASSERT_TRUE(rig.Bind(p, def));
        rig.Run({&p}, 3.0);
        ASSERT_TRUE(p.IsFinishedWithData());
    }
    set_recorder_maker(nullptr);
    set_buffer_recorder_lookup(nullptr);
    shared_record_folder().Empty();
    const std::wstring records = k2210::RecordsDir(P(), 1);
    std::vector<std::wstring> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(records)))
        names.push_back(e.path().filename().wstring());
    ASSERT_EQ(names.size(), 1u);
    ASSERT_TRUE(record.Open(records, names[0], true));
    ASSERT_TRUE(overview.Attach(&record, main_.get(), InWorkArea(600, 400), 5));
    Settle();

    const RecordPreviewReader& reader = record.Reader();
    ASSERT_EQ(overview.ChannelCount(), 5);  // the speed, then the four AC inputs
    EXPECT_EQ(reader.GetEntry(0)->kind, ChannelEntry::kTacho);
    EXPECT_EQ(overview.MinLength(), processor_testing::Rig::kRate);
    const std::int64_t h = overview.FullEnd() / 2;
    EXPECT_GE(overview.FullEnd() + 1, static_cast<std::int64_t>(2.5 * processor_testing::Rig::kRate));
    EXPECT_EQ(overview.SelStart(), h / 2);
    EXPECT_EQ(overview.SelEnd(), h + h / 2);
    EXPECT_TRUE(HasText(L"Cursor: 00:00:00."));
    EXPECT_TRUE(overview.Caption(0).Find(L"Speed") == 0);
    // Each AC input swings about zero, the later ones wider, as the board gave them.
    const std::int64_t n = reader.PointCount();
    ASSERT_GT(n, 0);
    double lastSwing = 0;
    for (std::size_t row = 1; row < 5; ++row) {
        const ChannelEntry* e = reader.GetEntry(row);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, ChannelEntry::kAc);
        EXPECT_EQ(e->channel, static_cast<int>(row) - 1);
        const double hi = *std::max_element(e->shownMax.begin(), e->shownMax.begin() + n);
        const double lo = *std::min_element(e->shownMin.begin(), e->shownMin.begin() + n);
        EXPECT_GT(hi, 0.0);
        EXPECT_LT(lo, 0.0);
        EXPECT_NEAR(hi, -lo, 0.05 * hi) << row;
        EXPECT_GT(hi, lastSwing) << row;
        lastSwing = hi;
        EXPECT_NE(overview.Caption(static_cast<int>(row)).Find(L"AC "), -1);
        EXPECT_NE(overview.Caption(static_cast<int>(row)).Find(L"("), -1);
    }
    // The marks of the binary input, one a second, are ticks of the rows.
    int marked = 0;
    for (std::int64_t i = 0; i < n && i < static_cast<std::int64_t>(reader.ShownMarks().size()); ++i)
        marked += reader.ShownMarks()[static_cast<std::size_t>(i)] == 1 ? 1 : 0;
    EXPECT_GE(marked, 2);
    EXPECT_LE(marked, 3);

    // The strip of the same record opens at the first AC input.
    overview.DestroyWindow();
    LayerWndRecPreview strip;
    ASSERT_TRUE(strip.Attach(&record, main_.get(), InWorkArea(500, 100), 9));
    ht::run_until_idle();
    ASSERT_NE(record.GetChannel(), nullptr);
    EXPECT_EQ(record.GetChannel()->kind, ChannelEntry::kAc);
    EXPECT_EQ(strip.LastPoint(), static_cast<std::int64_t>(reader.BlockCount()) - 1);
    strip.ScrollForward(0);
    EXPECT_EQ(strip.Position(), 1);
    strip.DestroyWindow();
}

TEST_F(RecordOverviewTest, StartsWithTheMiddleHalfSelectedAndEveryChannelInItsRow) {
    Open();
    EXPECT_EQ(overview.FullEnd(), 9999);
    EXPECT_EQ(overview.MinLength(), 1000);
    EXPECT_EQ(overview.SelStart(), 2499);
    EXPECT_EQ(overview.SelEnd(), 7498);
    std::int64_t from = 0, to = 0;
    overview.GetSelection(from, to);
    EXPECT_EQ(from, 12);  // blocks of 200 samples
    EXPECT_EQ(to, 37);
    EXPECT_TRUE(HasText(L"Cursor: 00:00:02.499 ("));
    EXPECT_TRUE(HasText(L"Length: 00:00:05.000"));
    // The speed first, then the AC channels, each with its value range.
    ASSERT_EQ(overview.ChannelCount(), 5);
    EXPECT_EQ(overview.Caption(0).Left(6), CString(L"Speed "));
    EXPECT_EQ(overview.Caption(1).Left(6), CString(L"AC 1 ("));
    EXPECT_TRUE(HasText(L"AC 4 ("));
    // The rows stack below the header without overlapping.
    for (int i = 1; i < 5; ++i) EXPECT_GT(overview.Window(i).plotRect.top, overview.Window(i - 1).plotRect.bottom);
    EXPECT_GE(overview.Window(0).plotRect.top, overview.HeaderRect().bottom);
    // Envelopes and the bracket are drawn.
    int lines = 0;
    for (const auto& r : ht::drawing(&overview))
        if (r.kind == host::ui::DrawRecord::Polyline || r.kind == host::ui::DrawRecord::Line) ++lines;
    EXPECT_GE(lines, 6);
    EXPECT_TRUE(overview.SelectionValid());
    // The bracket's sides run over the rows' plots only, never through the time labels between them.
    const COLORREF cursor = graph_colors().cursor & 0xFFFFFF;
    int sides = 0;
    for (const auto& r : ht::drawing(&overview)) {
        if ((r.kind != host::ui::DrawRecord::Polyline && r.kind != host::ui::DrawRecord::Line) || r.color != cursor) continue;
        for (std::size_t k = 1; k < r.points.size(); ++k) {
            const POINT a = r.points[k - 1], b = r.points[k];
            if (a.x != b.x || std::abs(a.y - b.y) < 12) continue;  // the marks' short ticks are not the bracket
            ++sides;
            bool inside = false;
            for (int i = 0; i < 5; ++i) {
                const CRect& plot = overview.Window(i).plotRect;
                inside = inside || (std::min(a.y, b.y) >= plot.top && std::max(a.y, b.y) <= plot.bottom);
            }
            EXPECT_TRUE(inside) << "a side from " << a.y << " to " << b.y << " at " << a.x;
        }
    }
    EXPECT_GE(sides, 10);  // both sides over each of the five rows
}

TEST_F(RecordOverviewTest, ZoomInThenOutRestoresTheRangeAndDoesNothingAtTheEnds) {
    Open();
    overview.ZoomOut(0);  // the whole record is loaded: nothing
    EXPECT_EQ(overview.ZoomDepth(), 0u);
    overview.ZoomIn(0);
    EXPECT_EQ(overview.LoadedStart(), 2499);
    EXPECT_EQ(overview.LoadedEnd(), 7498);
    EXPECT_EQ(overview.ZoomDepth(), 1u);
    Settle();
    EXPECT_TRUE(HasText(L"Cursor: 00:00:02.499"));
    overview.ZoomIn(0);  // the selection is the loaded range: nothing
    EXPECT_EQ(overview.ZoomDepth(), 1u);
    overview.ZoomOut(0);
    EXPECT_EQ(overview.LoadedStart(), 0);
    EXPECT_EQ(overview.LoadedEnd(), 9999);
    EXPECT_EQ(overview.SelStart(), 2499);
    EXPECT_EQ(overview.SelEnd(), 7498);
    EXPECT_EQ(overview.ZoomDepth(), 0u);
    Settle();

    // Two levels: out of the inner one comes the outer length about the middle.
    overview.ShrinkSelection(0);
    overview.ZoomIn(0);
    Settle();
    const std::int64_t outerLength = overview.LoadedEnd() - overview.LoadedStart();
    overview.ShrinkSelection(30);
    overview.ZoomIn(0);
    Settle();
    EXPECT_EQ(overview.ZoomDepth(), 2u);
    const std::int64_t middle = (overview.LoadedStart() + overview.LoadedEnd()) / 2;
    overview.ZoomOut(0);
    EXPECT_EQ(overview.LoadedEnd() - overview.LoadedStart(), outerLength);
    EXPECT_LE(std::llabs((overview.LoadedStart() + overview.LoadedEnd()) / 2 - middle), 1);
    EXPECT_TRUE(overview.SelectionValid());
}

// While the reader loads, zooming and paging do nothing; scrolling and
// resizing the selection still act. The record's data file is swapped for a
// pipe, so the reader waits on it until the test lets it go on.
TEST_F(RecordOverviewTest, WhileTheReaderLoadsZoomAndPagingDoNothingButTheSelectionMoves) {
    Open();
    std::wstring dataPath;
    ASSERT_TRUE(record.GetDataPath(dataPath));
    const std::string data = host::to_utf8(dataPath), kept = data + ".kept";
    ASSERT_EQ(std::rename(data.c_str(), kept.c_str()), 0);
    ASSERT_EQ(mkfifo(data.c_str(), 0600), 0);

    overview.ZoomIn(0);  // starts loading the selection's range
    EXPECT_TRUE(overview.IsPlaying());
    EXPECT_EQ(overview.ZoomDepth(), 1u);
    const std::int64_t loadedStart = overview.LoadedStart(), loadedEnd = overview.LoadedEnd();
    EXPECT_FALSE(overview.CanZoomIn() || overview.CanZoomOut() || overview.CanPageBack() || overview.CanPageForward());
    overview.ShrinkSelection(0);  // the selection was the loaded range: now a zoom would act
    const std::int64_t selEnd = overview.SelEnd();
    EXPECT_LT(selEnd, loadedEnd);
    overview.ZoomIn(0);
    overview.ZoomOut(0);
    overview.PageBack(0);
    overview.PageForward(0);
    EXPECT_EQ(overview.ZoomDepth(), 1u);
    EXPECT_EQ(overview.LoadedStart(), loadedStart);
    EXPECT_EQ(overview.LoadedEnd(), loadedEnd);
    overview.ScrollSelectionRight(0);
    EXPECT_GT(overview.SelEnd(), selEnd);
    EXPECT_TRUE(overview.SelectionValid());
    // In the zoom mode no key acts while loading.
    overview.KeyLeft(0);
    EXPECT_EQ(overview.ZoomDepth(), 1u);

    // The writer end opened and closed: the reader sees an empty file and ends.
    const int writer = ::open(data.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);
    record.Reader().WaitIdle();
    ASSERT_EQ(std::remove(data.c_str()), 0);
    ASSERT_EQ(std::rename(kept.c_str(), data.c_str()), 0);
    overview.Rebuild();
    EXPECT_FALSE(overview.IsPlaying());
    overview.ZoomOut(0);
    EXPECT_EQ(overview.ZoomDepth(), 0u);
    EXPECT_EQ(overview.LoadedEnd(), overview.FullEnd());
    Settle();
}

TEST_F(RecordOverviewTest, PagingMovesTheLoadedRangeAndTheSelectionByHalfTheRange) {
    Open();
    EXPECT_FALSE(overview.CanPageBack());
    EXPECT_FALSE(overview.CanPageForward());
    overview.ZoomIn(0);
    Settle();
    overview.PageForward(0);  // half of 4999, within the 2501 samples left
    EXPECT_EQ(overview.LoadedStart(), 2499 + 2499);
    EXPECT_EQ(overview.SelStart(), 2499 + 2499);
    Settle();
    overview.PageForward(0);  // only 2 samples were left
    EXPECT_EQ(overview.LoadedEnd(), 9999);
    EXPECT_EQ(overview.SelEnd(), 9999);
    Settle();
    EXPECT_FALSE(overview.CanPageForward());
    overview.PageBack(0);
    EXPECT_EQ(overview.LoadedStart(), 5000 - 2499);
    EXPECT_TRUE(overview.SelectionValid());
}

TEST_F(RecordOverviewTest, ScrollAndResizeKeepTheShortestLengthInsideTheLoadedRange) {
    Open();
    const std::int64_t step = std::max<std::int64_t>(1, 9999 / overview.Window(0).plotRect.Width());
    overview.ScrollSelectionRight(0);
    EXPECT_EQ(overview.SelStart(), 2499 + step);
    EXPECT_EQ(overview.SelEnd(), 7498 + step);
    overview.ScrollSelectionLeft(0);
    EXPECT_EQ(overview.SelStart(), 2499);
    for (int i = 0; i < 200 && overview.CanScrollSelectionRight(); ++i) overview.ScrollSelectionRight(30);
    EXPECT_EQ(overview.SelEnd(), 9999);
    EXPECT_GE(overview.SelEnd() - overview.SelStart() + 1, 1000);
    EXPECT_FALSE(overview.CanScrollSelectionRight());
    for (int i = 0; i < 200 && overview.CanShrinkSelection(); ++i) overview.ShrinkSelection(30);
    EXPECT_EQ(overview.SelEnd() - overview.SelStart(), 1000);
    EXPECT_FALSE(overview.CanShrinkSelection());
    for (int i = 0; i < 200 && overview.CanScrollSelectionLeft(); ++i) overview.ScrollSelectionLeft(30);
    EXPECT_EQ(overview.SelStart(), 0);
    for (int i = 0; i < 200 && overview.CanGrowSelection(); ++i) overview.GrowSelection(30);
    EXPECT_EQ(overview.SelEnd(), 9999);
    EXPECT_FALSE(overview.CanGrowSelection());
    // The whole record selected: nothing to save apart from it.
    overview.UpdateSoftButtons();
    EXPECT_FALSE(Key(3).enabled);
}

TEST_F(RecordOverviewTest, AClickMovesTheNearerEndAndADragFollows) {
    Open();
    // Nearer the start (or halfway): the whole selection moves with its start.
    const CPoint middle = AtSample(4900);
    const std::int64_t s = overview.PointToSample(middle);
    ASSERT_LE(std::llabs(s - 2499), std::llabs(s - 7498));
    ht::click(&overview, middle);
    ht::run_until_idle();
    EXPECT_EQ(overview.SelStart(), s);
    EXPECT_EQ(overview.SelEnd() - overview.SelStart(), 7498 - 2499);
    // Nearer the end: only the end moves, never closer than the shortest length.
    const std::int64_t start = overview.SelStart();
    const CPoint nearEnd = AtSample(overview.SelEnd() - 100, 3);
    ht::mouse_down(&overview, nearEnd);
    ht::mouse_move(&overview, AtSample(start + 10, 3), MK_LBUTTON);
    ht::mouse_up(&overview, AtSample(start + 10, 3));
    ht::run_until_idle();
    EXPECT_EQ(overview.SelStart(), start);
    EXPECT_EQ(overview.SelEnd(), start + 999);
    // Outside every row nothing happens.
    EXPECT_EQ(overview.PointToSample(CPoint(2, 2)), -1);
    ht::click(&overview, CPoint(2, 2));
    ht::run_until_idle();
    EXPECT_EQ(overview.SelStart(), start);
    // A drag of the start to the very end keeps the selection whole.
    ht::mouse_down(&overview, AtSample(start + 1));
    ht::mouse_move(&overview, AtSample(9999), MK_LBUTTON);
    ht::mouse_up(&overview, AtSample(9999));
    ht::run_until_idle();
    EXPECT_EQ(overview.SelEnd(), 9999);
    EXPECT_EQ(overview.SelEnd() - overview.SelStart() + 1, 1000);
}

TEST_F(RecordOverviewTest, AClickExactlyHalfwayMovesTheStart) {
    Open();
    // Drag the end to where a pixel lies exactly halfway between the ends.
    const CRect& plot = overview.Window(0).plotRect;
    const int y = plot.CenterPoint().y;
    auto sample = [&](int x) { return overview.PointToSample(CPoint(x, y)); };
    int endX = -1, midX = -1;
    // Not every plot width has such a pixel: the window grows a pixel at a time until one does.
    for (int wider = 0; wider < 40 && endX < 0; ++wider) {
        if (wider > 0) {
            overview.MoveWindow(InWorkArea(600 + wider, 400));
            Settle();
        }
        for (int e = plot.right - 1; e > plot.left && endX < 0; --e) {
            const std::int64_t end = sample(e);
            if (end < overview.SelStart() + 999 || (overview.SelStart() + end) % 2 != 0) continue;
            for (int m = plot.left; m < e; ++m)
                if (2 * sample(m) == overview.SelStart() + end) {
                    endX = e;
                    midX = m;
                    break;
                }
        }
    }
    ASSERT_GE(endX, 0);
    ht::mouse_down(&overview, CPoint(plot.right - 1, y));
    ht::mouse_move(&overview, CPoint(endX, y), MK_LBUTTON);
    ht::mouse_up(&overview, CPoint(endX, y));
    ht::run_until_idle();
    const std::int64_t start = overview.SelStart(), end = overview.SelEnd();
    ASSERT_EQ(2 * sample(midX), start + end);
    ht::click(&overview, CPoint(midX, y));
    ht::run_until_idle();
    EXPECT_EQ(overview.SelStart(), sample(midX));
    EXPECT_EQ(overview.SelEnd(), std::min<std::int64_t>(9999, end + (sample(midX) - start)));
}

TEST_F(RecordOverviewTest, ARecordWithoutChannelsDrawsNothingAndIgnoresTheKeys) {
    RecordFile none;
    LayerWndRecPreviewAll empty;
    ASSERT_TRUE(empty.Attach(&none, main_.get(), CRect(0, 0, 300, 200), 6));
    ht::run_until_idle();
    EXPECT_EQ(empty.ChannelCount(), 0);
    for (int i = 0; i < LayerWndRecPreviewAll::kCommands; ++i) empty.GetCommand(i)->Call();
    ht::click(&empty, CPoint(150, 100));
    ht::run_until_idle();
    EXPECT_TRUE(empty.SelectionValid());
    EXPECT_EQ(empty.PointToSample(CPoint(150, 100)), -1);
    empty.UpdateSoftButtons();
    EXPECT_FALSE(Key(3).enabled);
    empty.DestroyWindow();
}

TEST_F(RecordOverviewTest, TheArrowModesSkipModesWithoutAnActingKeyAndLabelTheKeys) {
    Open();
    overview.UpdateSoftButtons();
    EXPECT_EQ(overview.ArrowMode(), 0);
    EXPECT_FALSE(Key(0).enabled);
    EXPECT_TRUE(Key(1).enabled);
    EXPECT_EQ(Key(1).catalogueText, &k2210::buttons_texts().ArrowSwitch);
    EXPECT_EQ(*Key(1).catalogueText, CString(L"Arrow\nMode"));
    EXPECT_TRUE(Key(3).enabled);
    EXPECT_EQ(Key(3).catalogueText, &k2210::buttons_texts().SaveSelectionAs);
    EXPECT_EQ(Key(14).picture, &soft_key_images().left);
    EXPECT_EQ(Hint(0), CString(L"Cursor"));
    EXPECT_EQ(Hint(3), CString(L"Length"));
    overview.NextArrowMode();
    EXPECT_EQ(overview.ArrowMode(), 1);
    EXPECT_TRUE(Key(11).enabled);   // zoom in
    EXPECT_FALSE(Key(10).enabled);  // the whole record is loaded
    EXPECT_EQ(Key(14).picture, &soft_key_images().up);
    EXPECT_EQ(Hint(0), CString(L"Zoom X"));
    EXPECT_EQ(Hint(3), CString(L"Zoom Y"));
    // Nothing to page or shift over the whole record: mode 2 is skipped.
    EXPECT_FALSE(overview.ModeActs(2));
    overview.NextArrowMode();
    EXPECT_EQ(overview.ArrowMode(), 0);
    overview.NextArrowMode();
    // The keys follow the mode.
    overview.GetCommand(LayerWndRecPreviewAll::kKeyLeft)->Call();
    EXPECT_EQ(overview.ZoomDepth(), 1u);
    Settle();
    overview.NextArrowMode();
    EXPECT_EQ(overview.ArrowMode(), 2);
    EXPECT_EQ(Hint(0), CString(L"Move X"));
    EXPECT_TRUE(Key(10).enabled);
    overview.GetCommand(LayerWndRecPreviewAll::kKeyRight)->Call();
    EXPECT_GT(overview.LoadedStart(), 2499);
    // Y: zoomed in, the axes can zoom out and shift again.
    Settle();
    overview.GetCommand(LayerWndRecPreviewAll::kZoomYIn)->Call();
    EXPECT_TRUE(overview.CanZoomYOut());
    EXPECT_TRUE(overview.CanShiftYUp() || overview.CanShiftYDown());
    overview.ZoomYOut(0);
    EXPECT_FALSE(overview.CanZoomYOut());
    // Destroying the window takes the hints away.
    overview.DestroyWindow();
    EXPECT_EQ(Hint(0), CString());
}

// The commands bound to the key panel's arrows, pressed and held: every fourth auto-repeat runs
// the command again, the steps grow from the eleventh repeated run on.
TEST_F(RecordOverviewTest, HeldPanelKeysRepeatTheCommandsOfTheArrowMode) {
    Open();
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    auto bind = [&](UINT vk, int command) {
        keys.SetKey(KeyboardPanelKeys::KeyIndexOf(vk), nullptr, true, nullptr, overview.GetCommand(command));
    };
    bind(VK_LEFT, LayerWndRecPreviewAll::kKeyLeft);
    bind(VK_RIGHT, LayerWndRecPreviewAll::kKeyRight);
    bind(VK_TAB, LayerWndRecPreviewAll::kNextArrowMode);
    auto hold = [&](UINT vk, int repeats) {
        keys.HandleKey(vk, 1);
        for (int i = 0; i < repeats; ++i) keys.HandleKey(vk, 1 | CMyButton::kRepeatBit);
    };
    const std::int64_t step = 9999 / overview.Window(0).plotRect.Width();
    hold(VK_RIGHT, 44);  // the press and eleven repeated runs, none accelerated yet
    EXPECT_EQ(overview.SelStart(), 2499 + 12 * step);
    hold(VK_LEFT, 60);  // the press and fifteen repeated runs; the fifteenth takes two steps
    EXPECT_EQ(overview.SelStart(), 2499 + 12 * step - 17 * step);
    // Tab switches to zooming: Left zooms into the selection once, held or not.
    hold(VK_TAB, 8);
    EXPECT_EQ(overview.ArrowMode(), 1);
    hold(VK_LEFT, 8);
    EXPECT_EQ(overview.ZoomDepth(), 1u);
    keys.Reset();
}

TEST_F(RecordOverviewTest, AShortRecordGetsOneSecondOrAllThereIs) {
    struct Case {
        double seconds;
        std::int64_t minLength, start, end;
    };
    for (const Case& c : {Case{1.2, 1000, 200, 1199}, Case{0.4, 400, 0, 399}}) {
        SCOPED_TRACE(c.seconds);
        overview.DestroyWindow();
        record.Close();
        Open(c.seconds);
        EXPECT_EQ(overview.MinLength(), c.minLength);
        EXPECT_EQ(overview.SelStart(), c.start);
        EXPECT_EQ(overview.SelEnd(), c.end);
        EXPECT_TRUE(overview.SelectionValid());
        overview.ShrinkSelection(0);
        overview.ScrollSelectionRight(0);
        EXPECT_TRUE(overview.SelectionValid());
    }
}

// Any sequence of keys, clicks and drags keeps the selection in order.
TEST_F(RecordOverviewTest, EveryCommandSequenceKeepsTheSelectionInOrder) {
    Open();
    std::mt19937 random(62);
    std::uniform_int_distribution<int> action(0, LayerWndRecPreviewAll::kCommands + 2);
    std::uniform_int_distribution<int> repeat(0, 40);
    const CRect client(0, 0, 600, 400);
    std::uniform_int_distribution<int> x(client.left, client.right - 1), y(client.top, client.bottom - 1);
    for (int step = 0; step < 400; ++step) {
        const int a = action(random);
        key_repeat_count() = repeat(random);
        if (a < LayerWndRecPreviewAll::kCommands) {
            overview.GetCommand(a)->Call();
        } else if (a == LayerWndRecPreviewAll::kCommands) {
            ht::click(&overview, CPoint(x(random), y(random)));
        } else if (a == LayerWndRecPreviewAll::kCommands + 1) {
            ht::mouse_down(&overview, CPoint(x(random), y(random)));
            ht::mouse_move(&overview, CPoint(x(random), y(random)), MK_LBUTTON);
            ht::mouse_up(&overview, CPoint(x(random), y(random)));
        } else {
            Settle();
        }
        ht::run_until_idle();
        ASSERT_TRUE(overview.SelectionValid())
            << "step " << step << " action " << a << ": " << overview.LoadedStart() << " <= " << overview.SelStart()
            << " .. " << overview.SelEnd() << " <= " << overview.LoadedEnd();
    }
    key_repeat_count() = 0;
}

}  // namespace

// Every text stands inside the rows: the first time label, centred on the plot's left edge, stood
// half over the window's edge (no value labels left of the plot gave it room).
TEST_F(RecordOverviewTest, EveryTimeLabelStandsInsideTheWindow) {
    Open();
    CRect client;
    overview.GetClientRect(&client);
    int labels = 0;
    for (const auto& t : ht::texts(&overview)) {
        EXPECT_GE(t.rect.left, overview.Window(0).captionRect.left) << host::to_utf8(t.text);  // the rows' left
        EXPECT_LE(t.rect.right, client.right) << host::to_utf8(t.text);
        if (t.rect.top > overview.Window(0).plotRect.bottom && t.rect.bottom <= overview.Window(1).plotRect.top) ++labels;
    }
    EXPECT_GE(labels, 3) << "the first row's time labels";
    // A label as wide as "888.8" (a long record's seconds) centred on the plot's left edge has
    // room there: the demo's short labels fit in any margin.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    const int half = static_cast<int>(dc.GetTextExtent(CString(L"888.8")).cx) / 2;
    dc.SelectObject(old);
    for (int i = 0; i < overview.ChannelCount(); ++i)
        EXPECT_GE(overview.Window(i).plotRect.left - overview.Window(i).captionRect.left, half) << i;
}
