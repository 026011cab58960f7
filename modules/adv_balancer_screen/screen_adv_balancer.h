// ScreenModulAdvBalancer: the project screen of the advanced (multi-plane)
// balancer (module 19). Its projects are the folders of "QM7advbalancer" in
// the data folder, each holding the project file "script"; an opened project
// is loaded into the screen's own AdvBalancerProject, which its window works
// on. The window comes from `windowMaker` (until the balancer's own window
// lands, and in the tests, the stand-in window).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "modules/balancing/adv_balancer_project.h"
#include "modules/screens/screen_modul_project2.h"

class ScreenModulAdvBalancer : public ScreenModulProject2 {
public:
    static constexpr const wchar_t* kFolderName = L"QM7advbalancer";
    // Makes the window of an opened project over the loaded project (a child of the screen).
    using WindowMaker = std::function<std::unique_ptr<Project2Wnd>(ScreenModulAdvBalancer& screen,
                                                                   const CString& name,
                                                                   balancing::AdvBalancerProject& project)>;

    ScreenModulAdvBalancer();
    ~ScreenModulAdvBalancer() override;

    balancing::AdvBalancerProject project;
    WindowMaker windowMaker;

    // The data folder, the project folder name and the project name joined.
    std::wstring ProjectDir(const CString& name);

    bool ShowsRecordPreview() override { return true; }
    std::wstring ProjectFolderName() override { return kFolderName; }
    CString NewProjectBaseName() override;
    CString ProjectKeyCaption() override;
    void CreateProjectFiles(const CString& name) override;
    void CopyProjectFiles(const CString& source, const CString& target) override;
    void RenameProjectFiles(const CString& oldName, const CString& newName) override;
    void ClearProjectData(const CString& name) override;
    std::unique_ptr<Project2Wnd> CreateProjectWindow(const CString& name) override;
    void OnProjectWindowClosed(bool keep) override;
    bool HasProjectData(const CString& name) override;
    // Not while the project's window is busy (one of its dialogs runs): a request to leave the
    // module then (Home ending a dialog) would take the window from under that dialog.
    bool CanClose() override;
};

// The stand-in window of an advanced-balancer project: its planes, points and runs as its line.
std::unique_ptr<Project2Wnd> make_adv_balancer_stand_in(ScreenModulAdvBalancer& screen, const CString& name,
                                                        balancing::AdvBalancerProject& project);
