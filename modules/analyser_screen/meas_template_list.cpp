#include "modules/analyser_screen/meas_template_list.h"

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/io/stream.h"
#include "core/ret.h"
#include "host/codepage.h"
#include "measure/instrument/unit_cache.h"
#include "platform/base/utils_error.h"
#include "platform/files/text_line_files.h"
#include "platform/format/choice_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"

namespace {

// The list as the list-file loader reads it.
struct TemplateFile {
    MeasTypeList& list;
    k2210::Ret Read(k2210::Stream& stream) {
        if (!list.Load(stream)) return k2210::CorruptedData;
        // A block that claims more bytes than the file holds ends the reading as if at the end:
        // the file is cut short, not a shorter list.
        return stream.GetPosition() > stream.GetSize() ? k2210::CorruptedData : k2210::NoError;
    }
};

}  // namespace

std::wstring MeasTemplateList::Path() const { return path_.empty() ? template_path() : path_; }

void MeasTemplateList::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    list_.Entries().clear();
    TemplateFile file{list_};
    try {
        // Reports a damaged file and then tries its ".backup".
        load_list_file(file, CString(Path().c_str()), k2210::messages_texts().BasicMeasurements, true, false);
    } catch (const utils::UtilsErrorUserAbort&) {
        // Given up at the error box: the built-in list serves.
    }
    // A damaged file keeps the entries read before the damage; nothing read gives the defaults.
    if (list_.Entries().empty()) list_.Reset();
}

void MeasTemplateList::Forget() {
    loaded_ = false;
    list_.Entries().clear();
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
    if (name.IsEmpty()) return false;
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
    const std::wstring path = Path();
    const std::wstring folder = k2210::parent_path(path);
    k2210::Ret code = k2210::NoError;
    if (!folder.empty() && !k2210::is_directory(folder)) code = k2210::create_dir_tree(folder);
    if (code == k2210::NoError) {
        // Until Commit renames it over the file, the previous list stays in place.
        k2210::FileReplacement file(path);
        code = file.Open();
        if (code == k2210::NoError) {
            if (list_.Save(file.stream)) {
                code = file.Commit();
            } else {
                file.Discard();
                code = k2210::Write;
            }
        }
    }
    return utils::check_ret_and_show(code, join_line(k2210::messages_texts().ErrSaving,
                                                      k2210::messages_texts().BasicMeasurements),
                                     CString(L"Error saving ") + CString(path.c_str()));
}

MeasTemplateList& meas_template_list() {
    static MeasTemplateList list;
    return list;
}

void LoadBasicMeasurements() { meas_template_list().Count(); }

bool IsBasicMeasurement(const CString& name) { return meas_template_list().NameExists(name); }

void save_template_list() { meas_template_list().Save(); }
