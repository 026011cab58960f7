// The analyser screen's automatic test: an unattended walk through the open
// project that opens each set, measures it, waits, and moves on to the next
// point, the next machine and finally the project's start again. `AutoTest`
// keeps the pauses and the statistics; this file decides the steps.
#include "gui/graphs/graph_wnd.h"
#include "modules/screens/about_dlg.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "platform/system/power/power_management.h"
#include "project/analyser/project_analyser.h"

bool ScreenModulAnalyser::AllowsTest() {
    if (!testFunctionUnlocked() || m_workspace.GetTreeProject() == nullptr) return false;
    const k2210::CellRecord* current = m_workspace.GetCurrentItem();
    return current == nullptr || current->GetKind() == k2210::Root;
}

void ScreenModulAnalyser::RunTest() {
    if (AllowsTest()) m_autoTest.Start(*this, m_autoTestClock);
}

void ScreenModulAnalyser::StartTimer(UINT id, UINT periodMs) {
    if (GetSafeHwnd()) SetTimer(id, periodMs);
}

void ScreenModulAnalyser::OpenMeasuringView() {
    ShowOpenedProject();
}

int ScreenModulAnalyser::BatteryLevel() const {
    return power_backend()->BatteryLifePercent();
}

namespace {

// Marks a step in progress for its whole run, questions included.
class Stepping {
public:
    explicit Stepping(bool& flag) : flag_(flag) { flag_ = true; }
    ~Stepping() { flag_ = false; }
    Stepping(const Stepping&) = delete;
    Stepping& operator=(const Stepping&) = delete;

private:
    bool& flag_;
};

}  // namespace

void ScreenModulAnalyser::NextTestStep(AutoTest& test) {
    // The timer keeps ticking while a step's modal question waits; such a tick
    // must not start the same step again inside it.
    if (m_autoTestStepping) return;
    Stepping stepping(m_autoTestStepping);
    if (ListShows(kTreeLevel)) {
        k2210::CellRecord* current = m_workspace.GetCurrentItem();
        const std::uint32_t selected = listPanel->GetSelectedIndex() >= 0 ? listPanel->GetSelectedId() : 0;
        if (current != nullptr && current->GetKind() == k2210::Machine) {
            if (selected != 0 && OpenSetById(selected)) OpenPointAndMeasure(false);
        } else if (current == nullptr || current->GetKind() == k2210::Root) {
            if (selected != 0 && m_workspace.EnterItem(selected) != nullptr) ShowTreeLevel();
        }
        return;
    }
    if (!m_graphWnd || listPanel || InTrendView() || IsMeasuring()) return;
    const k2210::DataBuffer* buffer = m_graphWnd->GetActiveBuffer();
    if (buffer != nullptr && buffer->HasValue()) {
        // The measurement has finished: wait, then move on.
        test.SetMeasurementDone(true);
        if (test.HasMeasurementStart()) test.EndMeasurement();
        test.SetDelay(test.DelayAfterMeas());
        return;
    }
    StartMeasurement(false);
    test.RecordMeasurementStart();
}

void ScreenModulAnalyser::NextTestPoint(AutoTest& test) {
    if (m_autoTestStepping) {
        // The move on comes again with the next tick.
        test.SetMeasurementDone(true);
        return;
    }
    Stepping stepping(m_autoTestStepping);
    const k2210::CellRecord* point = m_workspace.GetActualPoint();
    const std::uint32_t pointId = point != nullptr ? point->id : 0;
    if (m_graphWnd) OnBackKey();
    if (!ListShows(kTreeLevel)) return;
    const int index = listPanel->IndexOfId(pointId);
    if (index >= 0 && index + 1 < listPanel->GetCount()) {
        listPanel->Select(index + 1, true);
        test.SetDelay(test.DelayAfterPoint());
        return;
    }
    // The machine's last point: on to the next machine, or the route's start again.
    const k2210::CellRecord* machine = m_workspace.GetCurrentItem();
    const std::uint32_t machineId = machine != nullptr ? machine->id : 0;
    if (m_workspace.LeaveItem() == nullptr || !ShowTreeLevel()) return;
    const int row = listPanel->IndexOfId(machineId);
    if (row >= 0 && row + 1 < listPanel->GetCount()) {
        listPanel->Select(row + 1, true);
        test.SetDelay(test.DelayAfterMachine());
    } else {
        listPanel->Select(0, true);
        test.SetDelay(test.DelayAfterRoute());
    }
}
