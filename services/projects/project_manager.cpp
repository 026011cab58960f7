#include "services/projects/project_manager.h"

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "platform/base/text_fragments.h"
#include "services/datadisk/data_disk_exchange.h"

void ProjectManager::AddListRow(ProjectListRows& dialog, const std::wstring& name) {
    dialog.AddButtonRow(CString(name.c_str()), CString(), {});
}

std::wstring ProjectManager::ProjectPath(const std::wstring& name) const { return k2210::join_path(root_folder, name); }

void ProjectManagerForDirectories::FillList(ProjectListRows& dialog) {
    std::vector<k2210::FindData> entries;
    k2210::list_valid_subdirs(entries, root_folder, nullptr, L"*");
    std::vector<CString> names;
    names.reserve(entries.size());
    for (const k2210::FindData& entry : entries) names.emplace_back(entry.cFileName.c_str());
    sort_cstrings(names);
    for (const CString& name : names) AddListRow(dialog, std::wstring(name.GetString()));
}

k2210::Ret ProjectManagerForDirectories::Create(const std::wstring& name) {
    const std::wstring path = ProjectPath(name);
    if (k2210::waccess_exists(path)) return k2210::ItemExists;
    return k2210::create_dir_tree(path);
}

k2210::Ret ProjectManagerForDirectories::Copy(const std::wstring& source, const std::wstring& new_name) {
    const std::wstring target = ProjectPath(new_name);
    if (k2210::waccess_exists(target)) return k2210::ItemExists;
    // Copied beside its place and renamed into it whole: the list never shows a part.
    return k2210::make_dir_whole(target, [&](const std::wstring& fresh) {
        return k2210::copy_dir_ret(ProjectPath(source), fresh, nullptr, nullptr);
    });
}

k2210::Ret ProjectManagerForDirectories::Rename(const std::wstring& old_name, const std::wstring& new_name) {
    const std::wstring target = ProjectPath(new_name);
    if (k2210::waccess_exists(target)) return k2210::ItemExists;
    // Never replaces: a name taken meanwhile fails the move.
    return k2210::move_file_no_replace(nullptr, ProjectPath(old_name), target) ? k2210::NoError : k2210::Write;
}

k2210::Ret ProjectManagerForDirectories::Delete(const std::wstring& name) {
    return k2210::delete_dir_safe(ProjectPath(name), nullptr);
}

k2210::Ret ProjectManagerForDirectories::Clear(const std::wstring& name) {
    return k2210::clear_dir_except_ret(ProjectPath(name), std::wstring(), nullptr, nullptr);
}

bool ProjectManagerForDirectories::HasData(const std::wstring& name) {
    return !k2210::dir_is_empty(ProjectPath(name));
}

void ProjectManagerForDirectories::ImportFromDataDisk() {
    k2210::import_projects_from_data_disk(data_disk_folder, root_folder);
}

void ProjectManagerForDirectories::ExportToDataDisk(const std::vector<std::wstring>& names) {
    if (names.empty()) return;
    k2210::export_to_data_disk(data_disk_folder, root_folder, names);
}

void ProjectManagerForDirectories::MarkExported(const std::wstring& name) {
    k2210::mark_exported_on_data_disk(data_disk_folder, name);
}
