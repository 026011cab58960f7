// The shape animation's project manager: its projects are the folders of
// the module's projects folder ("QM7qrb" in the data folder), each a
// shape-animation project. Besides the folder operations it moves model
// files (".qrb", any case) from the data disk into projects and exports the
// record data files of projects to the disk as ".dsd" files.
#pragma once

#include <string>
#include <vector>

#include "services/jobs/file_copy_task.h"
#include "services/projects/project_manager.h"

namespace qrb {

class Manager : public ProjectManagerForDirectories {
public:
    bool HasOwnExporter() override { return true; }
    // Folder, "qrb" and "script" with defaults; 9 when the name is taken.
    k2210::Ret Create(const std::wstring& name) override;
    // The settings, sensors and model of the source; no measured data. A
    // source without a model copies the rest; any other failure removes the
    // half-made target.
    k2210::Ret Copy(const std::wstring& source, const std::wstring& new_name) override;
    // Deletes the stored records; model and settings stay.
    k2210::Ret Clear(const std::wstring& name) override;
    bool HasData(const std::wstring& name) override;
    // The base's import of project folders, then the model files.
    void ImportFromDataDisk() override;
    bool CanExportData(const std::wstring& name) override { return HasData(name); }
    void ExportSelected(const std::vector<std::wstring>& names) override;

protected:
    // Runs the copy job under the progress dialog.
    virtual void RunCopyTask(const CString& caption, fstask::Copy& job);
};

// The model files (".qrb", any case) of the folders as (file, projects\title\"mesh")
// pairs. A title that cannot name a folder (empty, ".", "..", ending in a blank
// or a period) is skipped and logged; nothing is deleted.
fstask::Copy::Pairs import_pairs(const std::vector<std::wstring>& sources, const std::wstring& projects);
// Every file of each project's "data" folder, in name order, as the disk
// files "<name>.dsd", "<name>_1.dsd", ... in `target`.
fstask::Copy::Pairs export_pairs(const std::wstring& projects, const std::wstring& target,
                                 const std::vector<std::wstring>& names);

// Moves model files into projects: makes the project folder, deletes the
// source once copied, asks "Project "%s" exists.\nRewrite the geometry?" for
// an existing model (no renaming).
class Importer : public fstask::Copy {
public:
    Importer(const std::vector<std::wstring>& sources, const std::wstring& projects);

protected:
    void BeforeCopy(const std::wstring& source, const std::wstring& target) override;
    void AfterCopy(const std::wstring& source, const std::wstring& target) override;
    void SetItemName(const std::wstring& target, std::wstring& item_name) override;
    bool RenameTarget(std::wstring& target) override;
    CString ExistsText() override;
    bool CanRename() override { return false; }

private:
    std::wstring projects_;
};

// Copies record data files to the disk byte for byte: FAT32-sized files
// only, existing files overwritten.
class Exporter : public fstask::Copy {
public:
    Exporter(const std::wstring& projects, const std::wstring& target, const std::vector<std::wstring>& names);
};

}  // namespace qrb
