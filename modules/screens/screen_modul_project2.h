// ScreenModulProject2: the module-screen base of the modules whose whole work
// happens inside one open project (the advanced balancer, the waveform
// animation). Its list panel lists the module's project folder and offers
// new, copy, rename, delete, clear data and export; opening the screen first
// imports the module's projects from the data disk. An opened project is
// shown by a Project2Wnd that the concrete screen makes: the screen never
// knows the window's class and drives it only through Project2Wnd's virtual
// operations (its keys, menus, arrows and timer, the start and stop of the
// measurement the window defines).
//
// The list holds the subfolders with a last-write time; "error.qm7" folders and
// the temporaries of a folder being made or deleted are left out, and new and
// copy build the folder whole before it appears. Names are typed in an entry
// of at most 49 characters.
//
// Project2Wnd: the base of every project window, with the child windows it
// re-places in percent of its client area on every size change (one common
// font over its text displays).
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "host/ui/wnd.h"
#include "modules/screens/screen_modul.h"

class MyListBox;
class ScreenModulProject2;
namespace k2210 {
class DataBuffer;
}

// Where a child window sits in its parent's client area, in percent of its width and height.
struct RelativePlacement {
    double left = 0.0, top = 0.0, right = 100.0, bottom = 100.0;
};
// Each window of the map moved to its placement inside `client`.
void apply_placements(const std::map<CWnd*, RelativePlacement>& placements, const RECT& client);

class Project2Wnd : public CWnd {
public:
    Project2Wnd(CWnd* parent, const CString& name);
    ~Project2Wnd() override;

    // The window as a visible child of its parent (the screen) over `rect`.
    BOOL CreateIn(const RECT& rect, UINT id = 20);

    // --- what the screen asks of the window
    virtual void OnSettingsChanged() = 0;
    virtual void OnInputsChanged() = 0;
    virtual void OnProjectOpened() = 0;
    virtual CString GetProjectName() = 0;
    virtual CString GetStatusText() = 0;
    virtual bool FillKeyPanel() = 0;
    virtual void FillSoftButtons() = 0;
    virtual CString GetMenuKeyCaption() = 0;
    virtual bool OpenMenuPanel() = 0;
    virtual void FillMenu(MyListBox& list) = 0;
    virtual void OnMenuItem(std::int32_t id) = 0;
    virtual CString GetThirdKeyCaption() = 0;
    virtual bool OpenThirdPanel() = 0;
    virtual void FillThirdPanel(MyListBox& list) = 0;
    virtual void OnThirdPanelItem(std::int32_t id) = 0;
    virtual bool OnArrowKey(std::int32_t vk) = 0;
    virtual bool OnTabKey() = 0;
    virtual bool OnF10Key() = 0;
    virtual bool OnF2Key() = 0;
    virtual bool OnF3Key() = 0;
    virtual bool OnBackKey() = 0;
    virtual bool CanStartMeasurement() = 0;
    // False cancels a start without a message.
    virtual bool PrepareMeasurement() = 0;
    // After the engine opened and the boards were reset, before the measurements are added.
    virtual void ConfigureInstrument() = 0;
    virtual void GetMeasurements(std::vector<k2210::DataBuffer*>& out) = 0;
    virtual void OnRefreshTimer() = 0;
    virtual void OnMeasurementStopped() = 0;
    // A window calls it itself before it goes (the screens never do).
    virtual void OnClosing() = 0;
    // True refuses leaving the project (back or exit key).
    virtual bool IsBusy() = 0;
    virtual CWnd* GetGraphWnd() = 0;
    // True while the window's own page holds key 0 of the key panel (the screen then puts
    // no START there; OK still starts).
    virtual bool OwnsFirstPanelKey() { return false; }

    // The parent as a project screen; null when the parent is another window.
    ScreenModulProject2* GetProjectScreen() const;
    CString GetName() const { return name_; }

    // Child windows re-placed on every size change; subclasses enter theirs when they make them.
    std::map<CWnd*, RelativePlacement> placements;

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    CWnd* parent_;
    CString name_;
};

class ScreenModulProject2 : public ScreenModul {
public:
    // The control id of the project list (the list panel).
    static constexpr std::int32_t kProjectList = 2;
    // Row ids of the project menu (side panel 1 while the list is shown).
    enum MenuRow : std::int32_t { kNew = 1, kCopy = 5, kRename = 6, kDelete = 7, kClearData = 8, kExport = 11 };
    // Project names: at most this many characters, none of these.
    static constexpr int kMaxNameLength = 49;
    static const CString& RefusedNameCharacters();

    ScreenModulProject2();
    ~ScreenModulProject2() override;

    // The open project's window; null while the project list is shown.
    std::unique_ptr<Project2Wnd> projectWnd;

    // --- what the concrete screens supply
    // True: the window is placed through the graph host, under the record preview strip.
    virtual bool ShowsRecordPreview() = 0;
    // The module's folder in the data folder, also its folder on the data disk.
    virtual std::wstring ProjectFolderName() = 0;
    virtual CString NewProjectBaseName() = 0;
    // Panel key 6 while no project is open.
    virtual CString ProjectKeyCaption() = 0;
    // Each throws utils::UtilsError on failure.
    virtual void CreateProjectFiles(const CString& name) = 0;
    virtual void CopyProjectFiles(const CString& source, const CString& target) = 0;
    virtual void RenameProjectFiles(const CString& oldName, const CString& newName) = 0;
    virtual void ClearProjectData(const CString& name) = 0;
    // Loads the project and makes its window as a child of the screen.
    virtual std::unique_ptr<Project2Wnd> CreateProjectWindow(const CString& name) = 0;
    virtual void OnProjectWindowClosed(bool keep) = 0;
    // Never throws.
    virtual bool HasProjectData(const CString& name) = 0;
    virtual void FillProjectKeys();

    // --- the project folder and list
    // The data folder joined with ProjectFolderName.
    std::wstring ProjectPath();
    // Closes any open project and lists the project folder, `select` selected when given.
    void ShowProjectList(const CString& select = CString());
    bool ProjectListShown() const;
    // The marked rows' names (the selected row's when none is marked) and the first one's row.
    std::vector<std::wstring> ChosenNames(int& firstIndex) const;

    // --- project operations
    void CreateProject();
    void CopyProject();
    void RenameProject();
    void DeleteProjects();
    void ClearProject();
    void ExportProjects();
    bool OpenProject(const CString& name);
    void CloseProject(bool keep);
    void CloseProjectAndShowList();
    void LayoutProjectWindow();
    void StartProjectMeasurement();

    // --- Screen
    void Activate() override;
    void Close(bool keep) override;
    CString GetCaption() override;
    bool IsMeasuring() override { return engine != nullptr; }
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    void UpdateStatusLine() override;
    void FillSidePanel1(MyListBox& dialog) override;
    void FillSidePanel3(MyListBox& dialog) override;
    CWnd* GetGraphWnd() override;
    bool OpenSidePanel1() override;
    bool OpenSidePanel3() override;
    bool OnExitKey() override;
    bool OnOkKey() override;
    bool OnBackKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(std::int32_t vk) override;
    void RunSidePanel1Item(std::int32_t index, std::int32_t id, const CString* text) override;
    void RunSidePanel3Item(std::int32_t index, std::int32_t id, const CString* text) override;
    void OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId, std::int32_t rowIndex,
                        const CString* text) override;
    void OnSensorSettingsChanged() override;
    void OnGlobalSettingsChanged() override;
    void OnGraphPropertiesChanged() override;
    void OnSignalSourceChanged() override;

    // --- ScreenModul
    void ContinueMeasurement() override;
    void StopMeasurement() override;

    // The step the record preview's navigation takes.
    std::int32_t previewStep = 1;

protected:
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    // Runs `operation` with its failure wrapped under `heading` (a user's cancel passes as it is).
    static void Guarded(const CString& heading, const wchar_t* detail, const std::function<void()>& operation);
    // The name entry from `proposal` until it is cancelled (false) or `operation` succeeds (true,
    // `name` the entered name); each failure is shown under `heading`.
    bool NameEntry(const CString& proposal, const CString& heading, const wchar_t* detail, CString& name,
                   const std::function<bool(const CString&)>& operation);
    // Asks "<word> <name>?" or the several-items question; true on Yes.
    bool AskForNames(const std::vector<std::wstring>& names, const CString& word, const CString& several);
    void DestroyProjectWindow();
    void ShowErrorLines(const CString& title, const std::vector<CString>& lines);
};
