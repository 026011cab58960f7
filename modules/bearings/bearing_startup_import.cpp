#include "modules/bearings/bearing_startup_import.h"

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "modules/bearings/bearing_database.h"
#include "modules/bearings/bearing_search.h"
#include "modules/bearings/convert_bearing_table.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/file_names.h"

namespace bearings {

namespace {
constexpr wchar_t kFailedSuffix[] = L".failed";
}  // namespace

void import_from_data_disk(const std::wstring& disk_folder, const std::wstring& database_folder,
                           const std::wstring& database_file, ImportView& view) {
    k2210::ensure_dir(database_folder);
    k2210::recover_safe_replace(database_file);
    const CString busy = k2210::bearing_settings_dlg_texts().Import;

    const std::wstring table = k2210::join_path(disk_folder, names::files::kBearingTableCsv);
    if (k2210::file_exists(table)) {
        view.ShowBusy(busy);
        CString message;
        const bool converted = ConvertBearingTable(table, database_file, message);
        view.HideBusy();
        if (!converted) view.ShowMessage(L"Could not convert bearing database", message);
        // A table that does not convert is kept for the user to mend, but off the
        // import's way: as it stood it would fail again at every start.
        if (converted || !k2210::move_file(nullptr, table, table + kFailedSuffix)) k2210::delete_file(nullptr, table);
    }

    const std::wstring ready = k2210::join_path(disk_folder, names::files::kBearingDatabaseFile);
    if (k2210::file_exists(ready)) {
        view.ShowBusy(busy);
        BearingDatabase db;
        const bool imported = db.ImportFile(ready, database_file);
        view.HideBusy();
        if (!imported) {
            const ErrorBox box = error_box(db.error);
            view.ShowMessage(box.title, box.text);
        }
        if (imported || db.error != BearingDatabase::WriteError) k2210::delete_file(nullptr, ready);
    }
}

}  // namespace bearings
