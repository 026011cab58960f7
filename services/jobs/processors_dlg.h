// The modal progress dialog of a Processor job: the caption, a bar with the
// percentage (polled every 200 ms), cancelling by Escape or Home after a
// question, and the job's questions answered through the user dialogs (a
// rename answer runs the name editor and hands the new name back).
#pragma once

#include "host/ui/controls.h"
#include "host/ui/dc.h"
#include "host/ui/wnd.h"
#include "services/jobs/processor.h"
#include "services/jobs/progres_bar.h"

class ProcessorsDlg : public CWnd {
public:
    ProcessorsDlg() = default;
    ProcessorsDlg(const CString& caption, Processor* processor) : caption_(caption), processor_(processor) {}
    void SetProcessor(const CString& caption, Processor* processor) {
        caption_ = caption;
        processor_ = processor;
    }

    // Shows the dialog, starts the job and runs until the first tick after
    // the job has ended (result 0; -1 when the window could not be made).
    int RunModal();

    ProgresBar& Bar() { return bar_; }
    CStatic& Label() { return label_; }

protected:
    // The dialog's own set-up once its window exists: layout, timer, start.
    virtual BOOL OnInitDialog();
    void OnTimer(UINT_PTR id) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    // The job's question (message WM_PROCESSOR_ASK).
    void OnAsk();
    // The rename flow: false when the user left it.
    bool AskNewName();

private:
    CString caption_;
    Processor* processor_ = nullptr;  // not owned
    CStatic label_;
    ProgresBar bar_;
    CFont font_;
    CBrush fill_brush_{RGB(0, 120, 215)};
    int last_percent_ = 101;
};
