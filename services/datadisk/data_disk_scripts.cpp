#include "services/datadisk/data_disk_scripts.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/system/process/machine_backend.h"
#include "services/ui/user_dialogs.h"

namespace k2210 {

namespace {

bool is_regular_file(const std::wstring& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(host::native_path(path), ec).type() == std::filesystem::file_type::regular;
}

std::string argument(const std::wstring& path) { return host::native_path(path); }

}  // namespace

int run_data_disk_scripts(const std::wstring& pattern) {
    int started = 0;
    const std::wstring root = data_disk_path();
    if (root.empty()) {
        main_log().Log(0, L"Execute cmd flash no found");
        return started;
    }
    std::vector<FindData> entries;
    list_dir(entries, root, pattern);
    sort_dir_list(entries);
    for (const FindData& entry : entries) {
        const std::wstring& name = entry.cFileName;
        const std::wstring path = join_path(root, name);
        if (!is_regular_file(path)) continue;
        main_log().Log(0, L"\"%s\" found", name.c_str());

        CString question;
        question.Format(L"Execute \"%s\"?", path.c_str());
        if (user_dialogs().MessageBox(question, msg_buttons::kYes | msg_buttons::kNo) == msg_buttons::kYes) {
            const std::vector<std::string> argv = {"/bin/sh", argument(path), argument(root),
                                                   argument(app_paths().data_dir), argument(app_paths().work_root)};
            int exit_code = 0;
            CString result;
            if (machine_backend()->RunProgram(argv, exit_code)) {
                ++started;
                result.Format(L"\"%s\" returned %d", name.c_str(), exit_code);
            } else {
                result.Format(L"\"%s\" not run (%s)", name.c_str(), last_error_text());
            }
            main_log().Log(0, result);
            user_dialogs().MessageBox(result, msg_buttons::kOk);
        } else {
            main_log().Log(0, L"\"%s\" not executed", name.c_str());
        }

        question.Format(L"Delete \"%s\"?", name.c_str());
        if (user_dialogs().MessageBox(question, msg_buttons::kYes | msg_buttons::kNo) == msg_buttons::kYes) {
            main_log().Log(0, L"Deleting \"%s\"", name.c_str());
            FilesystemError error;
            if (delete_file(&error, path)) {
                main_log().Log(0, L"Successfully deleted");
            } else {
                const CString text = win32_error_text(error.error);
                main_log().Log(0, L"Error while deleting (%d: %s)", static_cast<int>(error.error), text);
                user_dialogs().MessageBox(L"Error while deleting", msg_buttons::kOk, text, CString());
            }
        }
    }
    return started;
}

}  // namespace k2210
