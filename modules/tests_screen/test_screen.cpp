#include "modules/tests_screen/test_screen.h"

#include <cmath>
#include <cwchar>
#include <mutex>

#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/qm7_device.h"
#include "measure/instrument/run_preparation.h"
#include "modules/screens/screen_modul.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"

int& meas_start_delay() { return min_settling_time(); }

TestPageDialogs& test_page_dialogs() {
    static TestPageDialogs dialogs;
    return dialogs;
}

unsigned test_page_ask(const CString& caption, const CString& text, unsigned flags) {
    if (test_page_dialogs().ask) return test_page_dialogs().ask(caption, text, flags);
    CMsgDlg box(caption, flags, 0, text);
    return static_cast<unsigned>(box.RunModal());
}

bool test_page_edit(const CString& caption, CString& text) {
    if (test_page_dialogs().edit) return test_page_dialogs().edit(caption, text);
    CTextEditDlg dlg(caption, text, 0, nullptr, 7);
    if (dlg.RunModal() != 1) return false;
    text = dlg.GetText();
    return true;
}

// ---------------------------------------------------------------- flash UI

TestPageFlashUi::TestPageFlashUi() = default;
TestPageFlashUi::~TestPageFlashUi() { CloseBusy(); }

void TestPageFlashUi::ShowBusy(const CString& text) {
    if (test_page_dialogs().busy) {
        test_page_dialogs().busy(text, true);
        return;
    }
    busy_ = std::make_unique<NotifyWndScope>(text);
}

void TestPageFlashUi::CloseBusy() {
    if (busy_) {
        busy_.reset();
        return;
    }
    if (test_page_dialogs().busy) test_page_dialogs().busy(CString(), false);
}

void TestPageFlashUi::ShowMessage(const CString& text) {
    // A message during the write shows over the popup, which stays up.
    test_page_ask(text, CString(), msg_flags::kOk);
}

// ---------------------------------------------------------------- TestScreen

BOOL TestScreen::CreatePage(const RECT& rect) {
    return create_window_styled(*this, owner_, WS_CHILD | WS_CLIPSIBLINGS, rect, 1);
}

void TestScreen::CreateCanvas(CGraphPlainCanvas& canvas) {
    CRect client;
    GetClientRect(&client);
    create_child_window(canvas, this, client, 1);
    fill_ = &canvas;
}

void TestScreen::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (fill_ && fill_->GetSafeHwnd()) fill_->MoveWindow(0, 0, cx, cy, FALSE);
}

BOOL TestScreen::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &graph_colors().backgroundBrush);
    return TRUE;
}

// ---------------------------------------------------------------- TestScreenMeas

TestScreenMeas::TestScreenMeas(ScreenModul* owner) : TestScreen(owner) {}

TestScreenMeas::~TestScreenMeas() { EndRun(); }

void TestScreenMeas::OnDestroy() {
    // The run measures into the buffers of the concrete page, whose members go before this
    // base's destructor runs: it ends with the window, while the page is whole.
    EndRun();
    TestScreen::OnDestroy();
}

void TestScreenMeas::EndRun() {
    if (!run_) return;
    run_->Stop(0, true);
    run_->Close();
    run_.reset();
}

void TestScreenMeas::Start() {
    std::unique_ptr<MeasEngine> made = Owner()->MakeEngine();
    EndRun();
    run_ = std::move(made);
    std::vector<CString> errors;
    const bool opened = run_->Open(errors, CString());
    ApplyBoardSettings();
    // A failed open leaves the run object; the next refresh drops it, which ends the test.
    if (!opened) {
        message_box_lines(CString(), errors);
        return;
    }
    std::vector<k2210::DataBuffer*> buffers;
    CollectBuffers(buffers);
    for (k2210::DataBuffer* buffer : buffers) {
        std::vector<CString> errs, notices;
        std::int32_t status = 0;
        run_->AddMeas(buffer, &status, errs, notices, nullptr);
        if (!errs.empty()) {
            message_box_lines(CString(), errs);
            run_->Close();
            return;
        }
        if (!notices.empty()) {
            message_box_lines(CString(), notices);
            run_->Close();
            return;
        }
    }
    errors.clear();
    if (!run_->EndInitialisation(errors)) {
        message_box_lines(CString(), errors);
        run_->Close();
        return;
    }
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Create(&Owner()->statusBar, run_->GetModulStatuses(), false, false);
    utils->StartRefreshTimer(Owner(), UsesFastRefresh());
    if (!run_->Start()) {
        message_box_lines(CString(), {CString(L"Start failed")});
        run_->Close();
    }
}

void TestScreenMeas::Stop() {
    if (run_) run_->Stop(0, true);
}

void TestScreenMeas::Refresh() {
    Draw();
    // A run that ended (or never got going) is dropped: the module then ends the test.
    if (run_ && !run_->IsRunning() && !run_->IsThreadAlive()) {
        run_->Close();
        run_.reset();
    }
}

void TestScreenMeas::ApplyBoardSettings() {
    // A test measures free-running whatever trigger the measuring place keeps; a page with the
    // mode flag measures on until it is stopped, the others end after their one reading.
    RunPreparation prep(instrument());
    prep.SetModeValue(0);
    prep.SetRunMode(BoardModeFlag() ? BoardEntry::kRunRetrigger : BoardEntry::kRunSingle);
}

// ---------------------------------------------------------------- TestScreenStat

bool TestScreenStat::IsRunning() { return engine_.GetTask().IsAlive(); }

void TestScreenStat::Start() {
    values_ = StatSnapshot{};
    engine_.SetRequest(settings_);
    engine_.Start();
}

void TestScreenStat::Stop() { engine_.RequestStop(); }

void TestScreenStat::Refresh() {
    values_ = engine_.GetStatus();
    ShowValues();
}

// ---------------------------------------------------------------- shared helpers

bool channel_value(k2210::DataBuffer& buffer, double& value, std::int32_t& done, std::int32_t& wanted) {
    std::lock_guard g(buffer.GetLock());
    const k2210::DataCellTypeParam& d = buffer.GetDefinition();
    wanted = static_cast<std::int32_t>(d.type == k2210::DataTypeDc ? d.params.speed_dc.avgnum : d.params.stat.avgnum);
    done = buffer.HasValue() ? buffer.GetHeader().GetAverages() : 0;
    const double* data = buffer.GetData();
    value = buffer.HasValue() && data != nullptr ? data[0] : FLT_MAX;
    return buffer.HasValue();
}

bool channel_result_complete(k2210::DataBuffer& buffer, double& value) {
    std::int32_t done = 0, wanted = 0;
    return channel_value(buffer, value, done, wanted) && done == wanted;
}

void set_channel_averages(k2210::DataBuffer& buffer, std::uint32_t averages) {
    std::lock_guard g(buffer.GetLock());
    k2210::DataCellTypeParam& d = buffer.GetMeasRecord().definition;
    if (d.type == k2210::DataTypeDc) d.params.speed_dc.avgnum = averages;
    else d.params.stat.avgnum = averages;
}

void clear_channel(k2210::DataBuffer& buffer) {
    std::lock_guard g(buffer.GetLock());
    buffer.Clear();
}

CString channel_label(bool dc, int n) {
    const auto& t = k2210::menu_sensors_texts();
    CString s;
    s.Format(L"%s %d", (dc ? t.Dc : t.Ac).GetString(), n);
    return s;
}

double tests_setting(const wchar_t* key, double def) {
    const double v = app_settings().GetDouble(L"TESTS", key, def);
    return std::isfinite(v) ? v : def;
}

bool AskReference(double& value, const CString& unitText, const wchar_t* key) {
    value = tests_setting(key, value);
    CString text;
    text.Format(L"SET %g %s !!!", value, unitText.GetString());
    return AskConfirm(text);
}

bool AskConfirm(const CString& text) {
    return test_page_ask(text, CString(), msg_flags::kOk | msg_flags::kCancel) == msg_flags::kOk;
}

bool AskWrite(const CString& caption, const CString& lines) {
    return test_page_ask(caption, lines, msg_flags::kYes | msg_flags::kNo) == msg_flags::kYes;
}

bool extended_hardware() { return instrument().unitDiagnostics != 0; }

void draw_centred_lines(CGraphPlainCanvas& canvas, const std::vector<CString>& lines,
                        const std::vector<COLORREF>& colours, const CString& counter) {
    if (!canvas.GetSafeHwnd()) return;
    CDC* dc = canvas.BeginDraw();
    const RECT inner = canvas.GetInnerRect();
    // Font 29 where the block fits the page, else the largest font that fits it; each line is
    // fitted as at least a full reading wide, so that the font stays as values come and go.
    CString block;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CString line = lines[i];
        while (line.GetLength() < 16) line += L'8';
        block += (i ? L"\n" : L"") + line;
    }
    const int fit = font_fit_index(theme::fontTable, *dc, inner.right - inner.left - 12, inner.bottom - inner.top, block, 29);
    CFont* font = font_from_table(theme::fontTable, fit < 0 ? 0 : fit);
    CFont* old = dc->SelectObject(font);
    dc->SetBkMode(TRANSPARENT);
    const int h = font_height(font);
    const int middle = (inner.top + inner.bottom) / 2;
    int y = middle - static_cast<int>(lines.size() / 2) * h;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        dc->SetTextColor(i < colours.size() ? colours[i] : graph_colors().textNotSelected);
        RECT r{inner.left, y, inner.right, y + h};
        dc->DrawText(lines[i], &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        y += h;
    }
    if (!counter.IsEmpty()) {
        dc->SelectObject(&theme::fontMedium);
        dc->SetTextColor(graph_colors().textNotSelected);
        RECT r{inner.left, inner.top + 4, inner.right - 8, inner.top + 4 + font_height(&theme::fontMedium)};
        dc->DrawText(counter, &r, DT_RIGHT | DT_SINGLELINE | DT_TOP);
    }
    dc->SelectObject(old);
    canvas.Invalidate();
}
