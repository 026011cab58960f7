#include "core/buffers/cell_summary.h"

#include <cstring>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/records/cell_names.h"

namespace k2210 {

CellSummary CellSummaryCache::GetSummary(std::uint32_t cellId) {
    const auto it = cache_.find(cellId);
    if (it != cache_.end()) return it->second;
    return cache_.emplace(cellId, Make(cellId)).first->second;
}

CellSummary CellSummaryCache::Make(std::uint32_t cellId) {
    CellSummary summary;
    const CellRecord* node = project_.FindNode(cellId);
    if (node == nullptr || node->GetKind() != Measurement) return summary;
    const MeasRecord& record = node->payload.measurement;
    if (!record.definition.IsScalarType()) return summary;
    std::unique_ptr<DataBuffer> buffer = create_cell_buffer(node, &project_);
    if (dynamic_cast<DataBufferStatic*>(buffer.get()) == nullptr) return summary;
    summary.valid = true;
    summary.name.assign(node->name, strnlen(node->name, sizeof node->name));
    summary.nameCodePage = static_cast<std::int32_t>(node->nameCodePage);
    summary.cellId = node->id;
    summary.ownReference = record.ownReference;
    summary.activeReference = record.GetActiveReference();
    summary.unit = record.definition.GetUnitOrDefault();
    const std::wstring folder = project_.GetFolder();
    buffer->LoadFromFolder(ProjectRefDir(folder));
    if (const auto* value = dynamic_cast<const ReferenceValue*>(buffer->GetReference())) summary.referenceValue = value->value;
    // A data file that cannot be read leaves both readings absent.
    if (!folder.empty() && buffer->OpenDataFile(ProjectDataDir(folder), folder)) {
        const std::vector<RecordInfo>& records = buffer->GetRecords().records;
        const auto take = [&](const RecordInfo& record, SummaryValue& slot) {
            RecordSummary reading;
            buffer->InitSummaryFromRecord(reading, record);
            slot.flags = reading.complete;
            slot.value = reading.values[0];
            return reading.status;
        };
        if (!records.empty()) summary.status = take(records.back(), summary.current);
        if (records.size() >= 2) take(records[records.size() - 2], summary.last);
    }
    buffer->CloseDataFile();
    return summary;
}

std::vector<CellSummary> CellSummaryCache::Collect(std::uint32_t nodeId) {
    std::vector<CellSummary> out;
    const CellRecord* node = project_.FindNode(nodeId);
    if (node != nullptr && node->GetKind() == Measurement) {
        CellSummary s = GetSummary(nodeId);
        if (s.valid) out.push_back(std::move(s));
        return out;
    }
    for (const CellRecord* cell : project_.ListCells(nodeId)) {
        if (cell == nullptr || cell->GetKind() != Measurement) continue;
        CellSummary s = GetSummary(cell->id);
        if (s.valid) out.push_back(std::move(s));
    }
    return out;
}

}  // namespace k2210
