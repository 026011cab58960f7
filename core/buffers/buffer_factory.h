// Making result buffers: the factory by data type, the buffer of a project
// node, and the single owning holder.
#pragma once

#include <memory>

#include "core/buffers/data_buffer.h"

namespace k2210 {

// A new buffer of the class for `type`; null for a code without a class here
// (a min/max wrapper takes its base type; one whose base type is again a
// wrapper gets null).
std::unique_ptr<DataBuffer> create_data_buffer(std::int32_t type, std::int32_t baseType,
                                               const DataCellTypeParam& definition);
// The buffer of a measurement cell; null for a missing node, a node that is
// not a measurement, or a type without a class.
std::unique_ptr<DataBuffer> create_cell_buffer(const CellRecord* node, BufferProject* project);

class DataBufferHolder {
public:
    DataBufferHolder() = default;
    explicit DataBufferHolder(const DataCellTypeParam& definition) { Create(definition, 0); }
    DataBufferHolder(const DataBufferHolder&) = delete;
    DataBufferHolder& operator=(const DataBufferHolder&) = delete;

    void Create(const DataCellTypeParam& definition, std::uint32_t cellNumber);
    void CreateFromRecord(const MeasRecord& record, std::uint32_t cellNumber);
    void Reset(const CellRecord& node);
    void Release() { buffer_.reset(); }
    // Forgets the buffer without deleting it (its new owner took it over).
    DataBuffer* Clear() { return buffer_.release(); }
    DataBuffer* Get() const { return buffer_.get(); }
    const DataCellTypeParam* GetDefinition() const;
    MeasRecord* GetMeasRecord() const;

private:
    std::unique_ptr<DataBuffer> buffer_;
};

}  // namespace k2210
