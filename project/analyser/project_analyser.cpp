#include "project/analyser/project_analyser.h"

#include <algorithm>
#include <cstring>

#include "core/datafile/record_header.h"
#include "core/defs/definition.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/json/json_helpers.h"
#include "core/records/cell_names.h"
#include "host/codepage.h"
#include "project/analyser/alarm_levels.h"

namespace k2210 {

CleanOptions CleanOptions::All() {
    CleanOptions o;
    o.clearChecks = o.reset = o.references = o.borders = o.limits = o.notices = o.remove = true;
    return o;
}

namespace {

constexpr std::uint32_t kCodePage = 65001;  // names given to the project are UTF-8

bool is_measurement(const CellRecord& c) { return c.GetKind() == Measurement; }
bool is_temporary(const CellRecord& c) { return is_measurement(c) && c.payload.measurement.valid == 0; }

// The stored value blocks of a measurement (the copied project keeps none).
void clear_value_arrays(MeasRecord& m) {
    m.preferredReference.reset();
    m.fallbackReference.reset();
}

std::string id_key(std::uint32_t id) { return std::to_string(id); }

void remove_if_empty(const std::wstring& folder) {
    if (is_directory(folder) && dir_is_empty(folder)) delete_dir(nullptr, folder, nullptr);
}

}  // namespace

// --- enumerators

ProjectAnalyser::Enumerator::Enumerator(const ItemList& items, std::size_t position)
    : items_(items), position_(position), start_(position < items.size() ? items[position] : nullptr) {}

bool ProjectAnalyser::EnumeratorItems::IsValid() const {
    if (!Inside() || start_ == nullptr) return false;
    return &At() == start_ || At().payload.kind > start_->payload.kind;
}

std::size_t ProjectAnalyser::EnumeratorItems::SkipToEnd() {
    while (IsValid()) Next();
    return position_;
}

ProjectAnalyser::EnumeratorChildren::EnumeratorChildren(const ItemList& items, std::size_t position)
    : Enumerator(items, position) {
    position_ = position + 1;
}

bool ProjectAnalyser::EnumeratorChildren::IsValid() const {
    return Inside() && start_ != nullptr && At().parentId == start_->id;
}

void ProjectAnalyser::EnumeratorChildren::Next() {
    if (start_ == nullptr) {
        position_ = items_.size();
        return;
    }
    ++position_;
    while (Inside() && At().payload.kind > start_->payload.kind && At().parentId != start_->id) ++position_;
}

ProjectAnalyser::EnumeratorSiblings::EnumeratorSiblings(const ItemList& items, std::size_t position)
    : Enumerator(items, position) {
    Next();
}

bool ProjectAnalyser::EnumeratorSiblings::IsValid() const {
    return Inside() && start_ != nullptr && At().parentId == start_->parentId;
}

void ProjectAnalyser::EnumeratorSiblings::Next() {
    if (start_ == nullptr) {
        position_ = items_.size();
        return;
    }
    ++position_;
    while (Inside() && At().payload.kind >= start_->payload.kind && At().parentId != start_->parentId) ++position_;
}

ProjectAnalyser::ItemList ProjectAnalyser::Collect(Enumerator& e) {
    ItemList out;
    for (; e.IsValid(); e.Next()) out.push_back(e.Current());
    return out;
}

// --- life

ProjectAnalyser::ProjectAnalyser() = default;

ProjectAnalyser::~ProjectAnalyser() {
    for (CellRecord* item : items_) delete item;
}


// --- queries

std::uint32_t ProjectAnalyser::IndexOf(std::uint32_t id) const {
    return item_index_of(static_cast<std::int32_t>(id), items_, index_);
}

CellRecord* ProjectAnalyser::Find(std::uint32_t id) const { return ItemAt(IndexOf(id)); }

CellRecord* ProjectAnalyser::FindChild(std::uint32_t parentId, std::uint32_t id) const {
    CellRecord* item = Find(id);
    return item != nullptr && item->parentId == parentId ? item : nullptr;
}

CellRecord* ProjectAnalyser::Parent(std::uint32_t id) const {
    const std::uint32_t i = IndexOf(id);
    if (i == 0 || i >= Count()) return nullptr;
    return Find(items_[i]->parentId);
}

CellRecord* ProjectAnalyser::MachineOf(std::uint32_t id) const {
    std::uint32_t i = IndexOf(id);
    // Bounded by the item count: a damaged parent chain cannot loop.
    for (std::size_t steps = 0; i < Count() && i != 0 && steps <= items_.size(); ++steps) {
        if (items_[i]->GetKind() == Machine) return items_[i];
        i = IndexOf(items_[i]->parentId);
    }
    return nullptr;
}

CellRecord* ProjectAnalyser::FindByCellId(std::uint32_t value) const {
    for (CellRecord* item : items_)
        if (!is_measurement(*item) && item->cellId == value) return item;
    return nullptr;
}

CellRecord* ProjectAnalyser::NextSibling(std::uint32_t parentId, std::uint32_t id) const {
    const std::uint32_t i = IndexOf(id);
    if (i >= Count() || items_[i]->parentId != parentId) return nullptr;
    for (EnumeratorSiblings e(items_, i); e.IsValid(); e.Next())
        if (!is_temporary(*e.Current())) return e.Current();
    return nullptr;
}

ProjectAnalyser::ItemList ProjectAnalyser::Children(std::uint32_t id) const {
    const std::uint32_t i = IndexOf(id);
    if (i >= Count()) return {};
    EnumeratorChildren e(items_, i);
    return Collect(e);
}

ProjectAnalyser::ItemList ProjectAnalyser::Subtree(std::uint32_t id) const {
    const std::uint32_t i = IndexOf(id);
    if (i >= Count()) return {};
    EnumeratorItems e(items_, i);
    return Collect(e);
}

bool ProjectAnalyser::IsLinked() const {
    const CellRecord* root = Root();
    return root != nullptr && (root->tagA != 0 || root->cellId != 0);
}

std::uint32_t ProjectAnalyser::NextId() const {
    std::uint32_t top = 0;
    for (const CellRecord* item : items_) top = std::max(top, item->id);
    return items_.empty() ? 1 : top + 1;
}

bool ProjectAnalyser::NameExists(std::uint32_t parentId, const char* name) const {
    const std::uint32_t i = IndexOf(parentId);
    if (i >= Count() || name == nullptr) return false;
    for (EnumeratorChildren e(items_, i); e.IsValid(); e.Next())
        if (std::strncmp(e.Current()->name, name, kCellNameSize) == 0) return true;
    return false;
}

bool ProjectAnalyser::HasData(std::uint32_t id, bool withRecords) const {
    if (parentFolder.empty() || name.empty()) return false;
    const std::wstring folder = ProjectFolder();
    if (withRecords && is_directory(RecordsDir(folder, id))) return true;
    const std::wstring data = DataFileInDataDir(folder, id);
    if (is_file(data) && file_size(data) > 0) return true;
    return is_directory(ImageDir(folder, id));
}

bool ProjectAnalyser::SubtreeHasData(std::uint32_t id, bool withRecords) const {
    for (const CellRecord* item : Subtree(id))
        if (is_measurement(*item) && HasData(item->id, withRecords)) return true;
    return false;
}

bool ProjectAnalyser::IsRetained(const CellRecord& item) const {
    return !is_temporary(item) || HasData(item.id, true);
}

bool ProjectAnalyser::HasPlaceWithValue(std::uint32_t id) const {
    for (const CellRecord* child : Children(id))
        if (child->GetKind() == MeasPlace && child->payload.place.diameter.IsAbove(0.0)) return true;
    return false;
}

std::uint8_t ProjectAnalyser::SubtreeStatus(std::uint32_t id) const {
    ProjectSummaryFlags flags;
    for (const CellRecord* item : Subtree(id)) flags.Add(*item);
    return flags.Get();
}

bool ProjectAnalyser::Equals(const ProjectAnalyser& other) const {
    if (Count() != other.Count()) return false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const CellRecord& a = *items_[i];
        const CellRecord& b = *other.items_[i];
        if (a.id != b.id || std::strncmp(a.name, b.name, kCellNameSize) != 0 || a.parentId != b.parentId ||
            a.tagA != b.tagA || a.cellId != b.cellId || a.tagB != b.tagB || a.payload != b.payload)
            return false;
        if (is_measurement(a) && HasData(a.id, true) != other.HasData(b.id, true)) return false;
    }
    for (const wchar_t* marker : {L"script.qm7", L"error.qm7"})
        if (file_exists_in(ProjectFolder(), marker) != file_exists_in(other.ProjectFolder(), marker)) return false;
    return true;
}

Stream* ProjectAnalyser::SeekReference(std::uint32_t id) {
    Stream* stream = nullptr;
    if (references_.GetIndex().empty()) return nullptr;
    return references_.FindRecord(static_cast<std::int32_t>(id), stream) ? stream : nullptr;
}

// --- edits

void ProjectAnalyser::Take(CellRecord* item) { item->owner = &extras_; }

void ProjectAnalyser::ReindexFrom(std::size_t position) {
    for (std::size_t i = position; i < items_.size(); ++i)
        index_[static_cast<std::int32_t>(items_[i]->id)] = static_cast<std::uint32_t>(i);
}

Ret ProjectAnalyser::AddItem(std::uint32_t parentId, std::uint32_t afterId, const char* itemName, bool checkName,
                             CellRecord** added) {
    if (added != nullptr) *added = nullptr;
    const std::uint32_t p = IndexOf(parentId);
    if (p >= Count()) return ParrentNotFound;
    const CellRecord& parent = *items_[p];
    if (parent.payload.kind >= Measurement) return ParrentBadLevel;
    if (checkName && NameExists(parentId, itemName)) return ItemExists;

    std::size_t position;
    const std::uint32_t a = IndexOf(afterId);
    if (a < Count() && items_[a]->parentId == parentId && a != p) {
        EnumeratorItems e(items_, a);
        position = e.SkipToEnd();
    } else {
        EnumeratorItems e(items_, p);
        position = e.SkipToEnd();
    }
    auto* item = new CellRecord(CellRecord::Default());
    item->id = NextId();
    item->parentId = parentId;
    item->payload.kind = parent.payload.kind + 1;
    switch (item->payload.kind) {
        case Machine: item->payload.machine = MachinePayload{}; break;
        case MeasPlace: item->payload.place = MeasPlaceRecord::Default(); break;
        default:
            item->payload.measurement = MeasRecord::Default();
            item->payload.measurement.ownReference.Reset();
            item->payload.measurement.valid = 1;
            break;
    }
    if (itemName != nullptr && itemName[0] != 0)
        item->SetName(itemName, kCodePage);
    else
        item->RefreshName(kCodePage);
    InsertAt(item, position);
    if (added != nullptr) *added = item;
    return NoError;
}

void ProjectAnalyser::InsertAt(CellRecord* item, std::size_t position) { InsertMany({item}, position); }

void ProjectAnalyser::InsertMany(const ItemList& list, std::size_t position) {
    position = std::min(position, items_.size());
    for (CellRecord* item : list) Take(item);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), list.begin(), list.end());
    ReindexFrom(position);
    SetStructureModified();
}

void ProjectAnalyser::Append(CellRecord* item) {
    Take(item);
    index_[static_cast<std::int32_t>(item->id)] = Count();
    items_.push_back(item);
    SetStructureModified();
}

void ProjectAnalyser::AddCopy(const CellRecord* record, std::uint32_t parentId) {
    if (record == nullptr) return;
    auto* item = new CellRecord(*record);
    item->parentId = parentId;
    Append(item);
}

std::uint32_t ProjectAnalyser::RemoveAt(std::size_t position) {
    if (position >= items_.size()) return Count();
    const std::uint32_t id = items_[position]->id;
    delete items_[position];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
    const auto it = index_.find(static_cast<std::int32_t>(id));
    if (it != index_.end() && it->second == position) index_.erase(it);
    ReindexFrom(position);
    SetStructureModified();
    return Count();
}

void ProjectAnalyser::UpdateAt(const CellRecord& record, std::size_t position, bool structural) {
    if (position >= items_.size()) return;
    CellRecord& item = *items_[position];
    if (&item == &record || item == record) return;
    void* owner = item.owner;
    item = record;
    item.owner = owner;
    if (structural)
        SetStructureModified();
    else
        SetContentModified();
}

Ret ProjectAnalyser::UpdateItem(const CellRecord& record, bool structural) {
    const std::uint32_t i = IndexOf(record.id);
    if (i >= Count()) return ItemNotFound;
    const CellRecord& item = *items_[i];
    if (item.payload.kind != record.payload.kind) return ItemBadLevel;
    if (item.parentId != record.parentId) return ParrentNotFound;
    if (is_measurement(item) && HasData(item.id, true) &&
        !DataCellTypeParam::IsSameForBuffer(record.payload.measurement.definition, item.payload.measurement.definition))
        return BadArg;
    UpdateAt(record, i, structural);
    return NoError;
}

Ret ProjectAnalyser::RenameItem(std::uint32_t parentId, std::uint32_t id, const char* itemName, bool checkName) {
    const CellRecord* item = Find(id);
    if (item == nullptr) return ItemNotFound;
    if (item->parentId != parentId || !Contains(parentId)) return ParrentNotFound;
    if (checkName && NameExists(parentId, itemName)) return ItemExists;
    CellRecord copy(*item);
    copy.SetName(itemName, kCodePage);
    return UpdateItem(copy, true);
}

Ret ProjectAnalyser::DuplicateItem(std::uint32_t parentId, std::uint32_t sourceId, const char* itemName,
                                   CellRecord** copyOut) {
    if (copyOut != nullptr) *copyOut = nullptr;
    const CellRecord* parent = Find(parentId);
    if (parent == nullptr) return ParrentNotFound;
    if (parent->payload.kind >= Measurement) return ParrentBadLevel;
    if (NameExists(parentId, itemName)) return ItemExists;
    const std::uint32_t s = IndexOf(sourceId);
    if (s >= Count()) return ItemNotFound;
    EnumeratorItems e(items_, s);
    ItemList copies;
    for (; e.IsValid(); e.Next()) {
        const CellRecord& source = *e.Current();
        if (is_temporary(source)) continue;
        auto* copy = new CellRecord(source);
        copy->tagA = 0;
        copy->cellId = 0;
        copy->tagB = 0;
        if (is_measurement(*copy)) clear_value_arrays(copy->payload.measurement);
        copies.push_back(copy);
    }
    const std::size_t end = e.Position();
    if (copies.empty()) return ItemNotFound;
    std::uint32_t next = NextId();
    Renumber(copies, 0, next);
    copies.front()->SetName(itemName, kCodePage);
    copies.front()->parentId = items_[s]->parentId;
    InsertMany(copies, end);
    if (copyOut != nullptr) *copyOut = copies.front();
    return NoError;
}

void ProjectAnalyser::Renumber(ItemList& list, std::size_t position, std::uint32_t& nextId) {
    if (position >= list.size()) return;
    CellRecord& item = *list[position];
    const std::uint32_t oldId = item.id;
    const std::uint32_t newId = nextId++;
    EnumeratorChildren children(list, position);
    std::vector<std::size_t> childPositions;
    for (; children.IsValid(); children.Next()) childPositions.push_back(children.Position());
    for (const std::size_t c : childPositions) {
        Renumber(list, c, nextId);
        list[c]->parentId = newId;
    }
    if (extras_.isObject() && extras_.isMember("limits") && extras_["limits"].isObject()) {
        Json::Value& limits = extras_["limits"];
        const std::string key = id_key(oldId);
        const Json::Value* old = limits.find(key.data(), key.data() + key.size());
        if (old != nullptr && !old->isNull()) {
            limits[id_key(newId)] = Json::Value(*old);
            MarkExtrasModified();
        }
    }
    item.id = newId;
}

Ret ProjectAnalyser::SwapItems(std::uint32_t parentId, std::uint32_t idA, std::uint32_t idB) {
    const std::uint32_t a = IndexOf(idA);
    const std::uint32_t b = IndexOf(idB);
    if (a >= Count() || b >= Count()) return ItemNotFound;
    if (items_[a]->parentId != parentId || items_[b]->parentId != parentId) return ParrentNotFound;
    SwapAt(a, b);
    return NoError;
}

void ProjectAnalyser::SwapAt(std::size_t i, std::size_t j) {
    if (i >= items_.size() || j >= items_.size()) return;
    std::swap(items_[i], items_[j]);
    index_[static_cast<std::int32_t>(items_[i]->id)] = static_cast<std::uint32_t>(i);
    index_[static_cast<std::int32_t>(items_[j]->id)] = static_cast<std::uint32_t>(j);
    SetStructureModified();
}

void ProjectAnalyser::Clear() {
    for (CellRecord* item : items_) delete item;
    items_.clear();
    index_.clear();
    SetStructureModified();
}

void ProjectAnalyser::Close() {
    Clear();
    state[0] = state[1] = state[2] = 0;
    extrasModified_ = false;
    parentFolder.clear();
    name.clear();
    CloseReferences();
}

void ProjectAnalyser::NewEmpty(const CellRecord& root) {
    Close();
    auto* item = new CellRecord(root);
    item->parentId = 0;
    Append(item);
    state[2] = 1;
}

void ProjectAnalyser::NewEmpty() {
    Close();
    state[2] = 1;
}

void ProjectAnalyser::NewFromPlace(const std::vector<const CellRecord*>& records) {
    Close();
    state[2] = 1;
    if (records.empty() || records.front() == nullptr || records.front()->GetKind() != MeasPlace) return;
    const CellRecord& first = *records.front();
    auto* root = new CellRecord(first);
    root->tagA = root->tagB = 0;
    root->cellId = 0;
    root->id = 0;
    root->parentId = 0;
    Append(root);
    for (std::size_t i = 1; i < records.size(); ++i) {
        const CellRecord* r = records[i];
        if (r == nullptr || !is_measurement(*r) || r->parentId != first.id) continue;
        auto* item = new CellRecord(*r);
        item->tagA = item->tagB = 0;
        item->cellId = 0;
        item->id = static_cast<std::uint32_t>(i);
        item->parentId = 0;
        Append(item);
    }
}

// --- cleaning

void ProjectAnalyser::ResetMeasurement(CellRecord& record, bool clearValues, bool dropReference) {
    MeasRecord& m = record.payload.measurement;
    if (clearValues) {
        m.preferredReference.reset();
        if (dropReference)
            m.fallbackReference.reset();
        else if (m.ownReference.IsUsable() && markers::is_valid_value(m.ownReference.values[1]))
            m.SetFallbackReference(m.ownReference);
    }
    m.flags = 0;
    m.ownReference.Reset();
}

void ProjectAnalyser::DeleteDataFiles(std::uint32_t id) {
    const std::wstring folder = ProjectFolder();
    delete_file(nullptr, DataFileInDataDir(folder, id));
    remove_if_empty(ProjectDataDir(folder));
    if (is_directory(RecordsDir(folder, id))) delete_dir(nullptr, RecordsDir(folder, id), nullptr);
    remove_if_empty(ProjectRecordsDir(folder));
    if (is_directory(ImageDir(folder, id))) delete_dir(nullptr, ImageDir(folder, id), nullptr);
    remove_if_empty(ProjectImagesDir(folder));
}

void ProjectAnalyser::CleanRange(std::size_t first, std::size_t end, const CleanOptions& o) {
    const bool hasFolder = !parentFolder.empty() && !name.empty();
    const std::wstring folder = ProjectFolder();
    auto drop_member = [&](const char* key, std::uint32_t id) {
        if (!extras_.isObject() || !extras_.isMember(key) || !extras_[key].isObject()) return;
        if (!extras_[key].isMember(id_key(id))) return;
        extras_[key].removeMember(id_key(id));
        MarkExtrasModified();
    };
    for (std::size_t pos = end; pos-- > first;) {
        if (pos >= items_.size()) break;
        CellRecord& item = *items_[pos];
        const std::uint32_t id = item.id;
        if (is_measurement(item)) {
            if (!o.remove && o.reset) {
                CellRecord copy(item);
                ResetMeasurement(copy, o.clearValues, o.dropReference);
                UpdateAt(copy, pos, false);
                if (hasFolder) DeleteDataFiles(id);
            } else if (!o.remove && o.clearChecks) {
                CellRecord copy(item);
                copy.payload.measurement.flags = 0;
                UpdateAt(copy, pos, false);
            }
            if (o.remove && hasFolder) DeleteDataFiles(id);
            if ((o.references || o.remove) && hasFolder) {
                delete_file(nullptr, RefFileInRefDir(folder, id));
                remove_if_empty(ProjectRefDir(folder));
            }
            if (o.borders || o.remove) drop_member("borders", id);
            if (o.limits || o.remove) drop_member("limits", id);
        }
        if ((o.notices || o.remove) && hasFolder) {
            delete_file(nullptr, NoticesFileInNoticesDir(folder, id));
            remove_if_empty(ProjectNoticesDir(folder));
        }
        if (o.remove) RemoveAt(pos);
    }
}

Ret ProjectAnalyser::CleanItem(std::uint32_t parentId, std::uint32_t id, const CleanOptions& options) {
    const std::uint32_t i = IndexOf(id);
    if (i >= Count()) return ItemNotFound;
    if (items_[i]->parentId != parentId) return ParrentNotFound;
    EnumeratorItems e(items_, i);
    CleanRange(i, e.SkipToEnd(), options);
    return NoError;
}

Ret ProjectAnalyser::RemoveItem(std::uint32_t parentId, std::uint32_t id) {
    return CleanItem(parentId, id, CleanOptions::All());
}

Ret ProjectAnalyser::DropItem(std::uint32_t parentId, std::uint32_t id, CellRecord** itemOut) {
    if (itemOut != nullptr) *itemOut = nullptr;
    CellRecord* item = Find(id);
    if (item == nullptr) return ItemNotFound;
    if (!HasData(id, false)) return RemoveItem(parentId, id);
    if (!is_measurement(*item)) return ItemBadLevel;
    if (item->parentId != parentId) return ParrentNotFound;
    CellRecord copy(*item);
    copy.payload.measurement.valid = 0;
    const Ret r = UpdateItem(copy, true);
    if (itemOut != nullptr) *itemOut = Find(id);
    return r;
}

Ret ProjectAnalyser::ClearItemData(std::uint32_t parentId, std::uint32_t id, bool clearValues) {
    CleanOptions o;
    o.clearChecks = o.reset = true;
    o.clearValues = clearValues;
    return CleanItem(parentId, id, o);
}

Ret ProjectAnalyser::ResetMeasurementItem(CellRecord& record, bool clearValues, bool dropReference) {
    ResetMeasurement(record, clearValues, dropReference);
    const Ret r = UpdateItem(record, false);
    if (r != NoError) return r;
    if (!parentFolder.empty() && !name.empty()) DeleteDataFiles(record.id);
    return NoError;
}

Ret ProjectAnalyser::DeleteTemporary(std::uint32_t id) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> temporaries;
    for (const CellRecord* item : Subtree(id))
        if (is_temporary(*item)) temporaries.emplace_back(item->parentId, item->id);
    for (const auto& [parent, tid] : temporaries) {
        const Ret r = RemoveItem(parent, tid);
        if (r != NoError) return r;
    }
    return NoError;
}

// --- extras

Json::Value& ProjectAnalyser::LimitsObject() {
    if (!extras_.isObject()) extras_ = Json::Value(Json::objectValue);
    Json::Value& limits = extras_["limits"];
    if (!limits.isObject()) limits = Json::Value(Json::objectValue);
    return limits;
}

Json::Value ProjectAnalyser::LimitsOf(std::uint32_t id) const {
    if (!Contains(id) || !extras_.isObject()) return Json::Value();
    const Json::Value* limits = extras_.find("limits", "limits" + 6);
    if (limits == nullptr || !limits->isObject()) return Json::Value();
    return limits->get(id_key(id), Json::Value());
}

Json::Value ProjectAnalyser::AlarmDefinitions() const {
    if (!extras_.isObject()) return Json::Value();
    const Json::Value* limits = extras_.find("limits", "limits" + 6);
    if (limits == nullptr || !limits->isObject()) return Json::Value();
    return limits->get("alarms", Json::Value());
}

bool ProjectAnalyser::HasAlarmDefinitions() const {
    const Json::Value alarms = AlarmDefinitions();
    return alarms.isArray() && !alarms.empty();
}

void ProjectAnalyser::AddAlarmDefinition(const Json::Value& value) {
    Json::Value& alarms = LimitsObject()["alarms"];
    if (!alarms.isArray()) alarms = Json::Value(Json::arrayValue);
    alarms.append(value);
    MarkExtrasModified();
}

void ProjectAnalyser::SetLimits(std::uint32_t id, const Json::Value& setup, const Json::Value& alarmDefinitions) {
    if (!Contains(id) || LimitsOf(id) == setup) return;
    Json::Value& limits = LimitsObject();
    Json::Value& alarms = limits["alarms"];
    if (!alarms.isArray() || alarms.empty()) {
        alarms = alarmDefinitions.isArray() ? alarmDefinitions : Json::Value(Json::arrayValue);
        MarkExtrasModified();
    }
    const Ex::ParamAlarm own(alarms);
    const Ex::ParamAlarm given(alarmDefinitions);
    const Json::Value* ids = setup.isObject() ? setup.find("alarm_ids", "alarm_ids" + 9) : nullptr;
    if (ids != nullptr && ids->isArray()) {
        for (const Json::Value& v : *ids) {
            std::uint32_t alarmId = 0;
            if (!json_to_uint(v, alarmId)) continue;
            if (!own.Definition(alarmId).isNull()) continue;
            const Json::Value definition = given.Definition(alarmId);
            if (definition.isNull()) continue;
            // Appended once, even when the setup names the level twice.
            bool present = false;
            for (const Json::Value& a : alarms) {
                std::uint32_t aid = 0;
                if (a.isObject() && json_to_uint(a.get("id", Json::Value()), aid) && aid == alarmId) present = true;
            }
            if (!present) alarms.append(definition);
        }
    }
    limits[id_key(id)] = setup;
    MarkExtrasModified();
}

std::vector<std::wstring> ProjectAnalyser::BorderFiles(std::uint32_t id) const {
    std::vector<std::wstring> out;
    if (!Contains(id) || !extras_.isObject()) return out;
    const Json::Value* borders = extras_.find("borders", "borders" + 7);
    if (borders == nullptr || !borders->isObject()) return out;
    const std::string key = id_key(id);
    const Json::Value* entry = borders->find(key.data(), key.data() + key.size());
    if (entry == nullptr || !entry->isObject()) return out;
    const Json::Value* names = entry->find("names", "names" + 5);
    if (names == nullptr || !names->isArray()) return out;
    const std::wstring folder = join_path(ProjectFolder(), analyser_files::kBorders);
    for (const Json::Value& n : *names) {
        if (!n.isString()) continue;
        const std::string text = n.asString();
        // A plain file name only: the extras are outside input and must not
        // lead a reader out of "borders".
        if (text.empty() || text == "." || text == ".." || text.find_first_of("/\\") != std::string::npos ||
            text.find('\0') != std::string::npos)
            continue;
        out.push_back(join_path(folder, host::from_utf8(text)));
    }
    return out;
}

Json::Value ProjectAnalyser::GetExtra(const std::string& key) const {
    if (!extras_.isObject()) return Json::Value();
    return extras_.get(key, Json::Value());
}

void ProjectAnalyser::SetExtra(const std::string& key, const Json::Value& value) {
    if (!extras_.isObject()) extras_ = Json::Value(Json::objectValue);
    extras_[key] = value;
    MarkExtrasModified();
}

// --- BufferProject

void ProjectAnalyser::UpdateNode(const CellRecord& node, int flag) { UpdateItem(node, flag == 1); }

bool ProjectAnalyser::SaveNode(const CellRecord& node, bool) { return UpdateItem(node, false) == NoError; }

bool ProjectAnalyser::FindReference(std::uint32_t id, Stream*& stream) {
    stream = SeekReference(id);
    return stream != nullptr;
}

std::vector<const CellRecord*> ProjectAnalyser::ListCells(std::uint32_t nodeId) {
    std::vector<const CellRecord*> out;
    const ItemList subtree = Subtree(nodeId);
    for (std::size_t i = 1; i < subtree.size(); ++i) out.push_back(subtree[i]);
    return out;
}

}  // namespace k2210
