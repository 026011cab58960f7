// The conversion of the data disk's semicolon table ("BearTable.csv") into
// the bearing database file, with its report for the user.
#pragma once

#include <string>

#include "host/cstring.h"

// Converts the table at `table_path` into the database file at
// `database_path` and fills `message` with the report: "Conversion succesful
// (%d items)\n", or what failed with the code, its text and, for a broken
// line, "Broken line %d: %s\n". A table that cannot be read or parsed, and a
// database that cannot be written, leave the database file as it was.
bool ConvertBearingTable(const std::wstring& table_path, const std::wstring& database_path, CString& message);

// The report's own English text of a database code (the report does not go
// through the text catalogue); codes outside 0..8 give the text of 0.
const wchar_t* bearing_report_error_text(int code);
