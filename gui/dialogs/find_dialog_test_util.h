// Test helper of the find and select dialogs: steps run one per timer tick
// while a dialog's modal run goes on; a message box that has the focus is
// noted ("caption|text") and closed with Enter before the next step.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "gui/framework/msg_dlg.h"
#include "host/ui/testing.h"

namespace find_dialog_testing {

class Steps : public CWnd {
public:
    explicit Steps(std::vector<std::function<void()>> steps, UINT periodMs = 20) : steps_(std::move(steps)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, periodMs);
    }
    std::vector<CString> boxes;
    bool Finished() const { return next_ >= steps_.size(); }

protected:
    void OnTimer(UINT_PTR) override {
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) {
            boxes.push_back(box->caption_label().text() + L"|" + box->text_label().text());
            host::ui::testing::key(VK_RETURN);
            return;
        }
        if (next_ < steps_.size()) steps_[next_++]();
    }

private:
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
};

}  // namespace find_dialog_testing
