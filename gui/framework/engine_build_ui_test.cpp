// What the framework's windows do differently in the two programs: only the interactive one
// registers its windows for touch input and switches the pen service's press and hold off in
// the help view.
#include <gtest/gtest.h>

#include "gui/framework/cell_box.h"
#include "gui/framework/html_view.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/osk_window.h"
#include "gui/framework/soft_button_bar.h"
#include "platform/base/product_identity.h"
#include "platform/settings/instrument_globals.h"

namespace {

namespace ht = host::ui::testing;
using host::ui::testing::Later;

constexpr const wchar_t* kPenService = L"MicrosoftTabletPenServiceProperty";

// Registered with palm contacts in lumendeck; not at all in stationcore.
void ExpectTouch(const CWnd* w, bool registered, const char* what) {
    ASSERT_NE(w, nullptr) << what;
    ULONG flags = 0;
    EXPECT_EQ(IsTouchWindow(w->GetSafeHwnd(), &flags) != FALSE, registered) << what;
    EXPECT_EQ(flags, registered ? TWF_WANTPALM : 0u) << what;
}

class EngineBuildUiTest : public instrument_keys_testing::KeysTest,
                          public ::testing::WithParamInterface<ProductProgram> {
protected:
    bool Interactive() const { return GetParam() == ProductProgram::Lumendeck; }
    // In stationcore no window at all may be registered, whichever created it.
    void ExpectNoneInEngine() {
        if (!Interactive()) {
            EXPECT_TRUE(host::ui::touch_windows().empty());
        }
    }
    ScopedProductProgram program_{GetParam()};
};

TEST_P(EngineBuildUiTest, SoftKeysMessageBoxesAndCellBoxesRegisterForTouchOnlyInLumendeck) {
    StartSoftKeys();
    for (int i = 0; i < BtnWindows::kCount; ++i) ExpectTouch(btn_windows().Button(i), Interactive(), "soft key");
    // The message box is a MyDialog: registered by the create handler it inherits.
    CMsgDlg box(L"Continue?", msg_flags::kOk, 0, L"");
    bool looked = false;
    Later look(100, [&] {
        ExpectTouch(&box, Interactive(), "message box");
        looked = true;
        box.EndModal(1);
    });
    EXPECT_EQ(box.RunModal(), 1);
    EXPECT_TRUE(looked);
    // A cell box takes the focus in both programs; only lumendeck registers it.
    MyCellBox cells;
    cells.AppendCell(new MyTextCell(L"row", 1, true));
    ASSERT_TRUE(cells.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 200), main_.get(), 5));
    EXPECT_EQ(CWnd::GetFocus(), &cells);
    ExpectTouch(&cells, Interactive(), "cell box");
    ExpectNoneInEngine();
}

TEST_P(EngineBuildUiTest, TheTouchKeyboardIsRegisteredOnlyInLumendeck) {
    StartPanel();
    instrument_globals().enableTouchscreen = true;
    ShowOnScreenKeyboard(false, false);
    ASSERT_NE(on_screen_keyboard(), nullptr);  // shown in both programs
    ExpectTouch(on_screen_keyboard(), Interactive(), "keyboard");
    ExpectNoneInEngine();
    HideOnScreenKeyboard();
    ShowOnScreenKeyboardForEdit(true, true, true);
    ASSERT_NE(on_screen_keyboard(), nullptr);
    ExpectTouch(on_screen_keyboard(), Interactive(), "numeric keyboard");
    ExpectNoneInEngine();
    HideOnScreenKeyboard();
}

// A help view whose browser holds a chain of windows: first child A with its own first child
// A1 and a sibling A2 below it, and a sibling B of A.
class ChainedHtmlDlg : public HtmlDlg {
public:
    CWnd a, a1, a2, b;

protected:
    bool OnInitDialog() override {
        const bool r = HtmlDlg::OnInitDialog();
        const CRect r10(0, 0, 10, 10);
        a.Create(nullptr, L"A", WS_CHILD, r10, &browser(), 1);
        b.Create(nullptr, L"B", WS_CHILD, r10, &browser(), 2);
        a1.Create(nullptr, L"A1", WS_CHILD, r10, &a, 3);
        a2.Create(nullptr, L"A2", WS_CHILD, r10, &a, 4);
        return r;
    }
};

bool Marked(const CWnd& w) { return GetProp(w.GetSafeHwnd(), kPenService) == reinterpret_cast<HANDLE>(1); }

TEST_P(EngineBuildUiTest, TheHelpViewMarksOnlyTheChainOfFirstChildrenInLumendeckAndKeepsNoAtom) {
    StartSoftKeys();
    const std::size_t atoms = host::ui::global_atom_count();
    ChainedHtmlDlg dlg;
    dlg.url = L"about:blank";
    struct Seen {
        bool browser = true, a = false, a1 = false, a2 = true, b = true, loaded = false;
    } seen;
    Later look(500, [&] {
        seen = {Marked(dlg.browser()), Marked(dlg.a), Marked(dlg.a1), Marked(dlg.a2), Marked(dlg.b),
                dlg.browser().loaded()};
        dlg.EndModal(2);
    });
    dlg.RunModal();
    EXPECT_TRUE(seen.loaded);  // the content is handed over in both programs
    EXPECT_FALSE(seen.browser);  // the browser itself is not marked, only its descendants
    EXPECT_EQ(seen.a, Interactive());
    EXPECT_EQ(seen.a1, Interactive());
    EXPECT_FALSE(seen.a2);  // siblings are never visited
    EXPECT_FALSE(seen.b);
    EXPECT_EQ(GlobalFindAtom(kPenService), 0);
    EXPECT_EQ(host::ui::global_atom_count(), atoms);
}

TEST_P(EngineBuildUiTest, AHelpViewWhoseBrowserHasNoChildrenMarksNothing) {
    StartSoftKeys();
    const std::size_t atoms = host::ui::global_atom_count();
    HtmlDlg dlg;
    dlg.url = L"about:blank";
    bool browserMarked = true, dialogMarked = true, timerDone = false;
    Later look(500, [&] {
        browserMarked = Marked(dlg.browser());
        dialogMarked = Marked(dlg);
        timerDone = dlg.browser().loaded();
        dlg.EndModal(2);
    });
    dlg.RunModal();
    EXPECT_TRUE(timerDone);
    EXPECT_FALSE(browserMarked);
    EXPECT_FALSE(dialogMarked);
    EXPECT_EQ(GlobalFindAtom(kPenService), 0);
    EXPECT_EQ(host::ui::global_atom_count(), atoms);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, EngineBuildUiTest,
                         ::testing::Values(ProductProgram::Lumendeck, ProductProgram::Stationcore),
                         [](const auto& info) {
                             return info.param == ProductProgram::Lumendeck ? "lumendeck" : "stationcore";
                         });

}  // namespace
