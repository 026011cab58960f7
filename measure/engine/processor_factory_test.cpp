#include "measure/engine/processor_factory.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "core/buffers/buffer_factory.h"
#include "core/defs/definition_builders.h"
#include "measure/processors/processor_spectrum.h"
#include "measure/processors/processor_time.h"
#include "measure/processors/processor_wideband.h"

namespace {

using k2210::make_definition;

// The class each data type selects; types without a class here give null.
TEST(ProcessorFactory, DataTypeSelectsTheClass) {
    k2210::DataCellTypeParam speedOverall = make_definition(k2210::DataTypeStat);
    speedOverall.params.stat.trigger = true;
    k2210::DataCellTypeParam zoom = make_definition(k2210::DataTypeSpec);
    zoom.params.spec.truezoom = true;
    k2210::DataCellTypeParam minMax = make_definition(k2210::DataTypeSpec);
    minMax.base_type = k2210::DataTypeSpec;
    minMax.type = k2210::DataTypeMinMax;
    struct Case {
        const char* what;
        k2210::DataCellTypeParam def;
        const std::type_info* want;  // null: no processor
    } cases[] = {
        {"overall", make_definition(k2210::DataTypeStat), &typeid(DataProcessorWideband)},
        {"speed-controlled overall", speedOverall, &typeid(DataProcessorWidebandSpeedControled)},
        {"time", make_definition(k2210::DataTypeTime), &typeid(DataProcessorTime)},
        {"spectrum", make_definition(k2210::DataTypeSpec), &typeid(DataProcessorSpec)},
        {"zoom spectrum", zoom, &typeid(DataProcessorSpecZoom)},
        {"min/max over a spectrum", minMax, &typeid(DataProcessorSpec)},
        {"demodulation overall", make_definition(k2210::DataTypeEstat), &typeid(DataProcessorWideband)},
        {"demodulation spectrum", make_definition(k2210::DataTypeEspec), &typeid(DataProcessorSpec)},
        {"DC", make_definition(k2210::DataTypeDc), &typeid(DataProcessorDc)},
        {"octave (class not built yet)", make_definition(k2210::DataTypeOctave), nullptr},
        {"IR temperature (no class)", make_definition(k2210::DataTypeIrTemperature), nullptr},
    };
    for (const Case& c : cases) {
        k2210::DataBufferHolder holder;
        holder.Create(c.def, 1);
        if (holder.Get() == nullptr) {
            ADD_FAILURE() << c.what << ": no buffer";
            continue;
        }
        std::unique_ptr<DataProcessor> p = CreateDataProcessor(holder.Get(), false);
        if (c.want == nullptr) {
            EXPECT_EQ(p, nullptr) << c.what;
        } else {
            ASSERT_NE(p, nullptr) << c.what;
            EXPECT_EQ(typeid(*p), *c.want) << c.what;
        }
    }
    EXPECT_EQ(CreateDataProcessor(nullptr, false), nullptr);
}

}  // namespace
