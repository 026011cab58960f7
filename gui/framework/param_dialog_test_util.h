// Test helpers of the parameter-list dialogs: a script of steps run on a timer
// while the dialog's modal run goes on (a step waits until a dialog of its kind
// has the focus, also while its list of values is open; message boxes that take
// the focus are noted and closed with Enter), the usual steps, the typed values
// of the number entries, and row look-ups.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "gui/framework/msg_dlg.h"
#include "gui/framework/param_list_screen.h"
#include "host/ui/testing.h"

namespace param_dialog_testing {

template <class D>
D* focused_dialog() {
    CWnd* f = CWnd::GetFocus();
    if (auto* d = dynamic_cast<D*>(f)) return d;
    if (auto* s = dynamic_cast<ModalParamSubmenu*>(f)) return dynamic_cast<D*>(s->GetOwner());
    return nullptr;
}

template <class D>
class Script : public CWnd {
public:
    using Step = std::function<void(D&)>;
    explicit Script(std::vector<Step> steps, UINT periodMs = 20) : steps_(std::move(steps)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, periodMs);
    }
    // "caption|text" of each box, in order.
    std::vector<CString> boxes;
    bool Finished() const { return next_ >= steps_.size(); }

protected:
    void OnTimer(UINT_PTR) override {
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) {
            boxes.push_back(box->caption_label().text() + L"|" + box->text_label().text());
            host::ui::testing::key(VK_RETURN);
            return;
        }
        D* d = focused_dialog<D>();
        if (d == nullptr || next_ >= steps_.size()) return;
        steps_[next_++](*d);
    }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

// Opens the row's list (or its number entry).
template <class D>
typename Script<D>::Step open(unsigned id) {
    return [id](D& d) {
        d.Select(d.IndexOfId(id), true);
        host::ui::testing::key(VK_RETURN);
    };
}
// Takes the entry of the open list with that text.
template <class D>
typename Script<D>::Step pick(const wchar_t* text) {
    return [text](D& d) {
        ASSERT_NE(d.submenu, nullptr) << "no list open for " << CString(text).GetString();
        const int i = d.submenu->IndexOfText(text);
        ASSERT_GE(i, 0) << CString(text).GetString();
        d.submenu->Select(i, true);
        host::ui::testing::key(VK_RETURN);
    };
}
template <class D>
typename Script<D>::Step look(std::function<void(D&)> f) {
    return [f = std::move(f)](D& d) { f(d); };
}
// "Save" is the left key of the parameter screen, Escape leaves without saving.
template <class D>
typename Script<D>::Step save() {
    return [](D&) { host::ui::testing::key(VK_LEFT); };
}
template <class D>
typename Script<D>::Step cancel() {
    return [](D&) { host::ui::testing::key(VK_ESCAPE); };
}

// The texts the next number entries take, one per entry; an entry with none
// left is cancelled. Uninstall with set_param_text_entry(nullptr).
class TypedTexts {
public:
    void Next(std::vector<CString> texts) {
        typed_ = std::move(texts);
        set_param_text_entry([this](const ParamTextEntry& r, CString& out) {
            entries.push_back(r);
            if (typed_.empty()) return false;
            out = typed_.front();
            typed_.erase(typed_.begin());
            return true;
        });
    }
    ~TypedTexts() { set_param_text_entry(nullptr); }
    std::vector<ParamTextEntry> entries;

private:
    std::vector<CString> typed_;
};

template <class D>
bool has_row(const D& d, unsigned id) {
    return d.IndexOfId(id) >= 0;
}
template <class D>
CString value_of(const D& d, unsigned id) {
    return d.GetRowValueText(d.IndexOfId(id));
}
template <class D>
CString caption_of(const D& d, unsigned id) {
    return d.GetCellText(d.IndexOfId(id));
}
template <class D>
std::vector<unsigned> row_ids(const D& d) {
    std::vector<unsigned> out;
    for (int i = 0; i < d.GetCount(); ++i) out.push_back(d.GetCellId(i));
    return out;
}

}  // namespace param_dialog_testing
