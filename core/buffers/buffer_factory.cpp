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
#include "core/defs/data_type.h"

namespace k2210 {

std::unique_ptr<DataBuffer> create_data_buffer(std::int32_t type, std::int32_t baseType,
                                               const DataCellTypeParam& definition) {
    switch (type) {
        case DataTypeStat: case DataTypeSpeed: case DataTypeEstat: case DataTypeDc: case DataTypeSmax:
        case DataTypeLevel: case DataTypeLeq: case DataTypeIrTemperature: case DataTypeVornStat:
        case DataTypeVornEstat: case DataTypeVfdBearing:
            return std::make_unique<DataBufferStatic>();
        case DataTypeTime: case DataTypeEtime: case DataTypeVornEtime:
            return std::make_unique<DataBufferTime>();
        case DataTypeOrbit: return std::make_unique<DataBufferOrbit>();
        case DataTypeSpec: case DataTypeEspec: case DataTypeOrdSpec: case DataTypeVornSpec:
        case DataTypeVornEspec: case DataTypeVfdBearingSpec: return std::make_unique<DataBufferSpec>();
        case DataTypeVorn: return std::make_unique<DataBufferVornNew>();
        case DataTypeOrda: return std::make_unique<DataBufferOrda>();
        case DataTypeAps: return std::make_unique<DataBufferAps>();
        case DataTypeFresp: {
            // Result 3, the phase-assigned spectrum, has no output spectrum of its own.
            const std::uint32_t* result = definition.FrespResultField();
            if (result != nullptr && *result == 3) return std::make_unique<DataBufferPas>();
            return std::make_unique<DataBufferFrf>();
        }
        case DataTypeCenterline: return std::make_unique<DataBufferGaps>();
        case DataTypeBinary: return std::make_unique<DataBufferBinary>();
        case DataTypeOctave: return std::make_unique<DataBufferOctave>();
        case DataTypeCeps: return std::make_unique<DataBufferCeps>();
        case DataTypePelto: return std::make_unique<DataBufferPelto>();
        case DataTypePhaseShift: return std::make_unique<DataBufferPhaseShift>();
        case DataTypeRecord: return std::make_unique<DataBufferRecord>();
        case DataTypeUltrasound: return std::make_unique<DataBufferUltrasound>();
        case DataTypeForbit: return std::make_unique<DataBufferFOrbit>();
        case DataTypeIrCamera: case DataTypePicture: return std::make_unique<DataBufferImage>();
        case DataTypeMcsa: return std::make_unique<DataBufferMca>();
        case DataTypeComplexSmax: return std::make_unique<DataBufferSmax>();
        case DataTypeDensity: return std::make_unique<DataBufferDensity>();
        case DataTypeTalonPoint: return std::make_unique<DataBufferTalon>();
        case DataTypeMinMax:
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
