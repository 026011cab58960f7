// For tests: a scripted form of the user dialogs that answers from lists (or
// a function) and records every question, and a scope that installs it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/files/long_process.h"
#include "services/ui/user_dialogs.h"

namespace user_dialogs_testing {

struct Asked {
    std::string kind;  // "message", "edit", "waiting", "long", "busy", "busy end"
    CString text;      // message text, editor title, waiting text, caption
    int buttons = 0;   // the button flags; the editor's maximum length
    CString second;    // second text; the editor's start text
    CString custom_label;  // the label of msg_buttons::kCustom; the editor's refused characters
};

class ScriptedDialogs : public UserDialogs {
public:
    using UserDialogs::MessageBox;

    int MessageBox(const CString& text, int buttons, const CString& second_text, const CString& custom_label) override {
        return Answer({"message", text, buttons, second_text, custom_label});
    }
    int EditText(const CString& title, CString& text, int max_length, const CString& refused) override {
        Record({"edit", title, max_length, text, refused});
        if (on_ask) on_ask(asked.back());
        if (edits.empty()) return 2;
        auto [result, entry] = edits.front();
        edits.pop_front();
        if (result == 1) text = entry;
        return result;
    }
    int WaitingBox(const CString& text, bool offer_stop) override {
        return Answer({"waiting", text, msg_buttons::kOk | (offer_stop ? msg_buttons::kStop : 0), CString(), CString()});
    }
    // Runs the job on a worker of its own and waits for it.
    bool RunLongProcess(const CString& caption, k2210::LongProcess& job, LongProcessProgress&) override {
        Record({"long", caption, 0, CString(), CString()});
        k2210::Ret result = k2210::NoError;
        std::thread worker([&] { result = job.Run(); });
        worker.join();
        long_results.push_back(result);
        return result != k2210::NoError;
    }

    void ShowBusy(const CString& text, int, int high) override { Record({"busy", text, high, CString(), CString()}); }
    void HideBusy() override { Record({"busy end", CString(), 0, CString(), CString()}); }

    std::vector<Asked> Messages() const {
        std::vector<Asked> out;
        for (const Asked& a : asked)
            if (a.kind == "message") out.push_back(a);
        return out;
    }

    // Answers of message and waiting boxes in order; when they run out,
    // `default_answer`. `answer_for`, when set, answers instead.
    std::deque<int> answers;
    int default_answer = 0;
    std::function<int(const Asked&)> answer_for;
    // Results of the editor in order: (1 with the entered text) or (2, "").
    std::deque<std::pair<int, CString>> edits;
    // Called on each question before it is answered.
    std::function<void(const Asked&)> on_ask;

    std::vector<Asked> asked;
    std::vector<k2210::Ret> long_results;

private:
    int Answer(Asked a) {
        Record(a);
        if (on_ask) on_ask(a);
        if (answer_for) return answer_for(a);
        if (answers.empty()) return default_answer;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Record(Asked a) { asked.push_back(std::move(a)); }
};

// Installs a scripted form for the life of the scope.
class ScriptedDialogsScope {
public:
    ScriptedDialogsScope() : dialogs(std::make_shared<ScriptedDialogs>()), old_(set_user_dialogs(dialogs)) {}
    ~ScriptedDialogsScope() { set_user_dialogs(old_); }
    ScriptedDialogsScope(const ScriptedDialogsScope&) = delete;
    ScriptedDialogsScope& operator=(const ScriptedDialogsScope&) = delete;

    ScriptedDialogs* operator->() { return dialogs.get(); }
    std::shared_ptr<ScriptedDialogs> dialogs;

private:
    std::shared_ptr<UserDialogs> old_;
};

}  // namespace user_dialogs_testing
