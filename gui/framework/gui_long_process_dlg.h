// The instrument's box of a long file job (copy, delete, import, conversion):
// the job runs on a worker thread while the box shows its message, a bar
// with the percentage and a Cancel key. The worker only stores progress into
// the job's listener; the box reads the shown percentage on its own timer,
// so only this thread touches the bar. Cancel is asked for once more and
// then sets the listener's cancel flag, which the job polls. The box closes
// itself when the job ends (the worker joined first) and then shows a
// failure's lines in a message box.
//
// InstrumentDialogs::RunLongProcess runs its jobs in this box.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "gui/framework/ftion.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/static_display.h"
#include "services/jobs/progres_bar.h"
#include "services/ui/user_dialogs.h"

namespace utils {
class UtilsError;
}

class GuiLongProcessDlg : public MyDialog {
public:
    static constexpr UINT_PTR kPollTimer = 1;
    static constexpr UINT kPollMs = 100;

    explicit GuiLongProcessDlg(bool keypadFlag = false);
    ~GuiLongProcessDlg() override;

    // The job to run and the listener it was built with (neither owned).
    void SetProcess(const CString& message, k2210::LongProcess* process, LongProcessProgress* progress);

    // The failure of the job (null after success or before the end).
    std::shared_ptr<utils::UtilsError> error;
    // Runs on the worker right before it looks at the cancel flag and starts
    // the job (tests hold the start there until their cancel is given).
    std::function<void()> beforeStart;

    int last_percent() const { return lastPercent_; }
    // The run reached its end (false when the box could not be made: the job did not run).
    bool finished() const { return finished_; }
    ProgresBar& bar() { return bar_; }
    MyStaticDisplay& label() { return label_; }
    // The cancel question while it is open, else null.
    CMsgDlg* open_confirm() { return confirmOpen_ ? &confirm_ : nullptr; }

protected:
    bool OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnTimer(UINT_PTR id) override;

private:
    void WorkerRun();
    void ShowPercent();
    void AskCancel();
    void Finish();
    void NoCommand() {}

    CString message_;
    k2210::LongProcess* process_ = nullptr;
    LongProcessProgress* progress_ = nullptr;
    MyStaticDisplay label_;
    ProgresBar bar_;
    CMsgDlg confirm_;
    bool confirmOpen_ = false;
    bool ended_ = false;     // the worker posted its end
    bool finished_ = false;  // the end was handled
    int lastPercent_ = 101;
    std::thread worker_;
    FtionVoid<GuiLongProcessDlg> keyCommand_{this, &GuiLongProcessDlg::NoCommand};
};

// The user dialogs' long operation on the instrument: a GuiLongProcessDlg.
// True when the job failed (its error lines were shown) or could not run.
bool run_long_process_dialog(const CString& caption, k2210::LongProcess& job, LongProcessProgress& progress);
