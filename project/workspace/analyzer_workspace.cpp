#include "project/workspace/analyzer_workspace.h"

#include <cstdio>
#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/records/cell_names.h"
#include "host/codepage.h"
#include "platform/base/utils_error.h"
#include "platform/format/module_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/measurement_defaults.h"
#include "services/ui/user_dialogs.h"
#include "project/workspace/busy_popup.h"

namespace k2210 {

namespace {

constexpr int kModuleRoute = 2;
constexpr int kModuleRunUp = 3;
constexpr int kCancelButton = 0x200000;

std::string utf8(const std::wstring& text) { return host::to_utf8(text); }

// "%s%02d" with 1, 2, 3 ... until `taken` says no.
template <class Taken>
std::string free_name(const std::string& base, Taken taken) {
    for (unsigned n = 1;; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%02u", n);
        std::string name = base + suffix;
        if (!taken(name)) return name;
    }
}

}  // namespace

AnalyzerWorkspace::AnalyzerWorkspace() : timer_(&save_trigger()) {}

AnalyzerWorkspace::~AnalyzerWorkspace() {
    CloseAll();
    historyList_.clear();
}

SYSTEMTIME AnalyzerWorkspace::LocalNow() const {
    if (localClock_) return localClock_();
    SYSTEMTIME st;
    GetLocalTime(&st);
    return st;
}

bool AnalyzerWorkspace::AppendError(Ret code, ErrorList& errors) const {
    if (code == NoError) return true;
    errors.push_back(ret_text(code));
    return false;
}

// --- lifecycle and project

bool AnalyzerWorkspace::OpenProject(const wchar_t* parentFolder, const wchar_t* name, Ret& code, ErrorList& errors) {
    CloseAll();
    code = Unknown;
    if (parentFolder == nullptr || name == nullptr || *parentFolder == 0 || *name == 0) return false;
    tree_ = std::make_unique<ProjectAnalyser>();
    code = tree_->Open(parentFolder, name, false);
    if (code != NoError) {
        const std::shared_ptr<utils::UtilsError> error = utils::make_error_from_ret(code);
        errors.push_back(error ? error->Text(L"\n") : ret_text(code));
    }
    changed_ = false;
    current_ = nullptr;
    const bool open = code == NoError && tree_->IsOpen();
    if (open && tree_->Root() != nullptr) {
        current_ = tree_->Root();
        multiLevel_ = current_->GetKind() != MeasPlace;
    } else {
        CloseAll();
    }
    if (tree_ && tree_->IsOpen()) {
        code = NoError;
        return true;
    }
    return false;
}

void AnalyzerWorkspace::CloseProject() {
    if (tree_) {
        BusyPopup popup(messages_texts().Closing, 0, 100);
        try {
            StopContinuousSaving();
            CloseHistory();
            DropSet();
            if (tree_->IsModified()) {
                try {
                    utils::check_ret(tree_->Save());
                } catch (const utils::UtilsErrorUserAbort&) {
                    throw;
                } catch (const utils::UtilsError& e) {
                    throw utils::UtilsError(messages_texts().ErrSavingProject,
                                            L"Error while saving analyzer project script", e);
                }
                changed_ = true;
            }
            if (tree_->ExtrasModified()) {
                try {
                    utils::check_ret(tree_->SaveExtras());
                } catch (const utils::UtilsErrorUserAbort&) {
                    throw;
                } catch (const utils::UtilsError& e) {
                    throw utils::UtilsError(messages_texts().ErrSavingProject,
                                            L"Error while saving analyzer project extras", e);
                }
                changed_ = true;
            }
        } catch (const utils::UtilsError& e) {
            user_dialogs().MessageBox(e.Text(L"\n"), msg_buttons::kOk);
        } catch (...) {
            // Closing never fails towards the caller.
        }
    }
    CloseAll();
}

bool AnalyzerWorkspace::SaveTree() {
    if (!tree_) return true;
    bool ok = true;
    if (tree_->IsModified()) {
        ok = tree_->Save() == NoError;
        changed_ = true;
    }
    if (tree_->ExtrasModified()) {
        ok = tree_->SaveExtras() == NoError && ok;
        changed_ = true;
    }
    return ok;
}

void AnalyzerWorkspace::DropSet() {
    if (!set_) return;
    if (set_->IsSaved()) changed_ = true;
    set_->Release();
    set_.reset();
}

void AnalyzerWorkspace::CloseAll() {
    current_ = nullptr;
    if (set_ && set_->IsSaved()) changed_ = true;
    // The sets point into the projects: they go first.
    if (set_) set_->Release();
    set_.reset();
    if (historySet_) historySet_->Release();
    historySet_.reset();
    tree_.reset();
    historyProject_.reset();
    trend_.reset();
    historyList_.clear();
}

// --- tree browser

void AnalyzerWorkspace::ResetToRoot() {
    if (!tree_ || tree_->Root() == nullptr) {
        CloseAll();
        return;
    }
    current_ = tree_->Root();
    multiLevel_ = current_->GetKind() != MeasPlace;
}

bool AnalyzerWorkspace::IsAtRoot() const {
    return tree_ && current_ != nullptr && current_->payload.kind == tree_->RootKind();
}

CellRecord* AnalyzerWorkspace::EnterItem(std::uint32_t childId) {
    CloseSet();
    if (!tree_ || current_ == nullptr) return current_;
    if (current_->GetKind() == MeasPlace) return current_;
    CellRecord* child = tree_->FindChild(current_->id, childId);
    if (child != nullptr && child->GetKind() != Measurement) current_ = child;
    return current_;
}

CellRecord* AnalyzerWorkspace::LeaveItem() {
    CloseSet();
    if (!tree_ || current_ == nullptr) return current_;
    if (current_->payload.kind == tree_->RootKind()) return current_;
    CellRecord* parent = tree_->Parent(current_->id);
    if (parent != nullptr && parent->id == current_->parentId && parent->GetKind() != Measurement) current_ = parent;
    return current_;
}

CellRecord* AnalyzerWorkspace::GetChild(std::uint32_t id) const {
    return tree_ && current_ != nullptr ? tree_->FindChild(current_->id, id) : nullptr;
}

AnalyzerWorkspace::Items AnalyzerWorkspace::GetCurrentChildren() const {
    return tree_ && current_ != nullptr ? tree_->Children(current_->id) : Items{};
}

AnalyzerWorkspace::Items AnalyzerWorkspace::GetChildren(std::uint32_t id) const {
    return tree_ ? tree_->Children(id) : Items{};
}

CellRecord* AnalyzerWorkspace::NextSibling(std::uint32_t id) const {
    return tree_ && current_ != nullptr ? tree_->NextSibling(current_->id, id) : nullptr;
}

CellRecord* AnalyzerWorkspace::GetMachine() const {
    return tree_ && current_ != nullptr ? tree_->MachineOf(current_->id) : nullptr;
}

std::uint8_t AnalyzerWorkspace::GetSubtreeStatus(std::uint32_t id) const {
    return tree_ ? tree_->SubtreeStatus(id) : 0;
}

bool AnalyzerWorkspace::SubtreeHasData(std::uint32_t id, bool withRecords) const {
    return tree_ && tree_->SubtreeHasData(id, withRecords);
}

CellRecord* AnalyzerWorkspace::AddItem(std::uint32_t afterId, const std::wstring& name, const MeasRecord* record,
                                       ErrorList& errors) {
    if (!tree_ || current_ == nullptr) return nullptr;
    CellRecord* added = nullptr;
    if (!AppendError(tree_->AddItem(current_->id, afterId, utf8(name).c_str(), true, &added), errors) ||
        added == nullptr)
        return nullptr;
    CellRecord copy(*added);
    bool update = false;
    if (copy.GetKind() == MeasPlace) {
        instrument().CopyBoardConfig(copy.payload.place);
        update = true;
    } else if (copy.GetKind() == Measurement && record != nullptr) {
        copy.payload.measurement = *record;
        update = true;
    }
    if (update) tree_->UpdateItem(copy, true);
    return tree_->Find(copy.id);
}

CellRecord* AnalyzerWorkspace::CopyItem(std::uint32_t sourceId, const std::wstring& name, const MeasRecord* record,
                                        ErrorList& errors) {
    if (!tree_ || current_ == nullptr) return nullptr;
    CellRecord* copy = nullptr;
    if (!AppendError(tree_->DuplicateItem(current_->id, sourceId, utf8(name).c_str(), &copy), errors) ||
        copy == nullptr)
        return nullptr;
    if (copy->GetKind() == Measurement && record != nullptr) {
        CellRecord changed(*copy);
        changed.payload.measurement = *record;
        tree_->UpdateItem(changed, true);
        copy = tree_->Find(changed.id);
    }
    return copy;
}

bool AnalyzerWorkspace::ClearItem(std::uint32_t id, ErrorList& errors) {
    if (!tree_ || current_ == nullptr) return false;
    return AppendError(tree_->ClearItemData(current_->id, id, !set_), errors);
}

bool AnalyzerWorkspace::DeleteItem(std::uint32_t id, ErrorList& errors) {
    if (!tree_ || current_ == nullptr) return false;
    return AppendError(tree_->RemoveItem(current_->id, id), errors);
}

bool AnalyzerWorkspace::ClearChecks(std::uint32_t id, ErrorList& errors) {
    if (!tree_ || current_ == nullptr) return false;
    return AppendError(tree_->ClearChecks(current_->id, id), errors);
}

bool AnalyzerWorkspace::RenameItem(std::uint32_t id, const std::wstring& name, ErrorList& errors) {
    if (!tree_ || current_ == nullptr) return false;
    return AppendError(tree_->RenameItem(current_->id, id, utf8(name).c_str(), true), errors);
}

bool AnalyzerWorkspace::NameExistsInCurrent(const std::wstring& name) const {
    const std::string n = utf8(name);
    for (const CellRecord* child : GetCurrentChildren())
        if (n == child->name) return true;
    return false;
}

std::wstring AnalyzerWorkspace::MakeFreeItemName(const std::wstring& base) const {
    return host::from_utf8(free_name(utf8(base), [this](const std::string& n) {
        return NameExistsInCurrent(host::from_utf8(n));
    }));
}

Json::Value AnalyzerWorkspace::GetAlarms() const { return tree_ ? tree_->AlarmDefinitions() : Json::Value(); }

Json::Value AnalyzerWorkspace::GetLimits(std::uint32_t id) const {
    if (historyProject_) return historyProject_->LimitsOf(id);
    if (tree_) return tree_->LimitsOf(id);
    return Json::Value();
}

void AnalyzerWorkspace::SetLimits(std::uint32_t id, const Json::Value& limits, const Json::Value& alarms) {
    if (historyProject_) historyProject_->SetLimits(id, limits, alarms);
    else if (tree_) tree_->SetLimits(id, limits, alarms);
}

Json::Value AnalyzerWorkspace::GetExtra(const std::string& key) const {
    return tree_ ? tree_->GetExtra(key) : Json::Value();
}

void AnalyzerWorkspace::SetExtra(const std::string& key, const Json::Value& value) {
    if (tree_) tree_->SetExtra(key, value);
}

// --- names and titles

std::wstring AnalyzerWorkspace::GetTreeName() const { return tree_ ? tree_->GetName() : std::wstring(); }

std::wstring AnalyzerWorkspace::GetTreePath() const {
    if (!tree_) return {};
    return tree_->GetParentFolder() + L"\\" + tree_->GetName();
}

CString AnalyzerWorkspace::GetSetTitle() const {
    if (!set_) return CString();
    if (multiLevel_) return format_codepage_name(set_->GetPlace());
    return CString(GetTreeName().c_str());
}

CString AnalyzerWorkspace::GetTitle() const {
    if (!tree_) return CString();
    if (multiLevel_) return set_ ? format_codepage_name(set_->GetPlace()) : CString();
    return CString(GetTreeName().c_str());
}

CString AnalyzerWorkspace::GetItemPath(const CellRecord* item) const {
    if (!tree_) return CString();
    std::vector<const CellRecord*> chain;
    const std::uint32_t rootKind = tree_->RootKind();
    for (const CellRecord* c = item; c != nullptr && c->payload.kind != rootKind; c = tree_->Parent(c->id)) {
        chain.push_back(c);
        if (chain.size() > tree_->Count()) break;  // a damaged tree never loops here
    }
    CString path(GetTreeName().c_str());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += L"/";
        path += format_codepage_name(*it);
    }
    return path;
}

CString AnalyzerWorkspace::GetActualTitle() const { return GetItemPath(set_ ? set_->GetPlace() : current_); }

std::wstring AnalyzerWorkspace::GetHistoryTitle() const {
    return historySet_ && historyProject_ ? historyProject_->GetName() : std::wstring();
}

// --- the actual set

bool AnalyzerWorkspace::OpenSetWith(std::uint32_t placeId,
                                    const std::function<bool(AnalyzerSet&, CellRecord*)>& open) {
    StopContinuousSaving();
    CloseHistory();
    DropSet();
    if (!tree_) return false;
    CellRecord* place = tree_->Find(placeId);
    if (place == nullptr || place->GetKind() != MeasPlace) return false;
    set_ = std::make_unique<AnalyzerSet>();
    if (open(*set_, place)) {
        set_->LoadReferences(tree_.get());
        return true;
    }
    StopContinuousSaving();
    CloseHistory();
    DropSet();
    return false;
}

bool AnalyzerWorkspace::OpenSet(std::uint32_t placeId) {
    return OpenSetWith(placeId, [this](AnalyzerSet& s, CellRecord* place) { return s.Open(tree_.get(), place, true); });
}

bool AnalyzerWorkspace::OpenSetCell(std::uint32_t placeId, std::uint32_t cellId) {
    return OpenSetWith(placeId, [this, cellId](AnalyzerSet& s, CellRecord* place) {
        return s.OpenCell(tree_.get(), place, cellId);
    });
}

void AnalyzerWorkspace::CloseSet() {
    StopContinuousSaving();
    CloseHistory();
    DropSet();
}

bool AnalyzerWorkspace::SaveSet() { return set_ && set_->Save(); }

bool AnalyzerWorkspace::AskSaveSet(bool withCancel) {
    if (!instrument_globals().askSaveData) return true;
    if (!set_ || !set_->IsModified()) return true;
    const int buttons = msg_buttons::kYes | msg_buttons::kNo | (withCancel ? kCancelButton : 0);
    const int answer = user_dialogs().MessageBox(messages_texts().SaveData, buttons, CString(),
                                                 withCancel ? buttons_texts().Cancel : CString());
    if (answer == msg_buttons::kYes) {
        set_->Save();
        return true;
    }
    return answer == msg_buttons::kNo;
}

bool AnalyzerWorkspace::ClearSetData(bool plainSet, ErrorList& errors) {
    if (!set_ || set_->GetProject() == nullptr || set_->GetPlace() == nullptr) return false;
    ProjectAnalyser* project = set_->GetProject();
    Ret r = NoError;
    for (DataBuffer* b : set_->GetCells()) {
        {
            std::lock_guard lock(b->GetLock());
            b->Clear();  // first, so no pending reading is written on closing
            b->CloseDataFile();
            b->ClearChanged();
        }
        const CellRecord* item = project->Find(b->GetCellNumber());
        if (item == nullptr || r != NoError) continue;
        CellRecord copy(*item);
        r = project->ResetMeasurementItem(copy, plainSet, false);
        if (r == NoError) b->RefreshNodeFromProject();
    }
    changed_ = true;
    return AppendError(r, errors);
}

bool AnalyzerWorkspace::IsSetModified() const { return set_ && set_->IsModified(); }

AnalyzerSet::Cells* AnalyzerWorkspace::GetSetCells() const { return set_ ? &set_->GetCells() : nullptr; }

CellRecord* AnalyzerWorkspace::GetActualPoint() const { return set_ ? set_->GetPlace() : nullptr; }

void AnalyzerWorkspace::UpdateActualPoint(const MeasPlaceRecord& place) {
    CellRecord* item = GetActualPoint();
    if (item == nullptr || !tree_) return;
    if (item->payload.place == place) return;
    if (item->tagA != 0 || item->cellId != 0) return;  // an item of the external database
    CellRecord copy(*item);
    copy.payload.place = place;
    tree_->UpdateItem(copy, true);
}

DataBuffer* AnalyzerWorkspace::AddCell(MeasRecord& payload, std::uint32_t afterId, const std::wstring& name,
                                       const GraphProperties* settings) {
    if (!set_) return nullptr;
    std::string n = utf8(name);
    if (n.empty()) n = measurement_name_part(payload.definition);
    return set_->AddCell(payload, afterId, n.c_str(), settings);
}

void AnalyzerWorkspace::RemoveCell(std::uint32_t id) {
    if (set_) set_->RemoveCell(id);
}

void AnalyzerWorkspace::RemoveAllCells() {
    if (!set_ || !tree_) return;
    AnalyzerSet::Cells& cells = set_->GetCells();
    const std::uint32_t placeId = set_->GetPlace()->id;
    while (!cells.empty()) {
        DataBuffer* b = cells.back();
        const std::uint32_t id = b->GetCellNumber();
        delete b;
        cells.pop_back();
        tree_->DropItem(placeId, id);
    }
}

DataBuffer* AnalyzerWorkspace::ChangeCellDefinition(const MeasRecord& record, std::uint32_t id, bool rename) {
    if (!set_) return nullptr;
    const std::size_t at = set_->IndexOfCell(id);
    if (at >= set_->GetCells().size()) return nullptr;
    DataBuffer* old = set_->GetCells()[at];
    const DataCellTypeParam& definition = record.definition;
    if (DataCellTypeParam::IsSameForBuffer(definition, old->GetOwnDefinition())) {
        old->SetDefinition(definition, false);
        if (rename) old->SetNode(measurement_name_part(definition).c_str(), 65001);
        return old;
    }
    MeasRecord payload;
    payload.definition = definition;
    const std::string name = rename ? measurement_name_part(definition) : std::string(old->GetNode().name);
    GraphProperties settings = old->GetNode().payload.measurement.graphProperties;
    const bool sameType = definition.type == old->GetOwnDefinition().type;
    DataBuffer* added = set_->AddCell(payload, id, name.c_str(), nullptr);
    if (added != nullptr) {
        // Settings of another kind of graph make no sense for the new type:
        // it starts from the instrument's defaults.
        if (!sameType) {
            MeasurementDefaults::Apply(settings, false, definition.IsScalarType());
            settings.displayFlagA = 0;
        }
        added->SetNodeExtras(settings);
    }
    set_->RemoveCell(id);
    return added;
}

void AnalyzerWorkspace::UpdateCellRecord(std::uint32_t id, const MeasRecord& payload) {
    CellRecord* item = GetChild(id);
    if (item == nullptr || item->GetKind() != Measurement) return;
    CellRecord copy(*item);
    copy.payload.measurement = payload;
    tree_->UpdateItem(copy, true);
}

void AnalyzerWorkspace::MoveCell(std::uint32_t id, std::uint32_t otherId) {
    if (set_) set_->MoveCell(id, otherId, true);
    if (historySet_) historySet_->MoveCell(id, otherId, historyProject_ != nullptr);
}

void AnalyzerWorkspace::MarkChangedAt(std::uint64_t time) {
    if (set_) set_->MarkChangedAt(time);
}

void AnalyzerWorkspace::DeleteTemporaryCells(bool markAll) {
    if (!tree_ || !set_ || historySet_ || set_->IsSingleCell()) return;
    set_->DeleteTemporary();
    if (markAll) set_->MarkAllChanged();
}

bool AnalyzerWorkspace::CellNameExists(const std::wstring& name) const {
    return set_ && set_->CellNameExists(utf8(name));
}

std::wstring AnalyzerWorkspace::MakeFreeCellName(const std::wstring& base) const {
    if (!set_) return base;
    return host::from_utf8(set_->MakeFreeCellName(utf8(base)));
}

void AnalyzerWorkspace::GetValidCells(std::vector<DataBuffer*>& out) const {
    if (!set_) return;
    for (DataBuffer* b : set_->GetCells())
        if (b->GetNode().payload.measurement.valid != 0) out.push_back(b);
}

bool AnalyzerWorkspace::AnyCellChecked() const {
    if (!set_) return false;
    for (const DataBuffer* b : set_->GetCells())
        if (b->GetNode().payload.measurement.flags != 0) return true;
    return false;
}

bool AnalyzerWorkspace::AllCellsActive() const {
    if (!set_) return true;
    for (const DataBuffer* b : set_->GetCells())
        if (!b->IsActive()) return false;
    return true;
}

bool AnalyzerWorkspace::SetHasData(bool withRecords) const {
    if (!set_ || !tree_) return false;
    if (set_->IsSingleCell())
        return !set_->GetCells().empty() && tree_->HasData(set_->GetCells().front()->GetCellNumber(), withRecords);
    return tree_->SubtreeHasData(set_->GetPlace()->id, withRecords);
}

bool AnalyzerWorkspace::CollectChannels(std::set<std::uint8_t>& ac, std::set<std::uint8_t>& dc,
                                        std::set<std::uint8_t>& acGrouped, std::set<std::uint8_t>& dcGrouped) const {
    if (!set_) return false;
    set_->CollectChannels(ac, dc, acGrouped, dcGrouped);
    return true;
}

std::uint64_t AnalyzerWorkspace::GetFirstCellTime(bool onlyChanged) const {
    std::uint64_t time = 0;
    if (set_ && set_->GetFirstTime(time, onlyChanged)) return time;
    return 0;
}

bool AnalyzerWorkspace::IsPlaceMode() const {
    const int module = instrument().currentModuleId;
    if (module == kModuleRunUp) return true;
    if (module == kModuleRoute) return set_ && set_->GetPlace()->payload.place.routeTrigMode == 1;
    return false;
}

// --- speed reference

PointSpeedReference& AnalyzerWorkspace::GetSpeedReference() {
    const CellRecord* place = set_ ? set_->GetPlace() : nullptr;
    const CellRecord* machine = tree_ && current_ != nullptr ? tree_->MachineOf(current_->id) : nullptr;
    speed_.Refresh(this, tree_.get(), machine, place);
    return speed_;
}

}  // namespace k2210
