// The analyser's measurement project: a tree of one root, machines,
// measuring places and measurements, kept as a flat list of owned cell
// records in tree order, with the project's extras (JSON: per-item limits and
// borders, alarm definitions), its reference store and the files of its
// folder. The tree operations are in project_analyser.cpp, opening, saving
// and the file formats in project_analyser_files.cpp ("script", "info",
// "scriptex", recovery, create and copy, clear_analyser_project_data, the
// summaries).
//
// State bytes of the base: [0] structure modified, [1] content modified,
// [2] open. The project has no threads and no lock of its own.
//
// The project is the `BufferProject` of the data buffers of its
// measurements: they write their node back through it and find their
// references in its store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/buffers/data_buffer.h"
#include "core/records/cell_record.h"
#include "core/records/item_tree_sorter.h"
#include "core/records/project_summary.h"
#include "core/refs/reference_file.h"
#include "core/ret.h"
#include "project/base/project_base.h"

namespace k2210 {

// File and folder names of an analyser project folder.
namespace analyser_files {
inline constexpr const wchar_t* kScript = L"script";
inline constexpr const wchar_t* kScriptTmp = L"script.tmp";
inline constexpr const wchar_t* kScriptBackup = L"script.backup";
inline constexpr const wchar_t* kScriptDamaged = L"script.damaged";
inline constexpr const wchar_t* kExtras = L"scriptex";
inline constexpr const wchar_t* kExtrasTmp = L"scriptex.tmp";
inline constexpr const wchar_t* kExtrasDamaged = L"scriptex.damaged";
inline constexpr const wchar_t* kInfo = L"info";
inline constexpr const wchar_t* kClearChecks = L"clearchecks";
inline constexpr const wchar_t* kDump = L"script.txt";
inline constexpr const wchar_t* kBorders = L"borders";
inline constexpr std::uint32_t kScriptVersion = 5;
}  // namespace analyser_files

// The options of ProjectAnalyser::CleanRange.
struct CleanOptions {
    bool clearChecks = false;
    bool reset = false;
    bool references = false;
    bool borders = false;
    bool limits = false;
    bool notices = false;
    bool remove = false;
    bool clearValues = false;
    bool dropReference = false;

    static CleanOptions All();
};

class ProjectAnalyser : public Project, public BufferProject {
public:
    using ItemList = std::vector<CellRecord*>;

    // --- enumerators over the item list (positions, no copies)
    class Enumerator {
    public:
        Enumerator(const ItemList& items, std::size_t position);
        virtual ~Enumerator() = default;
        virtual bool IsValid() const = 0;
        virtual void Next() = 0;
        CellRecord* Current() const { return position_ < items_.size() ? items_[position_] : nullptr; }
        std::size_t Position() const { return position_; }

    protected:
        bool Inside() const { return position_ < items_.size(); }
        const CellRecord& At() const { return *items_[position_]; }

        const ItemList& items_;
        std::size_t position_;
        const CellRecord* start_ = nullptr;
    };
    // The start item and its whole subtree.
    class EnumeratorItems : public Enumerator {
    public:
        EnumeratorItems(const ItemList& items, std::size_t position) : Enumerator(items, position) {}
        bool IsValid() const override;
        void Next() override { ++position_; }
        // The position just after the subtree.
        std::size_t SkipToEnd();
    };
    // The direct children of the start item.
    class EnumeratorChildren : public Enumerator {
    public:
        EnumeratorChildren(const ItemList& items, std::size_t position);
        bool IsValid() const override;
        void Next() override;
    };
    // The siblings that follow the start item.
    class EnumeratorSiblings : public Enumerator {
    public:
        EnumeratorSiblings(const ItemList& items, std::size_t position);
        bool IsValid() const override;
        void Next() override;
    };
    static ItemList Collect(Enumerator& e);

    ProjectAnalyser();
    ~ProjectAnalyser() override;

    // --- state
    bool IsStructureModified() const { return state[0] != 0; }
    bool IsContentModified() const { return state[1] != 0; }
    bool IsModified() const { return state[0] != 0 || state[1] != 0; }
    bool IsOpen() const { return state[2] != 0; }
    bool ExtrasModified() const { return extrasModified_; }
    // Both a parent folder and a name: the project has a place on disk.
    bool HasFolder() const { return !parentFolder.empty() && !name.empty(); }

    // --- queries
    std::uint32_t IndexOf(std::uint32_t id) const;
    CellRecord* Find(std::uint32_t id) const;
    CellRecord* FindChild(std::uint32_t parentId, std::uint32_t id) const;
    CellRecord* Parent(std::uint32_t id) const;
    CellRecord* Root() const { return items_.empty() ? nullptr : items_.front(); }
    std::uint32_t RootKind() const { return items_.empty() ? Measurement : items_.front()->payload.kind; }
    bool IsTree() const { return RootKind() < 2; }
    CellRecord* MachineOf(std::uint32_t id) const;
    CellRecord* FindByCellId(std::uint32_t value) const;
    CellRecord* NextSibling(std::uint32_t parentId, std::uint32_t id) const;
    ItemList Children(std::uint32_t id) const;
    ItemList Subtree(std::uint32_t id) const;
    ItemList Items() const { return items_; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(items_.size()); }
    CellRecord* ItemAt(std::size_t position) const { return position < items_.size() ? items_[position] : nullptr; }
    bool Contains(std::uint32_t id) const { return IndexOf(id) < Count(); }
    bool IsLinked() const;
    std::uint32_t NextId() const;
    bool NameExists(std::uint32_t parentId, const char* name) const;
    bool HasData(std::uint32_t id, bool withRecords) const;
    bool SubtreeHasData(std::uint32_t id, bool withRecords) const;
    bool IsRetained(const CellRecord& item) const;
    bool HasPlaceWithValue(std::uint32_t id) const;
    std::uint8_t SubtreeStatus(std::uint32_t id) const;
    bool Equals(const ProjectAnalyser& other) const;
    // The reference store's stream at the id's entry, or null.
    Stream* SeekReference(std::uint32_t id);

    // --- edits
    Ret AddItem(std::uint32_t parentId, std::uint32_t afterId, const char* name, bool checkName, CellRecord** added);
    void InsertAt(CellRecord* item, std::size_t position);
    void InsertMany(const ItemList& list, std::size_t position);
    void Append(CellRecord* item);
    void AddCopy(const CellRecord* record, std::uint32_t parentId);
    std::uint32_t RemoveAt(std::size_t position);
    void UpdateAt(const CellRecord& record, std::size_t position, bool structural);
    Ret UpdateItem(const CellRecord& record, bool structural);
    Ret RenameItem(std::uint32_t parentId, std::uint32_t id, const char* name, bool checkName);
    Ret DuplicateItem(std::uint32_t parentId, std::uint32_t sourceId, const char* name, CellRecord** copy);
    void Renumber(ItemList& list, std::size_t position, std::uint32_t& nextId);
    Ret SwapItems(std::uint32_t parentId, std::uint32_t idA, std::uint32_t idB);
    void SwapAt(std::size_t i, std::size_t j);
    void Clear();
    void Close();
    void NewEmpty(const CellRecord& root);
    void NewEmpty();
    void NewFromPlace(const std::vector<const CellRecord*>& records);

    // --- cleaning
    void CleanRange(std::size_t first, std::size_t end, const CleanOptions& options);
    Ret CleanItem(std::uint32_t parentId, std::uint32_t id, const CleanOptions& options);
    Ret RemoveItem(std::uint32_t parentId, std::uint32_t id);
    Ret DropItem(std::uint32_t parentId, std::uint32_t id, CellRecord** item = nullptr);
    Ret ClearItemData(std::uint32_t parentId, std::uint32_t id, bool clearValues);
    Ret ResetMeasurementItem(CellRecord& record, bool clearValues, bool dropReference);
    Ret DeleteTemporary(std::uint32_t id);
    static void ResetMeasurement(CellRecord& record, bool clearValues, bool dropReference);
    void DeleteDataFiles(std::uint32_t id);

    // --- extras
    const Json::Value& Extras() const { return extras_; }
    Json::Value LimitsOf(std::uint32_t id) const;
    Json::Value AlarmDefinitions() const;
    bool HasAlarmDefinitions() const;
    void AddAlarmDefinition(const Json::Value& value);
    // Stores an item's limits setup and takes in the alarm levels it needs.
    void SetLimits(std::uint32_t id, const Json::Value& setup, const Json::Value& alarmDefinitions);
    // Full paths of the item's border files: plain file names only (a name
    // with a separator, "." or ".." is left out), so the extras never point
    // outside "borders".
    std::vector<std::wstring> BorderFiles(std::uint32_t id) const;
    Json::Value GetExtra(const std::string& key) const;
    void SetExtra(const std::string& key, const Json::Value& value);

    // --- files (project_analyser_files.cpp)
    Ret Open(const std::wstring& parentFolder, const std::wstring& name, bool ignoreLock);
    Ret Save();
    // "scriptex.tmp" renamed over "scriptex"; FileNotSpecified (18) without a folder.
    Ret SaveExtras();
    Ret SaveTo(const std::wstring& parentFolder, const std::wstring& name);
    Ret SaveAs(const std::wstring& parentFolder, const std::wstring& name);
    Ret ReadScript(const std::wstring& path);
    Ret WriteItems(Stream& stream);
    Ret ClearChecks(std::uint32_t parentId, std::uint32_t id);
    Ret ClearChecksAll();
    Ret ResetAll(bool clearValues, bool dropReference);
    Ret CleanFolder();
    Ret RebuildFromData();
    void DumpScript();

    // --- BufferProject
    void UpdateNode(const CellRecord& node, int flag) override;
    bool SaveNode(const CellRecord& node, bool complete) override;
    const CellRecord* FindNode(std::uint32_t cellNumber) override { return Find(cellNumber); }
    bool FindReference(std::uint32_t id, Stream*& stream) override;
    std::vector<const CellRecord*> ListCells(std::uint32_t nodeId) override;
    std::wstring GetFolder() const override { return ProjectFolder(); }

private:
    void Take(CellRecord* item);
    void ReindexFrom(std::size_t position);
    void SetStructureModified() { state[0] = 1; }
    void SetContentModified() { state[1] = 1; }
    void CloseReferences() { references_.Close(); }
    void MarkExtrasModified() { extrasModified_ = true; }
    Json::Value& LimitsObject();

    ItemList items_;
    Json::Value extras_;
    bool extrasModified_ = false;
    bool extrasDamaged_ = false;  // "scriptex" did not read at open
    ItemIndexMap index_;
    ReferenceFile references_;
};

// --- projects given by parent folder and name (project_analyser_files.cpp)
Ret create_analyser_project(const std::wstring& parentFolder, const std::wstring& name, const CellRecord& root);
Ret copy_analyser_project(const std::wstring& parentFolder, const std::wstring& newName, const std::wstring& oldName);
// Opens the project, clears its measured data (ProjectAnalyser::ResetAll), saves it when changed and
// closes it; 0 also for a project that does not open (a locked one among them stays as it is), the
// first failure of the reset or the saves otherwise.
Ret clear_analyser_project_data(const std::wstring& parentFolder, const std::wstring& name);
// Opens the project, resets the measured and alarm flags of all its items after the check log's
// entry, saves it when changed and closes it; 0 for a project that does not open (it stays as it
// is), the check log's failure (nothing reset) otherwise.
Ret clear_project_checks(const std::wstring& parentFolder, const std::wstring& name);
void read_project_summary(const std::wstring& parentFolder, const std::wstring& name, ProjectSummary& summary);
bool read_project_info(const std::wstring& folder, ProjectSummary& summary);
bool write_project_info(const std::wstring& folder, ProjectSummary& summary);
// The content of an "info" file ("INFO", version 1, the summary block stamped
// with the time of writing) on an open stream: for projects that replace the
// file through a temporary one.
bool write_project_info(Stream& stream, ProjectSummary& summary);
bool read_project_root(const std::wstring& parentFolder, const std::wstring& name, CellRecord& record);
bool read_project_root_in(const std::wstring& folder, CellRecord& record);
std::uint32_t project_root_kind(const std::wstring& parentFolder, const std::wstring& name);
bool project_is_tree(const std::wstring& parentFolder, const std::wstring& name);
bool project_root_has_notices(const std::wstring& parentFolder, const std::wstring& name);
bool project_folder_has_data(const std::wstring& parentFolder, const std::wstring& name);
// Whether a folder name reads as six numbers by "%d_%d_%d_%d_%d_%d" (a
// continuous-saving folder; its milliseconds may follow).
bool is_date_folder_name(const std::wstring& name);

}  // namespace k2210
