// The analyser screen's engine set-up, its key handlers and the measurement run.
#include "gui/graphs/graph_wnd.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/multi_record_list.h"
#include "modules/screens/screen_modul_analyser.h"

// ------------------------------------------------------------ key handlers

bool ScreenModulAnalyser::OnOkKey() { return false; }
bool ScreenModulAnalyser::OnBackKey() { return false; }
bool ScreenModulAnalyser::OnF3Key() { return true; }
bool ScreenModulAnalyser::OnArrowKey(std::int32_t) { return false; }
bool ScreenModulAnalyser::OnListAction0() { return false; }
bool ScreenModulAnalyser::OnSecondListF2Key() { return false; }
bool ScreenModulAnalyser::OnSecondListF3Key() { return Screen::OnSecondListF3Key(); }
bool ScreenModulAnalyser::OnSecondListRightKey() { return Screen::OnSecondListRightKey(); }

// ------------------------------------------------------------ the run

void ScreenModulAnalyser::StartMeasurement(bool) {}
void ScreenModulAnalyser::ContinueMeasurement() {}
void ScreenModulAnalyser::StopMeasurement() {}
void ScreenModulAnalyser::ConfigureBoards() { ScreenModul::ConfigureBoards(); }
void ScreenModulAnalyser::OnTimer(UINT_PTR id) { ScreenModul::OnTimer(id); }

bool& ScreenModulAnalyser::AlwaysContinue() {
    static bool always = false;
    return always;
}

std::wstring& ScreenModulAnalyser::CurrentProjectPath() {
    static std::wstring path;
    return path;
}
