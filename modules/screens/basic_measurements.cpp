#include "modules/screens/basic_measurements.h"

#include "core/io/stream.h"
#include "core/ret.h"
#include "host/codepage.h"
#include "platform/base/utils_error.h"
#include "platform/files/file_ops.h"
#include "platform/files/text_line_files.h"
#include "platform/format/choice_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"

namespace {

// The list as the list-file routines read and write it.
struct TemplateFile {
    MeasTypeList& list;
    k2210::Ret Read(k2210::Stream& stream) { return list.Load(stream) ? k2210::NoError : k2210::CorruptedData; }
    k2210::Ret Write(k2210::Stream& stream) { return list.Save(stream) ? k2210::NoError : k2210::Write; }
};

bool& loaded() {
    static bool once = false;
    return once;
}

}  // namespace

MeasTypeList& basic_measurements() {
    static MeasTypeList list;
    return list;
}

void LoadBasicMeasurements() {
    if (loaded()) return;
    loaded() = true;
    MeasTypeList& list = basic_measurements();
    list.Entries().clear();
    TemplateFile file{list};
    const CString path(template_path().c_str());
    const CString& label = k2210::messages_texts().BasicMeasurements;
    try {
        load_list_file(file, path, label, true, false);
    } catch (const utils::UtilsErrorUserAbort&) {
        // Given up at the error box: the built-in list serves.
    }
    // A damaged file keeps what was read before the damage; nothing read gives the built-in list.
    if (list.Entries().empty()) list.Reset();
}

void ForgetBasicMeasurements() {
    loaded() = false;
    basic_measurements().Entries().clear();
}

bool IsBasicMeasurement(const CString& name) {
    const std::string utf8 = host::to_utf8(name.GetString());
    for (const k2210::MeasTypeEntry& entry : basic_measurements().Entries())
        if (format_record_name(&entry) == name || entry.name == utf8) return true;
    return false;
}

void save_template_list() {
    const CString label = k2210::messages_texts().BasicMeasurements;
    try {
        utils::create_dir_tree(CString(template_dir().c_str()), true);
    } catch (const utils::UtilsErrorUserAbort&) {
        return;
    } catch (const utils::UtilsError& e) {
        e.Show();
        return;
    }
    TemplateFile file{basic_measurements()};
    try {
        save_list_file(file, CString(template_path().c_str()), label, true);
    } catch (const utils::UtilsErrorUserAbort&) {
    }
}
