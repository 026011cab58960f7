#include "measure/engine/meas_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/pelto_buffer.h"
#include "core/buffers/talon_buffer.h"
#include "core/buffers/talon_value_tree.h"
#include "core/defs/definition_builders.h"
#include "core/talon/talon_script.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "platform/base/log_test_util.h"
#include "measure/processors/processor_spectrum.h"
#include "measure/processors/processor_talon.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

// Math boards, engines on a 100 Hz sine of 1 mm/s RMS, buffers the test keeps.
class TalonEngineTest : public engine_testing::EngineFixture {};


// A Talon point on channel `channel` of machine 1 with a fixed speed of 100 Hz.
k2210::DataCellTypeParam talon_point(std::uint8_t channel) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeTalonPoint);
    d.params.talon.machine_id = 1;
    d.params.talon.channel = channel;
    d.params.talon.vel_spec = k2210::make_spectrum_definition(400, 1600.0f, channel).params.spec;
    d.params.talon.acc_spec.fmax = 1600.0f;
    return d;
}

}  // namespace

// Two Talon points under one machine, measured from a 100 Hz sine of 1 mm/s
// RMS with a fixed speed of 100 Hz: each point publishes its value block and
// the tree streams point, point, machine, root.
TEST_F(TalonEngineTest, TwoPointsMeasureAndStream) {
    Prepare(1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"talon"));
    k2210::DataBuffer* points[2] = {};
    for (std::uint8_t ch = 0; ch < 2; ++ch) {
        points[ch] = Buffer(talon_point(ch), 11u + ch);
        auto value = std::make_unique<k2210::SpeedSourceValueParam>();
        value->value = 100.0;
        points[ch]->GetMeasRecord().speedSource = std::move(value);
        std::int32_t status = -1;
        const bool added = e->AddMeas(points[ch], &status, errors);
        CString all;
        for (const CString& x : errors) all += x + L" / ";
        ASSERT_TRUE(added) << status << " " << all.GetString();
    }
    ASSERT_TRUE(e->EndInitialisation(errors));
    // The auxiliary velocity spectrum serves a spectrum speed source of its channel.
    DataProcessorSpec* shared = e->GetDataProcessorForSpectrumSpeedSource(1);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(*shared->GetBuffer()->GetDefinition().GetChannel(0), 1);

    k2210::TalonTreeItem root;
    root.id = 0;
    root.children.resize(1);
    root.children[0].id = 1;
    for (std::uint32_t id : {11u, 12u, 99u}) {
        k2210::TalonTreeItem p;
        p.id = static_cast<std::int32_t>(id);
        p.point = true;
        root.children[0].children.push_back(p);
    }
    ASSERT_TRUE(e->SetTalonTree(&root));
    ASSERT_NE(e->GetTalonRoot(), nullptr);

    ASSERT_TRUE(e->Start());
    auto& t = dynamic_cast<k2210::DataBufferTalon&>(*points[0]);
    auto measured = [&] {
        std::lock_guard g(t.GetLock());
        return t.GetTalonBlock().records[k2210::TalonValueBlock::RecordUnbal].live.valid != 0;
    };
    engine_testing::run_until(*e, measured, 60.0);
    e->Stop(0, false);
    WaitEnd(*e, 10.0);
    ASSERT_TRUE(measured()) << "no Talon reading";

    std::vector<char> bytes;
    e->GetTalonRoot()->WriteCopied(bytes);
    ASSERT_EQ(bytes.size(), 4u * k2210::kTalonFrameSize);  // the missing point 99 makes no node
    k2210::TalonValueBlock p11, machine;
    std::vector<std::uint8_t> mem(bytes.begin(), bytes.end());
    k2210::StreamMem s;
    s.AttachVector(&mem);
    ASSERT_TRUE(k2210::ReadCopied(s, {{11, &p11}, {1, &machine}}));
    // 1 mm/s at exactly the running speed: all of it is unbalance.
    EXPECT_NEAR(p11.header[0].value, 100.0, 0.1);
    const double unbal = p11.records[k2210::TalonValueBlock::RecordUnbal].live.live;
    EXPECT_NEAR(unbal, 100.0 / 3.0, 1.5);  // percent of the default ref100 3 mm/s
    EXPECT_NEAR(p11.header[1].value, 1.0, 0.05);
    EXPECT_EQ(machine.records[0].used, 1);
}

namespace {

bool logged(const log_testing::MainLogCapture& log, const std::string& text) {
    for (const std::string& line : log.Texts())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

// Without a Talon point, a Pelto check's own spectrum serves a spectrum speed
// source on its channel; another channel gets a new spectrum with the same
// settings.
TEST_F(TalonEngineTest, PeltoSpectrumServesSpectrumSpeedSources) {
    log_testing::MainLogCapture log;
    Prepare(1);
    instrument().boards[0].nominalSpeed = 25.0;
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"pelto"));
    k2210::DataBuffer* pelto = Buffer(k2210::make_definition(k2210::DataTypePelto), 21);
    std::int32_t status = -1;
    ASSERT_TRUE(e->AddMeas(pelto, &status, errors)) << status;
    ASSERT_TRUE(e->EndInitialisation(errors));
    auto* parts = dynamic_cast<k2210::DataBufferPelto*>(pelto);
    ASSERT_NE(parts, nullptr);
    const k2210::DataBuffer* own = parts->GetPart(k2210::DataBufferPelto::PartSpectrum);
    const std::uint8_t* ownChannel = own->GetDefinition().GetChannel(0);
    ASSERT_NE(ownChannel, nullptr);

    DataProcessorSpec* same = e->GetDataProcessorForSpectrumSpeedSource(*ownChannel);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->GetBuffer(), own);
    EXPECT_TRUE(logged(log, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on pelto found"));

    const int otherChannel = (*ownChannel + 1) % 4;
    DataProcessorSpec* other = e->GetDataProcessorForSpectrumSpeedSource(otherChannel);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->GetBuffer(), own);
    const k2210::DataCellTypeParam& copy = other->GetBuffer()->GetDefinition();
    EXPECT_EQ(*copy.GetChannel(0), otherChannel);
    EXPECT_EQ(copy.params.spec.lines, own->GetDefinition().params.spec.lines);
    EXPECT_EQ(copy.params.spec.fmax, own->GetDefinition().params.spec.fmax);
    EXPECT_TRUE(logged(log, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on other pelto found"));
    EXPECT_FALSE(logged(log, "spec vel not found, default will be used"));
    e->Close();
}
