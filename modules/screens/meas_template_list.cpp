#include "modules/screens/meas_template_list.h"

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/io/stream.h"
#include "host/codepage.h"
#include "measure/instrument/unit_cache.h"
#include "platform/format/choice_text.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"

std::wstring MeasTemplateList::Path() const { return path_.empty() ? template_path() : path_; }

void MeasTemplateList::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    k2210::StreamFile f;
    // A damaged file keeps the entries read before the damage; nothing read gives the defaults.
    if (f.OpenRead(Path().c_str())) list_.Load(f);
    if (list_.Entries().empty()) list_.Reset();
}

std::size_t MeasTemplateList::Count() {
    EnsureLoaded();
    return list_.Entries().size();
}

const k2210::MeasTypeEntry& MeasTemplateList::At(std::size_t index) {
    EnsureLoaded();
    return list_.Entries().at(index);
}

CString MeasTemplateList::DisplayName(std::size_t index) {
    EnsureLoaded();
    if (index >= list_.Entries().size()) return CString();
    return format_record_name(&list_.Entries()[index]);
}

bool MeasTemplateList::NameExists(const CString& name) {
    EnsureLoaded();
    const std::string utf8 = host::to_utf8(name.str());
    for (const k2210::MeasTypeEntry& e : list_.Entries())
        if (e.name == utf8 || format_record_name(&e) == name) return true;
    return false;
}

bool MeasTemplateList::Insert(const k2210::MeasTypeEntry& entry, std::size_t index) {
    EnsureLoaded();
    list_.Insert(entry, index);
    return Save();
}

bool MeasTemplateList::Remove(std::size_t index) {
    EnsureLoaded();
    if (index >= list_.Entries().size()) return false;
    list_.Erase(index);
    return Save();
}

k2210::DataCellTypeParam MeasTemplateList::MakeDefinition(std::size_t index) {
    EnsureLoaded();
    return At(index).MakeDefinition(frequency_unit(), instrument_globals().unitsType == 1);
}

bool MeasTemplateList::Save() {
    EnsureLoaded();
    const std::wstring folder = k2210::parent_path(Path());
    if (!folder.empty() && !k2210::is_directory(folder) && k2210::create_dir_tree(folder) != k2210::NoError) return false;
    k2210::FileReplacement file(Path());
    if (file.Open() != k2210::NoError) return false;
    if (!list_.Save(file.stream)) {
        file.Discard();
        return false;
    }
    return file.Commit() == k2210::NoError;
}

MeasTemplateList& meas_template_list() {
    static MeasTemplateList list;
    return list;
}
