// One measuring place of an analyser project brought to life: the place's
// record and one data buffer per measurement. The set never owns its project
// or its place record (both belong to the workspace's projects); it owns its
// buffers. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/records/cell_record.h"

namespace k2210 {

class ProjectAnalyser;

class AnalyzerSet {
public:
    using Cells = std::vector<DataBuffer*>;

    AnalyzerSet() = default;
    AnalyzerSet(const AnalyzerSet&) = delete;
    AnalyzerSet& operator=(const AnalyzerSet&) = delete;
    ~AnalyzerSet();

    // Forgets project and place and deletes every buffer; the number there were.
    std::size_t Release();
    // A buffer for each child measurement of the place (temporary ones left
    // out with `permanentOnly`); false without a project or on a non-place.
    bool Open(ProjectAnalyser* project, CellRecord* place, bool permanentOnly);
    // A single-cell set of the child `id`; true also when no child has it.
    bool OpenCell(ProjectAnalyser* project, CellRecord* place, std::uint32_t id);

    DataBuffer* AddCell(MeasRecord& payload, std::uint32_t afterId, const char* name, const GraphProperties* settings);
    void RemoveCell(std::uint32_t id);
    std::size_t IndexOfCell(std::uint32_t id) const;
    void MoveCell(std::uint32_t id, std::uint32_t otherId, bool inProject);

    bool IsModified() const;
    void MarkAllChanged();
    void MarkChangedAt(std::uint64_t time);
    bool GetFirstTime(std::uint64_t& time, bool onlyChanged) const;
    void DeleteTemporary();
    std::size_t CollectChannels(std::set<std::uint8_t>& ac, std::set<std::uint8_t>& dc, std::set<std::uint8_t>& acGrouped,
                                std::set<std::uint8_t>& dcGrouped) const;
    std::string MakeFreeCellName(const std::string& base) const;
    bool CellNameExists(const std::string& name) const;

    bool LoadData();
    bool LoadReferences(ProjectAnalyser* referenceProject);
    bool Save();
    void TakeSettingsFrom(const AnalyzerSet* other);

    ProjectAnalyser* GetProject() const { return project_; }
    CellRecord* GetPlace() const { return place_; }
    Cells& GetCells() { return cells_; }
    const Cells& GetCells() const { return cells_; }
    bool IsSaved() const { return saved_ != 0; }
    bool IsSingleCell() const { return singleCell_ != 0; }

private:
    ProjectAnalyser* project_ = nullptr;
    CellRecord* place_ = nullptr;
    Cells cells_;
    std::uint8_t saved_ = 0;
    std::uint8_t singleCell_ = 0;
};

}  // namespace k2210
