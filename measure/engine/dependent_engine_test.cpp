// Dependent measurements in a whole run: the module makes their auxiliary
// measurements hidden, shares them between equal definitions and runs every
// dependent after its inputs.
#include "measure/engine/meas_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/hw_modul.h"
#include "measure/processors/processor_phase_shift.h"
#include "measure/processors/processor_vfd_bearing.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"

namespace {

using engine_testing::coef_folder;

class DependentEngineTest : public board_table_testing::BoardTableTest {
protected:
    void SetUp() override {
        BoardTableTest::SetUp();
        engine_testing::prepare_math_boards(1);
    }

    k2210::DataBuffer* Buffer(const k2210::DataCellTypeParam& def, std::uint32_t id) {
        holders.push_back(std::make_unique<k2210::DataBufferHolder>());
        holders.back()->Create(def, id);
        return holders.back()->Get();
    }

    std::vector<std::unique_ptr<k2210::DataBufferHolder>> holders;
};

}  // namespace

// Two equal VFD bearing values and a phase shift: one hidden plain spectrum
// and one hidden median spectrum serve both values, two hidden
// amplitude-and-phase measurements the phase shift; every dependent runs
// after its inputs, and the values arrive on the module's road.
TEST_F(DependentEngineTest, HiddenInputsSharedAndSorted) {
    auto e = std::make_unique<MeasEngine>();
    e->SetCoefFolder(coef_folder());
    e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
        return std::make_unique<engine_testing::SineSource>(1000.0, 100.0);
    });
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"dependents"));
    k2210::DataCellTypeParam vfd = k2210::make_definition(k2210::DataTypeVfdBearing);
    vfd.params.vfd_bearing.unit = k2210::units::MmPerS;
    k2210::DataCellTypeParam shift = k2210::make_definition(k2210::DataTypePhaseShift);
    shift.params.phase_shift.frequency = 1000.0;
    k2210::DataBuffer* values[2] = {Buffer(vfd, 11), Buffer(vfd, 12)};
    k2210::DataBuffer* shiftBuffer = Buffer(shift, 13);
    for (k2210::DataBuffer* b : {values[0], values[1], shiftBuffer}) {
        std::int32_t status = -1;
        ASSERT_TRUE(e->AddMeas(b, &status, errors)) << status;
    }
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_EQ(e->Moduls().size(), 1u);
    const HwModul& m = *e->Moduls()[0];
    ASSERT_EQ(m.Processors().size(), 7u);  // 3 shown, 4 hidden
    std::vector<DataProcessor*> order;
    int hidden = 0;
    for (const auto& p : m.Processors()) {
        order.push_back(p.get());
        if (m.IsDependencyProcessor(p.get())) ++hidden;
    }
    EXPECT_EQ(hidden, 4);
    auto* a = dynamic_cast<DataProcessorVfdBearing*>(m.FindProcessor(values[0]));
    auto* b = dynamic_cast<DataProcessorVfdBearing*>(m.FindProcessor(values[1]));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->PlainSpectrum(), b->PlainSpectrum());
    EXPECT_EQ(a->MedianSpectrum(), b->MedianSpectrum());
    auto at = [&](const k2210::DataBuffer* buffer) {
        return std::find(order.begin(), order.end(), m.FindProcessor(buffer)) - order.begin();
    };
    EXPECT_LT(at(a->PlainSpectrum()), at(a->MedianSpectrum()));
    EXPECT_LT(at(a->MedianSpectrum()), at(values[0]));
    EXPECT_LT(at(a->MedianSpectrum()), at(values[1]));
    auto* ps = dynamic_cast<DataProcessorPhaseShift*>(m.FindProcessor(shiftBuffer));
    ASSERT_NE(ps, nullptr);
    EXPECT_LT(at(ps->Channel1()), at(shiftBuffer));
    EXPECT_LT(at(ps->Channel2()), at(shiftBuffer));

    ASSERT_TRUE(e->Start());
    auto measured = [&] {
        return engine_testing::has_value(*values[1]) && engine_testing::has_value(*shiftBuffer);
    };
    engine_testing::run_until(*e, measured, 60.0);
    e->Stop(0, false);
    engine_testing::wait_end(*e, 10.0);
    ASSERT_TRUE(measured()) << "no VFD bearing value or phase shift";
    // The same sine on both channels: ratio 1, phase 0, coherence 1.
    const auto& shifted = dynamic_cast<k2210::DataBufferPhaseShift&>(*shiftBuffer);
    EXPECT_NEAR(shifted.GetValue(0), 1.0, 1e-3);
    EXPECT_NEAR(shifted.GetValue(1), 0.0, 0.1);
    EXPECT_NEAR(shifted.GetValue(2), 1.0, 1e-6);
    const double v = dynamic_cast<k2210::DataBufferStatic&>(*values[1]).GetValue(0);
    EXPECT_GT(v, 0.0);
    EXPECT_LT(v, 1.0);  // the floor of a pure tone is far below its 1 mm/s
}
