// Weak stand-ins of the analyser's editing, definition and limit operations
// (screen_analyser_edit.cpp, screen_analyser_defs.cpp), so that the menus
// link on a branch that lacks those files. The real definitions take their
// place at link time; delete this file once both files are in the tree.
#include "modules/screens/screen_modul_analyser.h"

#define K2_WEAK __attribute__((weak))

K2_WEAK void ScreenModulAnalyser::NewProject(std::uint8_t) {}
K2_WEAK void ScreenModulAnalyser::CopyProject() {}
K2_WEAK void ScreenModulAnalyser::ClearProjects() {}
K2_WEAK void ScreenModulAnalyser::ClearProjectChecks() {}
K2_WEAK void ScreenModulAnalyser::DeleteProjects() {}
K2_WEAK void ScreenModulAnalyser::NewTreeItem() {}
K2_WEAK void ScreenModulAnalyser::CopyTreeItem() {}
K2_WEAK void ScreenModulAnalyser::ClearItems() {}
K2_WEAK void ScreenModulAnalyser::DeleteTreeItems() {}
K2_WEAK void ScreenModulAnalyser::ClearSet() {}
K2_WEAK void ScreenModulAnalyser::NewMeasurement() {}
K2_WEAK void ScreenModulAnalyser::NewMeasurementFromTemplate(int) {}
K2_WEAK void ScreenModulAnalyser::CopyMeasurement() {}
K2_WEAK void ScreenModulAnalyser::EditMeasurement() {}
K2_WEAK void ScreenModulAnalyser::ShowMeasInfo() {}
K2_WEAK void ScreenModulAnalyser::EditLimits() {}
K2_WEAK void ScreenModulAnalyser::ShowTemplateList(int) {}
