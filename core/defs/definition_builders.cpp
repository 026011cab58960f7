#include "core/defs/definition_builders.h"

namespace k2210 {

DataCellTypeParam make_definition(std::int32_t type, std::int32_t baseType) {
    DataCellTypeParam d;
    d.type = type;
    if (is_wrapper_type(type)) d.base_type = baseType;
    d.ResetParamBlock(d.EffectiveType());
    return d;
}

DataCellTypeParam make_overall_definition(std::int32_t detect, std::uint8_t channel) {
    DataCellTypeParam d = make_definition(DataTypeStat);
    d.params.stat.detect = detect;
    d.params.stat.channel = channel;
    return d;
}

DataCellTypeParam make_spectrum_definition(std::uint32_t lines, float fmax, std::uint8_t channel) {
    DataCellTypeParam d = make_definition(DataTypeSpec);
    d.params.spec.lines = lines;
    d.params.spec.fmax = fmax;
    d.params.spec.channel = channel;
    return d;
}

DataCellTypeParam make_waveform_definition(std::uint32_t samples, float fmax, std::uint8_t channel) {
    DataCellTypeParam d = make_definition(DataTypeTime);
    d.params.time.samples = samples;
    d.params.time.fmax = fmax;
    d.params.time.channel = channel;
    return d;
}

}  // namespace k2210
