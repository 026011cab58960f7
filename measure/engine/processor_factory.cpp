#include "measure/engine/processor_factory.h"

#include "measure/processors/processor_spectrum.h"
#include "measure/processors/processor_time.h"
#include "measure/processors/processor_wideband.h"

std::unique_ptr<DataProcessor> CreateDataProcessor(const k2210::DataBuffer* buffer, bool useBaseType) {
    if (buffer == nullptr) return nullptr;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const std::int32_t code = useBaseType ? def.base_type : def.type;
    switch (code) {
        case k2210::DataTypeStat:
            if (def.IsSpeedControlled()) return std::make_unique<DataProcessorWidebandSpeedControled>();
            return std::make_unique<DataProcessorWideband>();
        case k2210::DataTypeTime:
            if (def.IsSpeedControlled()) return std::make_unique<DataProcessorTimeSpeedControled>();
            return std::make_unique<DataProcessorTime>();
        case k2210::DataTypeSpec:
            if (def.IsFullSpectrum()) return nullptr;  // full-spectrum processor not built yet
            if (def.IsZoom()) return std::make_unique<DataProcessorSpecZoom>();
            return std::make_unique<DataProcessorSpec>();
        case k2210::DataTypeVorn:
        case k2210::DataTypeEtime:
        case k2210::DataTypeVornEtime:
            return std::make_unique<DataProcessorTime>();
        case k2210::DataTypeEstat:
        case k2210::DataTypeVornStat:
        case k2210::DataTypeVornEstat:
            return std::make_unique<DataProcessorWideband>();
        case k2210::DataTypeEspec:
        case k2210::DataTypeVornSpec:
        case k2210::DataTypeVornEspec:
            return std::make_unique<DataProcessorSpec>();
        case k2210::DataTypeDc:
            return std::make_unique<DataProcessorDc>();
        case k2210::DataTypeMinMax:
            // The base type of a min/max definition is never itself a wrapper,
            // so this recurses at most once.
            if (useBaseType) return nullptr;
            return CreateDataProcessor(buffer, true);
        default:
            // Orbit, speed, orders, APS, frequency response, gaps, Smax,
            // octave, levels, cepstrum, Pelto, phase shift, record,
            // ultrasound, filtered orbit, order spectra, MCSA, density,
            // Talon and VFD processors come with their own classes later;
            // two-channel spectra, binary inputs, IR and images have none.
            return nullptr;
    }
}
