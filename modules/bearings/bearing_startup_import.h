// The start-up import of the bearing database from the data disk, apart from
// the windows it shows (a busy popup and message boxes).
#pragma once

#include <string>

#include "host/cstring.h"

namespace bearings {

// The windows the start-up import shows.
class ImportView {
public:
    virtual ~ImportView() = default;
    virtual void ShowBusy(const CString& text) = 0;
    virtual void HideBusy() = 0;
    virtual void ShowMessage(const CString& title, const CString& text) = 0;
};

// The start-up import from the data disk's folder: makes the database folder
// when missing; converts "BearTable.csv" into `database_file` (a failure
// shown as "Could not convert bearing database" with the report) and deletes
// the table, or after a failure keeps it as "BearTable.csv.failed" (replacing
// an older one); then imports a ready-made "bdx01.qm7", deleting it
// after success, and after a failure unless the copy itself failed (code 3).
void import_from_data_disk(const std::wstring& disk_folder, const std::wstring& database_folder,
                           const std::wstring& database_file, ImportView& view);

}  // namespace bearings
