// For the screens' tests: answers the message boxes and text entries a modal
// operation opens, one answer per dialog in the order they come, and notes
// each dialog ("caption|text" for a box, "> title|prompt|text" for an entry,
// "[params]" for a parameter list, which is saved or left).
// A box with no answer left gets the default flag, an entry is left with
// Escape. The script runs on a timer of the virtual clock, so it answers as
// soon as the operation's modal run idles. While it lives, the user dialogs'
// message box (the data-disk steps' failures) is a CMsgDlg it answers too.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "gui/framework/msg_dlg.h"
#include "gui/framework/param_list_screen.h"
#include "gui/framework/text_entry_dialog.h"
#include "host/ui/testing.h"
#include "services/ui/user_dialogs.h"

namespace dialog_script_testing {

// The installed user dialogs with their message box as the instrument's CMsgDlg (the text
// as caption, the second text as text), so that a script sees and answers it.
class BoxesAsMsgDlg : public UserDialogs {
public:
    explicit BoxesAsMsgDlg(std::shared_ptr<UserDialogs> previous) : previous_(std::move(previous)) {}
    using UserDialogs::MessageBox;
    int MessageBox(const CString& text, int buttons, const CString& second_text, const CString& custom_label) override {
        CMsgDlg box(text, static_cast<unsigned>(buttons), 0, second_text);
        box.leftLabel = &custom_label;
        return box.RunModal();
    }
    int EditText(const CString& title, CString& text, int max_length, const CString& refused) override {
        return previous_->EditText(title, text, max_length, refused);
    }
    int WaitingBox(const CString& text, bool offer_stop) override { return previous_->WaitingBox(text, offer_stop); }
    bool RunLongProcess(const CString& caption, k2210::LongProcess& job, LongProcessProgress& progress) override {
        return previous_->RunLongProcess(caption, job, progress);
    }
    void ShowBusy(const CString& text, int low, int high) override { previous_->ShowBusy(text, low, high); }
    void HideBusy() override { previous_->HideBusy(); }
    const std::shared_ptr<UserDialogs>& Previous() const { return previous_; }

private:
    std::shared_ptr<UserDialogs> previous_;
};

struct Answer {
    enum Kind { kBox, kType, kCancel, kSave } kind = kCancel;
    unsigned flag = 0;
    CString text;
};
// The box is closed with that flag.
inline Answer box(unsigned flag) { return {Answer::kBox, flag, CString()}; }
// The entry takes the text (in place of what it shows) and Enter.
inline Answer type(const wchar_t* text) { return {Answer::kType, 0, text}; }
// Leaves an entry or a parameter list.
inline Answer cancel() { return {Answer::kCancel, 0, CString()}; }
// Saves a parameter list ("Save" is its left key).
inline Answer save() { return {Answer::kSave, 0, CString()}; }

class DialogScript : public CWnd {
public:
    explicit DialogScript(std::vector<Answer> answers, unsigned defaultBox = msg_flags::kOk)
        : answers_(std::move(answers)), defaultBox_(defaultBox) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
        set_user_dialogs(std::make_shared<BoxesAsMsgDlg>(set_user_dialogs(nullptr)));
    }
    ~DialogScript() override {
        auto mine = set_user_dialogs(nullptr);
        auto* boxes = dynamic_cast<BoxesAsMsgDlg*>(mine.get());
        set_user_dialogs(boxes != nullptr ? boxes->Previous() : mine);
    }
    std::vector<CString> seen;
    bool Finished() const { return next_ >= answers_.size(); }
    // Only the boxes, or only the entries, of `seen`.
    std::vector<CString> Boxes() const { return Filter(false); }
    std::vector<CString> Entries() const { return Filter(true); }

protected:
    void OnTimer(UINT_PTR) override {
        CWnd* focus = CWnd::GetFocus();
        if (auto* b = dynamic_cast<CMsgDlg*>(focus)) {
            seen.push_back(b->caption_label().text() + L"|" + b->text_label().text());
            unsigned flag = defaultBox_;
            if (next_ < answers_.size()) {
                const Answer& a = answers_[next_++];
                if (a.kind == Answer::kBox) flag = a.flag;
                else ADD_FAILURE() << "a box came where an entry was expected: " << seen.back().GetString();
            }
            b->EndModal(static_cast<int>(flag));
            return;
        }
        // A parameter list, also one that opened a row's list of values: saving takes the
        // list's current value first (Enter), then "Save".
        const bool inList = dynamic_cast<ModalParamSubmenu*>(focus) != nullptr;
        bool onParams = inList;
        for (CWnd* w = focus; w && !onParams; w = w->GetParent()) onParams = dynamic_cast<ModalParamDlg*>(w) != nullptr;
        if (onParams) {
            if (!pendingSave_) {
                seen.push_back(L"[params]");
                const Answer a = next_ < answers_.size() ? answers_[next_++] : cancel();
                if (a.kind != Answer::kSave) {
                    host::ui::testing::key(VK_ESCAPE);
                    return;
                }
                pendingSave_ = true;
            }
            if (inList) {
                host::ui::testing::key(VK_RETURN);
                return;
            }
            pendingSave_ = false;
            host::ui::testing::key(VK_LEFT);
            return;
        }
        for (CWnd* w = focus; w; w = w->GetParent()) {
            auto* e = dynamic_cast<CTextEditDlg*>(w);
            if (!e) continue;
            seen.push_back(L"> " + e->title + L"|" + e->prompt + L"|" + e->text);
            Answer a = cancel();
            if (next_ < answers_.size()) {
                a = answers_[next_++];
                if (a.kind == Answer::kBox || a.kind == Answer::kSave) {
                    ADD_FAILURE() << "an entry came where a box was expected: " << seen.back().GetString();
                    a = cancel();
                }
            }
            if (a.kind == Answer::kType) {
                e->edit.SetText(a.text);
                host::ui::testing::key(VK_RETURN);
            } else {
                host::ui::testing::key(VK_ESCAPE);
            }
            return;
        }
    }

private:
    std::vector<CString> Filter(bool entries) const {
        std::vector<CString> out;
        for (const CString& s : seen)
            if (s == L"[params]") continue;
            else if ((s.Left(2) == L"> ") == entries) out.push_back(s);
        return out;
    }
    std::vector<Answer> answers_;
    unsigned defaultBox_;
    std::size_t next_ = 0;
    bool pendingSave_ = false;
};

}  // namespace dialog_script_testing
