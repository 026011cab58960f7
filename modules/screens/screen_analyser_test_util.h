// The analyser screen's tests: a window that answers the modal dialogs the
// screen opens (name and number entries from a list, message boxes by the
// flag of the button to press) and records what each showed.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "host/ui/wnd.h"

namespace screen_analyser_testing {

inline std::string U(const CString& s) {
    return host::to_utf8(s.GetString());
}

class Answers : public CWnd {
public:
    // Entries typed in order; Escape when none is left.
    std::deque<CString> typed;
    // Buttons pressed in order (msg_flags); Enter when none is left.
    std::deque<unsigned> pressed;
    // "box caption|text", "entry title|text|selection start-end".
    std::vector<std::string> seen;

    Answers() {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }

protected:
    void OnTimer(UINT_PTR) override {
        for (CWnd* w = CWnd::GetFocus(); w != nullptr && !Handle(w); w = w->GetParent()) {
        }
    }

private:
    bool Handle(CWnd* w) {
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

}  // namespace screen_analyser_testing
