#include "core/buffers/buffer_factory.h"

#include "core/buffers/amp_phase_buffers.h"
#include "core/buffers/binary_buffer.h"
#include "core/buffers/current_analysis_buffer.h"
#include "core/buffers/density_buffer.h"
#include "core/buffers/frequency_response_buffers.h"
#include "core/buffers/orbit_buffers.h"
#include "core/buffers/pelto_buffer.h"
#include "core/buffers/picture_buffer.h"
#include "core/buffers/recording_buffer.h"
#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/buffers/talon_buffer.h"
#include "core/buffers/time_buffers.h"

namespace k2210 {

std::unique_ptr<DataBuffer> create_data_buffer(std::int32_t type, std::int32_t baseType,
                                               const DataCellTypeParam& definition) {
    switch (type) {
        case 1: case 6: case 12: case 15: case 17: case 20: case 21: case 26: case 50: case 51: case 53:
            return std::make_unique<DataBufferStatic>();
        case 2: case 14: case 47: return std::make_unique<DataBufferTime>();
        case 3: return std::make_unique<DataBufferOrbit>();
        case 4: case 13: case 29: case 48: case 49: case 54: return std::make_unique<DataBufferSpec>();
        case 7: return std::make_unique<DataBufferVornNew>();
        case 9: return std::make_unique<DataBufferOrda>();
        case 10: return std::make_unique<DataBufferAps>();
        case 11: {
            // Result 3, the phase-assigned spectrum, has no output spectrum of its own.
            const std::uint32_t* result = definition.FrespResultField();
            if (result != nullptr && *result == 3) return std::make_unique<DataBufferPas>();
            return std::make_unique<DataBufferFrf>();
        }
        case 16: return std::make_unique<DataBufferGaps>();
        case 18: return std::make_unique<DataBufferBinary>();
        case 19: return std::make_unique<DataBufferOctave>();
        case 22: return std::make_unique<DataBufferCeps>();
        case 23: return std::make_unique<DataBufferPelto>();
        case 24: return std::make_unique<DataBufferPhaseShift>();
        case 25: return std::make_unique<DataBufferRecord>();
        case 27: return std::make_unique<DataBufferUltrasound>();
        case 28: return std::make_unique<DataBufferFOrbit>();
        case 30: case 31: return std::make_unique<DataBufferImage>();
        case 32: return std::make_unique<DataBufferMca>();
        case 33: return std::make_unique<DataBufferSmax>();
        case 34: return std::make_unique<DataBufferDensity>();
        case 52: return std::make_unique<DataBufferTalon>();
        case 35:
            if (is_wrapper_type(baseType)) return nullptr;  // never calls itself without end
            return create_data_buffer(baseType, baseType, definition);
        default: return nullptr;
    }
}

std::unique_ptr<DataBuffer> create_cell_buffer(const CellRecord* node, BufferProject* project) {
    if (node == nullptr || node->GetKind() != Measurement) return nullptr;
    const DataCellTypeParam& d = node->payload.measurement.definition;
    std::unique_ptr<DataBuffer> buffer = create_data_buffer(d.type, d.base_type, d);
    if (buffer) buffer->AttachNode(*node, project);
    return buffer;
}

std::unique_ptr<DataBuffer> DataBuffer::CopyWithRecords() const {
    std::unique_ptr<DataBuffer> copy = create_cell_buffer(&node_, project_);
    if (!copy) return copy;
    copy->folder_ = folder_;
    copy->records_ = records_;
    if (stream_ != nullptr) {
        copy->stream_ = stream_;
        copy->streamBorrowed_ = true;
    }
    return copy;
}

void DataBufferHolder::Create(const DataCellTypeParam& definition, std::uint32_t cellNumber) {
    buffer_.reset();
    CellRecord node;
    MakeDefaultMeasCell(node);
    node.id = cellNumber;
    node.payload.measurement.definition = definition;
    buffer_ = create_cell_buffer(&node, nullptr);
}

void DataBufferHolder::CreateFromRecord(const MeasRecord& record, std::uint32_t cellNumber) {
    buffer_.reset();
    CellRecord node;
    MakeDefaultMeasCell(node);
    node.id = cellNumber;
    node.payload.measurement = record;
    buffer_ = create_cell_buffer(&node, nullptr);
}

void DataBufferHolder::Reset(const CellRecord& node) {
    buffer_.reset();
    buffer_ = create_cell_buffer(&node, nullptr);
}

const DataCellTypeParam* DataBufferHolder::GetDefinition() const {
    return buffer_ ? &buffer_->GetOwnDefinition() : nullptr;
}

MeasRecord* DataBufferHolder::GetMeasRecord() const { return buffer_ ? &buffer_->GetMeasRecord() : nullptr; }

}  // namespace k2210
