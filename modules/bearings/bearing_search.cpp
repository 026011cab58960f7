#include "modules/bearings/bearing_search.h"

#include <cwchar>

#include "platform/format/status_texts.h"
#include "platform/localisation/text_sections.h"

namespace bearings {

std::vector<CString> search_names(const BearingDatabase& db) {
    std::vector<CString> names;
    if (db.error != BearingDatabase::NoError) return names;
    names.reserve(db.entries.size());
    for (const BearingEntry& e : db.entries)
        names.emplace_back(std::wstring(e.type, ::wcsnlen(e.type, k2210::kBearingTypeSize)).c_str());
    return names;
}

ErrorBox error_box(int code) {
    ErrorBox box;
    box.title.Format(L"%s (%d)", k2210::bearing_settings_dlg_texts().Error, code);
    box.text = bearing_db_error_text(code);
    return box;
}

void select_by_name(const BearingDatabase& db, const wchar_t* name, k2210::BearingGeometry& record) {
    // SetFromData gives a bearing by type for a named entry and no bearing otherwise.
    record.SetFromData(db.FindByName(name));
}

}  // namespace bearings
