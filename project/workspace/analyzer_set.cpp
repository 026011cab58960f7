#include "project/workspace/analyzer_set.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/buffers/buffer_factory.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/records/cell_names.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/measurement_defaults.h"
#include "project/analyser/project_analyser.h"

namespace k2210 {

namespace {

bool is_permanent(const CellRecord& item) { return item.payload.measurement.valid != 0; }

std::uint64_t local_now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return host::filetime_to_u64(ft);
}

}  // namespace

AnalyzerSet::~AnalyzerSet() { Release(); }

std::size_t AnalyzerSet::Release() {
    project_ = nullptr;
    place_ = nullptr;
    const std::size_t n = cells_.size();
    for (DataBuffer* b : cells_) delete b;
    cells_.clear();
    return n;
}

bool AnalyzerSet::Open(ProjectAnalyser* project, CellRecord* place, bool permanentOnly) {
    Release();
    saved_ = 0;
    singleCell_ = 0;
    if (project == nullptr || place == nullptr || place->GetKind() != MeasPlace) return false;
    project_ = project;
    place_ = place;
    for (CellRecord* child : project->Children(place->id)) {
        if (permanentOnly && !is_permanent(*child)) continue;
        if (std::unique_ptr<DataBuffer> b = create_cell_buffer(child, project)) cells_.push_back(b.release());
    }
    return true;
}

bool AnalyzerSet::OpenCell(ProjectAnalyser* project, CellRecord* place, std::uint32_t id) {
    Release();
    singleCell_ = 1;
    if (project == nullptr || place == nullptr || place->GetKind() != MeasPlace) return false;
    project_ = project;
    place_ = place;
    for (CellRecord* child : project->Children(place->id)) {
        if (child->id != id) continue;
        if (std::unique_ptr<DataBuffer> b = create_cell_buffer(child, project)) cells_.push_back(b.release());
        break;
    }
    return true;
}

DataBuffer* AnalyzerSet::AddCell(MeasRecord& payload, std::uint32_t afterId, const char* name,
                                 const GraphProperties* settings) {
    if (project_ == nullptr || place_ == nullptr) return nullptr;
    CellRecord* item = nullptr;
    if (project_->AddItem(place_->id, afterId, name, false, &item) != NoError || item == nullptr) return nullptr;
    if (settings != nullptr) {
        payload.graphProperties = *settings;
    } else {
        MeasurementDefaults::Apply(payload.graphProperties, false, payload.definition.IsScalarType());
        payload.graphProperties.displayFlagA = 0;
    }
    CellRecord copy(*item);
    copy.payload.measurement = payload;
    project_->UpdateItem(copy, true);
    item = project_->Find(copy.id);
    std::unique_ptr<DataBuffer> b = create_cell_buffer(item, project_);
    if (!b) return nullptr;
    DataBuffer* added = b.release();
    const std::size_t at = IndexOfCell(afterId);
    if (at >= cells_.size()) cells_.push_back(added);
    else cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(at + 1), added);
    return added;
}

void AnalyzerSet::RemoveCell(std::uint32_t id) {
    if (project_ == nullptr || place_ == nullptr) return;
    const std::size_t at = IndexOfCell(id);
    if (at >= cells_.size()) return;
    delete cells_[at];
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(at));
    project_->DropItem(place_->id, id);
}

std::size_t AnalyzerSet::IndexOfCell(std::uint32_t id) const {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i]->GetCellNumber() == id) return i;
    return cells_.size();
}

void AnalyzerSet::MoveCell(std::uint32_t id, std::uint32_t otherId, bool inProject) {
    if (project_ == nullptr || place_ == nullptr) return;
    const std::size_t a = IndexOfCell(id);
    const std::size_t b = IndexOfCell(otherId);
    if (a >= cells_.size() || b >= cells_.size()) return;
    std::swap(cells_[a], cells_[b]);
    if (inProject) project_->SwapItems(place_->id, id, otherId);
}

bool AnalyzerSet::IsModified() const {
    // A graph clears a buffer's change once it drew it: a reading not yet in the data file is
    // still a change to save.
    return std::any_of(cells_.begin(), cells_.end(), [](const DataBuffer* b) {
        return b->IsChanged() || (b->IsExportPending() && b->HasValue() && b->GetNode().payload.measurement.valid);
    });
}

void AnalyzerSet::MarkAllChanged() {
    for (DataBuffer* b : cells_)
        if (b->IsActive()) b->MarkChanged();
}

void AnalyzerSet::MarkChangedAt(std::uint64_t time) {
    for (DataBuffer* b : cells_)
        if (b->IsActive() && b->GetOwnHeader().GetTime() == time) b->MarkChanged();
}

bool AnalyzerSet::GetFirstTime(std::uint64_t& time, bool onlyChanged) const {
    for (DataBuffer* b : cells_) {
        if (!b->IsActive() || (onlyChanged && !b->IsChanged())) continue;
        const std::uint64_t t = b->GetOwnHeader().GetTime();
        if (t == 0) continue;
        time = t;
        return true;
    }
    return false;
}

void AnalyzerSet::DeleteTemporary() {
    if (project_ == nullptr || place_ == nullptr) return;
    project_->DeleteTemporary(place_->id);
}

std::size_t AnalyzerSet::CollectChannels(std::set<std::uint8_t>& ac, std::set<std::uint8_t>& dc,
                                         std::set<std::uint8_t>& acGrouped, std::set<std::uint8_t>& dcGrouped) const {
    for (const DataBuffer* b : cells_) {
        if (!is_permanent(b->GetNode())) continue;
        const DataCellTypeParam& d = b->GetOwnDefinition();
        const bool grouped = d.GetGroupCode() != 0;
        for (std::uint8_t c : d.GetAcChannels()) {
            ac.insert(c);
            if (grouped) acGrouped.insert(c);
        }
        for (std::uint8_t c : d.GetDcChannels()) {
            dc.insert(c);
            if (grouped) dcGrouped.insert(c);
        }
    }
    return cells_.size();
}

bool AnalyzerSet::CellNameExists(const std::string& name) const {
    for (const DataBuffer* b : cells_)
        if (name == b->GetNode().name) return true;
    return false;
}

std::string AnalyzerSet::MakeFreeCellName(const std::string& base) const {
    for (unsigned n = 1;; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%02u", n);
        std::string name = base + suffix;
        if (!CellNameExists(name)) return name;
    }
}

bool AnalyzerSet::LoadData() {
    if (project_ == nullptr || place_ == nullptr) return false;
    const std::wstring folder = project_->ProjectFolder();
    if (folder.empty()) return false;
    const std::wstring data = ProjectDataDir(folder);
    for (DataBuffer* b : cells_) b->OpenDataFile(data, folder);
    return true;
}

bool AnalyzerSet::LoadReferences(ProjectAnalyser* referenceProject) {
    if (project_ == nullptr || place_ == nullptr || referenceProject == nullptr) return false;
    const std::wstring folder = referenceProject->ProjectFolder();
    if (folder.empty()) return false;
    for (DataBuffer* b : cells_) {
        b->LoadReference(join_path(folder, L"ref"));
        b->SetBorderFiles(referenceProject->BorderFiles(b->GetCellNumber()));
    }
    return true;
}

bool AnalyzerSet::Save() {
    if (project_ == nullptr || place_ == nullptr) return false;
    const std::wstring folder = project_->ProjectFolder();
    if (folder.empty()) return false;
    const std::wstring data = ProjectDataDir(folder);
    if (!is_directory(data) && create_dir_tree(data) != NoError) return false;

    std::uint64_t time = 0;
    if (!GetFirstTime(time, true)) time = local_now();

    if (project_->IsStructureModified()) {
        try {
            try {
                utils::check_ret(project_->Save());
            } catch (const utils::UtilsErrorUserAbort&) {
                throw;
            } catch (const utils::UtilsError& e) {
                throw utils::UtilsError(messages_texts().ErrSavingProject, L"Error while saving project script", e);
            }
            saved_ = 1;
        } catch (const utils::UtilsError&) {
            return false;
        }
    }
    bool all = true;
    for (DataBuffer* b : cells_)
        if (!b->ExportToFile(data, time, folder)) all = false;
    return all;
}

void AnalyzerSet::TakeSettingsFrom(const AnalyzerSet* other) {
    if (project_ == nullptr || place_ == nullptr || other == nullptr) return;
    if (other->project_ == project_)
        for (DataBuffer* b : cells_) b->RefreshNodeFromProject();
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        DataBuffer* own = cells_[i];
        for (std::size_t j = i; j < other->cells_.size(); ++j) {
            const DataBuffer* theirs = other->cells_[j];
            if (theirs->GetCellNumber() != own->GetCellNumber()) continue;
            if (DataCellTypeParam::IsSameForBuffer(own->GetOwnDefinition(), theirs->GetOwnDefinition())) {
                const GraphProperties& settings = theirs->GetNode().payload.measurement.graphProperties;
                if (!(settings == own->GetNode().payload.measurement.graphProperties)) own->SetNodeExtras(settings);
                if (other->project_ != nullptr && other->project_ != project_) {
                    const std::uint32_t id = own->GetCellNumber();
                    project_->SetLimits(id, other->project_->LimitsOf(id), other->project_->AlarmDefinitions());
                }
            }
            break;
        }
    }
}

}  // namespace k2210
