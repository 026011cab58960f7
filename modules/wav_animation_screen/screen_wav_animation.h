// ScreenModulWavAnimation: the project screen of the waveform animation
// (module 20). Its projects are analyser projects in "QM7wavanimation" of the
// data folder; an opened project is loaded into the screen's workspace, which
// its window works on, and closing it saves the workspace's history. The
// window comes from `windowMaker`, else it is the animation's own window
// (WavAnimationWnd); the screens' tests give the stand-in window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "modules/screens/screen_modul_project2.h"
#include "project/workspace/analyzer_workspace.h"

class ScreenModulWavAnimation : public ScreenModulProject2 {
public:
    static constexpr const wchar_t* kFolderName = L"QM7wavanimation";
    using WindowMaker = std::function<std::unique_ptr<Project2Wnd>(ScreenModulWavAnimation& screen,
                                                                   const CString& name,
                                                                   k2210::AnalyzerWorkspace& workspace)>;

    ScreenModulWavAnimation();
    ~ScreenModulWavAnimation() override;

    k2210::AnalyzerWorkspace workspace;
    WindowMaker windowMaker;

    bool ShowsRecordPreview() override { return false; }
    std::wstring ProjectFolderName() override { return kFolderName; }
    // The module's caption without its blanks.
    CString NewProjectBaseName() override;
    CString ProjectKeyCaption() override { return CString(); }
    void CreateProjectFiles(const CString& name) override;
    void CopyProjectFiles(const CString& source, const CString& target) override;
    void RenameProjectFiles(const CString& oldName, const CString& newName) override;
    void ClearProjectData(const CString& name) override;
    std::unique_ptr<Project2Wnd> CreateProjectWindow(const CString& name) override;
    void OnProjectWindowClosed(bool keep) override;
    bool HasProjectData(const CString& name) override;
};

// The stand-in window of a waveform-animation project: its tree's name as its line.
std::unique_ptr<Project2Wnd> make_wav_animation_stand_in(ScreenModulWavAnimation& screen, const CString& name,
                                                         k2210::AnalyzerWorkspace& workspace);
