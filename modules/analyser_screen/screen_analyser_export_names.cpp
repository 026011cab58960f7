#include "modules/analyser_screen/screen_analyser_export_names.h"

#include <filesystem>
#include <system_error>

#include "core/buffers/data_buffer.h"
#include "core/files/paths.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph_axis.h"
#include "host/file_io.h"
#include "modules/exports/overwrite_question.h"
#include "modules/exports/wav_convertor.h"
#include "platform/format/channel_text.h"
#include "platform/format/duration_text.h"
#include "platform/format/module_text.h"
#include "platform/localisation/text_sections.h"

namespace analyser_exports {

namespace {

constexpr int kMaxNameLength = 49;

// The name entry with the name's stem selected, so that typing keeps the extension.
class ExportNameDlg : public CTextEditDlg {
public:
    ExportNameDlg(const CString& title, const CString& text, const CString* refused)
        : CTextEditDlg(title, text, kMaxNameLength, refused, CTextEditDlg::kText) {}

protected:
    bool OnInitDialog() override {
        const bool result = CTextEditDlg::OnInitDialog();
        const int dot = text.ReverseFind(L'.');
        if (dot > 0) edit.SetSel(0, dot);
        return result;
    }
};

bool exists(const std::wstring& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(host::native_path(path), ec);
}

}  // namespace

CString measurement_name(const k2210::DataBuffer& buffer) {
    return format_codepage_name(&buffer.GetNode());
}

CString current_data_name(const k2210::DataBuffer& buffer, int graphNumber) {
    return format_export_name(measurement_name(buffer), graphNumber, buffer.GetHeader().GetTimeFt());
}

CString all_records_name(const k2210::DataBuffer& buffer, int graphNumber) {
    return format_numbered_name(measurement_name(buffer), graphNumber);
}

CString csv_all_file_name(const CString& computer, const k2210::DataCellTypeParam& definition,
                          const CString& measurementName, int graphNumber) {
    CString name;
    name.Format(L"%s_%s_%s", computer.GetString(), format_channel_range(definition, 3, L"and").GetString(),
                format_numbered_name(measurementName, graphNumber).GetString());
    return name;
}

double wav_full_scale_proposal(const k2210::DataBuffer* buffer) {
    return nice_axis_value(wav_default_full_scale(buffer));
}

bool ask_export_name(const CString& title, CString& name, NameKind kind, const ExportTargets& targets,
                     std::wstring& path) {
    const auto& m = k2210::messages_texts();
    static const CString fileRefused(L"/\\|?*<>:\"");
    static const CString folderRefused(L"./\\|?*<>:\"");
    const CString* refused = kind == NameKind::kFolder ? &folderRefused : &fileRefused;
    for (;;) {
        ExportNameDlg entry(title, name, refused);
        if (entry.RunModal() != 1) return false;
        name = entry.GetText();
        const bool valid = kind == NameKind::kFolder ? k2210::is_valid_path_name(name.GetString())
                                                     : k2210::is_valid_file_name(name.GetString());
        if (!valid) {
            message_box(m.Error, m.InvalidName);
            continue;
        }
        const std::optional<std::vector<std::wstring>> found = targets(name);
        if (!found || found->empty()) return false;
        bool taken = false;
        for (const std::wstring& target : *found) taken = taken || exists(target);
        // Replacing is the user's call; No lets them choose another name.
        if (taken && !ask_overwrite(name.GetString())) continue;
        path = found->front();
        return true;
    }
}

}  // namespace analyser_exports
