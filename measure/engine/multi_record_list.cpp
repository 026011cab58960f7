#include "measure/engine/multi_record_list.h"

#include <algorithm>

#include "core/files/filesystem.h"
#include "measure/sources/playback/board_playback.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"

MultiRecordList::MultiRecordList() : MultiRecordList(app_paths().recorder_projects_dir, instrument()) {}

MultiRecordList::MultiRecordList(const std::wstring& folder, Instrument& table) : folder_(folder), table_(table) { Build(); }

void MultiRecordList::Build() {
    k2210::DirectoryEnumerator entries(folder_);
    while (entries.Next()) {
        // Opened as a recording; only one that holds data is measured.
        std::shared_ptr<k2210::RecordPlayback> record = open_record(folder_, entries.Name(), false);
        if (record && record->HasRecordedData()) names_.push_back(entries.Name());
    }
    std::sort(names_.begin(), names_.end());
}

bool MultiRecordList::Next() {
    if (!cancelled_ && index_ < names_.size()) {
        const std::wstring& name = names_[index_++];
        BoardPlayback(table_).OpenRecordSource(folder_, name, false);
        return true;
    }
    cancelled_ = false;
    return false;
}
