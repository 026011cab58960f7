#include "services/datadisk/data_disk_exchange.h"

#include <utility>

#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/ret.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/base/utils_error.h"
#include "services/datadisk/record_converter.h"
#include "platform/files/data_disk.h"
#include "platform/files/file_ops.h"
#include "platform/files/item_order_file.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"
#include "services/ui/user_dialogs.h"

namespace k2210 {

namespace {

CString export_caption() { return replace_product_word(k2210::messages_texts().SavingToKVr); }
CString import_caption() { return replace_product_word(k2210::messages_texts().LoadingFromKvr); }

void show_ret(Ret code) { user_dialogs().MessageBox(ret_text(code), msg_buttons::kOk); }

// <disk>\folder, created when missing; empty (after showing why) when it cannot be.
std::wstring disk_folder_or_report(const std::wstring& folder_name) {
    const std::wstring root = wait_for_data_disk();
    if (root.empty()) return std::wstring();
    const std::wstring folder = join_path(root, folder_name);
    if (const Ret r = ensure_dir_ret(folder)) {
        show_ret(r);
        return std::wstring();
    }
    return folder;
}

bool run_long(const CString& caption, LongProcess& job, LongProcessProgress& progress) {
    return !user_dialogs().RunLongProcess(caption, job, progress);
}

}  // namespace

void install_data_disk_wait_box() {
    set_data_disk_wait_window([](bool offer_give_up) {
        return user_dialogs().WaitingBox(k2210::messages_texts().DisconnectUsbCable, offer_give_up) == msg_buttons::kStop;
    });
}

std::wstring preferred_data_disk_path() {
    const std::wstring& update_path = instrument_globals().updatePath;
    if (!update_path.empty()) return update_path;
    return wait_for_data_disk();
}

std::wstring data_disk_child_path(const std::wstring& name) {
    const std::wstring root = wait_for_data_disk();
    return root.empty() ? std::wstring() : join_path(root, name);
}

std::wstring data_disk_child_path(const std::wstring& name, bool create) {
    std::wstring path = data_disk_child_path(name);
    if (path.empty() || !create) return path;
    return ensure_dir_or_report(CString(path.c_str())) ? path : std::wstring();
}

bool data_disk_file_exists(const std::wstring& name) {
    const std::wstring root = data_disk_path();
    return !root.empty() && waccess_exists(join_path(root, name));
}

bool flash_copy_enabled() { return data_disk_in_use(); }

bool ensure_data_disk_folder(const std::wstring& name) {
    const std::wstring root = wait_for_data_disk();
    if (root.empty()) return false;
    return ensure_dir_or_report(CString(join_path(root, name).c_str()));
}

bool export_to_data_disk(const std::wstring& folder_name, const std::wstring& local_folder,
                         const std::vector<std::wstring>& names) {
    const std::wstring target = disk_folder_or_report(folder_name);
    if (target.empty()) return false;
    LongProcessProgress progress;
    Copier copier(local_folder, target, &names, true, &progress);
    return run_long(export_caption(), copier, progress);
}

bool export_all_projects() {
    const std::wstring root = wait_for_data_disk();
    if (root.empty()) return false;
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (const wchar_t* module :
         {datadisk::kAnalyserFolder, datadisk::kOctaveFolder, datadisk::kRouteFolder, datadisk::kRunupFolder}) {
        const std::wstring local_module = join_path(app_paths().data_dir, module);
        const std::wstring disk_module = join_path(root, module);
        std::vector<FindData> entries;
        list_dir(entries, local_module, L"*");
        sort_dir_list(entries);
        for (const FindData& entry : entries) {
            if (!find_data_is_dir(entry)) continue;
            const std::wstring disk_project = join_path(disk_module, entry.cFileName);
            if (waccess_exists(disk_project) && !file_exists_in(disk_project, datadisk::kExportMarker)) continue;
            pairs.emplace_back(join_path(local_module, entry.cFileName), disk_project);
            try {
                utils::create_directory(CString(disk_module.c_str()));
            } catch (const utils::UtilsError& e) {
                e.Show();
                return false;
            }
        }
    }
    LongProcessProgress progress;
    CopierEx copier(std::move(pairs), true, &progress);
    return run_long(export_caption(), copier, progress);
}

void mark_exported_on_data_disk(const std::wstring& module_folder, const std::wstring& project) {
    const std::wstring root = wait_for_data_disk();
    if (root.empty()) return;
    const std::wstring module = join_path(root, module_folder);
    if (!ensure_dir(module)) return;
    const std::wstring folder = join_path(module, project);
    if (!ensure_dir(folder)) return;
    probe_dir_writable(folder, datadisk::kExportMarker);
}

bool disk_project_writable(const std::wstring& module_folder, const std::wstring& project) {
    const std::wstring root = wait_for_data_disk();
    if (root.empty()) return false;
    const std::wstring folder = join_path3(root, module_folder, project);
    if (!waccess_exists(folder)) return true;
    return file_exists_in(folder, datadisk::kExportMarker);
}

void import_projects_from_data_disk(const std::wstring& folder_name, const std::wstring& local_folder) {
    const std::wstring root = wait_for_data_disk();
    if (root.empty()) {
        main_log().Log(0, L"flash path empty");
        return;
    }
    const std::wstring source = join_path(root, folder_name);
    ensure_dir(source);
    std::vector<FindData> entries;
    list_valid_subdirs(entries, source, datadisk::kImportMarker, L"*");
    if (entries.empty()) return;
    for (const FindData& entry : entries) main_log().Log(0, L"To import: %s", entry.cFileName.c_str());
    const std::wstring marker = datadisk::kImportMarker;
    LongProcessProgress progress;
    Importer importer(source, local_folder, &marker, &entries, &progress);
    run_long(import_caption(), importer, progress);
}

void import_files_from_data_disk(const std::wstring& folder_name, const std::wstring& local_folder) {
    const std::wstring root = wait_for_data_disk();
    if (root.empty()) {
        main_log().Log(0, L"flash path empty");
        return;
    }
    const std::wstring source = join_path(root, folder_name);
    ensure_dir(source);
    std::vector<FindData> entries;
    list_dir(entries, source, L"*.import");
    sort_dir_list(entries);
    std::vector<std::wstring> names;
    for (const FindData& entry : entries) {
        if (find_data_is_dir(entry)) continue;
        const std::wstring& marker = entry.cFileName;
        std::wstring name = marker.substr(0, marker.size() - 7);  // without ".import"
        main_log().Log(0, L"To import: %s", name.c_str());
        names.push_back(std::move(name));
    }
    if (names.empty()) return;
    LongProcessProgress progress;
    ImporterFiles importer(source, local_folder, &names, &progress);
    run_long(import_caption(), importer, progress);
}

void delete_projects(const std::wstring* disk_folder_name, const std::wstring& local_folder,
                     const std::vector<std::wstring>& names) {
    std::wstring disk_folder;
    // Without a data disk in use only the local folder loses the names.
    if (disk_folder_name && data_disk_in_use()) {
        const std::wstring root = wait_for_data_disk();
        if (root.empty()) return;
        disk_folder = join_path(root, *disk_folder_name);
        if (!is_directory(disk_folder)) disk_folder.clear();
    }
    LongProcessProgress progress;
    Deleter deleter(&disk_folder, &local_folder, &names, &progress);
    run_long(k2210::messages_texts().Deleting, deleter, progress);
}

bool delete_disk_project(const std::wstring& folder_name, const std::wstring& name) {
    if (!data_disk_in_use()) return true;
    const std::wstring folder = disk_folder_or_report(folder_name);
    if (folder.empty()) return false;
    if (const Ret r = delete_dir_safe(join_path(folder, name), nullptr)) {
        show_ret(r);
        return false;
    }
    return true;
}

bool delete_disk_file(const std::wstring& folder_name, const std::wstring& name) {
    if (!data_disk_in_use()) return true;
    const std::wstring folder = disk_folder_or_report(folder_name);
    if (folder.empty()) return false;
    if (const Ret r = delete_file_safe(join_path(folder, name), nullptr)) {
        show_ret(r);
        return false;
    }
    return true;
}

bool rename_on_data_disk(const std::wstring& folder_name, const std::wstring& old_name, const std::wstring& new_name) {
    if (!data_disk_in_use()) return true;
    // Both are entries of the disk's folder: a name that is a path of its own moves nothing.
    if (!is_valid_file_name(old_name) || !is_valid_file_name(new_name)) {
        show_ret(InvalidName);
        return false;
    }
    const std::wstring folder = disk_folder_or_report(folder_name);
    if (folder.empty()) return false;
    const std::wstring old_path = join_path(folder, old_name);
    if (!waccess_exists(old_path)) return true;
    if (!move_file_no_replace(nullptr, old_path, join_path(folder, new_name))) {
        show_ret(Write);
        return false;
    }
    return true;
}

bool convert_to_data_disk(const std::wstring& source_folder, const std::wstring& folder_name,
                          const std::vector<std::wstring>& names, const std::shared_ptr<ConverterCreator>& creator) {
    const std::wstring target = disk_folder_or_report(folder_name);
    if (target.empty() || !creator) return false;
    LongProcessProgress progress;
    k2210::Conversion conversion(source_folder, target, names, creator, &progress);
    return run_long(export_caption(), conversion, progress);
}

bool convert_file_to_data_disk(const std::wstring& record_path, const WavExportSettings& settings) {
    const std::wstring target = disk_folder_or_report(L"wav");
    if (target.empty()) return false;
    LongProcessProgress progress;
    std::unique_ptr<RecordConverter> converter = make_record_converter(record_path, target, settings, &progress);
    if (!converter) {
        main_log().Log(0, L"No record converter: %s not converted", record_path.c_str());
        return false;
    }
    const bool ok = run_long(export_caption(), *converter, progress);
    if (converter->overload) {
        user_dialogs().MessageBox(k2210::messages_texts().Warning, msg_buttons::kOk, k2210::recorder_texts().WavOverload, CString());
    }
    return ok;
}

}  // namespace k2210
