#include "gui/framework/msg_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/files/paths.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/instrument_dialogs.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/key_theme.h"
#include "platform/base/utils_error.h"
#include "services/datadisk/data_disk_exchange.h"
#include "platform/files/data_disk.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"

namespace {

using host::ui::testing::key;
using host::ui::testing::run_until_idle;

// Looks at the box that has the focus when its timer fires, then runs an action (a key, say).
class BoxProbe : public CWnd {
public:
    explicit BoxProbe(UINT afterMs, std::function<void()> action = [] { key(VK_RETURN); }) : action_(std::move(action)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(7, afterMs);
    }
    CString caption, text;
    CRect rect;
    std::vector<host::ui::DrawRecord> drawn;
    bool seen = false;

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(7);
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) {
            seen = true;
            caption = box->caption_label().text();
            text = box->text_label().text();
            box->GetWindowRect(&rect);
            drawn = host::ui::testing::texts(box);
        }
        action_();
    }

private:
    std::function<void()> action_;
};

// A box that reports its keys as they stand once it has set them up.
class ProbedBox : public CMsgDlg {
public:
    using CMsgDlg::CMsgDlg;
    std::function<void()> onShown;

protected:
    bool OnInitDialog() override {
        const bool r = CMsgDlg::OnInitDialog();
        if (onShown) onShown();
        return r;
    }
};

// A dialog that opens a box when asked and keeps what it saw.
class OuterDialog : public MyDialog {
public:
    std::function<void()> inside;

protected:
    bool OnInitDialog() override {
        MoveWindow(50, 50, 400, 300);
        dialog_bar().SetDefaultButtons(true, true, false, true);
        if (key_panel_shown()) {
            keyboard_panel_keys().SetKeyText(4, L"Outer", true, nullptr, nullptr);
            keyboard_panel_keys().SetPairLabel(4, L"pair");
        }
        PostMessage(WM_APP + 1);
        return true;
    }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP + 1) {
            inside();
            EndModal(77);
            return 0;
        }
        return MyDialog::WindowProc(msg, wp, lp);
    }
};

class MsgBoxTest : public instrument_keys_testing::KeysTest {
protected:
    int AppMessages(UINT id) {
        run_until_idle();
        return static_cast<int>(std::count(main_->appMessages.begin(), main_->appMessages.end(), id));
    }
};

TEST_F(MsgBoxTest, AYesNoBoxOverADialogShowsItsKeysAndLeavesTheOuterKeysAsTheyWere) {
    StartSoftKeys();
    OuterDialog outer;
    int result = 0;
    SoftKeyRecord enter, escape;
    bool sameAfter = false;
    outer.inside = [&] {
        SoftButtonBar before;
        before.CopyKeysFrom(dialog_bar());
        ProbedBox box(L"Continue?", msg_flags::kYes | msg_flags::kNo, 0, L"");
        box.onShown = [&] {
            enter = btn_windows().Button(12)->state();
            escape = btn_windows().Button(2)->state();
        };
        key(VK_RETURN);
        result = box.RunModal();
        sameAfter = dialog_bar().SameKeys(before);
        EXPECT_EQ(btn_windows().Button(12)->state(), before.record(12));
    };
    EXPECT_EQ(outer.RunModal(), 77);
    EXPECT_EQ(result, 0x08);
    EXPECT_EQ(enter.Label(), CString(L"Yes"));
    EXPECT_EQ(enter.picture, &soft_key_images().start);
    EXPECT_EQ(escape.Label(), CString(L"No"));
    EXPECT_EQ(escape.picture, &soft_key_images().stop);
    EXPECT_TRUE(sameAfter);
    EXPECT_FALSE(dialog_bar_active());
    EXPECT_EQ(AppMessages(WM_MESSAGE_BOX_KEY), 1);
}

// After a box over a dialog the focus is the dialog's again, so its keys still reach it.
class DialogWithABox : public MyDialog {
public:
    CWnd* focusAfterBox = nullptr;

protected:
    bool OnInitDialog() override {
        MoveWindow(50, 50, 400, 300);
        dialog_bar().SetDefaultButtons(true, true, false, true);
        PostMessage(WM_APP + 1);
        return true;
    }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP + 1) {
            key(VK_RETURN);
            CMsgDlg box(L"Continue?", msg_flags::kOk, 0, L"");
            box.RunModal();
            focusAfterBox = CWnd::GetFocus();
            SetTimer(5, 2000);  // a dialog that no longer hears its keys ends here instead
            host::ui::testing::click(btn_windows().Button(2), CPoint(5, 5));
            return 0;
        }
        if (msg == WM_TIMER && wp == 5) {
            EndModal(99);
            return 0;
        }
        return MyDialog::WindowProc(msg, wp, lp);
    }
};

TEST_F(MsgBoxTest, ADialogHearsItsKeysAgainAfterABoxOverIt) {
    StartSoftKeys();
    DialogWithABox outer;
    EXPECT_EQ(outer.RunModal(), 2);  // its Cancel soft key
    EXPECT_EQ(outer.focusAfterBox, &outer);
}

TEST_F(MsgBoxTest, WithThePanelF2AnswersYesAndHomeNoAndTheOuterLayoutComesBack) {
    StartPanel();
    for (UINT answer : {VK_F2, VK_HOME, VK_ESCAPE, VK_RETURN}) {
        OuterDialog outer;
        int result = 0;
        bool sameAfter = false;
        outer.inside = [&] {
            const KeyboardPanelKeys before = keyboard_panel_keys();
            key(VK_F6);  // no column of this box: ignored
            key(answer);
            result = CMsgDlg(L"Save?", msg_flags::kYes | msg_flags::kNo, 0, L"").RunModal();
            const KeyboardPanelKeys& after = keyboard_panel_keys();
            sameAfter = after.commands() == before.commands() && after.pair_label(4) == before.pair_label(4);
            for (int i = 0; i < KeyboardPanelKeys::kKeys; ++i) sameAfter = sameAfter && after.record(i) == before.record(i);
        };
        outer.RunModal();
        EXPECT_EQ(result, answer == VK_F2 || answer == VK_RETURN ? 0x08 : 0x04) << answer;
        EXPECT_TRUE(sameAfter) << answer;
    }
    EXPECT_EQ(keyboard_panel_keys().stack_depth(), 0u);
}

TEST_F(MsgBoxTest, AnOkBoxAnswersOnEveryPanelKeyButOnlyOnEnterWithSoftKeys) {
    StartPanel();
    for (UINT k : {VK_F2, VK_RETURN, VK_ESCAPE, VK_HOME}) {
        key(k);
        EXPECT_EQ(CMsgDlg(L"Done", 0, 0, L"").RunModal(), 0x20) << k;
    }
    remove_instrument_keys();
    main_.reset();
    ui_.reset();
    StartSoftKeys();
    key(VK_ESCAPE);
    key(VK_RETURN);
    EXPECT_EQ(CMsgDlg(L"Done", msg_flags::kOk, 0, L"").RunModal(), 0x20);
    EXPECT_EQ(AppMessages(WM_MESSAGE_BOX_KEY), 2);  // Escape was seen, but did nothing
}

TEST_F(MsgBoxTest, OkAndYesShowYesOnEnterAndTheThreeWayBoxMapsItsColumns) {
    StartSoftKeys();
    ProbedBox box(L"Q", msg_flags::kOk | msg_flags::kYes, 0, L"");
    CString shown;
    box.onShown = [&] { shown = btn_windows().Button(12)->state().Label(); };
    key(VK_RETURN);
    EXPECT_EQ(box.RunModal(), 0x08);
    EXPECT_EQ(shown, CString(L"Yes"));

    const std::pair<UINT, unsigned> answers[] = {{VK_RETURN, 0x08}, {VK_LEFT, 0x80000}, {VK_ESCAPE, 0x01}};
    for (const auto& [k, flag] : answers) {
        key(k);
        EXPECT_EQ(ask_yes_no_cancel(L"Keep?", L"changes"), flag);
    }
}

TEST_F(MsgBoxTest, TheBoxIsSizedFromItsTextsAndCentredInTheContentArea) {
    StartSoftKeys();
    const CRect c(content_rect());
    BoxProbe probe(100);
    message_box(L"Caption", L"");
    ASSERT_TRUE(probe.seen);
    CString caption = L"Caption";
    const int hc = measure_wrapped_with_font(key_theme::title_font(), caption, c.Width() - 40, false).cy;
    EXPECT_EQ(probe.rect.Height(), hc + 19);
    EXPECT_NEAR(probe.rect.CenterPoint().x, c.CenterPoint().x, 1);
    EXPECT_NEAR(probe.rect.CenterPoint().y, c.CenterPoint().y, 1);
    const host::ui::DrawRecord* drawnCaption = host::ui::testing::find_text(probe.drawn, L"Caption");
    ASSERT_NE(drawnCaption, nullptr);
    EXPECT_EQ(drawnCaption->rect.left, 8);
    EXPECT_EQ(drawnCaption->color, key_theme::dialog_text_colour());
    EXPECT_EQ(drawnCaption->font_weight, FW_BOLD);

    CString longCaption;
    for (int i = 0; i < 30; ++i) longCaption += L"word ";
    BoxProbe wide(100);
    message_box(longCaption, L"text");
    ASSERT_TRUE(wide.seen);
    EXPECT_LE(wide.rect.Width(), c.Width());
    EXPECT_GE(wide.caption.Find(L'\n'), 0);  // wrapped
    EXPECT_GT(wide.rect.Height(), 2 * hc + 19);
}

TEST_F(MsgBoxTest, ValueCheckBoxesShowTheValidationTexts) {
    StartSoftKeys();
    BoxProbe probe(100);
    show_must_be_less_box(L"Gain", L"20", L"10");
    EXPECT_EQ(probe.caption, CString(L"Error"));
    EXPECT_EQ(probe.text, CString(L"Gain: must be less than 10"));
    BoxProbe empty(100);
    show_invalid_value_box(L"", L"x");  // no subject: only the caption
    EXPECT_EQ(empty.text, CString());
}

TEST_F(MsgBoxTest, AnErrorShowsItsFirstLineAsCaptionAlsoFromAWorker) {
    StartSoftKeys();
    install_error_message_box();
    auto error = [] {
        utils::UtilsError e(L"A", L"");
        e.AddLine(L"B");
        e.AddLine(L"C");
        return e;
    };
    {
        BoxProbe probe(100);
        error().Show();
        EXPECT_EQ(probe.caption, CString(L"A"));
        EXPECT_EQ(probe.text, CString(L"B\nC"));
    }
    {
        BoxProbe probe(100);
        std::thread worker([&] { error().Show(); });
        worker.join();
        run_until_idle();
        EXPECT_TRUE(probe.seen);
        EXPECT_EQ(probe.caption, CString(L"A"));
        EXPECT_EQ(probe.text, CString(L"B\nC"));
    }
    remove_error_message_box();
}

TEST_F(MsgBoxTest, ACountdownFromOneHourShowsHoursThenMinutes) {
    StartSoftKeys();
    const std::uint64_t start = host::ui::testing::now();
    class Countdown : public BlockingWndWithCountDown {
    public:
        using BlockingWndWithCountDown::BlockingWndWithCountDown;
        CString atOneSecond;
        std::uint64_t start = 0;

    protected:
        void OnTimer(UINT_PTR id) override {
            BlockingWndWithCountDown::OnTimer(id);
            if (host::ui::testing::now() - start >= 1000 && atOneSecond.IsEmpty()) {
                atOneSecond = text();
                EndModal(5);
            }
        }
    };
    Countdown box(L"Wait", [start] { return static_cast<unsigned>(3600000 - (host::ui::testing::now() - start)); });
    box.start = start;
    EXPECT_EQ(box.text(), CString(L"01:00:00"));
    EXPECT_EQ(box.RunModal(), 5);
    EXPECT_EQ(box.atOneSecond, CString(L"59:59"));
    EXPECT_THROW(BlockingWndWithCountDown(L"x", nullptr), std::bad_function_call);

    Countdown done(L"Wait", [] { return 0u; });
    done.start = host::ui::testing::now() + 100000;
    EXPECT_EQ(done.RunModal(), 0x20);
}

TEST_F(MsgBoxTest, ConvenienceBoxesBuildTheirCaptionsAndLines) {
    StartSoftKeys();
    {
        BoxProbe probe(100, [] { key(VK_RETURN); });
        EXPECT_TRUE(ask_yes_no(L"route.rte"));
        EXPECT_EQ(probe.caption, CString(L"Delete route.rte?"));
        EXPECT_EQ(probe.text, CString());
    }
    {
        BoxProbe probe(100, [] { key(VK_ESCAPE); });
        EXPECT_FALSE(ask_yes_no(L"x"));
    }
    {
        BoxProbe probe(100);
        message_box_lines(L"Copied", {L"one", L"two", L"three"});
        EXPECT_EQ(probe.text, CString(L"one\ntwo\nthree"));
    }
    CMsgDlg box(L"c", 0, 0, L"kept");
    box.SetTextLines({});
    EXPECT_EQ(box.text(), CString(L"kept"));
    EXPECT_EQ(format_countdown(59999), CString(L"00:59"));
    EXPECT_EQ(format_countdown(3600000 + 61000), CString(L"01:01:01"));
}

TEST_F(MsgBoxTest, PanelNotificationsReachTheMainWindowOnlyWhileThePanelIsShown) {
    StartSoftKeys();
    EXPECT_EQ(notify_keyboard_panel(), 0);
    post_screen_update();
    EXPECT_EQ(AppMessages(WM_SCREEN_UPDATE), 0);
    remove_instrument_keys();
    main_.reset();
    ui_.reset();
    StartPanel();
    notify_keyboard_panel();
    post_screen_update();
    EXPECT_EQ(AppMessages(WM_SCREEN_REFRESH), 1);
    EXPECT_EQ(AppMessages(WM_SCREEN_UPDATE), 1);
}

class DataDiskBoxTest : public MsgBoxTest {
protected:
    void SetUp() override {
        MsgBoxTest::SetUp();
        std::filesystem::create_directories(root_ / "App" / "bin");
        set_program_path_for_tests(host::from_utf8((root_ / "App" / "bin" / "lumendeck").string()));
        init_paths(host::from_utf8((root_ / "work").string()));
        k2210::set_mount_table_source([this] { return table_; });
        // A file where the stand-in folder would go: no disk until the test mounts one.
        std::ofstream(root_ / "work" / "QM8_DISC") << "x";
    }
    void TearDown() override {
        k2210::set_data_disk_wait_window(nullptr);
        k2210::set_mount_table_source(nullptr);
        set_user_dialogs(nullptr);
        set_program_path_for_tests(L"");
        MsgBoxTest::TearDown();
    }
    k2210::MountTable table_;
};

TEST_F(DataDiskBoxTest, WaitingForTheDiskShowsTheBoxUntilADiskAppears) {
    StartSoftKeys();
    install_instrument_dialogs();
    k2210::install_data_disk_wait_box();
    const std::filesystem::path mnt = root_ / "mnt";
    std::uint64_t mountedAt = 0;
    BoxProbe probe(2500, [&] {
        std::filesystem::create_directories(mnt);
        table_.mountinfo = "36 35 8:17 / " + mnt.string() + " rw,relatime - vfat /dev/sdb1 rw\n";
        table_.labels = {{"QM7_DISC", "/dev/sdb1"}};
        mountedAt = host::ui::testing::now();
    });
    EXPECT_EQ(k2210::wait_for_data_disk(), host::from_utf8(mnt.string()));
    EXPECT_EQ(probe.caption, CString(L"Disconnect USB Cable."));
    EXPECT_EQ(probe.text, k2210::messages_texts().SafelyRemoveWarning);
    EXPECT_LE(host::ui::testing::now() - mountedAt, 1000u);
}

}  // namespace
