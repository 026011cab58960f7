// The shared keys of the analysis screens: the key panel's START, MENU and
// settings keys and their state while measuring, the cleared panel without a
// result window, and with a recording playing the preview strip above the
// window, the "Record" key and soft button, F3 and the arrows stepping through
// the preview's channels while it is active.
#include "modules/analysis/analysis_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/datafile/record_playback_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/graphs/record_preview_wnd.h"
#include "modules/analysis/analysis_screen_test_util.h"
#include "modules/analysis/screen_modul_mavel.h"
#include "modules/analysis/screen_modul_pelto.h"
#include "modules/analysis/wnd_mavel.h"
#include "platform/localisation/text_sections.h"
#include "project/recorder/record_file.h"
#include "project/recorder/record_file_test_util.h"

namespace {

using analysis_testing::AnalysisScreenTest;
using analysis_testing::U;
namespace ht = host::ui::testing;

class AnalysisKeysTest : public AnalysisScreenTest {
protected:
    template <class S>
    S& Open(bool keyPanel) {
        StartHost(2, 1280, 800, keyPanel);
        instrument_globals().virtualUseWindow = true;
        auto made = std::make_unique<S>();
        made->settingsDialog = [](auto&) { return true; };
        S& s = *made;
        others.push_back(std::move(made));
        s.CreateWindowIn(main_.get());
        s.AfterCreate();
        s.Activate();
        ht::run_until_idle();
        return s;
    }
    std::shared_ptr<RecordFile> PlayRecord() {
        record_playback_testing::MemoryRecord model(40, 65536, 4, 16);
        EXPECT_TRUE(record_file_testing::write_record(P(), L"rec", model, 40));
        auto record = std::make_shared<RecordFile>();
        EXPECT_TRUE(record->Open(P(), L"rec", true));
        record->Reader().WaitIdle();
        instrument().boards[0].SetKind(BoardEntry::kRecord, L"rec");
        instrument().boards[0].recordReader = record;
        return record;
    }
    static std::string KeyText(int k) {
        return U(keyboard_panel_keys().record(k).Label());
    }
};

TEST_F(AnalysisKeysTest, KeyPanelWhileIdleAndMeasuring) {
    ScreenModulMavel& s = Open<ScreenModulMavel>(true);
    s.engineMaker = SineEngines(1000.0, 50.0);
    s.RefreshKeys();
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_EQ(KeyText(0), "START");
    EXPECT_EQ(KeyText(8), U(k2210::menu_texts().MavelSettings));
    EXPECT_EQ(KeyText(9), "MENU");
    EXPECT_TRUE(keys.record(8).enabled);
    EXPECT_TRUE(keys.record(15).enabled);
    EXPECT_FALSE(keys.record(1).enabled);
    s.StartMeasurement(false);
    ASSERT_NE(s.engine, nullptr) << (boxes.empty() ? "" : boxes[0]);
    s.RefreshKeys();
    EXPECT_EQ(KeyText(0), "STOP");
    EXPECT_FALSE(keys.record(8).enabled);
    EXPECT_FALSE(keys.record(9).enabled);
    EXPECT_FALSE(keys.record(15).enabled);
    EXPECT_TRUE(keys.record(10).enabled);
    // The stop key asks the engine to stop; the keys change once the end arrived.
    s.RequestStop();
    ASSERT_TRUE(TickUntil([&] { return s.engine == nullptr; }));
    EXPECT_EQ(KeyText(0), "START");

    // Without a result window only the back key is left.
    s.DestroyResultWindow();
    s.RefreshKeys();
    EXPECT_FALSE(keys.IsKeySet(0));
    EXPECT_TRUE(keys.record(10).enabled);
}

TEST_F(AnalysisKeysTest, RecordPreviewKeysAndArrows) {
    std::shared_ptr<RecordFile> record = PlayRecord();
    ScreenModulPelto& s = Open<ScreenModulPelto>(false);
    ASSERT_NE(s.recordPreview, nullptr);
    ASSERT_NE(s.resultWnd, nullptr);
    CRect strip, window;
    s.recordPreview->GetWindowRect(&strip);
    s.resultWnd->GetWindowRect(&window);
    EXPECT_LE(strip.bottom, window.top);
    EXPECT_EQ(U(btn_windows().Button(4)->label()), "Record");
    EXPECT_TRUE(btn_windows().Button(4)->IsWindowEnabled());
    EXPECT_FALSE(s.recordPreview->IsActive());
    // Inactive, the preview stays on its channel; active, Down and Up step through the channels.
    const ChannelEntry* first = record->GetChannel();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(s.recordPreview->HasNextChannel());
    Press(VK_DOWN);
    EXPECT_EQ(record->GetChannel(), first);
    Press(VK_F3);
    EXPECT_TRUE(s.recordPreview->IsActive());
    Press(VK_DOWN);
    EXPECT_NE(record->GetChannel(), first);
    Press(VK_UP);
    EXPECT_EQ(record->GetChannel(), first);
    Press(VK_F3);
    EXPECT_FALSE(s.recordPreview->IsActive());
    Press(VK_DOWN);
    EXPECT_EQ(record->GetChannel(), first) << "inactive again, the preview keeps its channel";

    // The key panel's key 0 shows "Record" and switches the panel to the preview's keys.
    others.clear();
    ScreenModulMavel& m = Open<ScreenModulMavel>(true);
    m.RefreshKeys();
    EXPECT_EQ(KeyText(0), "Record");
    Press(VK_F2);  // key 0
    EXPECT_TRUE(m.previewKeyMode);
    EXPECT_TRUE(m.previewKeysShown);
    Press(VK_ESCAPE);  // key 10 leaves the preview's keys
    EXPECT_FALSE(m.previewKeyMode);
    EXPECT_EQ(KeyText(0), "Record");
}

}  // namespace
