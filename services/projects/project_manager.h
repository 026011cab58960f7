// One interface over the projects of a module for the project screens: list
// them, create, copy, rename, delete and clear one, and move them between the
// instrument and the data disk. ProjectManagerForDirectories serves modules
// whose projects are plain folders under one root folder.
#pragma once

#include <string>
#include <vector>

#include "core/ret.h"
#include "host/cstring.h"

// The list a manager fills: the parameter-list screen's button rows.
class ProjectListRows {
public:
    virtual ~ProjectListRows() = default;
    virtual void AddButtonRow(const CString& name, const CString& value, const std::vector<CString>& labels) = 0;
};

// The empty base of a module's project object.
class Project {
public:
    virtual ~Project() = default;
};

class ProjectManager {
public:
    virtual ~ProjectManager() = default;

    virtual bool SupportsTransfer() = 0;
    virtual bool HasOwnExporter() = 0;
    virtual void FillList(ProjectListRows& dialog) = 0;
    // 0, 9 when the name is taken, or the failing step's code.
    virtual k2210::Ret Create(const std::wstring& name) = 0;
    virtual k2210::Ret Copy(const std::wstring& source, const std::wstring& new_name) = 0;
    virtual k2210::Ret Rename(const std::wstring& old_name, const std::wstring& new_name) = 0;
    virtual k2210::Ret Delete(const std::wstring& name) = 0;
    // Empties the project and keeps its folder.
    virtual k2210::Ret Clear(const std::wstring& name) = 0;
    virtual bool HasData(const std::wstring& name) = 0;
    virtual void ImportFromDataDisk() = 0;
    virtual bool CanExportData(const std::wstring& name) = 0;
    virtual void ExportSelected(const std::vector<std::wstring>& names) = 0;
    virtual bool CanExport(const std::wstring& name) = 0;
    virtual void ExportToDataDisk(const std::vector<std::wstring>& names) = 0;
    virtual void MarkExported(const std::wstring& name) = 0;
    // The name as a button row with empty value and labels.
    virtual void AddListRow(ProjectListRows& dialog, const std::wstring& name);

    // root folder \ name.
    std::wstring ProjectPath(const std::wstring& name) const;

    std::wstring root_folder;
    std::wstring data_disk_folder;  // the module's folder name on the data disk
};

class ProjectManagerForDirectories : public ProjectManager {
public:
    bool SupportsTransfer() override { return true; }
    bool HasOwnExporter() override { return false; }
    void FillList(ProjectListRows& dialog) override;
    k2210::Ret Create(const std::wstring& name) override;
    k2210::Ret Copy(const std::wstring& source, const std::wstring& new_name) override;
    k2210::Ret Rename(const std::wstring& old_name, const std::wstring& new_name) override;
    k2210::Ret Delete(const std::wstring& name) override;
    k2210::Ret Clear(const std::wstring& name) override;
    bool HasData(const std::wstring& name) override;
    void ImportFromDataDisk() override;
    bool CanExportData(const std::wstring&) override { return false; }
    void ExportSelected(const std::vector<std::wstring>&) override {}
    bool CanExport(const std::wstring&) override { return true; }
    void ExportToDataDisk(const std::vector<std::wstring>& names) override;
    void MarkExported(const std::wstring& name) override;
};
