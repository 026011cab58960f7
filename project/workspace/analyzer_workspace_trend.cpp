// Continuous trend saving: at each cut of the interval timer the running
// stretch of trend is closed and a new one begins, either in a new
// time-stamped folder inside the tree project (a small analyser project of
// the place with the measurements that take part, and their data files) or
// in the tree project's own data folder. Every error is logged and raises the
// timer's error flag, which makes the measuring modules end the measurement.
#include <string>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/records/cell_names.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"
#include "project/workspace/analyzer_workspace.h"
#include "platform/paths/trend_folder_name.h"

namespace k2210 {

namespace {

constexpr std::int32_t kRawRecordType = 25;

bool is_permanent(const DataBuffer& b) { return b.GetNode().payload.measurement.valid != 0; }

// The raw-record buffer's recording is written by the recording processor.
bool takes_part(const DataBuffer& b) { return is_permanent(b) && b.GetOwnDefinition().type != kRawRecordType; }

}  // namespace

void AnalyzerWorkspace::StartContinuousSaving(bool newFolder) {
    trendMode_ = newFolder;
    const auto fail = [this](const wchar_t* text) {
        main_log().Log(0, text);
        timer_->SetWriteError(true);
    };
    if (!tree_) return fail(L"ERR START CONT SAVING: m_treeActual == NULL");
    if (!set_) return fail(L"ERR START CONT SAVING: m_setActual == NULL");
    if (!timer_->IsEnabled()) return fail(L"ERR START CONT SAVING: runup checker not used");

    const std::wstring treeFolder = tree_->ProjectFolder();
    if (newFolder) {
        const FILETIME fired = host::u64_to_filetime(timer_->GetLastFiredTime());
        const std::wstring name = make_trend_folder_name(fired, timer_->GetState() != 0, LocalNow());
        set_trend_folder_name(name);
        changed_ = true;
        const std::wstring folder = join_path(treeFolder, name);
        // An existing folder fails too: a stretch never continues another.
        if (create_dir_tree(folder) != NoError) {
            main_log().Log(0, L"ERR START CONT SAVING: datadir not created (%s)", folder);
            timer_->SetWriteError(true);
            return;
        }
        const std::wstring data = ProjectDataDir(folder);
        if (create_dir_tree(data) != NoError) return;

        trend_ = std::make_unique<ProjectAnalyser>();
        CellRecord* place = set_->GetPlace();
        trend_->AddCopy(place, 0);
        for (DataBuffer* b : set_->GetCells()) {
            if (!takes_part(*b)) continue;
            if (b->OpenDataFileForAppend(data)) {
                trend_->AddCopy(&b->GetNode(), place->id);
            } else {
                main_log().Log(0, L"ERR START CONT SAVING: datafile not opened (%s)", data);
                timer_->SetWriteError(true);
            }
        }
        if (trend_->SaveTo(treeFolder, name) != NoError) fail(L"ERR START CONT SAVING: trend not saved");
        return;
    }

    const std::wstring data = ProjectDataDir(treeFolder);
    if (!ensure_dir(data)) return;
    for (DataBuffer* b : set_->GetCells()) {
        if (!takes_part(*b)) continue;
        if (!b->OpenDataFileForAppend(data)) {
            main_log().Log(0, L"ERR START CONT SAVING: datafile not opened (%s)", data);
            timer_->SetWriteError(true);
        }
    }
    if (tree_->IsStructureModified()) {
        try {
            try {
                utils::check_ret(tree_->Save());
            } catch (const utils::UtilsErrorUserAbort&) {
                throw;
            } catch (const utils::UtilsError& e) {
                throw utils::UtilsError(messages_texts().ErrSavingProject, L"Error while saving project script", e);
            }
            changed_ = true;
        } catch (const utils::UtilsError&) {
            // Logged where it was made; the trend goes on.
        }
    }
}

void AnalyzerWorkspace::StopContinuousSaving() {
    if (!set_) return;
    for (DataBuffer* b : set_->GetCells()) b->FlushPending();
    if (trendMode_) {
        if (!trend_) return;
        CellRecord* place = set_->GetPlace();
        trend_->Clear();
        trend_->AddCopy(place, 0);
        changed_ = true;
        for (DataBuffer* b : set_->GetCells())
            if (is_permanent(*b)) trend_->AddCopy(&b->GetNode(), place->id);
        const std::wstring folder = trend_->ProjectFolder();
        const std::wstring data = ProjectDataDir(folder);
        if (!is_directory(data) || dir_is_empty(data)) {
            delete_dir_ret(folder, nullptr);
        } else if (trend_->Save() != NoError) {
            main_log().Log(0, L"ERR STOP CONT SAVING: trend not saved");
            timer_->SetWriteError(true);
        }
        trend_.reset();
        return;
    }
    if (!tree_) return;
    const std::wstring data = ProjectDataDir(tree_->ProjectFolder());
    if (is_directory(data) && dir_is_empty(data)) delete_dir_ret(data, nullptr);
}

}  // namespace k2210
