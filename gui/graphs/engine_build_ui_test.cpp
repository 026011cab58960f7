// The record preview's arrow keys in the two programs: zoomed (the record stopped) both page the
// time window; otherwise only the engine build turns buttons 11 and 10 into the audio output
// level keys, and the interactive one leaves them and empties the hints.
#include <gtest/gtest.h>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/graphs/graph_key_modes.h"
#include "gui/graphs/record_preview_wnd.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "measure/sources/sound/audio_out.h"
#include "platform/base/product_identity.h"
#include "project/recorder/record_file.h"

namespace {

namespace ht = host::ui::testing;

// A holder whose only layer is the preview, so the key-mode machine runs in preview mode.
class PreviewOnlyHolder : public GraphKeyModeTarget {
public:
    LayerWndRecPreview* preview = nullptr;
    int ShownGraphCount() const override { return 0; }
    int ActiveGraphIndex() const override { return 0; }
    CGraph* ActiveGraph() override { return nullptr; }
    bool IsActiveGraphValid() override { return false; }
    bool IsFocused() const override { return true; }
    void SelectGraph(int) override {}
    void MoveActiveGraphTo(int) override {}
    LayerWndRecPreview* Preview() override { return preview; }
    bool IsHistoryMode() const override { return false; }
    std::int64_t HistoryCurrentTime() const override { return 0; }
    std::int64_t HistoryFirstTime() const override { return 0; }
    std::int64_t HistoryLastTime() const override { return 0; }
    void TrendStepBack(int) override {}
    void TrendStepForward(int) override {}
    void UpdateCountStatus() override {}
};

class PreviewLevelKeysTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        StartSoftKeys();
        audio_volume().SetLevel(0);
        audio_volume().SetClipping(false);
        ASSERT_TRUE(write_demo_record(P(), L"demo", DemoRecordSpec{}));
        ASSERT_TRUE(record.Open(P(), L"demo", true));
        record.Reader().WaitIdle();
        ASSERT_TRUE(preview.Attach(&record, main_.get(), CRect(0, 0, 500, 100), 9));
        ht::run_until_idle();
    }
    void TearDown() override {
        if (!record.IsIdle()) record.StopReading();
        preview.DestroyWindow();
        record.Close();
        audio_volume().SetLevel(0);
        audio_volume().SetClipping(false);
        KeysTest::TearDown();
    }
    // Not zoomed: the record plays, so its time window cannot be paged.
    void Play() { ASSERT_TRUE(record.StartReading(0)); }
    static const SoftKeyRecord& Key(int i) { return screen_bar().record(i); }
    static CString Hint(int i) {
        const MyStaticDisplay& h = arrow_hints()[static_cast<std::size_t>(i)];
        return h.GetSafeHwnd() && h.IsWindowVisible() ? h.text() : CString();
    }
    static int Level() { return audio_volume().Level(); }

    RecordFile record;
    LayerWndRecPreview preview;
};

TEST_F(PreviewLevelKeysTest, StationcoreNotZoomedTurnsButtons11And10IntoTheLevelKeys) {
    ScopedProductProgram program(ProductProgram::Stationcore);
    Play();
    EXPECT_FALSE(preview.IsZoomed());
    struct Case {
        int level;
        bool raise, lower;
        const wchar_t* right;  // the right hint: level + 50
    };
    for (const Case& c : {Case{100, false, true, L"150"}, Case{-50, true, false, L"0"}, Case{0, true, true, L"50"},
                          Case{99, true, true, L"149"}, Case{-49, true, true, L"1"}}) {
        SCOPED_TRACE(c.level);
        audio_volume().SetLevel(c.level);
        preview.SetActive(false, false);
        preview.SetActive(true, true);
        EXPECT_EQ(preview.CanRaiseVolume(), c.raise);
        EXPECT_EQ(preview.CanLowerVolume(), c.lower);
        EXPECT_EQ(Key(11).enabled != 0, c.raise);
        EXPECT_EQ(Key(10).enabled != 0, c.lower);
        // The icons of buttons 14 and 13, no label.
        EXPECT_EQ(Key(11).picture, &soft_key_images().up);
        EXPECT_EQ(Key(10).picture, &soft_key_images().down);
        EXPECT_TRUE(Key(11).Label().IsEmpty());
        EXPECT_TRUE(Key(10).Label().IsEmpty());
        EXPECT_EQ(Hint(0), CString());
        EXPECT_EQ(Hint(1), CString(L"Volume"));
        EXPECT_EQ(Hint(2), CString(c.right));
    }
}

// Each way of stepping the level, at the limits and between them; a key at a limit changes
// nothing, and the hints follow a change at once.
TEST_F(PreviewLevelKeysTest, StationcoreStepsTheLevelWithTheBackForwardAndVolumeKeys) {
    ScopedProductProgram program(ProductProgram::Stationcore);
    Play();
    preview.SetActive(true, true);
    struct Case {
        const char* what;
        int from, to;
        void (*press)(LayerWndRecPreview&);
    };
    const Case cases[] = {
        {"back", 0, 1, [](LayerWndRecPreview& p) { p.ScrollBack(1); }},
        {"forward", 0, -1, [](LayerWndRecPreview& p) { p.ScrollForward(1); }},
        {"volume up", 0, 1, [](LayerWndRecPreview& p) { p.VolumeUp(); }},
        {"volume down", 0, -1, [](LayerWndRecPreview& p) { p.VolumeDown(); }},
        {"back at 100", 100, 100, [](LayerWndRecPreview& p) { p.ScrollBack(1); }},
        {"volume up at 100", 100, 100, [](LayerWndRecPreview& p) { p.VolumeUp(); }},
        {"forward at -50", -50, -50, [](LayerWndRecPreview& p) { p.ScrollForward(1); }},
        {"volume down at -50", -50, -50, [](LayerWndRecPreview& p) { p.VolumeDown(); }},
        {"bound up command", 10, 11, [](LayerWndRecPreview& p) { p.GetCommand(LayerWndRecPreview::kVolumeUp)->Call(); }},
        {"bound down command", 10, 9,
         [](LayerWndRecPreview& p) { p.GetCommand(LayerWndRecPreview::kVolumeDown)->Call(); }},
        {"bound back command", 99, 100,
         [](LayerWndRecPreview& p) { p.GetCommand(LayerWndRecPreview::kScrollBack)->Call(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio_volume().SetLevel(c.from);
        c.press(preview);
        EXPECT_EQ(Level(), c.to);
        EXPECT_EQ(Hint(2), CString(std::to_wstring(c.to + 50).c_str()));
    }
    EXPECT_EQ(preview.Position(), 0);  // the position is not touched
    EXPECT_TRUE(preview.GetCommand(LayerWndRecPreview::kVolumeUp)->repeatable);
    EXPECT_TRUE(preview.GetCommand(LayerWndRecPreview::kVolumeDown)->repeatable);
}

TEST_F(PreviewLevelKeysTest, StationcoreShowsOverloadWhileTheLastBlockClipped) {
    ScopedProductProgram program(ProductProgram::Stationcore);
    Play();
    audio_volume().SetLevel(30);
    audio_volume().SetClipping(true);
    preview.SetActive(true, true);
    EXPECT_EQ(Hint(1), CString(L"Volume"));
    EXPECT_EQ(Hint(2), CString(L"overload"));
    preview.VolumeUp();
    EXPECT_EQ(Level(), 31);
    EXPECT_EQ(Hint(2), CString(L"overload"));
    EXPECT_TRUE(audio_volume().IsClipping());  // the preview only reads the flag
}

// Without any recording the preview is never zoomed: the engine build's keys still step the level.
TEST_F(PreviewLevelKeysTest, StationcoreWithoutARecordingStillStepsTheLevel) {
    ScopedProductProgram program(ProductProgram::Stationcore);
    LayerWndRecPreview none;
    ASSERT_TRUE(none.Attach(nullptr, main_.get(), CRect(0, 110, 300, 180), 10));
    EXPECT_FALSE(none.IsZoomed());
    none.SetActive(true, true);
    EXPECT_EQ(Hint(2), CString(L"50"));
    none.ScrollBack(1);
    EXPECT_EQ(Level(), 1);
    none.ScrollForward(1);
    none.ScrollForward(1);
    EXPECT_EQ(Level(), -1);
    EXPECT_EQ(Hint(2), CString(L"49"));
    none.DestroyWindow();
}

// Zoomed, both programs page the time window alike and leave the level alone.
TEST_F(PreviewLevelKeysTest, ZoomedBothProgramsPageTheTimeWindowAndKeepTheLevel) {
    for (ProductProgram p : {ProductProgram::Lumendeck, ProductProgram::Stationcore}) {
        SCOPED_TRACE(p == ProductProgram::Lumendeck ? "lumendeck" : "stationcore");
        ScopedProductProgram program(p);
        record.SetPosition(0);
        audio_volume().SetLevel(100);
        preview.SetActive(false, false);
        preview.SetActive(true, true);
        EXPECT_TRUE(preview.IsZoomed());
        EXPECT_EQ(Key(11).picture, &soft_key_images().left);
        EXPECT_EQ(Key(10).picture, &soft_key_images().right);
        EXPECT_FALSE(Key(11).enabled);  // at the start
        EXPECT_TRUE(Key(10).enabled);
        EXPECT_EQ(Hint(0), CString(L"Cursor"));
        preview.ScrollForward(1);
        preview.ScrollForward(1);
        preview.ScrollBack(1);
        EXPECT_EQ(preview.Position(), 1);
        preview.ScrollBack(1);
        preview.ScrollBack(1);  // at the start: nothing, not the level either
        EXPECT_EQ(preview.Position(), 0);
        EXPECT_EQ(Level(), 100);
        audio_volume().SetLevel(-50);
        preview.ScrollForward(1);
        EXPECT_EQ(Level(), -50);
        EXPECT_EQ(preview.Position(), 1);
    }
}

TEST_F(PreviewLevelKeysTest, LumendeckNotZoomedEmptiesTheHintsAndHasNoLevelKeys) {
    ScopedProductProgram program(ProductProgram::Lumendeck);
    Play();
    // Buttons 11 and 10 stay as they were set before.
    screen_bar().SetButton(11, &soft_key_images().start, &empty_text(), true);
    screen_bar().SetButton(10, &soft_key_images().stop, &empty_text(), false);
    audio_volume().SetLevel(0);
    preview.SetActive(true, true);
    EXPECT_EQ(Key(11).picture, &soft_key_images().start);
    EXPECT_TRUE(Key(11).enabled);
    EXPECT_EQ(Key(10).picture, &soft_key_images().stop);
    EXPECT_FALSE(Key(10).enabled);
    for (int i : {0, 1, 2}) EXPECT_EQ(Hint(i), CString()) << i;
    EXPECT_FALSE(preview.CanRaiseVolume());
    EXPECT_FALSE(preview.CanLowerVolume());
    preview.ScrollBack(1);
    preview.VolumeUp();
    preview.GetCommand(LayerWndRecPreview::kVolumeUp)->Call();
    preview.ScrollForward(1);
    preview.VolumeDown();
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(preview.Position(), 0);
}

// The graph window's cursor keys in preview mode reach the level keys only where they are enabled.
TEST_F(PreviewLevelKeysTest, TheGraphKeyMachineEnablesTheCursorKeysByTheLevelWhenNotZoomed) {
    PreviewOnlyHolder holder;
    holder.preview = &preview;
    GraphKeyModeMachine machine(holder);
    machine.UpdateMode();
    ASSERT_EQ(machine.KeyMode(), GraphKeyModeMachine::kPreviewMode);
    Play();
    {
        ScopedProductProgram program(ProductProgram::Lumendeck);
        EXPECT_FALSE(machine.CanCursorLeft());
        EXPECT_FALSE(machine.CursorLeft(1));
        EXPECT_EQ(Level(), 0);
    }
    ScopedProductProgram program(ProductProgram::Stationcore);
    audio_volume().SetLevel(99);
    EXPECT_TRUE(machine.CanCursorLeft());
    EXPECT_TRUE(machine.CursorLeft(1));
    EXPECT_EQ(Level(), 100);
    EXPECT_FALSE(machine.CanCursorLeft());
    EXPECT_FALSE(machine.CursorLeft(1));
    EXPECT_TRUE(machine.CanCursorRight());
    EXPECT_TRUE(machine.CursorRight(1));
    EXPECT_EQ(Level(), 99);
    audio_volume().SetLevel(-50);
    EXPECT_FALSE(machine.CanCursorRight());
    record.StopReading();
    // Zoomed again: the cursor keys page the window whatever the level.
    EXPECT_TRUE(machine.CanCursorRight());
    EXPECT_TRUE(machine.CursorRight(1));
    EXPECT_EQ(preview.Position(), 1);
    EXPECT_EQ(Level(), -50);
}

}  // namespace
