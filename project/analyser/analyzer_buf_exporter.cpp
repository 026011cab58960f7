#include "project/analyser/analyzer_buf_exporter.h"

#include "core/buffers/data_buffer.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/records/cell_record.h"
#include "platform/settings/board_table.h"
#include "services/ui/user_dialogs.h"
#include "project/analyser/project_analyser.h"

void AnalyzerBufExporter::Setup(const std::wstring& targetFolder, const std::wstring& projectName,
                                k2210::DataBuffer* buffer) {
    target_ = targetFolder;
    name_ = projectName;
    buffer_ = buffer;
    SetDone(0);
    SetTotal(1);
}

void AnalyzerBufExporter::Run() {
    if (buffer_ == nullptr || buffer_->GetNode().GetKind() != k2210::Measurement) {
        AskUi(CString(L"Error pointer"), msg_buttons::kOk, CString());
    } else {
        const int board = buffer_->GetOwnDefinition().GetBoardIndex();
        const k2210::MeasPlaceRecord* place = nullptr;
        if (board >= 0 && board < static_cast<int>(instrument().boards.size())) place = &instrument().GetBoardEntry(board).measPlace;
        const k2210::Ret ret = export_buffer_project(target_, name_, place, *buffer_);
        if (ret == k2210::NoError)
            SetDone(1);
        else
            AskUi(k2210::ret_text(ret), msg_buttons::kOk, CString());
    }
    Finish();
}

k2210::Ret export_buffer_project(const std::wstring& folder, const std::wstring& name,
                                 const k2210::MeasPlaceRecord* place, k2210::DataBuffer& buffer) {
    using namespace k2210;
    const std::wstring project = join_path(folder, name);
    // Never into an existing folder: a failure below deletes what it created.
    if (waccess_exists(project) || create_dir_tree(project) != NoError) return Write;
    auto fail = [&] {
        delete_dir_ret(project, nullptr);
        return Write;
    };
    if (probe_dir_writable(project, kFolderMarker) != NoError) return fail();
    const std::wstring data = join_path(project, L"data");
    if (create_dir_tree(data) != NoError) return fail();
    const bool exported = buffer.ExportToFile(data, buffer.GetHeader().GetTime(), project);
    buffer.MarkChanged();
    if (!exported) return fail();
    CellRecord root = CellRecord::Default();
    root.id = 0;
    root.parentId = 0;
    root.payload.kind = MeasPlace;
    root.payload.place = place != nullptr ? *place : MeasPlaceRecord::Default();
    ProjectAnalyser analyser;
    analyser.NewEmpty(root);
    analyser.AddCopy(&buffer.GetNode(), 0);
    if (analyser.SaveTo(folder, name) != NoError) return fail();
    analyser.Close();
    if (delete_file_in_dir(project, kFolderMarker) != NoError) return fail();
    return NoError;
}
