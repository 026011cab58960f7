// What the screens do differently in the two programs: touch registration of the screen window and
// the advanced balancer's window (lumendeck only), the record preview's level pair on the key panel
// (live in stationcore only) and the analyser's "Export to online" (lumendeck only).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui/framework/keyboard_panel.h"
#include "gui/graphs/record_preview_wnd.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "measure/sources/sound/audio_out.h"
#include "modules/balancing/adv_balancer_project.h"
#include "modules/adv_balancer_screen/adv_balancer_wnd.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/screens/screen_key_layouts.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "modules/screens/screen_test_util.h"
#include "platform/base/product_identity.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"

namespace {

namespace fs = std::filesystem;
namespace ht = host::ui::testing;
using screen_analyser_testing::U;
using screen_testing::TestScreen;

const char* Name(ProductProgram p) { return p == ProductProgram::Lumendeck ? "lumendeck" : "stationcore"; }

bool Touch(const CWnd& w, ULONG* flags = nullptr) { return IsTouchWindow(w.GetSafeHwnd(), flags) != FALSE; }

class ScreenEngineBuildTest : public screen_testing::ScreenTest,
                              public ::testing::WithParamInterface<ProductProgram> {
protected:
    bool Interactive() const { return GetParam() == ProductProgram::Lumendeck; }
    ScopedProductProgram program_{GetParam()};
};

TEST_P(ScreenEngineBuildTest, TheScreenWindowRegistersForTouchOnlyInLumendeck) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    ULONG flags = 0;
    EXPECT_EQ(Touch(s, &flags), Interactive());
    EXPECT_EQ(flags, Interactive() ? TWF_WANTPALM : 0u);
    EXPECT_EQ(s.GetDlgCtrlID(), 1);
    if (!Interactive()) {
        EXPECT_TRUE(host::ui::touch_windows().empty());
    }
}

TEST_P(ScreenEngineBuildTest, TheAdvancedBalancerWindowRegistersForTouchOnlyInLumendeck) {
    StartHost(2, 1280, 800, false);
    balancing::AdvBalancerSettings settings;
    settings.planeCount = 1;
    settings.pointCount = 1;
    settings.Normalize();
    balancing::AdvBalancerProject project(settings);
    balancing::AdvBalancerWnd w(main_.get(), L"Fan", &project);
    ASSERT_TRUE(w.CreateIn(CRect(0, 0, 600, 400), 0));
    ht::run_until_idle();
    ULONG flags = 0;
    EXPECT_EQ(Touch(w, &flags), Interactive());
    EXPECT_EQ(flags, Interactive() ? TWF_WANTPALM : 0u);
    if (!Interactive()) {
        EXPECT_TRUE(host::ui::touch_windows().empty());
    }
    w.DestroyWindow();
}

// The key panel's preview page: pair 2 carries the level with the preview's own level keys, the
// first raising and the second lowering it; lumendeck leaves both off and unchanged by a press.
TEST_P(ScreenEngineBuildTest, ThePreviewPagesLevelPairFollowsTheLevelOnlyInStationcore) {
    TestScreen& s = StartScreen(2, 1280, 800, true);
    LayerWndRecPreview preview;  // no recording: never zoomed
    const CRect area(content_rect());
    ASSERT_TRUE(
        preview.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(area.left, area.top, area.right, area.top + 80), &s, 5));
    s.fillKeyPanel = [&](TestScreen& t) { fill_preview_keys(t, &preview); };
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const int saved = audio_volume().Level();
    struct Case {
        int level;
        bool first, second;  // enabled in stationcore
        int afterFirst, afterSecond;
    };
    for (const Case& c : {Case{100, false, true, 100, 99}, Case{-50, true, false, -49, -50}, Case{0, true, true, 1, -1}}) {
        SCOPED_TRACE(c.level);
        audio_volume().SetLevel(c.level);
        s.RefreshKeys();
        const bool first = !Interactive() && c.first, second = !Interactive() && c.second;
        EXPECT_EQ(keys.IsKeyEnabled(VK_F6), first);
        EXPECT_EQ(keys.IsKeyEnabled(VK_F7), second);
        EXPECT_EQ(keys.GetCommand(4), first ? preview.GetCommand(LayerWndRecPreview::kVolumeUp) : nullptr);
        EXPECT_EQ(keys.GetCommand(5), second ? preview.GetCommand(LayerWndRecPreview::kVolumeDown) : nullptr);
        // A pair with neither key on shows no label.
        EXPECT_EQ(keys.pair_label(2), Interactive() ? CString() : volume_text());
        keys.HandleKey(VK_F6, 1);
        EXPECT_EQ(audio_volume().Level(), Interactive() ? c.level : c.afterFirst);
        audio_volume().SetLevel(c.level);
        keys.HandleKey(VK_F7, 1);
        EXPECT_EQ(audio_volume().Level(), Interactive() ? c.level : c.afterSecond);
    }
    audio_volume().SetLevel(saved);
    s.fillKeyPanel = nullptr;
    preview.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ScreenEngineBuildTest,
                         ::testing::Values(ProductProgram::Lumendeck, ProductProgram::Stationcore),
                         [](const auto& info) { return std::string(Name(info.param)); });

// The analyser's project menu with its rows as "text" or "text (off)".
class AnalyserEngineBuildMenu : public screen_analyser_testing::WorkFolderTest {
protected:
    void SetUp() override {
        WorkFolderTest::SetUp();
        instrument().currentModuleId = 1;
        StartHost(2, 1280, 800, false);
    }
    void TearDown() override {
        others.clear();
        instrument() = Instrument();
        instrument().currentModuleId = 0;
        WorkFolderTest::TearDown();
    }
    fs::path DataDir() const { return fs::path(host::native_path(app_paths().analyser_projects_dir)); }
    ScreenModulAnalyser& Open() {
        ScreenModulAnalyser& s = CreateScreen<ScreenModulAnalyser>();
        s.Activate();
        s.AfterCreate();
        ht::run_until_idle();
        return s;
    }
    static std::vector<std::string> Menu(ScreenModulAnalyser& s) {
        std::vector<std::string> out;
        if (!s.OpenSidePanel1() || !s.sideDialog) return out;
        MyListBox& menu = *s.sideDialog;
        for (int i = 0; i < menu.GetCount(); ++i)
            out.push_back(U(menu.GetCellText(i)) + (menu.IsCellSelectable(i) ? "" : " (off)"));
        s.CloseSidePanel(false);
        return out;
    }
    // The row after Lock or Unlock, or "" when it is the last.
    static std::string AfterLock(const std::vector<std::string>& rows) {
        auto it = std::find_if(rows.begin(), rows.end(), [](const std::string& r) {
            return r.rfind("Lock", 0) == 0 || r.rfind("Unlock", 0) == 0;
        });
        if (it == rows.end() || it + 1 == rows.end()) return "";
        return *(it + 1);
    }
};

TEST_F(AnalyserEngineBuildMenu, ExportToOnlineFollowsLockOnlyInLumendeckWithItsEnabledRule) {
    for (const char* name : {"Fan", "Pump"}) fs::create_directories(DataDir() / name);
    ScreenModulAnalyser& s = Open();
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
    MySelectDlg& list = *s.listPanel;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* lumendeck;  // the row after Lock/Unlock there
    };
    const Case cases[] = {
        {"one row selected", [&] { list.SelectByText(L"Fan"); }, "Export to online"},
        {"a row checked",
         [&] {
             list.SelectByText(L"Fan");
             list.GetCell(list.IndexOfText(L"Fan"))->checked = true;
         },
         "Export to online (off)"},
        {"the selected project locked",
         [&] {
             list.UncheckAll();
             list.SelectByText(L"Pump");
             std::ofstream(DataDir() / "Pump" / "lock") << "";
         },
         "Export to online (off)"},
    };
    for (const Case& c : cases) {
        c.arrange();
        for (ProductProgram p : {ProductProgram::Lumendeck, ProductProgram::Stationcore}) {
            SCOPED_TRACE(std::string(c.what) + " " + Name(p));
            ScopedProductProgram program(p);
            const std::vector<std::string> rows = Menu(s);
            EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                    [](const std::string& r) { return r.rfind("Export to online", 0) == 0; }),
                      p == ProductProgram::Lumendeck ? 1 : 0);
            if (p == ProductProgram::Lumendeck) {
                EXPECT_EQ(AfterLock(rows), c.lumendeck);
            } else {
                // The entries around it stay as they are.
                ScopedProductProgram interactive(ProductProgram::Lumendeck);
                std::vector<std::string> withIt = Menu(s);
                withIt.erase(std::remove_if(withIt.begin(), withIt.end(),
                                            [](const std::string& r) { return r.rfind("Export to online", 0) == 0; }),
                             withIt.end());
                EXPECT_EQ(rows, withIt);
            }
        }
    }
}

// With no project at all lumendeck still offers the entry, switched off.
TEST_F(AnalyserEngineBuildMenu, WithoutProjectsTheEntryIsOff) {
    ScreenModulAnalyser& s = Open();
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
    ASSERT_EQ(s.listPanel->GetCount(), 0);
    {
        ScopedProductProgram program(ProductProgram::Lumendeck);
        EXPECT_EQ(AfterLock(Menu(s)), "Export to online (off)");
    }
    ScopedProductProgram program(ProductProgram::Stationcore);
    const std::vector<std::string> rows = Menu(s);
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "Export to online (off)"), rows.end());
}

}  // namespace
