#include "modules/screens/screen_modul_qrb.h"

#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/graph_wnd.h"
#include "modules/shape/qrb_window.h"

ScreenModulQRB::ScreenModulQRB() { projectManager = &manager; }

ScreenModulQRB::~ScreenModulQRB() = default;

void ScreenModulQRB::CreateModelWindow() {}
void ScreenModulQRB::ReleaseProjectWindows() {}
void ScreenModulQRB::SetDisplayMode(int mode) { displayMode = mode; }
bool ScreenModulQRB::ModelHasKeys() const { return false; }
bool ScreenModulQRB::GraphHasKeys() const { return false; }
bool ScreenModulQRB::ModelUsable() const { return false; }
void ScreenModulQRB::SelectDirection(std::int32_t) {}
void ScreenModulQRB::StartAnimation() {}
void ScreenModulQRB::StopAnimation() {}
bool ScreenModulQRB::AnimationRunning() const { return false; }
void ScreenModulQRB::OpenSettings() {}
void ScreenModulQRB::SaveViewState() {}
void ScreenModulQRB::RestoreViewOptions() {}
void ScreenModulQRB::UpdateMeasuredSet() {}
void ScreenModulQRB::UpdateReferenceMark() {}
void ScreenModulQRB::ReportError() {}
void ScreenModulQRB::NextNavigationMode() {}
bool ScreenModulQRB::PointChosen() const { return false; }
double ScreenModulQRB::ShiftStep() const { return 10.0; }
void ScreenModulQRB::TogglePhaseShift180() {}
bool ScreenModulQRB::HasChanges() { return false; }
bool ScreenModulQRB::LoadProject(const CString&) { return false; }
void ScreenModulQRB::OnProjectOpened() {}
void ScreenModulQRB::UnloadProject(bool) {}
void ScreenModulQRB::FillKeyPanel() {}
void ScreenModulQRB::FillSoftButtons() {}
CWnd* ScreenModulQRB::GetGraphWnd() { return nullptr; }
void ScreenModulQRB::UpdateStatusLine() {}
bool ScreenModulQRB::OpenSidePanel1() { return ScreenModulProject::OpenSidePanel1(); }
bool ScreenModulQRB::OpenSidePanel3() { return ScreenModulProject::OpenSidePanel3(); }
bool ScreenModulQRB::OnOkKey() { return false; }
bool ScreenModulQRB::OnBackKey() { return false; }
bool ScreenModulQRB::OnTabKey() { return false; }
bool ScreenModulQRB::OnF2Key() { return false; }
bool ScreenModulQRB::OnF3Key() { return false; }
bool ScreenModulQRB::OnF10Key() { return false; }
bool ScreenModulQRB::OnArrowKey(std::int32_t) { return false; }
void ScreenModulQRB::OnGraphPropertiesChanged() {}
void ScreenModulQRB::OnSensorSettingsChanged() {}
void ScreenModulQRB::OnGlobalSettingsChanged() {}
void ScreenModulQRB::OnSignalSourceChanged() {}
void ScreenModulQRB::ConfigureBoards() { ScreenModul::ConfigureBoards(); }
CString ScreenModulQRB::DirectionValueText() { return CString(); }
void ScreenModulQRB::FillModelKeys() {}
void ScreenModulQRB::FillGraphKeys() {}
void ScreenModulQRB::FillCommonKeys() {}
bool ScreenModulQRB::ModelArrow(std::int32_t, int) { return false; }
void ScreenModulQRB::ToggleBlink() {}
void ScreenModulQRB::ToggleHide() {}
void ScreenModulQRB::ToggleAnimation() {}
void ScreenModulQRB::EnterDirection() {}
void ScreenModulQRB::FitView() {}
void ScreenModulQRB::NextPoint() {}
void ScreenModulQRB::PreviousPoint() {}
void ScreenModulQRB::NextDirectionShown() {}
void ScreenModulQRB::PreviousDirectionShown() {}
void ScreenModulQRB::ZoomIn() {}
void ScreenModulQRB::ZoomOut() {}
void ScreenModulQRB::MoveUp() {}
void ScreenModulQRB::MoveDown() {}
void ScreenModulQRB::MoveLeft() {}
void ScreenModulQRB::MoveRight() {}
void ScreenModulQRB::RotateUp() {}
void ScreenModulQRB::RotateDown() {}
void ScreenModulQRB::RotateLeft() {}
void ScreenModulQRB::RotateRight() {}
void ScreenModulQRB::ShowSecondPage() {}
void ScreenModulQRB::ViewKey() {}
void ScreenModulQRB::SettingsKey() {}
void ScreenModulQRB::MenuKey() {}
void ScreenModulQRB::ShortcutKey() {}
void ScreenModulQRB::OkKey() {}
void ScreenModulQRB::BackKey() {}
void ScreenModulQRB::SaveKey() {}
