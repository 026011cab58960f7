// ScreenModulProject: the module-screen base of the modules whose work is
// held in named projects, one folder per project in the module's folder of
// the data folder (mirrored on the data disk). It lists the projects, opens
// and closes one at a time, offers the project menu (new, copy, rename,
// delete, clear data, export), imports the data disk's projects when the module is
// opened and asks to export a changed project when it is closed.
//
// The folder and data-disk work is the module's ProjectManager's (owned by
// the concrete screen, which sets `projectManager` in its constructor); what
// a project holds and how it is shown is the concrete screen's, through
// HasChanges, PrepareProjects, LoadProject, OnProjectOpened and
// UnloadProject. User-interface thread only.
//
// The list "Project List" has checkable rows; Enter opens a project (a start
// argument that opens nothing shows the list). The project menu: Copy proposes
// the name with "_copy" and a free counter; Rename renames on the data disk
// too; Delete and Clear Data ask "%s %s?" or give their item count, and
// "Cannot clear item" stops at the failing project; Export Data and Export
// Project. Closing a changed project asks "Export %s to QM7_DISC?" (setting
// "export question"; never when the close is forced), else the disk copy is
// marked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "modules/screens/screen_modul.h"

class ProjectManager;

class ScreenModulProject : public ScreenModul {
public:
    // The control id of the project list (the list panel).
    static constexpr std::int32_t kProjectList = 2;
    // Row ids of the project menu (side panel 1 while the list is shown).
    enum MenuRow : std::int32_t {
        kNew = 1,
        kCopy = 5,
        kRename = 6,
        kDelete = 7,
        kClearData = 8,
        kExportData = 12,
        kExportProject = 13
    };
    // The characters no project name may hold: they would reach the file system.
    static const CString& RefusedNameCharacters();
    static constexpr int kMaxNameLength = 100;

    ScreenModulProject();
    ~ScreenModulProject() override;

    // --- state
    // The open project's name; empty while none is open.
    CString currentProject;
    // The module's manager; not owned.
    ProjectManager* projectManager = nullptr;
    // The list's caption (the status bar) and the item word of the menu key.
    CString listCaption;
    CString itemWord;

    // --- what the concrete screens supply
    // The open project holds changes the data disk does not have yet.
    virtual bool HasChanges() = 0;
    // Run on activation before a project is opened or the list is built.
    virtual void PrepareProjects() {}
    // Loads the project and builds its windows; false when it failed (the screen reported why).
    virtual bool LoadProject(const CString& name) = 0;
    virtual void OnProjectOpened() = 0;
    // Saves and releases the open project's state and windows before it closes.
    virtual void UnloadProject(bool forced) = 0;
    // The first name "New" proposes ("QRB01" for the prefix "QRB").
    virtual CString NewProjectPrefix() { return itemWord; }
    // Run after "New" made the project, before the list shows it (a model to choose, say).
    virtual void OnProjectCreated(const CString&) {}

    // --- projects
    bool OpenProject(const CString& name);
    void CloseProject(bool forced);
    // Closes the open project (not forced), lists the projects and selects the closed one.
    void CloseAndList();
    void FillProjectList();
    // The list panel shown is the project list.
    bool ProjectListShown() const;
    bool ProjectOpen() const { return !currentProject.IsEmpty(); }
    void AskExport(const CString& name);
    // The checked rows' names in list order (the selected row's when none is checked) and the
    // first one's row.
    std::vector<std::wstring> ChosenProjects(int& first) const;

    // --- the project menu
    void NewProject();
    void CopyProject();
    void RenameProject();
    void DeleteProjects();
    void ClearProjects();

    // --- Screen
    void Activate() override;
    void Close(bool forced) override;
    CString GetCaption() override;
    void FillSidePanel1(MyListBox& dialog) override;
    bool OnExitKey() override;
    void RunSidePanel1Item(std::int32_t index, std::int32_t id, const CString* text) override;
    void OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId, std::int32_t rowIndex,
                        const CString* text) override;

private:
    // The name entry from `proposal` until it is cancelled (false) or `operation` answers 0
    // (true, `name` the entered name); each other code's text is shown and asked again.
    bool NameEntry(const CString& proposal, CString& name,
                   const std::function<std::int32_t(const CString&)>& operation);
    // Lists the projects again and selects `name` (or the row `row` when it is not empty).
    void RelistSelecting(const CString& name, int row = -1);
};
