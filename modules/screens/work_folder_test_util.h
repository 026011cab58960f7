// The module screens' tests (the analyser's, the other module screens' and the
// screen base's; the names keep the namespace of the analyser's tests, which
// came first): a window that answers the modal dialogs a screen opens (name
// and number entries from a list, message boxes by the flag of the button to
// press) and records what each showed, the answers to the speed pre-run's
// dialogs with the ticks that wait for it, and the fixture of a screen with a
// program and work folder of its own.
#pragma once

#include <chrono>
#include <cmath>
#include <cwchar>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/files/paths.h"
#include "gui/dialogs/dlg_select_speed.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "host/ui/wnd.h"
#include "modules/screens/screen_test_util.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"

namespace screen_analyser_testing {

inline std::string U(const CString& s) {
    return host::to_utf8(s.GetString());
}

// Every 20 ms of the virtual clock, offers the focused window and then its
// parents to `Handle` until one takes it: a modal dialog idling in its loop
// is answered from inside that loop.
class FocusAnswerer : public CWnd {
public:
    FocusAnswerer() {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }

protected:
    void OnTimer(UINT_PTR) override {
        for (CWnd* w = CWnd::GetFocus(); w != nullptr && !Handle(w); w = w->GetParent()) {
        }
    }
    // True when `w` was the dialog to answer (or one to leave alone).
    virtual bool Handle(CWnd* w) = 0;
};

class Answers : public FocusAnswerer {
public:
    // Entries typed in order; Escape when none is left.
    std::deque<CString> typed;
    // Buttons pressed in order (msg_flags); Enter when none is left.
    std::deque<unsigned> pressed;
    // "box caption|text", "entry title|text|selection start-end".
    std::vector<std::string> seen;

private:
    bool Handle(CWnd* w) override {
        namespace ht = host::ui::testing;
        if (auto* box = dynamic_cast<CMsgDlg*>(w)) {
            if (!box->in_modal_loop()) return true;
            seen.push_back("box " + U(box->caption_label().text()) + "|" + U(box->text_label().text()));
            UINT key = VK_RETURN;
            if (!pressed.empty()) {
                for (const auto& [vk, flag] : box->key_map())
                    if (flag == pressed.front()) key = static_cast<UINT>(vk);
                pressed.pop_front();
            }
            ht::key(key);
            return true;
        }
        if (auto* entry = dynamic_cast<CTextEditDlg*>(w)) {
            if (!entry->in_modal_loop()) return true;
            CString shown;
            entry->edit.GetWindowText(shown);
            int from = 0, to = 0;
            entry->edit.GetSel(from, to);
            seen.push_back("entry " + U(entry->title) + "|" + U(shown) + "|" + std::to_string(from) + "-" +
                           std::to_string(to));
            if (typed.empty()) {
                ht::key(VK_ESCAPE);
            } else {
                entry->edit.SetWindowText(typed.front());
                typed.pop_front();
                ht::key(VK_RETURN);
            }
            return true;
        }
        return false;
    }
};

// Answers the speed pre-run's dialogs: the peak nearest `targetHz` among the detection
// spectrum's, or the target typed; boxes closed. With `cancel` the choice and the entry
// are cancelled instead.
class SpeedAnswers : public FocusAnswerer {
public:
    double targetHz = 30.0;
    bool cancel = false;
    std::vector<std::string> seen;

private:
    bool Handle(CWnd* w) override {
        namespace ht = host::ui::testing;
        if (auto* box = dynamic_cast<CMsgDlg*>(w)) {
            if (!box->in_modal_loop()) return true;
            seen.push_back("box " + U(box->text_label().text()));
            ht::key(VK_RETURN);
            return true;
        }
        if (auto* entry = dynamic_cast<CTextEditDlg*>(w)) {
            if (!entry->in_modal_loop()) return true;
            seen.push_back("entry");
            if (!cancel) entry->edit.SetWindowText(CString(std::to_wstring(targetHz).c_str()));
            ht::key(cancel ? VK_ESCAPE : VK_RETURN);
            return true;
        }
        if (auto* select = dynamic_cast<DlgSelectSpeed*>(w)) {
            int best = select->list.GetCount() - 1;
            double distance = 1e300;
            for (int i = 0; i + 1 < select->list.GetCount(); ++i) {
                const double d = std::fabs(std::wcstod(select->list.GetCellText(i).GetString(), nullptr) - targetHz);
                if (d < distance) distance = d, best = i;
            }
            seen.push_back("choice");
            select->list.Select(best, true);
            ht::key(cancel ? VK_ESCAPE : VK_RETURN);
            return true;
        }
        return false;
    }
};

// Ticks the virtual clock (25 ms steps, real time passing for the engines' threads)
// until `done` or `seconds` of real time ran out; false on the time-out.
inline bool tick_until(const std::function<bool()>& done, double seconds = 20.0) {
    namespace ht = host::ui::testing;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ht::advance(25);
        ht::run_until_idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A screen test with the program in App/bin and the work folder "work" under
// the test's folder, no removable disk mounted and no wait for one.
class WorkFolderTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::filesystem::create_directories(root_ / "App" / "bin");
        set_program_path_for_tests(host::from_utf8((root_ / "App" / "bin" / "lumendeck").string()));
        init_paths(host::from_utf8((root_ / "work").string()));
        k2210::set_mount_table_source([] { return k2210::MountTable(); });
        k2210::set_data_disk_wait_window(nullptr);
    }
    void TearDown() override {
        k2210::set_mount_table_source(nullptr);
        set_program_path_for_tests(L"");
        ScreenTest::TearDown();
    }
};

}  // namespace screen_analyser_testing
