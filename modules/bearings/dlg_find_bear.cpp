#include "modules/bearings/dlg_find_bear.h"

#include <cwchar>

#include "gui/dialogs/ac_point_dialog.h"
#include "gui/framework/msg_dlg.h"
#include "modules/bearings/bear_dtb_reader.h"
#include "modules/bearings/bearing_search.h"
#include "platform/localisation/text_sections.h"

DlgFindBear::DlgFindBear(const k2210::BearingGeometry& bearing, BearDtbReader* reader)
    : bearing_(bearing), reader_(reader != nullptr ? reader : &bear_dtb_reader()) {
    caption = k2210::bearing_settings_dlg_texts().BearingDesignation;
}

void DlgFindBear::PrepareOpen() {
    busy = std::make_unique<NotifyWndScope>(k2210::bearing_settings_dlg_texts().Reading, false, false, 0, 100);
}

void DlgFindBear::FillList() {
    const BearingDatabase* db = reader_->GetDatabase();
    database_ = db;
    if (db == nullptr || db->error != BearingDatabase::NoError) {
        // The box must hear its keys: the busy notice goes first.
        busy.reset();
        const bearings::ErrorBox box = bearings::error_box(db != nullptr ? db->error : -1);
        message_box(box.title, box.text);
        return;
    }
    unsigned id = 0;
    for (const CString& name : bearings::search_names(*db)) list.AddItem(name, id++);
}

void DlgFindBear::SelectCurrent() {
    const wchar_t* type = bearing_.data.type;
    SelectPrefix(CString(std::wstring(type, ::wcsnlen(type, k2210::kBearingTypeSize)).c_str()));
}

void DlgFindBear::GetBearing(k2210::BearingGeometry& destination) {
    if (database_ == nullptr) return;
    bearings::select_by_name(*database_, result.GetString(), bearing_);
    destination = bearing_;
}

bool run_bearing_search_dialog(k2210::BearingGeometry& bearing, BearDtbReader* reader) {
    DlgFindBear dlg(bearing, reader);
    if (dlg.RunModal() != 1) return false;
    dlg.GetBearing(bearing);
    return true;
}

void install_bearing_search_dialog() {
    set_bearing_search([](k2210::BearingGeometry& bearing) { return run_bearing_search_dialog(bearing); });
}

void remove_bearing_search_dialog() { set_bearing_search(nullptr); }
