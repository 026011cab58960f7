#include "measure/engine/meas_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/buffers/time_buffers.h"
#include "core/defs/definition_builders.h"
#include "dsp/speed/speed_source.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "host/time.h"
#include "measure/instrument/run_preparation.h"
#include "platform/base/product_identity.h"
#include "platform/paths/trend_folder_name.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

// Math boards, engines on a 100 Hz sine of 1 mm/s RMS, buffers the test keeps.
class EngineTest : public engine_testing::EngineFixture {};

using k2210::make_overall_definition;
using engine_testing::wait_until;

// The spectrum and the waveform the engine tests measure.
k2210::DataCellTypeParam spectrum(std::uint8_t channel = 0) {
    return k2210::make_spectrum_definition(400, 1600.0f, channel);
}

k2210::DataCellTypeParam waveform(std::uint8_t channel = 0) {
    return k2210::make_waveform_definition(4096, 1000.0f, channel);
}

// The whole road on a computed 100 Hz sine of 1 mm/s RMS at 65 536 Hz: the
// run ends by itself once every processor stored its reading.
TEST_F(EngineTest, SineThroughTheWholeRoadStoresOverallSpectrumAndWaveform) {
    Prepare(1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"test"));
    k2210::DataBuffer* rms = Buffer(make_overall_definition(0), 1);
    k2210::DataBuffer* peak = Buffer(make_overall_definition(1), 2);
    k2210::DataBuffer* crest = Buffer(make_overall_definition(3), 3);
    k2210::DataBuffer* spec = Buffer(spectrum(), 4);
    k2210::DataBuffer* time = Buffer(waveform(), 5);
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "engine_sine";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(rms->OpenDataFileForAppend(folder.wstring()));
    for (k2210::DataBuffer* b : {rms, peak, crest, spec, time}) {
        std::int32_t status = -1;
        ASSERT_TRUE(e->AddMeas(b, &status, errors)) << (errors.empty() ? CString() : errors.back()).GetString();
        EXPECT_EQ(status, 0);
    }
    ASSERT_EQ(e->Moduls().size(), 1u);
    ASSERT_TRUE(e->EndInitialisation(errors));
    EXPECT_EQ(e->Moduls()[0]->Rate(), 65536u);
    ASSERT_TRUE(e->Start());
    ASSERT_TRUE(WaitEnd(*e, 60.0)) << "the run did not end by itself";
    EXPECT_EQ(e->Moduls()[0]->Status()->ErrorCode(), 0);

    auto value = [](k2210::DataBuffer* b) {
        auto* s = dynamic_cast<k2210::DataBufferStatic*>(b);
        return s && s->HasValue() ? s->GetValue(0) : -1.0;
    };
    // Within the channel low-pass's pass-band ripple (+-0.05 dB).
    EXPECT_NEAR(value(rms), 1.0, 6e-3);
    EXPECT_NEAR(value(peak), std::sqrt(2.0), std::sqrt(2.0) * 6e-3);
    EXPECT_NEAR(value(crest), std::sqrt(2.0), std::sqrt(2.0) * 2e-3);
    ASSERT_TRUE(spec->HasValue());
    EXPECT_NEAR(spec->GetData()[25], 1.0, 0.01);  // 4 Hz lines
    auto* t = dynamic_cast<k2210::DataBufferTime*>(time);
    ASSERT_TRUE(t && t->HasValue());
    EXPECT_EQ(t->GetValueCount(), 4096);
    EXPECT_NEAR(t->GetMax(), std::sqrt(2.0), 0.01);
    EXPECT_NEAR(t->GetMin(), -std::sqrt(2.0), 0.01);
    e.reset();
    // The stored reading is in the measurement's data file too.
    rms->CloseDataFile();
    std::uintmax_t bytes = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder)) bytes += std::filesystem::file_size(f.path());
    EXPECT_GT(bytes, 0u);
}

// Two boards, four measurements repeating their readings, started, stopped
// and restarted many times, with fresh engines in between: every stop ends
// the threads and the engine goes cleanly.
TEST_F(EngineTest, TwoBoardsStartStopRestartManyTimes) {
    Prepare(2);
    for (int round = 0; round < 10; ++round) {
        auto e = MakeEngine();
        std::vector<CString> errors;
        ASSERT_TRUE(e->Open(errors, L"stress"));
        RunPreparation(instrument()).SetRunMode(2);  // readings repeat until the run is stopped
        const k2210::DataCellTypeParam defs[4] = {make_overall_definition(0, 0), spectrum(1),
                                                  make_overall_definition(0, 4), waveform(5)};
        for (int i = 0; i < 4; ++i) {
            std::int32_t status = -1;
            ASSERT_TRUE(e->AddMeas(Buffer(defs[i], static_cast<std::uint32_t>(10 + i)), &status, errors)) << i;
        }
        ASSERT_EQ(e->Moduls().size(), 2u);
        ASSERT_TRUE(e->EndInitialisation(errors));
        for (int cycle = 0; cycle < 5; ++cycle) {
            ASSERT_TRUE(e->Start());
            std::this_thread::sleep_for(std::chrono::milliseconds(cycle % 2 ? 30 : 2));
            if (cycle == 2) {
                e->Pause();
                e->Resume();
            }
            e->Stop(0, false);
            ASSERT_TRUE(WaitEnd(*e, 10.0)) << "round " << round << " cycle " << cycle;
        }
        if (round % 2) {
            e->Pause();  // a paused run is resumed by the stop
            e->Stop(0, false);
        }
        e.reset();
        holders.clear();
    }
}

// Pause is a flag the module loop honours: results stop changing while paused.
TEST_F(EngineTest, PauseHoldsTheRunAndResumeContinues) {
    Prepare(1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"pause"));
    RunPreparation(instrument()).SetRunMode(2);
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0), 1), nullptr, errors));
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_TRUE(e->Start());
    HwModul& m = *e->Moduls()[0];
    auto count = [&m] { return static_cast<int>(m.StepCount()); };
    wait_until([&] { return count() >= 4; }, 30.0);
    ASSERT_GE(count(), 4);
    e->Pause();
    // A step already under way when the pause came may still finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int held = count();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(count(), held);
    e->Resume();
    wait_until([&] { return count() != held; }, 30.0);
    EXPECT_GT(count(), held);
    e->Stop(0, false);
    EXPECT_TRUE(WaitEnd(*e, 10.0));
}

// The status of a refused measurement and the text the caller gets.
TEST_F(EngineTest, InitStatusTable) {
    struct Case {
        const char* what;
        k2210::DataCellTypeParam def;
        std::int32_t status;
        const wchar_t* text;
    };
    k2210::DataCellTypeParam ir;
    ir.type = k2210::DataTypeIrTemperature;
    k2210::DataCellTypeParam noBoard = make_overall_definition(0, 4 * 7);  // board 7 of a one-board table
    const Case cases[] = {
        {"unknown type", ir, BUFFER_ERROR_UNKNOWN_DATA_TYPE, L"unknown data type"},
        {"no board entry", noBoard, BUFFER_ERROR_CHANNELS_SETTINGS, nullptr},
    };
    for (const Case& c : cases) {
        Prepare(1);
        auto e = MakeEngine();
        std::vector<CString> errors;
        ASSERT_TRUE(e->Open(errors, L"t"));
        std::int32_t status = -1;
        k2210::DataBuffer* b = Buffer(c.def, 1);
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_FALSE(e->AddMeas(b, &status, errors)) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        ASSERT_FALSE(errors.empty()) << c.what;
        if (c.text) {
            EXPECT_EQ(errors.back(), CString(c.text)) << c.what;
        }
        EXPECT_TRUE(e->Moduls().empty()) << c.what;
    }
    // Bad pulses per revolution: Open refuses the run.
    Prepare(1);
    instrument().boards[0].measPlace.tacho.pulsesPerRotation = 1.5;
    auto e = MakeEngine();
    std::vector<CString> errors;
    EXPECT_FALSE(e->Open(errors, L"t"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], CString(L"Tacho pulses per rotation invalid value."));
    // Two probes in line do not enable an orbit: bad sensor angles.
    Prepare(1);
    auto& sensors = instrument().boards[0].measPlace.sensors;
    sensors[0].angle = sensors[1].angle = 30.0f;
    k2210::DataCellTypeParam orbit = k2210::make_definition(k2210::DataTypeOrbit);
    orbit.params.orbit.unit = k2210::units::MmPerS;
    auto e2 = MakeEngine();
    std::vector<CString> errors2;
    ASSERT_TRUE(e2->Open(errors2, L"t"));
    std::int32_t status = -1;
    EXPECT_FALSE(e2->AddMeas(Buffer(orbit, 1), &status, errors2));
    EXPECT_EQ(status, BUFFER_ERROR_SENSOR_ANGLES);
    ASSERT_FALSE(errors2.empty());
    EXPECT_EQ(errors2.back(), CString(L"Positions of sensors A = 30\u00b0 and B = 30\u00b0 do not enable orbit graph."));
    EXPECT_TRUE(e2->Moduls().empty());
    // A recording without a record folder is refused before the run starts.
    Prepare(1);
    shared_record_folder().Empty();
    k2210::DataCellTypeParam record = k2210::make_definition(k2210::DataTypeRecord);
    record.params.record.format.acChannels[0] = 1;
    auto e3 = MakeEngine();
    std::vector<CString> errors3;
    ASSERT_TRUE(e3->Open(errors3, L"t"));
    status = -1;
    EXPECT_FALSE(e3->AddMeas(Buffer(record, 2), &status, errors3));
    EXPECT_EQ(status, BUFFER_ERROR_MEAS_SETTINGS);
    ASSERT_FALSE(errors3.empty());
    EXPECT_EQ(errors3.back(), CString(L"rec dir not specified"));
}

// An invalid measurement is accepted without a processor or module; a
// module is shared by the measurements of one board.
TEST_F(EngineTest, InvalidMeasurementsAreAcceptedAndBoardsShareModules) {
    Prepare(2);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"t"));
    k2210::DataBuffer* off = Buffer(make_overall_definition(0), 1);
    off->GetMeasRecord().valid = 0;
    EXPECT_TRUE(e->AddMeas(off, nullptr, errors));
    EXPECT_TRUE(e->Moduls().empty());
    EXPECT_TRUE(e->AddMeas(Buffer(make_overall_definition(0, 0), 2), nullptr, errors));
    EXPECT_TRUE(e->AddMeas(Buffer(make_overall_definition(0, 3), 3), nullptr, errors));
    EXPECT_TRUE(e->AddMeas(Buffer(make_overall_definition(0, 5), 4), nullptr, errors));
    EXPECT_EQ(e->Moduls().size(), 2u);
    EXPECT_EQ(e->Processors().size(), 3u);
    EXPECT_EQ(e->FindBufferById(3, false), e->Processors()[1]->GetBuffer());
    EXPECT_EQ(e->FindBufferById(99, false), nullptr);
}

TEST(HwModulRates, RequiredRateTimesPowersOfTwoAndThree) {
    EXPECT_TRUE(is_2_3_multiple(196608, 65536));
    EXPECT_TRUE(is_2_3_multiple(65536, 65536));
    EXPECT_TRUE(is_2_3_multiple(196608, 2048));
    EXPECT_FALSE(is_2_3_multiple(196608, 1000));
    EXPECT_FALSE(is_2_3_multiple(65536, 0));
    EXPECT_FALSE(is_2_3_multiple(65536 * 5, 65536));
}

}  // namespace

namespace {

// Repeating readings (run mode 2) on two boards measured together.
TEST_F(EngineTest, RepeatingReadingsOnTwoBoards) {
    Prepare(2);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"repeat"));
    RunPreparation(instrument()).SetRunMode(2);
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0, 0), 1), nullptr, errors));
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0, 6), 2), nullptr, errors));
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_EQ(e->Positions().size(), 1u);
    ASSERT_TRUE(e->Start());
    auto enough = [&] {
        for (auto& m : e->Moduls())
            if (m->ReadingCount() < 3) return false;
        return true;
    };
    EXPECT_TRUE(wait_until(enough, 60.0));
    EXPECT_TRUE(e->IsThreadAlive());  // run mode 2 does not end by itself
    e->Stop(0, false);
    EXPECT_TRUE(WaitEnd(*e, 10.0));
    for (DataProcessor* p : e->Processors()) EXPECT_TRUE(p->GetBuffer()->HasValue());
}

class RecordingLink : public MultiplexerLink {
public:
    explicit RecordingLink(std::vector<std::string>* log) : log_(log) {}
    bool Reserve(bool) override { return true; }
    void Release(bool) override {}
    bool SendAck(const std::string& command, bool, bool) override {
        log_->push_back(command);
        return true;
    }

private:
    std::vector<std::string>* log_;
};

// Two boards on two multiplexer positions: the engine runs position 0, then
// switches and runs position 1, and ends when both finished.
TEST_F(EngineTest, MultiplexedRunVisitsEachPositionOnce) {
    Prepare(2);
    instrument().InitCnt(1, 2);  // one board at a time: positions 0 and 1
    for (auto& b : instrument().boards) {
        b.SetKind(BoardEntry::kMath);
        for (auto& s : b.measPlace.sensors) {
            s.unit = k2210::units::MmPerS;
            s.sensitivity = 100.0f;
        }
    }
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"mpx"));
    std::vector<std::string> sent;
    e->SetMultiplexer(std::make_unique<Multiplexer>(std::make_unique<RecordingLink>(&sent)));
    k2210::DataBuffer* a = Buffer(make_overall_definition(0, 0), 1);
    k2210::DataBuffer* b = Buffer(make_overall_definition(0, 4), 2);
    ASSERT_TRUE(e->AddMeas(a, nullptr, errors));
    ASSERT_TRUE(e->AddMeas(b, nullptr, errors));
    ASSERT_TRUE(e->EndInitialisation(errors));
    EXPECT_TRUE(instrument().multiplexedRun);
    ASSERT_TRUE(e->Start());
    ASSERT_TRUE(WaitEnd(*e, 60.0));
    EXPECT_TRUE(a->HasValue());
    EXPECT_TRUE(b->HasValue());
    std::vector<std::string> positions;
    for (const std::string& c : sent)
        if (c.rfind("MPX:", 0) == 0) positions.push_back(c);
    EXPECT_EQ(positions, (std::vector<std::string>{"MPX:0,ff;", "MPX:1,fe;"}));
    e.reset();
    EXPECT_FALSE(instrument().multiplexedRun);
}

}  // namespace

namespace {

// A spoilt frame header is rejected (board error 17, not fatal): the pass ends, and a
// playback source starts a new pass, so the readings still come.
TEST_F(EngineTest, BadFrameHeaderEndsThePassAndPlaybackGoesOn) {
    Prepare(1);
    auto e = std::make_unique<MeasEngine>();
    e->SetCoefFolder(engine_testing::coef_folder());
    e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
        auto s = std::make_unique<engine_testing::SineSource>(100.0, 100.0);
        s->corruptFrame = 12;  // past the pre-roll
        return s;
    });
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"bad"));
    k2210::DataBuffer* b = Buffer(make_overall_definition(0), 1);
    ASSERT_TRUE(e->AddMeas(b, nullptr, errors));
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_TRUE(e->Start());
    ASSERT_TRUE(WaitEnd(*e, 60.0));
    EXPECT_EQ(e->Moduls()[0]->Assembler().RejectedFrames(), 1u);
    EXPECT_TRUE(b->HasValue());
}

}  // namespace

namespace {

// Board speed sources: equal parameters share one source (failed ones are
// cached too), a fixed value fills the module's speed table, served speeds
// are kept by id.
TEST_F(EngineTest, SpeedSourcesOfTheBoards) {
    Prepare(2);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"speed"));
    for (auto& b : instrument().boards) {
        auto v = std::make_unique<k2210::SpeedSourceValueParam>();
        v->value = 25.0;
        b.measPlace.speedSource = std::move(v);
    }
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0, 0), 1), nullptr, errors));
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0, 4), 2), nullptr, errors));
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_EQ(e->Moduls().size(), 2u);
    ASSERT_TRUE(e->Moduls()[0]->GetSpeedSource());
    EXPECT_EQ(e->Moduls()[0]->GetSpeedSource(), e->Moduls()[1]->GetSpeedSource());
    EXPECT_DOUBLE_EQ(e->Moduls()[0]->GetSpeedSource()->SpeedAt(0), 25.0);

    k2210::SpeedSourceSpectrumParam spectrumKind;
    spectrumKind.channel = 4 * 9;  // a board beyond the table: no spectrum processor
    EXPECT_EQ(e->CreateSpeedSource(&spectrumKind), nullptr);
    EXPECT_EQ(e->CreateSpeedSource(&spectrumKind), nullptr);
    k2210::SpeedSourceServerParam served;
    served.id = 7;
    auto first = e->CreateSpeedSource(&served);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::static_pointer_cast<SignalAnalysis::SpeedSource>(e->ServerSpeeds().at(7)), first);
    k2210::SpeedSourceAcSignalParam ac;
    ac.channel = 5;  // board 1, channel 1
    EXPECT_TRUE(e->CreateSpeedSource(&ac));
    ac.channel = 4 * 9;  // beyond the table
    EXPECT_EQ(e->CreateSpeedSource(&ac), nullptr);

    ASSERT_TRUE(e->Start());
    ASSERT_TRUE(WaitEnd(*e, 60.0));
    const double* speeds = e->Moduls()[0]->Speeds();
    ASSERT_NE(speeds, nullptr);
    EXPECT_DOUBLE_EQ(speeds[0], 25.0);
    for (auto& b : instrument().boards) b.measPlace.speedSource.reset();
}

// A source without values (a served speed nobody has sent) leaves the
// module without speeds rather than with a table of zeros.
TEST_F(EngineTest, ASpeedSourceWithoutValuesGivesNoSpeeds) {
    Prepare(1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"speed"));
    auto served = std::make_unique<k2210::SpeedSourceServerParam>();
    served->id = 3;
    instrument().boards[0].measPlace.speedSource = std::move(served);
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0, 0), 1), nullptr, errors));
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_TRUE(e->Moduls()[0]->GetSpeedSource());
    ASSERT_TRUE(e->Start());
    ASSERT_TRUE(WaitEnd(*e, 60.0));
    EXPECT_EQ(e->Moduls()[0]->Speeds(), nullptr);
    instrument().boards[0].measPlace.speedSource.reset();
}

}  // namespace

namespace {

// A processor needing 196 608 Hz raises the module's rate; processors move
// behind those they depend on (A on B, B on C, attached A, B, C: C, B, A).
TEST_F(EngineTest, ModuleRateRisesAndProcessorsFollowTheirDependencies) {
    Prepare(1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"order"));
    CellReadingSettings a, b;
    a.thresholdId = 2;
    b.thresholdId = 3;
    std::int32_t status = -1;
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0), 1), &status, errors, &a));
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0), 2), &status, errors, &b));
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0), 3), &status, errors));
    EXPECT_EQ(e->Moduls()[0]->Rate(), 65536u);
    k2210::DataCellTypeParam wide = waveform();
    wide.params.time.fmax = 40000.0f;
    ASSERT_TRUE(e->AddMeas(Buffer(wide, 4), &status, errors)) << (errors.empty() ? CString() : errors.back()).GetString();
    EXPECT_EQ(e->Moduls()[0]->Rate(), 196608u);
    ASSERT_TRUE(e->AddMeas(Buffer(spectrum(), 5), &status, errors));  // 65 536-based rates still fit
    ASSERT_TRUE(e->EndInitialisation(errors));
    std::vector<std::uint32_t> order;
    for (auto& p : e->Moduls()[0]->Processors()) order.push_back(p->GetCellId());
    EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 2, 1, 4, 5}));
}

}  // namespace

namespace {

// A multiplexer line that keeps the position commands it was sent; it
// answers every command, or none.
class PositionLink : public MultiplexerLink {
public:
    struct Log {
        std::mutex lock;
        std::vector<std::string> positions;
        int commands = 0;
        std::vector<std::string> Positions() {
            std::lock_guard g(lock);
            return positions;
        }
        int Commands() {
            std::lock_guard g(lock);
            return commands;
        }
    };
    PositionLink(Log* log, bool answers) : log_(log), answers_(answers) {}
    bool Reserve(bool) override { return true; }
    void Release(bool) override {}
    bool SendAck(const std::string& command, bool, bool) override {
        std::lock_guard g(log_->lock);
        ++log_->commands;
        if (answers_ && command.rfind("MPX:", 0) == 0) log_->positions.push_back(command);
        return answers_;
    }

private:
    Log* log_;
    bool answers_;
};

// With a run mode the positions are visited round and round, finished or
// not, until the caller stops the run.
TEST_F(EngineTest, RunModeVisitsThePositionsRoundAndRound) {
    Prepare(2, 1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"rounds"));
    RunPreparation(instrument()).SetRunMode(2);
    PositionLink::Log sent;
    e->SetMultiplexer(std::make_unique<Multiplexer>(std::make_unique<PositionLink>(&sent, true)));
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0, 0), 1), nullptr, errors));
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0, 4), 2), nullptr, errors));
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_TRUE(e->Start());
    EXPECT_TRUE(wait_until([&] { return sent.Positions().size() >= 5; }, 60.0));
    EXPECT_TRUE(e->IsThreadAlive());
    e->Stop(0, false);
    ASSERT_TRUE(WaitEnd(*e, 10.0));
    const std::vector<std::string> p = sent.Positions();
    ASSERT_GE(p.size(), 5u);
    for (std::size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i], i % 2 ? "MPX:1,fe;" : "MPX:0,ff;") << i;
}

// A multiplexer that never answers keeps the run retrying (every 5 s) with
// the failure flag up and no module started; a stop ends the retries at once.
TEST_F(EngineTest, MultiplexerThatNeverAnswersIsRetriedUntilTheStop) {
    Prepare(2, 1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"silent"));
    PositionLink::Log sent;
    e->SetMultiplexer(std::make_unique<Multiplexer>(std::make_unique<PositionLink>(&sent, false)));
    k2210::DataBuffer* a = Buffer(make_overall_definition(0, 0), 1);
    ASSERT_TRUE(e->AddMeas(a, nullptr, errors));
    ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0, 4), 2), nullptr, errors));
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_TRUE(e->Start());
    ASSERT_TRUE(wait_until([] { return static_cast<bool>(instrument().multiplexerFailure); }, 10.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(e->IsRunning());
    EXPECT_EQ(sent.Commands(), 1);  // the next try comes after 5 s
    for (auto& m : e->Moduls()) EXPECT_EQ(m->Thread(), nullptr);
    e->Stop(0, false);
    EXPECT_TRUE(WaitEnd(*e, 2.0));  // well before the next try
    EXPECT_FALSE(instrument().multiplexerFailure);
    EXPECT_FALSE(a->HasValue());
}

// Pause and resume are refused while the board table has a hardware board;
// otherwise they hold the modules, and a stop of a paused run resumes them.
TEST_F(EngineTest, PauseOnlyWithoutHardwareBoardsAndStopResumes) {
    for (const bool hardware : {true, false}) {
        SCOPED_TRACE(hardware ? "hardware board" : "math board");
        Prepare(1);
        if (hardware) instrument().boards[0].SetKind(BoardEntry::kHardware);
        auto e = MakeEngine();
        std::vector<CString> errors;
        ASSERT_TRUE(e->Open(errors, L"pause"));
        RunPreparation(instrument()).SetRunMode(2);
        ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0), 1), nullptr, errors));
        ASSERT_TRUE(e->EndInitialisation(errors));
        ASSERT_TRUE(e->Start());
        HwModul& m = *e->Moduls()[0];
        ASSERT_TRUE(wait_until([&m] { return m.StepCount() >= 2; }, 30.0));
        e->Pause();
        EXPECT_EQ(m.Paused(), !hardware);
        if (hardware) {
            const std::uint64_t before = m.StepCount();
            EXPECT_TRUE(wait_until([&] { return m.StepCount() > before; }, 30.0));
        }
        e->Stop(0, false);
        EXPECT_FALSE(m.Paused());
        EXPECT_TRUE(WaitEnd(*e, 10.0));
        e.reset();
        holders.clear();
    }
}

}  // namespace

// AddMeas checks the definition's parameters: a value no parameter accepts
// refuses the measurement with the parameter's message and changes nothing.
TEST_F(EngineTest, AddMeasChecksTheDefinitionsParameters) {
    Prepare(1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"t"));
    k2210::DataCellTypeParam spec = k2210::make_spectrum_definition(1600, 1600.0f);
    spec.params.spec.lines = 1000;
    k2210::DataBuffer* b = Buffer(spec, 1);
    ASSERT_NE(b, nullptr);
    std::int32_t status = -1;
    errors.clear();
    EXPECT_FALSE(e->AddMeas(b, &status, errors));
    EXPECT_EQ(status, BUFFER_ERROR_MEAS_SETTINGS);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], CString(L"Lines: invalid value"));
    EXPECT_EQ(b->GetDefinition().params.spec.lines, 1000u);
    EXPECT_TRUE(e->Processors().empty());
}

// The engine build stamps each block with the wall clock of its hand-over,
// so a clock set forward shows in the next block; the interactive program
// counts block durations from the run's start.
TEST_F(EngineTest, EngineBuildStampsBlocksWithTheWallClock) {
    constexpr std::uint64_t kDay = 864000000000ULL;
    std::atomic<std::uint64_t> shift{0};
    host::set_wall_clock([&shift] {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
        const FILETIME real = host::unix_to_filetime(ns / 1000000000, ns % 1000000000);
        return host::u64_to_filetime(host::filetime_to_u64(real) + shift.load());
    });
    for (ProductProgram program : {ProductProgram::Lumendeck, ProductProgram::Stationcore}) {
        ScopedProductProgram scoped(program);
        shift = 0;
        Prepare(1);
        auto e = MakeEngine();
        std::vector<CString> errors;
        ASSERT_TRUE(e->Open(errors, L"clock"));
        RunPreparation(instrument()).SetRunMode(2);
        ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0), 1), nullptr, errors));
        ASSERT_TRUE(e->EndInitialisation(errors));
        ASSERT_TRUE(e->Start());
        HwModul& m = *e->Moduls()[0];
        wait_until([&] { return m.StepCount() >= 3; }, 20.0);
        const std::uint64_t before = m.StepTime();
        shift = kDay;
        const std::uint64_t steps = m.StepCount();
        wait_until([&] { return m.StepCount() >= steps + 3; }, 20.0);
        const std::uint64_t after = m.StepTime();
        e->Stop(0, false);
        ASSERT_TRUE(WaitEnd(*e, 10.0));
        if (program == ProductProgram::Stationcore)
            EXPECT_GT(after - before, kDay - kDay / 24);
        else
            EXPECT_LT(after - before, kDay / 24);
    }
    host::set_wall_clock(nullptr);
}

namespace {

// A sensor fault ends the interactive program's module loop when "stop if
// icp error" is on; the engine build goes on measuring through it.
TEST_F(EngineTest, EngineBuildMeasuresThroughAnIcpFault) {
    const bool previous = instrument_globals().stopIfIcpError;
    instrument_globals().stopIfIcpError = true;
    for (ProductProgram program : {ProductProgram::Lumendeck, ProductProgram::Stationcore}) {
        ScopedProductProgram scoped(program);
        Prepare(1);
        instrument().boards[0].measPlace.sensors[0].icp = 1;
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(engine_testing::coef_folder());
        e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
            auto s = std::make_unique<engine_testing::SineSource>(100.0, 100.0);
            s->icpFaultFirstChannel = true;
            return s;
        });
        std::vector<CString> errors;
        ASSERT_TRUE(e->Open(errors, L"icp"));
        RunPreparation(instrument()).SetRunMode(2);
        ASSERT_TRUE(e->AddMeas(Buffer(make_overall_definition(0), 1), nullptr, errors));
        ASSERT_TRUE(e->EndInitialisation(errors));
        ASSERT_TRUE(e->Start());
        HwModul& m = *e->Moduls()[0];
        // The interactive loop ends in its pre-roll; a while shows that no step follows.
        wait_until([&] { return m.StepCount() >= 5; }, program == ProductProgram::Stationcore ? 15.0 : 2.0,
                   std::chrono::milliseconds(10));
        EXPECT_TRUE(m.Status()->HasIcpError()) << static_cast<int>(program);
        if (program == ProductProgram::Stationcore)
            EXPECT_GE(m.StepCount(), 5u);
        else
            EXPECT_EQ(m.StepCount(), 0u);
        e->Stop(0, false);
        ASSERT_TRUE(WaitEnd(*e, 10.0));
    }
    instrument_globals().stopIfIcpError = previous;
}

// In the interactive program a sensor fault on the measured channel ends the
// run only when "stop if icp error" is on. With it off the fault shows (board
// status, the reading's ICP bit) and the run goes on, in the single-reading
// mode of the module screens as in the repeating one: a reading the fault
// broke off is no result, so the single reading ends the run once the fault
// has gone and a reading completed.
TEST_F(EngineTest, AnIcpFaultEndsTheRunOnlyWhenTheSettingAsksSo) {
    const bool previous = instrument_globals().stopIfIcpError;
    ScopedProductProgram scoped(ProductProgram::Lumendeck);
    struct Case {
        std::int32_t runMode;
        bool stopIfIcpError;
    };
    for (const Case c : {Case{BoardEntry::kRunSingle, false}, Case{2, false}, Case{BoardEntry::kRunSingle, true},
                         Case{2, true}}) {
        SCOPED_TRACE(::testing::Message() << "run mode " << c.runMode << ", stop " << c.stopIfIcpError);
        instrument_globals().stopIfIcpError = c.stopIfIcpError;
        Prepare(1);
        instrument().boards[0].measPlace.sensors[0].icp = 1;
        auto fault = std::make_shared<std::atomic<bool>>(true);
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(engine_testing::coef_folder());
        e->SetSourceMaker([fault](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
            auto s = std::make_unique<engine_testing::SineSource>(100.0, 100.0);
            s->icpFaultFirstChannel = true;
            s->icpFaultGate = fault;
            return s;
        });
        std::vector<CString> errors;
        ASSERT_TRUE(e->Open(errors, L"icp"));
        RunPreparation(instrument()).SetRunMode(c.runMode);
        k2210::DataBuffer* rms = Buffer(make_overall_definition(0), 1);
        ASSERT_TRUE(e->AddMeas(rms, nullptr, errors));
        ASSERT_TRUE(e->EndInitialisation(errors));
        ASSERT_TRUE(e->Start());
        HwModul& m = *e->Moduls()[0];
        if (c.stopIfIcpError) {
            // The loop ends in its pre-roll, before any step.
            EXPECT_TRUE(WaitEnd(*e, 20.0));
            EXPECT_TRUE(m.Status()->HasIcpError());
            EXPECT_EQ(m.StepCount(), 0u);
            continue;
        }
        // Well past the first faulty steps, where the run used to end by itself.
        EXPECT_TRUE(wait_until([&] { return m.StepCount() >= 40 || !e->IsThreadAlive(); }, 30.0));
        EXPECT_TRUE(e->IsThreadAlive()) << "the run ended by itself after " << m.StepCount() << " steps";
        EXPECT_GE(m.StepCount(), 40u);
        EXPECT_TRUE(m.Status()->HasIcpError());
        EXPECT_EQ(m.Status()->ErrorCode(), 0);
        {
            std::lock_guard g(rms->GetLock());
            EXPECT_TRUE(rms->GetHeader().GetStatus() & k2210::status_bits::kIcp0)
                << std::hex << rms->GetHeader().GetStatus();
        }
        *fault = false;
        if (c.runMode == BoardEntry::kRunSingle) {
            ASSERT_TRUE(WaitEnd(*e, 30.0)) << "no reading completed after the fault had gone";
            std::lock_guard g(rms->GetLock());
            EXPECT_EQ(rms->GetHeader().GetStatus() & k2210::status_bits::kIcpBits, 0u)
                << std::hex << rms->GetHeader().GetStatus();
            auto* single = dynamic_cast<k2210::DataBufferStatic*>(rms);
            ASSERT_TRUE(single && single->HasValue());
            EXPECT_NEAR(single->GetValue(0), 1.0, 6e-3);
            continue;
        }
        EXPECT_TRUE(wait_until([&] { return !m.Status()->HasIcpError(); }, 20.0));
        const std::uint64_t steps = m.StepCount();
        EXPECT_TRUE(wait_until([&] { return m.StepCount() >= steps + 5; }, 20.0));
        EXPECT_TRUE(e->IsThreadAlive());
        e->Stop(0, false);
        EXPECT_TRUE(WaitEnd(*e, 10.0));
    }
    instrument_globals().stopIfIcpError = previous;
}

}  // namespace

// Closing the engine ends continuous saving's trend folder name, on a closed
// engine too.
TEST_F(EngineTest, CloseClearsTheTrendFolderName) {
    k2210::set_trend_folder_name(L"2024_03_05_07_00_00_000");
    MeasEngine e;
    e.Close();
    EXPECT_TRUE(k2210::get_trend_folder_name().empty());
}
