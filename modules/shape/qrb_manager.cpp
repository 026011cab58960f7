#include "modules/shape/qrb_manager.h"

#include <cwctype>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "modules/shape/qrb_project.h"
#include "platform/base/logger.h"
#include "platform/files/data_disk.h"
#include "services/jobs/processors_dlg.h"
#include "platform/localisation/text_sections.h"

namespace qrb {

namespace {

// The code of a project operation: its own, 13 for anything else.
template <class Fn>
k2210::Ret run_project_step(Fn&& step) {
    try {
        step();
        return k2210::NoError;
    } catch (const Exception& e) {
        return e.Code();
    } catch (...) {
        return k2210::Unknown;
    }
}

bool has_model_extension(const std::wstring& name) {
    if (name.size() < 4) return false;
    std::wstring ext = name.substr(name.size() - 4);
    for (wchar_t& c : ext) c = static_cast<wchar_t>(std::towlower(c));
    return ext == L".qrb";
}

// A title that names a folder of its own under the projects folder.
bool usable_title(const std::wstring& title) {
    if (title.empty() || title == L"." || title == L"..") return false;
    const wchar_t last = title.back();
    return last != L' ' && last != L'.';
}

}  // namespace

fstask::Copy::Pairs import_pairs(const std::vector<std::wstring>& sources, const std::wstring& projects) {
    fstask::Copy::Pairs pairs;
    for (const std::wstring& folder : sources) {
        std::vector<k2210::FindData> entries;
        if (k2210::list_dir(entries, folder, L"*") != k2210::NoError) continue;
        k2210::sort_dir_list(entries);
        for (const k2210::FindData& e : entries) {
            if (k2210::find_data_is_dir(e) || !has_model_extension(e.cFileName)) continue;
            const std::wstring title = e.cFileName.substr(0, e.cFileName.size() - 4);
            const std::wstring source = k2210::join_path(folder, e.cFileName);
            if (!usable_title(title)) {
                main_log().Log(0, L"Model import: %s skipped, its name names no project", source.c_str());
                continue;
            }
            pairs.emplace_back(source, k2210::join_path3(projects, title, L"mesh"));
        }
    }
    return pairs;
}

fstask::Copy::Pairs export_pairs(const std::wstring& projects, const std::wstring& target,
                                 const std::vector<std::wstring>& names) {
    fstask::Copy::Pairs pairs;
    for (const std::wstring& name : names) {
        const std::wstring data = k2210::join_path3(projects, name, L"data");
        std::vector<k2210::FindData> files;
        if (k2210::list_files_cleanup(files, data, L"*") != k2210::NoError) continue;
        k2210::sort_dir_list(files);
        for (std::size_t j = 0; j < files.size(); ++j) {
            const std::wstring file = j == 0 ? name + L".dsd" : name + L"_" + std::to_wstring(j) + L".dsd";
            pairs.emplace_back(k2210::join_path(data, files[j].cFileName), k2210::join_path(target, file));
        }
    }
    return pairs;
}

// --- Manager

k2210::Ret Manager::Create(const std::wstring& name) {
    // Built beside its place and renamed into it whole, as a copy is.
    return k2210::make_dir_whole(ProjectPath(name), [](const std::wstring& fresh) {
        return run_project_step([&] {
            QrbProject project;
            project.Create(fresh);
        });
    });
}

k2210::Ret Manager::Copy(const std::wstring& source, const std::wstring& new_name) {
    const std::wstring from = ProjectPath(source);
    if (k2210::waccess_exists(ProjectPath(new_name))) return k2210::ItemExists;
    if (!k2210::is_directory(from)) return k2210::DirNotCreated;
    // The copy is made beside its place and renamed into it with its settings,
    // sensors and model: the list never shows a part of it.
    return k2210::make_dir_whole(ProjectPath(new_name), [&](const std::wstring& fresh) {
        k2210::Ret r = run_project_step([&] {
            QrbProject project;
            project.OpenSettings(from);
            project.Create(fresh);
        });
        const std::wstring mesh = k2210::join_path(from, L"mesh");
        if (r == k2210::NoError && k2210::file_exists(mesh))
            r = k2210::copy_file_new(mesh, k2210::join_path(fresh, L"mesh"), nullptr, nullptr);
        return r;
    });
}

k2210::Ret Manager::Clear(const std::wstring& name) {
    return run_project_step([&] {
        QrbProject project;
        // The settings are read first: clearing writes them back.
        project.OpenSettings(ProjectPath(name));
        project.Clear();
    });
}

bool Manager::HasData(const std::wstring& name) {
    return k2210::is_directory(k2210::join_path(ProjectPath(name), L"data"));
}

void Manager::ImportFromDataDisk() {
    ProjectManagerForDirectories::ImportFromDataDisk();
    const std::wstring disk = k2210::wait_for_data_disk();
    if (disk.empty()) return;
    Importer job({disk, k2210::join_path(disk, data_disk_folder)}, root_folder);
    if (job.HasItems()) RunCopyTask(k2210::messages_texts().LoadingFromKvr, job);
}

void Manager::ExportSelected(const std::vector<std::wstring>& names) {
    const std::wstring disk = k2210::wait_for_data_disk();
    if (disk.empty()) return;
    const std::wstring target = k2210::join_path(disk, data_disk_folder);
    if (!k2210::is_directory(target) && k2210::create_dir_tree(target) != k2210::NoError &&
        !k2210::is_directory(target))
        return;
    Exporter job(root_folder, target, names);
    if (job.HasItems()) RunCopyTask(k2210::messages_texts().SavingToKVr, job);
}

void Manager::RunCopyTask(const CString& caption, fstask::Copy& job) {
    ProcessorsDlg dialog(caption, &job);
    dialog.RunModal();
}

// --- Importer

Importer::Importer(const std::vector<std::wstring>& sources, const std::wstring& projects)
    : fstask::Copy(false, false, false, import_pairs(sources, projects)), projects_(projects) {}

void Importer::BeforeCopy(const std::wstring&, const std::wstring& target) {
    const std::wstring folder = k2210::parent_path(target);
    if (k2210::is_directory(folder)) return;
    const k2210::Ret r = k2210::create_dir_tree(folder);
    if (r != k2210::NoError && !k2210::is_directory(folder)) throw Exception{r};
}

void Importer::AfterCopy(const std::wstring& source, const std::wstring&) {
    // Its size counts as done.
    ThrowIfError(k2210::delete_file_counted(source, this));
}

void Importer::SetItemName(const std::wstring& target, std::wstring& item_name) {
    item_name = k2210::file_name_of(k2210::parent_path(target));
}

bool Importer::RenameTarget(std::wstring& target) {
    target = k2210::join_path3(projects_, std::wstring(QuestionText().GetString()), L"mesh");
    return true;
}

CString Importer::ExistsText() {
    const std::wstring quoted = L"\"" + item_name_ + L"\"";
    CString first;
    first.Format(k2210::qrb_texts().ProjectExists, quoted.c_str());
    return first + L"\n" + k2210::qrb_texts().RewriteGeometryQuestion;
}

// --- Exporter

Exporter::Exporter(const std::wstring& projects, const std::wstring& target, const std::vector<std::wstring>& names)
    : fstask::Copy(true, false, true, export_pairs(projects, target, names)) {}

}  // namespace qrb
