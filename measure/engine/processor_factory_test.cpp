#include "measure/engine/processor_factory.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "core/buffers/buffer_factory.h"
#include "core/defs/definition_builders.h"
#include "measure/processors/processor_aps.h"
#include "measure/processors/processor_cepstrum.h"
#include "measure/processors/processor_compound.h"
#include "measure/processors/processor_fresp.h"
#include "measure/processors/processor_gaps.h"
#include "measure/processors/processor_octave.h"
#include "measure/processors/processor_orbit.h"
#include "measure/processors/processor_orders.h"
#include "measure/processors/processor_phase_shift.h"
#include "measure/processors/processor_smax.h"
#include "measure/processors/processor_speed.h"
#include "measure/processors/processor_spectrum.h"
#include "measure/processors/processor_time.h"
#include "measure/processors/processor_vfd_bearing.h"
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
    k2210::DataCellTypeParam speedOrbit = make_definition(k2210::DataTypeOrbit);
    speedOrbit.params.orbit.trigger = true;
    k2210::DataCellTypeParam fullOrders = make_definition(k2210::DataTypeOrdSpec);
    fullOrders.params.ord_spec.full = true;
    k2210::DataCellTypeParam fullSpectrum = make_definition(k2210::DataTypeSpec);
    fullSpectrum.params.spec.full = true;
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
        {"orbit", make_definition(k2210::DataTypeOrbit), &typeid(DataProcessorOrbit)},
        {"speed-controlled orbit", speedOrbit, &typeid(DataProcessorOrbitSpeedControled)},
        {"speed", make_definition(k2210::DataTypeSpeed), &typeid(DataProcessorSpeed)},
        {"order analysis", make_definition(k2210::DataTypeOrda), &typeid(DataProcessorOrda)},
        {"amplitude and phase", make_definition(k2210::DataTypeAps), &typeid(DataProcessorAps)},
        {"centre line", make_definition(k2210::DataTypeCenterline), &typeid(DataProcessorGaps)},
        {"Smax", make_definition(k2210::DataTypeSmax), &typeid(DataProcessorRealSmax)},
        {"cepstrum", make_definition(k2210::DataTypeCeps), &typeid(DataProcessorCeps)},
        {"filtered orbit", make_definition(k2210::DataTypeForbit), &typeid(DataProcessorFOrbit)},
        {"order spectrum", make_definition(k2210::DataTypeOrdSpec), &typeid(DataProcessorOrdSpec)},
        {"full order spectrum", fullOrders, &typeid(DataProcessorOrdFullSpec)},
        {"complex Smax", make_definition(k2210::DataTypeComplexSmax), &typeid(DataProcessorComplexSmax)},
        {"full spectrum", fullSpectrum, &typeid(DataProcessorFullSpec)},
        {"frequency response", make_definition(k2210::DataTypeFresp), &typeid(DataProcessorFresp)},
        {"octave", make_definition(k2210::DataTypeOctave), &typeid(DataProcessorOctave)},
        {"sound level", make_definition(k2210::DataTypeLevel), &typeid(DataProcessorLevel)},
        {"equivalent level", make_definition(k2210::DataTypeLeq), &typeid(DataProcessorEqLevel)},
        {"phase shift", make_definition(k2210::DataTypePhaseShift), &typeid(DataProcessorPhaseShift)},
        {"VFD bearing", make_definition(k2210::DataTypeVfdBearing), &typeid(DataProcessorVfdBearing)},
        {"VFD bearing spectrum", make_definition(k2210::DataTypeVfdBearingSpec), &typeid(DataProcessorVfdBearingSpec)},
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
