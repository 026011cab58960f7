// What the bearing search dialog does with the bearing database, apart from
// its window: the list of names, the error box and the choice copied into a
// bearing record.
#pragma once

#include <string>
#include <vector>

#include "core/records/bearing.h"
#include "host/cstring.h"
#include "modules/bearings/bearing_database.h"

namespace bearings {

// The names the search dialog lists: every entry's in stored order; none
// while the database reports an error.
std::vector<CString> search_names(const BearingDatabase& db);

// The box of a database error: "%s (%d)" of "Bearing database error" and the
// code, and the code's text (both from the text catalogue).
struct ErrorBox {
    CString title;
    CString text;
};
ErrorBox error_box(int code);

// The chosen designation into `record`: a found entry with a name makes it a
// bearing by type with that entry; otherwise the record has no bearing.
void select_by_name(const BearingDatabase& db, const wchar_t* name, k2210::BearingGeometry& record);

}  // namespace bearings
