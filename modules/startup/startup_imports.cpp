#include "modules/startup/startup_imports.h"

#include <memory>
#include <vector>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "gui/framework/notify_wnd.h"
#include "host/last_error.h"
#include "host/ui/wnd.h"
#include "modules/bearings/bearing_startup_import.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/files/data_disk.h"
#include "platform/files/file_ops.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "services/datadisk/data_disk_scripts.h"
#include "services/ui/user_dialogs.h"

namespace {

void show_box(const CString& caption, const CString& text) {
    user_dialogs().MessageBox(caption, msg_buttons::kOk, text, CString());
}

// A utility error as a box: its first line as caption, the others as text.
void show_error(const utils::UtilsError& e) {
    if (e.Lines().empty()) return;
    show_box(e.Front(), e.Details());
}

void repaint_main_window() {
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
}

bool is_zero_sized_file(const std::wstring& path) {
    return k2210::is_file(path) && k2210::file_size(path) == 0;
}

// Deletes the installed file an empty one on the disk stands for. False when
// that failed (shown, or swallowed when it is no utility error).
bool delete_target(const std::wstring& target) {
    try {
        utils::delete_path(CString(target.c_str()));  // nothing there is fine
        return true;
    } catch (const utils::UtilsError& e) {
        show_error(e);
    } catch (...) {
    }
    return false;
}

// The bearing import's windows: the busy popup over the dialog, the boxes of the user dialogs.
class BearingImportWindows : public bearings::ImportView {
public:
    void ShowBusy(const CString& text) override {
        busy_ = std::make_unique<NotifyWndScope>(text);
        repaint_main_window();
    }
    void HideBusy() override {
        busy_.reset();
        repaint_main_window();
    }
    void ShowMessage(const CString& title, const CString& text) override { show_box(title, text); }

private:
    std::unique_ptr<NotifyWndScope> busy_;
};

// Beside "Bmp" while a skin is swapped in: the new copy, and the old skin until the new one is
// in place (either may be left over by a start that stopped in the middle).
constexpr wchar_t kSkinNewSuffix[] = L".new";
constexpr wchar_t kSkinOldSuffix[] = L".old";

}  // namespace

void find_skins() {
    const std::wstring disk = k2210::data_disk_path();
    if (disk.empty()) return;
    const std::wstring bmp = app_paths().data_bitmaps_dir;
    const std::wstring staging = bmp + kSkinNewSuffix, old = bmp + kSkinOldSuffix;
    // A swap cut between its renames: the old skin comes back before anything else.
    if (!k2210::is_directory(bmp) && k2210::is_directory(old)) k2210::move_file(nullptr, old, bmp);

    std::vector<k2210::FindData> skins;
    k2210::list_valid_subdirs(skins, disk, nullptr, L"SKIN*");
    if (skins.empty()) return;
    k2210::sort_dir_list(skins);
    const std::wstring source = k2210::join_path(disk, skins.front().cFileName);
    Logger& log = main_log();

    k2210::delete_path(staging, nullptr);
    if (k2210::create_dir_tree(staging) != k2210::NoError ||
        k2210::copy_dir_ret(source, staging, nullptr, nullptr) != k2210::NoError) {
        log.Log(0, L"Skin %s not copied (%s)", source.c_str(), last_error_text());
        k2210::delete_path(staging, nullptr);
        return;
    }
    k2210::delete_path(old, nullptr);
    const bool hadSkin = k2210::is_directory(bmp);
    if (hadSkin && !k2210::move_file(nullptr, bmp, old)) {
        log.Log(0, L"Skin %s not installed (%s)", source.c_str(), last_error_text());
        k2210::delete_path(staging, nullptr);
        return;
    }
    if (!k2210::move_file(nullptr, staging, bmp)) {
        log.Log(0, L"Skin %s not installed (%s)", source.c_str(), last_error_text());
        if (hadSkin) k2210::move_file(nullptr, old, bmp);
        k2210::delete_path(staging, nullptr);
        return;
    }
    k2210::delete_path(old, nullptr);
    k2210::delete_dir_ret(source, nullptr);
}

void import_disk_file(const std::wstring& disk, const std::wstring& name, const std::wstring& folder,
                      bool emptyDeletes) {
    if (disk.empty() || name.empty() || folder.empty()) return;
    const std::wstring source = k2210::join_path(disk, name);
    if (!k2210::is_file(source)) return;
    const std::wstring target = k2210::join_path(folder, name);
    const CString imported = k2210::messages_texts().ImportOk;

    if (emptyDeletes && is_zero_sized_file(source)) {
        if (!delete_target(target)) return;
        k2210::delete_file_counted(source, nullptr);
        show_box(imported, CString(name.c_str()));
        return;
    }
    try {
        utils::create_directory(CString(folder.c_str()));
    } catch (const utils::UtilsError& e) {
        show_error(e);
        return;
    }
    if (k2210::copy_file_replace_safe(source, target, nullptr) != k2210::NoError) {
        CString text;
        text.Format(L"Could not copy file\n%s\nto\n%s", source.c_str(), target.c_str());
        show_box(k2210::messages_texts().Error, text);
        return;
    }
    k2210::delete_file_counted(source, nullptr);
    show_box(imported, CString(name.c_str()));
}

void import_disk_files(const std::wstring& disk, const std::wstring& suffix, const std::wstring& folder,
                       bool emptyDeletes) {
    if (disk.empty() || folder.empty()) return;
    std::vector<k2210::FindData> entries;
    k2210::list_dir(entries, disk, L"*" + suffix);
    // Only files: a folder of that name is nothing to import.
    std::vector<std::wstring> names;
    k2210::sort_dir_list(entries);
    for (const k2210::FindData& entry : entries)
        if (k2210::is_file(k2210::join_path(disk, entry.cFileName))) names.push_back(entry.cFileName);
    if (names.empty()) return;
    try {
        utils::create_directory(CString(folder.c_str()));
    } catch (const utils::UtilsError& e) {
        show_error(e);
        return;
    }

    std::vector<CString> imported;
    for (const std::wstring& name : names) {
        const std::wstring source = k2210::join_path(disk, name);
        const std::wstring target = k2210::join_path(folder, name);
        if (emptyDeletes && is_zero_sized_file(source)) {
            if (delete_target(target)) imported.emplace_back(name.c_str());
            k2210::delete_file_counted(source, nullptr);
            continue;
        }
        SetLastError(0);
        if (k2210::copy_file_replace_safe(source, target, nullptr) != k2210::NoError) {
            const DWORD code = GetLastError();
            CString caption;
            caption.Format(L"Error while importing file %s", name.c_str());
            show_box(caption, code == 0 ? CString() : win32_error_text(code));
            continue;
        }
        imported.emplace_back(name.c_str());
        k2210::delete_file_counted(source, nullptr);
    }
    if (imported.empty()) return;
    CString lines = imported.front();
    for (std::size_t i = 1; i < imported.size(); ++i) lines += L"\n" + imported[i];
    show_box(k2210::messages_texts().ImportOk, lines);
}

void convert_bearing_database(const std::wstring& disk) {
    if (disk.empty()) return;
    BearingImportWindows windows;
    const AppPaths& paths = app_paths();
    bearings::import_from_data_disk(disk, paths.database_dir, paths.bearing_database_file, windows);
}

bool run_startup_imports(const std::wstring& disk) {
    if (disk.empty()) return false;
    const bool remote = k2210::file_exists(k2210::join_path(disk, L"remote.bat"));
    const AppPaths& paths = app_paths();
    const std::wstring templates = paths.data_template_dir;
    convert_bearing_database(disk);
    import_disk_file(disk, L"icons.json", paths.data_dir, true);
    import_disk_file(disk, L"bal1_templ.rtf", templates, true);
    import_disk_file(disk, L"bal2_templ.rtf", templates, true);
    import_disk_files(disk, L".col", paths.colors_dir, true);
    import_disk_files(disk, L".model", models_dir(), true);
    import_disk_files(disk, L".lin", sensors_dir(), true);
    import_disk_file(disk, L"sensors.json", sensors_dir(), true);
    import_disk_file(disk, meas_templates_name(), templates, true);
    import_disk_file(disk, L"calibration.txt", paths.data_dir, true);
    k2210::run_data_disk_scripts(L"OnStartup*.bat");
    k2210::run_data_disk_scripts(L"OnStartup*.cmd");
    return remote;
}
