// The tests module: every test page idle and with the values the simulated
// unit gives (its 100 Hz sines of 50 and 100 mV, its status report), and the
// write questions of the calibration pages.
#include <memory>
#include <mutex>
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/buffers/data_buffer.h"
#include "core/datafile/record_header.h"
#include "gui/framework/my_dialog.h"
#include "modules/tests_screen/screen_modul_tests.h"
#include "modules/tests_screen/test_screen_calib.h"
#include "modules/tests_screen/test_screen_status.h"
#include "platform/settings/board_table.h"

namespace {

const std::vector<shots::ScreenSize>& pc_window() { return shots::pc_window_size(); }

// The instrument's own screen: the soft-button bar with the module's and the page's keys
// (with the on-screen key panel the bench shows none).
const std::vector<shots::ScreenSize>& instrument_screen() {
    static const std::vector<shots::ScreenSize> sizes = {{1140, 800, 1, false}};
    return sizes;
}

// Takes the picture while a question is open, then closes it without an answer.
class CaptureSoon : public CWnd {
public:
    explicit CaptureSoon(shots::ShotContext& c) : context_(c) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 40);
    }

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        context_.Capture();
        if (auto* box = dynamic_cast<MyDialog*>(CWnd::GetFocus())) box->EndModal(0);
    }

private:
    shots::ShotContext& context_;
};

// The bench on page `page`, with or without the extended hardware.
ScreenModulTests& start(shots::ShotContext& c, bool extended, unsigned page) {
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    instrument().unitDiagnostics = extended ? 1 : 0;
    ScreenModulTests& s = c.Keep(std::make_unique<ScreenModulTests>());
    s.CreateWindowIn(&c.main);
    s.Activate();
    for (unsigned i = 0; i < page; ++i) s.NextPage();
    instrument().unitDiagnostics = 0;
    return s;
}

void finish(ScreenModulTests& s, shots::ShotContext& c) {
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

// A finished reading of `value` with all its averages.
void put_value(k2210::DataBuffer* buffer, double value) {
    std::lock_guard g(buffer->GetLock());
    const k2210::DataCellTypeParam& d = buffer->GetDefinition();
    k2210::RecordHeader header;
    header.SetAverages(static_cast<std::int32_t>(d.type == k2210::DataTypeDc ? d.params.speed_dc.avgnum
                                                                            : d.params.stat.avgnum));
    buffer->BeginRecord(header, false, false);
    buffer->GetData()[0] = value;
}

template <class Page>
Page& page_of(ScreenModulTests& s) {
    return *dynamic_cast<Page*>(s.CurrentPage());
}

void idle(shots::ShotContext& c, bool extended, unsigned page) { finish(start(c, extended, page), c); }

void icp_values(shots::ShotContext& c) {
    ScreenModulTests& s = start(c, false, 0);
    auto& icp = page_of<TestScreenIcp>(s);
    icp.OnSoftKey1();  // channel 2 supplied: its neighbours must read nothing
    const double values[] = {0.05, 100.0, 0.9, 0.1};
    for (int i = 0; i < 4; ++i) put_value(icp.Channel(i), values[i]);
    icp.Refresh();
    finish(s, c);
}

void ac_values(shots::ShotContext& c) {
    ScreenModulTests& s = start(c, false, 1);
    auto& ac = page_of<TestScreenCalibAc>(s);
    const double values[] = {49.8, 99.6, 99.6, 99.6};
    for (int i = 0; i < 4; ++i) put_value(ac.Channel(i), values[i]);
    ac.Refresh();
    finish(s, c);
}

void dc_values(shots::ShotContext& c) {
    ScreenModulTests& s = start(c, false, 2);
    auto& dc = page_of<TestScreenCalibDc>(s);
    const double values[] = {0.0012, -0.0007, 0.0003, 0.0};
    for (int i = 0; i < 4; ++i) put_value(dc.Channel(i), values[i]);
    dc.Refresh();
    finish(s, c);
}

StatSnapshot report() {
    StatSnapshot v;
    v.rounds = 12;
    v.battery = 56000;
    v.innerTemperature = 15000;
    v.outerTemperature = 57644;
    v.period = 125829;  // 100 Hz
    return v;
}

void status_values(shots::ShotContext& c, unsigned page) {
    ScreenModulTests& s = start(c, true, page);
    if (auto* stat = dynamic_cast<TestScreenStat*>(s.CurrentPage())) stat->ShowSnapshot(report());
    finish(s, c);
}

// The strobe page with its flash set by the arrows: ten hertz up, then three RPM.
void strobo_values(shots::ShotContext& c) {
    ScreenModulTests& s = start(c, true, 1);
    auto& strobo = page_of<TestScreenStrobo>(s);
    strobo.ShowSnapshot(report());
    for (int i = 0; i < 10; ++i) strobo.OnKeyLeft();
    for (int i = 0; i < 3; ++i) strobo.OnKeyUp();
    finish(s, c);
}

void strobo_tacho(shots::ShotContext& c) {
    ScreenModulTests& s = start(c, true, 1);
    auto& strobo = page_of<TestScreenStrobo>(s);
    strobo.OnSoftKey2();
    strobo.ShowSnapshot(report());
    finish(s, c);
}

// The AC page after a "Cals" run: its question over the page.
void ac_question(shots::ShotContext& c) {
    ScreenModulTests& s = start(c, false, 1);
    auto& ac = page_of<TestScreenCalibAc>(s);
    const double values[] = {50.0, 100.0, 100.0, 100.0};
    for (int i = 0; i < 4; ++i) put_value(ac.Channel(i), values[i]);
    ac.Refresh();
    finish(s, c);
    CaptureSoon capture(c);
    ac.AfterStop();
}

// A channel that read nothing: the lines with OK only.
void ac_warning(shots::ShotContext& c) {
    ScreenModulTests& s = start(c, false, 1);
    auto& ac = page_of<TestScreenCalibAc>(s);
    const double values[] = {0.0, 100.0, 100.0, 100.0};
    for (int i = 0; i < 4; ++i) put_value(ac.Channel(i), values[i]);
    ac.Refresh();
    finish(s, c);
    CaptureSoon capture(c);
    ac.AfterStop();
}

void dc_question(shots::ShotContext& c) {
    ScreenModulTests& s = start(c, false, 2);
    auto& dc = page_of<TestScreenCalibDc>(s);
    const double values[] = {0.0012, -0.0007, 1.2, 0.0};
    for (int i = 0; i < 4; ++i) put_value(dc.Channel(i), values[i]);
    dc.Refresh();
    finish(s, c);
    CaptureSoon capture(c);
    dc.AfterStop();
}

}  // namespace

K2_SHOT("tests_icp_idle", pc_window(), [](shots::ShotContext& c) { idle(c, false, 0); });
K2_SHOT("tests_icp_values", pc_window(), icp_values);
K2_SHOT("tests_calib_ac_idle", pc_window(), [](shots::ShotContext& c) { idle(c, false, 1); });
K2_SHOT("tests_calib_ac_values", pc_window(), ac_values);
K2_SHOT("tests_calib_dc_idle", pc_window(), [](shots::ShotContext& c) { idle(c, false, 2); });
K2_SHOT("tests_calib_dc_values", pc_window(), dc_values);
K2_SHOT("tests_temperature_idle", pc_window(), [](shots::ShotContext& c) { idle(c, true, 0); });
K2_SHOT("tests_temperature_values", pc_window(), [](shots::ShotContext& c) { status_values(c, 0); });
K2_SHOT("tests_strobo_idle", pc_window(), [](shots::ShotContext& c) { idle(c, true, 1); });
K2_SHOT("tests_strobo_values", pc_window(), strobo_values);
K2_SHOT("tests_strobo_tacho", pc_window(), strobo_tacho);
K2_SHOT("tests_calib_battery_idle", pc_window(), [](shots::ShotContext& c) { idle(c, true, 5); });
K2_SHOT("tests_calib_battery_values", pc_window(), [](shots::ShotContext& c) { status_values(c, 5); });
K2_SHOT("tests_question_ac", pc_window(), ac_question);
K2_SHOT("tests_question_ac_warning", pc_window(), ac_warning);
K2_SHOT("tests_question_dc_offsets", pc_window(), dc_question);
K2_SHOT("tests_icp_keys", instrument_screen(), [](shots::ShotContext& c) { idle(c, false, 0); });
K2_SHOT("tests_calib_dc_keys", instrument_screen(), [](shots::ShotContext& c) { idle(c, false, 2); });
K2_SHOT("tests_strobo_keys", instrument_screen(), [](shots::ShotContext& c) { idle(c, true, 1); });
