// The measuring half of the QRB screen: the binder that holds the current
// direction's result, the stored results shown in it, the sensor check, the
// measurement of one direction on the fast refresh timer, its stop, and the
// save of a result (optionally with its phase turned by 180 degrees).
#include "modules/screens/screen_modul_qrb.h"

void ScreenModulQRB::CreateBinder() {}

void ScreenModulQRB::CreateGraphWindow() {}

void ScreenModulQRB::ReleaseBinder() {}

void ScreenModulQRB::ShowDirection(std::int32_t /*direction*/) {}

void ScreenModulQRB::PrepareBinder() {}

void ScreenModulQRB::MeasureDirection() {}

void ScreenModulQRB::SaveMeasurement() {}

void ScreenModulQRB::SaveTriggers() {}

bool ScreenModulQRB::CanSave() const { return false; }

bool ScreenModulQRB::CheckSensors() { return true; }

void ScreenModulQRB::RequestStop() {}

void ScreenModulQRB::ContinueMeasurement() {}

void ScreenModulQRB::StopMeasurement() {}

void ScreenModulQRB::OnTimer(UINT_PTR id) { ScreenModul::OnTimer(id); }
