#include "modules/bearings/convert_bearing_table.h"

#include "modules/bearings/bearing_database.h"

namespace {

void append_error(CString& message, int code) {
    message.AppendFormat(L"Bearing database error (%d): %s\n", code, bearing_report_error_text(code));
}

}  // namespace

const wchar_t* bearing_report_error_text(int code) {
    static const wchar_t* const kTexts[] = {
        L"Unknown error in bearing database",   L"Bearing database could not be found",
        L"Could not read from bearing database", L"Could not write to bearing database",
        L"Unvalid bearing database file",       L"Uncompatible bearing database file",
        L"Damaged bearing database file",       L"Verification error",
        L"Verification error (reading)",
    };
    return code >= 0 && code < 9 ? kTexts[code] : kTexts[0];
}

bool ConvertBearingTable(const std::wstring& table_path, const std::wstring& database_path, CString& message) {
    message.Empty();
    BearingDatabase db;
    wchar_t line[BearingDatabase::kLineBufferSize];
    line[0] = 0;
    if (!db.ParseTableFile(table_path, line, BearingDatabase::kLineBufferSize)) {
        message = L"Could not read database\n";
        append_error(message, db.error);
        if (db.error == BearingDatabase::DamagedFile)
            message.AppendFormat(L"Broken line %d: %s\n", static_cast<int>(db.entries.size() + 1), line);
        return false;
    }
    if (!db.Save(database_path)) {
        message = L"Could not write database\n";
        append_error(message, db.error);
        return false;
    }
    db.entries.clear();
    if (!db.Load(database_path)) {
        append_error(message, db.error);
        return false;
    }
    message.Format(L"Conversion succesful (%d items)\n", static_cast<int>(db.entries.size()));
    return true;
}
