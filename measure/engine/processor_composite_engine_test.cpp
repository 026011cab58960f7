// The composite processors as the engine runs them: made by the factory,
// bound, attached and stepped by the module on its own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/current_analysis_buffer.h"
#include "core/buffers/density_buffer.h"
#include "core/buffers/pelto_buffer.h"
#include "core/defs/definition_builders.h"
#include "core/io/block.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/run_preparation.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"

namespace {

using engine_testing::has_value;
using engine_testing::wait_end;
using engine_testing::wait_until;

// One unpaced math board playing a sine, its sensors in `unit`, running
// readings one after another; the instrument is restored afterwards.
class CompositeEngine : public board_table_testing::BoardTableTest {
protected:
    void TearDown() override {
        if (engine) engine->Stop(0, false);
        engine.reset();
        holders.clear();
        BoardTableTest::TearDown();
    }

    void Prepare(double frequency, const k2210::Unit& unit, double speedHz) {
        engine_testing::prepare_math_boards(1, 0, unit);
        instrument().boards[0].nominalSpeed = speedHz;
        engine = std::make_unique<MeasEngine>();
        engine->SetCoefFolder(engine_testing::coef_folder());
        std::vector<CString> errors;
        ASSERT_TRUE(engine->Open(errors, L"composite"));
        RunPreparation(instrument()).SetRunMode(2);
        engine->SetSourceMaker([frequency](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
            return std::make_unique<engine_testing::SineSource>(frequency, 100.0);
        });
    }

    k2210::DataBuffer* Add(const k2210::DataCellTypeParam& def, std::uint32_t id) {
        holders.push_back(std::make_unique<k2210::DataBufferHolder>());
        holders.back()->Create(def, id);
        std::int32_t status = -1;
        if (!engine->AddMeas(holders.back()->Get(), &status, errors, nullptr)) return nullptr;
        return holders.back()->Get();
    }

    std::unique_ptr<MeasEngine> engine;
    std::vector<std::unique_ptr<k2210::DataBufferHolder>> holders;
    std::vector<CString> errors;
};

CString first_error(const std::vector<CString>& errors) { return errors.empty() ? CString() : errors.front(); }

// A 25 Hz velocity sine at 1500 rpm: the Pelto record rates it as
// unbalance, and a density over the overall value counts its readings in
// the band of 1 mm/s.
TEST_F(CompositeEngine, PeltoAndDensityRecordOnTheModulesThread) {
    Prepare(25.0, k2210::units::MmPerS, 25.0);
    k2210::DataBuffer* pelto = Add(k2210::make_definition(k2210::DataTypePelto), 1);
    ASSERT_NE(pelto, nullptr) << first_error(errors).GetString();
    k2210::DataCellTypeParam density = k2210::make_definition(k2210::DataTypeDensity, k2210::DataTypeStat);
    density.duration = 60;
    k2210::DataBuffer* dens = Add(density, 2);
    ASSERT_NE(dens, nullptr) << first_error(errors).GetString();
    ASSERT_TRUE(engine->EndInitialisation(errors)) << first_error(errors).GetString();
    ASSERT_TRUE(engine->Start());
    auto* db = dynamic_cast<k2210::DataBufferDensity*>(dens);
    const auto counted = [db] {
        std::lock_guard g(db->GetLock());
        return db->GetHistogram().Total();
    };
    EXPECT_TRUE(wait_until([pelto] { return has_value(*pelto); }, 60.0));
    EXPECT_TRUE(wait_until([&counted] { return counted() >= 3; }, 60.0));
    engine->Stop(0, false);
    wait_end(*engine, 30.0);

    auto* pb = dynamic_cast<k2210::DataBufferPelto*>(pelto);
    std::lock_guard g(pb->GetLock());
    const double velocity = pb->GetBlockDouble(k2210::DataBufferPeltoVal::kVelocity);
    const double unbalance = pb->GetBlockDouble(k2210::DataBufferPeltoVal::kShare1);
    EXPECT_NEAR(velocity, 1.0, 0.05);  // 100 mV RMS at 100 mV per mm/s
    EXPECT_NEAR(unbalance, velocity, 0.03 * velocity);
    // The limit at the speed the source's pulses give (25 Hz, counted to a few parts in 10^5).
    EXPECT_NEAR(pb->GetBlockDouble(k2210::DataBufferPeltoVal::kVelocityLimit), 1.5005, 1e-4);
    std::lock_guard gd(db->GetLock());
    // 1 mm/s lies at the edge of band 0: a reading a little below it falls into band -1.
    std::int64_t nearOne = 0;
    for (const auto& [band, n] : db->GetHistogram().positiveCounts)
        if (band == 0 || band == -1) nearOne += n;
    EXPECT_EQ(nearOne, db->GetHistogram().Total());
}

// One phase of a 50 Hz current at 24.5 Hz rotation: the motor-current
// record holds the line, synchronous, rotation and slip frequencies.
TEST_F(CompositeEngine, MotorCurrentRecordsOnTheModulesThread) {
    Prepare(50.0, k2210::units::A, 0.0);
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeMcsa);
    d.params.mcsa.three_phase = false;
    d.params.mcsa.word_a = 2;
    d.params.mcsa.value_a = 50.0f;
    d.params.mcsa.value_b = 24.5f;
    k2210::DataBuffer* mca = Add(d, 3);
    ASSERT_NE(mca, nullptr) << first_error(errors).GetString();
    ASSERT_TRUE(engine->EndInitialisation(errors)) << first_error(errors).GetString();
    ASSERT_TRUE(engine->Start());
    EXPECT_TRUE(wait_until([mca] { return has_value(*mca); }, 120.0));
    engine->Stop(0, false);
    wait_end(*engine, 30.0);
    auto* b = dynamic_cast<k2210::DataBufferMca*>(mca);
    std::lock_guard g(b->GetLock());
    const std::uint8_t* block = b->GetBlock();
    auto at = [block](int offset) { return k2210::block_detail::Decode<float>(block + offset); };
    EXPECT_NEAR(at(40), 50.0f, 0.05f);
    EXPECT_EQ(at(44), 25.0f);
    EXPECT_EQ(at(48), 24.5f);
    EXPECT_EQ(at(52), 0.5f);
    EXPECT_GT(at(4), 0.0f);
    EXPECT_EQ(block[1], 0);  // one phase: no unbalance
}

}  // namespace
