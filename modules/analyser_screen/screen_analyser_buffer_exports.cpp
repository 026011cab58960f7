#include "modules/analyser_screen/screen_analyser_buffer_exports.h"

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_wnd.h"
#include "host/file_io.h"
#include "modules/exports/csv_convertor.h"
#include "modules/exports/export_paths.h"
#include "modules/exports/uff_convertor.h"
#include "modules/exports/wav_convertor.h"
#include "modules/analyser_screen/screen_analyser_export_names.h"
#include "platform/files/item_order_file.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "services/datadisk/data_disk_exchange.h"
#include "services/jobs/processors_dlg.h"

namespace analyser_exports {

namespace {

std::wstring child(const std::wstring& folder, const CString& name) {
    return (std::filesystem::path(host::native_path(folder)) / host::native_path(name.GetString())).wstring();
}

// The data disk's export folder, found (and made) once for all the names asked.
class DiskFolder {
public:
    explicit DiskFolder(const wchar_t* name) : name_(name) {}
    const std::wstring* Get() {
        if (!asked_) {
            asked_ = true;
            folder_ = k2210::data_disk_child_path(name_, true);
        }
        return folder_.empty() ? nullptr : &folder_;
    }

private:
    const wchar_t* name_;
    bool asked_ = false;
    std::wstring folder_;
};

void run_saving(Processor& job) {
    ProcessorsDlg dialog(k2210::messages_texts().Saving, &job);
    dialog.RunModal();
}

k2210::DataBuffer* active_buffer(const GraphExport& what) {
    return what.graphs != nullptr ? what.graphs->GetActiveBuffer() : nullptr;
}

int graph_number(const GraphExport& what) {
    return what.graphs->GetActiveIndex() + 1;
}

// The full scale typed: a finite number above 0 after its sign is dropped.
bool read_full_scale(const CString& text, const CString& subject, double& value) {
    const wchar_t* start = text.GetString();
    wchar_t* end = nullptr;
    const double entered = std::wcstod(start, &end);
    if (end == start || *end != L'\0' || !std::isfinite(entered)) {
        show_invalid_value_box(subject.GetString(), text.GetString());
        return false;
    }
    if (entered == 0.0) {
        show_must_be_greater_box(subject.GetString(), text.GetString(), L"0");
        return false;
    }
    value = std::fabs(entered);
    return true;
}

}  // namespace

bool can_export_csv_now(const GraphExport& what) {
    return can_export_csv(active_buffer(what), !what.trendView);
}

bool can_export_csv_all_now(const GraphExport& what) {
    if (what.graphs == nullptr) return false;
    std::vector<CGraph*> graphs;
    what.graphs->CollectSavingGraphs(graphs);
    for (CGraph* g : graphs)
        if (can_export_csv(g->GetBuffer(), !what.trendView)) return true;
    return false;
}

bool export_csv(const GraphExport& what) {
    k2210::DataBuffer* buffer = active_buffer(what);
    const bool current = !what.trendView;
    if (!can_export_csv(buffer, current)) return false;
    CString name = current ? current_data_name(*buffer, graph_number(what))
                           : all_records_name(*buffer, graph_number(what));
    const std::wstring extension = L"." + CsvConvertor::Settings::FromGlobals().extension;
    DiskFolder csv(L"csv");
    std::wstring path;
    // The converter adds the extension; with "csv trend files" the name is a folder.
    const ExportTargets targets = [&](const CString& typed) -> std::optional<std::vector<std::wstring>> {
        const std::wstring* folder = csv.Get();
        if (folder == nullptr) return std::nullopt;
        const std::wstring base = child(*folder, typed);
        return std::vector<std::wstring>{base, base + extension};
    };
    if (!ask_export_name(k2210::messages_texts().EnterCsvName, name, NameKind::kFile, targets, path))
        return false;
    CsvConvertor job(current, what.note);
    job.AddJob(buffer, path);
    run_saving(job);
    return true;
}

bool export_csv_all(const GraphExport& what) {
    if (what.graphs == nullptr) return false;
    std::vector<CGraph*> graphs;
    what.graphs->CollectSavingGraphs(graphs);
    if (graphs.empty()) return false;
    const bool current = !what.trendView;
    CString name = what.folderProposal;
    DiskFolder csv(L"csv");
    std::wstring target;
    const ExportTargets targets = [&](const CString& typed) -> std::optional<std::vector<std::wstring>> {
        const std::wstring* folder = csv.Get();
        if (folder == nullptr) return std::nullopt;
        return std::vector<std::wstring>{child(*folder, typed)};
    };
    // A file name test: the folder's name may hold a period.
    if (!ask_export_name(k2210::messages_texts().EnterName, name, NameKind::kFile, targets, target))
        return false;

    CsvConvertor job(current, what.note);
    const CString computer = Instrument::ComputerName();
    int jobs = 0;
    const std::vector<CGraph*>& shown = what.graphs->ShownGraphs();
    for (CGraph* g : graphs) {
        k2210::DataBuffer* buffer = g->GetBuffer();
        if (!can_export_csv(buffer, current)) continue;
        // The graph's number as the user sees it in the window.
        int number = 1;
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == g) number = static_cast<int>(i) + 1;
        job.AddJob(buffer, child(target, csv_all_file_name(computer, buffer->GetDefinition(),
                                                           measurement_name(*buffer), number)));
        ++jobs;
    }
    if (jobs == 0) return false;
    // The folder is replaced whole, so it must be a folder of its own.
    if (!export_paths::is_replaceable_folder(target)) return false;
    std::error_code ec;
    if (std::filesystem::exists(host::native_path(target), ec) &&
        k2210::delete_path_safe(target, nullptr) != k2210::NoError)
        return false;
    if (!ensure_dir_or_report(CString(target.c_str()))) return false;
    run_saving(job);
    return true;
}

bool export_uff(const GraphExport& what) {
    k2210::DataBuffer* buffer = active_buffer(what);
    if (!can_export_uff(buffer)) return false;
    bool current = true;
    if (what.trendView) {
        CMsgDlg box(CString(), msg_flags::kExportAll | msg_flags::kExportOne | msg_flags::kCancel, 0,
                    k2210::messages_texts().ExportAllOneQuestion);
        const unsigned answer = static_cast<unsigned>(box.RunModal());
        if (answer == msg_flags::kExportAll)
            current = false;
        else if (answer != msg_flags::kExportOne)
            return false;
        const bool has = current ? buffer->HasValue() : buffer->GetRecordCount() > 0;
        if (!has) {
            message_box(k2210::messages_texts().Error, k2210::error_texts().NoData);
            return false;
        }
    }
    CString name = current ? current_data_name(*buffer, graph_number(what)) + L".uff"
                           : all_records_name(*buffer, graph_number(what));
    DiskFolder uff(L"uff");
    std::wstring path;
    const ExportTargets targets = [&](const CString& typed) -> std::optional<std::vector<std::wstring>> {
        const std::wstring* folder = uff.Get();
        if (folder == nullptr) return std::nullopt;
        return std::vector<std::wstring>{child(*folder, typed)};
    };
    if (!ask_export_name(k2210::messages_texts().EnterUffName, name,
                         current ? NameKind::kFile : NameKind::kFolder, targets, path))
        return false;
    UffConvertor job;
    job.Setup(buffer, path);
    job.SetCurrentMode(current);
    run_saving(job);
    return true;
}

bool export_wav(const GraphExport& what) {
    k2210::DataBuffer* buffer = active_buffer(what);
    if (!can_export_wav(buffer)) return false;
    const auto& m = k2210::messages_texts();
    CString name = current_data_name(*buffer, graph_number(what)) + L".wav";
    DiskFolder wav(L"wav");
    std::wstring path;
    // An orbit is written as two files beside the name.
    const ExportTargets targets = [&](const CString& typed) -> std::optional<std::vector<std::wstring>> {
        const std::wstring* folder = wav.Get();
        if (folder == nullptr) return std::nullopt;
        const std::wstring base = child(*folder, typed);
        return std::vector<std::wstring>{base, wav_part_path(base, L"_A"), wav_part_path(base, L"_B")};
    };
    if (!ask_export_name(m.EnterWavName, name, NameKind::kFile, targets, path)) return false;

    CString title;
    title.Format(L"%s [%s]", m.EnterWavFullscaleValue.GetString(),
                 format_unit_name(buffer->GetUnit(0)).GetString());
    CString text = format_graph_value_compact(wav_full_scale_proposal(buffer));
    double fullScale = 0.0;
    for (;;) {
        CTextEditDlg entry(title, text, 0, nullptr, CTextEditDlg::kNumber);
        if (entry.RunModal() != 1) return false;
        text = entry.GetText();
        if (read_full_scale(text, m.EnterWavFullscaleValue, fullScale)) break;
    }
    WavConvertor job;
    job.Setup(buffer, path, fullScale, instrument_globals().wavEncoding == 1 ? 1 : 0);
    run_saving(job);
    return true;
}

}  // namespace analyser_exports
