// The history of the actual place: the trend folders of the tree project
// (each a small analyser project whose root is one measuring place), opened
// as a project with its set, or the stored data of the actual place in the
// tree project itself; the queries that page through its recorded times.
#include <algorithm>
#include <limits>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"
#include "services/ui/user_dialogs.h"
#include "project/workspace/analyzer_workspace.h"
#include "project/workspace/busy_popup.h"

namespace k2210 {

namespace {

std::vector<std::wstring> list_trend_folders(const std::wstring& folder) {
    std::vector<std::wstring> out;
    std::vector<FindData> entries;
    list_dir(entries, folder, L"*");
    for (const FindData& e : entries) {
        const std::wstring name = e.cFileName;
        if (find_data_is_dir(e) && is_date_folder_name(name)) out.push_back(name);
    }
    std::stable_sort(out.begin(), out.end());
    return out;
}

}  // namespace

void AnalyzerWorkspace::ListHistory() {
    historyList_.clear();
    if (!tree_) return;
    const std::wstring folder = tree_->ProjectFolder();
    if (folder.empty()) return;
    historyList_ = list_trend_folders(folder);
}

bool AnalyzerWorkspace::HasHistory() const {
    return tree_ && !tree_->ProjectFolder().empty() && !list_trend_folders(tree_->ProjectFolder()).empty();
}

std::wstring AnalyzerWorkspace::GetNewestHistory() const {
    return historyList_.empty() ? std::wstring() : historyList_.back();
}

std::wstring AnalyzerWorkspace::GetHistoryName(std::size_t index) const {
    return index < historyList_.size() ? historyList_[index] : std::wstring();
}

bool AnalyzerWorkspace::OpenPointHistory() {
    CloseHistory();
    if (!tree_ || !set_ || set_->GetPlace() == nullptr) return false;
    CellRecord* place = tree_->Find(set_->GetPlace()->id);
    if (place == nullptr || place->GetKind() != MeasPlace) return false;
    historySet_ = std::make_unique<AnalyzerSet>();
    bool opened = false;
    if (set_->IsSingleCell()) {
        opened = !set_->GetCells().empty() &&
                 historySet_->OpenCell(tree_.get(), place, set_->GetCells().front()->GetCellNumber());
    } else {
        opened = historySet_->Open(tree_.get(), place, false);
    }
    if (!opened) {
        CloseHistory();
        return false;
    }
    const bool loaded = historySet_->LoadData();
    historySet_->LoadReferences(tree_.get());
    historySet_->TakeSettingsFrom(set_.get());
    return loaded;
}

bool AnalyzerWorkspace::OpenHistory(const std::wstring& name) {
    CloseHistory();
    if (!tree_ || !set_) return false;
    const std::wstring treeFolder = tree_->ProjectFolder();
    if (treeFolder.empty() || name.empty()) return false;
    historyProject_ = std::make_unique<ProjectAnalyser>();
    CellRecord* root = nullptr;
    if (historyProject_->Open(treeFolder, name, false) == NoError && historyProject_->Root() != nullptr)
        root = historyProject_->Find(historyProject_->Root()->id);
    if (root == nullptr || root->GetKind() != MeasPlace) {
        CloseHistory();
        return false;
    }
    historySet_ = std::make_unique<AnalyzerSet>();
    if (!historySet_->Open(historyProject_.get(), root, false)) {
        CloseHistory();
        return false;
    }
    const bool loaded = historySet_->LoadData();
    historySet_->LoadReferences(tree_.get());
    historySet_->TakeSettingsFrom(set_.get());
    return loaded;
}

bool AnalyzerWorkspace::SaveHistory() {
    if (!tree_) return false;
    BusyPopup popup(messages_texts().Saving, 0, 100);
    bool saved = false;
    StopContinuousSaving();
    if (set_ && set_->IsModified()) saved = set_->Save();
    CloseSet();
    if (tree_->IsModified()) {
        try {
            utils::check_ret(tree_->Save());
            saved = true;
            changed_ = true;
        } catch (const utils::UtilsErrorUserAbort&) {
        } catch (const utils::UtilsError& e) {
            const utils::UtilsError wrapped(messages_texts().ErrSavingProject,
                                            L"Error while saving history project script", e);
            user_dialogs().MessageBox(wrapped.Text(L"\n"), msg_buttons::kOk);
        }
    }
    return saved;
}

void AnalyzerWorkspace::CloseHistory() {
    if (set_) set_->TakeSettingsFrom(historySet_.get());
    BusyPopup popup(messages_texts().Closing, 0, 100);
    if (historyProject_) {
        try {
            if (historyProject_->IsModified()) {
                try {
                    utils::check_ret(historyProject_->Save());
                } catch (const utils::UtilsErrorUserAbort&) {
                    throw;
                } catch (const utils::UtilsError& e) {
                    throw utils::UtilsError(messages_texts().ErrSavingProject,
                                            L"Error while saving history project script", e);
                }
                changed_ = true;
            }
            if (historyProject_->ExtrasModified()) {
                try {
                    utils::check_ret(historyProject_->SaveExtras());
                } catch (const utils::UtilsErrorUserAbort&) {
                    throw;
                } catch (const utils::UtilsError& e) {
                    throw utils::UtilsError(messages_texts().ErrSavingProject,
                                            L"Error while saving history project extras", e);
                }
                changed_ = true;
            }
        } catch (const utils::UtilsError& e) {
            user_dialogs().MessageBox(e.Text(L"\n"), msg_buttons::kOk);
        } catch (...) {
            // Closing never fails towards the caller.
        }
    }
    if (historySet_) historySet_->Release();
    historySet_.reset();
    historyProject_.reset();
}

bool AnalyzerWorkspace::DeleteHistory(const std::wstring& name, ErrorList& errors) {
    if (!tree_ || IsHistoryOpen(name)) return false;
    // Only a trend folder of this project, never a path that leads elsewhere.
    if (name.empty() || name == L"." || name == L".." || !is_valid_file_name(name)) {
        errors.push_back(ret_text(InvalidName));
        return false;
    }
    const Ret r = delete_dir_ret(join_path(tree_->ProjectFolder(), name), nullptr);
    if (!AppendError(r, errors)) return false;
    changed_ = true;
    return true;
}

bool AnalyzerWorkspace::IsHistoryOpen(const std::wstring& name) const {
    return historySet_ && historyProject_ && historyProject_->GetName() == name;
}

AnalyzerSet::Cells* AnalyzerWorkspace::GetHistoryCells() const {
    return historySet_ ? &historySet_->GetCells() : nullptr;
}

bool AnalyzerWorkspace::LoadHistoryData() { return historySet_ && historySet_->LoadData(); }

void AnalyzerWorkspace::GetHistoryTimes(std::uint64_t& first, std::uint64_t& last) const {
    if (!historySet_) return;
    first = std::numeric_limits<std::uint64_t>::max();
    last = 0;
    for (const DataBuffer* b : historySet_->GetCells()) b->GetRecordTimes(first, last);
}

std::uint64_t AnalyzerWorkspace::NextRecordTime(std::uint64_t time) const {
    std::uint64_t first = std::numeric_limits<std::uint64_t>::max(), last = 0;
    GetHistoryTimes(first, last);
    if (first > last) return time;
    std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
    for (const DataBuffer* b : historySet_->GetCells()) b->GetRecords().NextTime(time, next);
    return next == std::numeric_limits<std::uint64_t>::max() ? last : next;
}

std::uint64_t AnalyzerWorkspace::PreviousRecordTime(std::uint64_t time) const {
    std::uint64_t first = std::numeric_limits<std::uint64_t>::max(), last = 0;
    GetHistoryTimes(first, last);
    if (first > last) return time;
    std::uint64_t previous = 0;
    bool found = false;
    for (const DataBuffer* b : historySet_->GetCells()) {
        const int i = b->GetRecords().IndexBefore(time);
        if (i < 0) continue;
        previous = std::max(previous, b->GetRecords().At(i)->GetTime());
        found = true;
    }
    return found ? previous : first;
}

void AnalyzerWorkspace::FindHistoryRecord(std::uint64_t time) {
    if (!historySet_) return;
    for (DataBuffer* b : historySet_->GetCells()) b->FindRecordByTime(time);
}

void AnalyzerWorkspace::FindHistoryRange(std::uint64_t from, std::uint64_t to) {
    if (!historySet_) return;
    for (DataBuffer* b : historySet_->GetCells()) {
        int first = 0, last = 0;
        b->FindRecordRange(from, to, first, last);
    }
}

}  // namespace k2210
