#include "measure/engine/hw_modul.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/interval_timer.h"
#include "core/io/stream.h"
#include "dsp/speed/speed_check.h"
#include "dsp/speed/speed_source.h"
#include "dsp/speed/threshold_group.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/run_preparation.h"
#include "measure/processors/processor_wideband.h"
#include "measure/sources/frame_format.h"
#include "measure/sources/signal_source_demo.h"
#include "platform/base/log_test_util.h"
#include "platform/base/product_identity.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// One sine on every enabled channel, silent while its gate is closed.
using TestSine = engine_testing::SineSource;

using engine_testing::coef_folder;
using engine_testing::wait_until;

k2210::DataCellTypeParam overall(int channel = 0) {
    k2210::DataCellTypeParam d;
    d.params.stat.channel = static_cast<std::uint8_t>(channel);
    return d;
}

k2210::DataCellTypeParam spectrum(int channel, std::uint32_t lines = 400) {
    k2210::DataCellTypeParam d;
    d.type = k2210::DataTypeSpec;
    d.ResetParamBlock(k2210::DataTypeSpec);
    d.params.spec.lines = lines;
    d.params.spec.fmax = 1600.0f;
    d.params.spec.channel = static_cast<std::uint8_t>(channel);
    return d;
}

// Some line of the log holds the text.
bool logged(const log_testing::MainLogCapture& log, const std::string& text) {
    for (const std::string& line : log.Texts())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::string all_lines(const log_testing::MainLogCapture& log) {
    std::string all;
    for (const std::string& line : log.Texts()) all += line + "\n";
    return all;
}

// Math boards with velocity sensors of 100 mV per mm/s, unpaced; the
// instrument table and the settings the tests touch are restored afterwards.
class ModulTest : public board_table_testing::BoardTableTest {
protected:
    void SetUp() override {
        BoardTableTest::SetUp();
        savedCheck_ = settings_records().speedCheck;
    }
    void TearDown() override {
        engine.reset();
        holders.clear();
        for (auto& b : instrument().boards) b.measPlace.speedSource.reset();
        settings_records().speedCheck = savedCheck_;
        BoardTableTest::TearDown();
        k2210::save_trigger().Setup(false, 0, 0, false);
    }

    void Prepare(int boards, int runMode) {
        engine_testing::prepare_math_boards(boards);
        engine = std::make_unique<MeasEngine>();
        engine->SetCoefFolder(coef_folder());
        std::vector<CString> errors;
        ASSERT_TRUE(engine->Open(errors, L"modul"));
        RunPreparation(instrument()).SetRunMode(runMode);
    }

    // Boards play a TestSine made by `make` (the registered math kind without one).
    void UseSource(std::function<std::unique_ptr<TestSine>()> make) {
        engine->SetSourceMaker([make](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> { return make(); });
    }

    k2210::DataBuffer* Buffer(const k2210::DataCellTypeParam& def, std::uint32_t id) {
        holders.push_back(std::make_unique<k2210::DataBufferHolder>());
        holders.back()->Create(def, id);
        return holders.back()->Get();
    }

    bool Add(k2210::DataBuffer* b, const CellReadingSettings* cell = nullptr) {
        std::int32_t status = -1;
        const bool ok = engine->AddMeas(b, &status, errors, cell);
        lastStatus = status;
        return ok;
    }

    bool WaitEnd(double seconds) {
        return wait_until([this] { return !engine->IsThreadAlive(); }, seconds);
    }

    std::unique_ptr<MeasEngine> engine;
    std::vector<std::unique_ptr<k2210::DataBufferHolder>> holders;
    std::vector<CString> errors;
    std::int32_t lastStatus = -1;

private:
    SpeedCheckSettings savedCheck_;
};

// A memory stream for a buffer's records that refuses every write from the
// buffer's second record on, noting the module's step at the first refusal.
class SecondRecordFails final : public k2210::Stream {
public:
    explicit SecondRecordFails(k2210::DataBuffer* buffer) : buffer_(buffer) { mem_.AttachVector(&bytes); }
    bool Write(const void* src, std::uint32_t count) override {
        if (buffer_->GetRecordCounter() >= 2) {
            if (HwModul* m = modul.load(); m && failedAtStep < 0) failedAtStep = static_cast<long>(m->StepCount());
            error = k2210::Write;
            return false;
        }
        if (!mem_.Write(src, count)) return false;
        firstRecordBytes = bytes.size();
        return true;
    }
    bool Read(void* dst, std::uint32_t count) override { return mem_.Read(dst, count); }
    std::int64_t GetSize() override { return mem_.GetSize(); }
    bool Seek(std::int64_t p) override { return mem_.Seek(p); }
    bool Skip(std::int64_t d) override { return mem_.Skip(d); }
    bool SeekFromEnd(std::int64_t d) override { return mem_.SeekFromEnd(d); }
    bool Rewind() override { return mem_.Rewind(); }
    std::int64_t GetPosition() override { return mem_.GetPosition(); }
    bool Truncate(std::int64_t length) override {
        if (length < 0 || static_cast<std::size_t>(length) > bytes.size()) return false;
        bytes.resize(static_cast<std::size_t>(length));
        return mem_.Truncate(length);
    }

    std::vector<std::uint8_t> bytes;
    std::size_t firstRecordBytes = 0;
    std::atomic<HwModul*> modul{nullptr};
    std::atomic<long> failedAtStep{-1};

private:
    k2210::DataBuffer* buffer_;
    k2210::StreamMem mem_;
};

}  // namespace

// Readings repeat (run mode 2); the second record cannot be written: the
// board goes to its stopping state at the end of that step, the engine
// thread ends by itself, and nothing more is recorded.
TEST_F(ModulTest, WriteErrorStopsTheRunAtTheEndOfItsStep) {
    Prepare(1, 2);
    UseSource([] { return std::make_unique<TestSine>(100.0, 100.0); });
    k2210::DataBuffer* b = Buffer(overall(), 1);
    SecondRecordFails stream(b);
    ASSERT_TRUE(b->AttachStream(&stream));
    ASSERT_TRUE(Add(b));
    ASSERT_TRUE(engine->EndInitialisation(errors));
    HwModul& m = *engine->Moduls()[0];
    stream.modul = &m;
    ASSERT_TRUE(engine->Start());
    ASSERT_TRUE(WaitEnd(60.0)) << "the run went on after the write error";
    EXPECT_TRUE(k2210::save_trigger().HasWriteError());
    ASSERT_GE(stream.failedAtStep.load(), 0);
    EXPECT_EQ(static_cast<long>(m.StepCount()), stream.failedAtStep.load() + 1);
    std::int32_t state = -1;
    std::int64_t a = 0, c = 0, d = 0;
    m.Status()->GetProgress(state, a, c, d);
    EXPECT_EQ(state, InstrumentStatus::kStopping);
    EXPECT_EQ(b->GetRecordCounter(), 2);
    EXPECT_EQ(stream.bytes.size(), stream.firstRecordBytes);  // the failed record was cut off
    b->AttachStream(nullptr);
}

// A pending save holds every step until the saving side resets the
// schedule; a stop does not wait for it.
TEST_F(ModulTest, StepsWaitWhileASaveIsPending) {
    Prepare(1, 2);
    UseSource([] { return std::make_unique<TestSine>(100.0, 100.0); });
    ASSERT_TRUE(Add(Buffer(overall(), 1)));
    ASSERT_TRUE(engine->EndInitialisation(errors));
    HwModul& m = *engine->Moduls()[0];
    // Enabled with a large byte limit: the transfer start fires it once.
    k2210::save_trigger().Setup(true, 1ull << 40, 0, false);
    ASSERT_TRUE(engine->Start());
    ASSERT_TRUE(wait_until([] { return k2210::save_trigger().IsSavePending(); }, 30.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(m.StepCount(), 0u);
    k2210::save_trigger().Reset();
    EXPECT_TRUE(wait_until([&m] { return m.StepCount() >= 3; }, 30.0));

    k2210::save_trigger().Start(0);  // no second first run: nothing pending
    EXPECT_FALSE(k2210::save_trigger().IsSavePending());
    k2210::save_trigger().Setup(true, 1ull << 40, 0, false);
    k2210::save_trigger().Start(0);
    ASSERT_TRUE(k2210::save_trigger().IsSavePending());
    const auto held = m.StepCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(m.StepCount(), held + 1);  // a step already past its wait may end
    const auto t0 = Clock::now();
    engine->Stop(0, false);
    EXPECT_TRUE(WaitEnd(10.0));
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(5));
}

// The engine build plays a paced record's first channel on the sound card
// through the module's own opener: the record's 100 Hz tone, at the
// sensor's sensitivity, reaches the card (SDL's disk driver); the
// interactive build plays nothing here.
TEST_F(ModulTest, TheEngineBuildPlaysAPacedRecordsChannelOnTheSoundCard) {
    const std::string file =
        (std::filesystem::path(::testing::TempDir()) / ("k2modul_" + std::to_string(getpid()) + ".raw")).string();
    std::filesystem::remove(file);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    setenv("K2_SHM_NAMESPACE", ("k2modul" + std::to_string(getpid())).c_str(), 1);
    auto file_bytes = [&file] {
        std::error_code ec;
        const auto n = std::filesystem::file_size(file, ec);
        return ec ? std::uintmax_t{0} : n;
    };
    // Samples in the file from the first one that is not silence on.
    auto sound_after_silence = [&file] {
        std::ifstream in(file, std::ios::binary);
        std::int16_t v = 0;
        std::ptrdiff_t n = -1;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v))
            if (n >= 0 || v != 0) ++n;
        return n + 1;
    };
    for (const ProductProgram program : {ProductProgram::Lumendeck, ProductProgram::Stationcore}) {
        ScopedProductProgram scoped(program);
        Prepare(1, 2);
        instrument_globals().recPlaySpeed = 1;  // paced at the record's real time
        UseSource([] { return std::make_unique<TestSine>(100.0, 100.0); });
        ASSERT_TRUE(Add(Buffer(overall(), 1)));
        ASSERT_TRUE(engine->EndInitialisation(errors));
        HwModul& m = *engine->Moduls()[0];
        ASSERT_TRUE(engine->Start());
        if (program == ProductProgram::Lumendeck) {
            EXPECT_TRUE(wait_until([&m] { return m.StepCount() >= 2; }, 30.0));
        } else {
            // A second of sound played (mono, 16 bits at 65 536 Hz) after the silence before
            // play, however long that silence lasted on a loaded machine.
            EXPECT_TRUE(wait_until([&] { return sound_after_silence() >= 65536; }, 30.0));
        }
        engine->Stop(0, false);
        ASSERT_TRUE(WaitEnd(20.0));
        engine.reset();
        holders.clear();
        if (program == ProductProgram::Lumendeck) {
            EXPECT_EQ(file_bytes(), 0u) << "the interactive build played";
        }
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    unsetenv("K2_SHM_NAMESPACE");

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    std::vector<std::int16_t> played(bytes.size() / 2);
    std::memcpy(played.data(), bytes.data(), played.size() * 2);
    const auto first = std::find_if(played.begin(), played.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_GE(played.end() - first, 65536) << "no second of sound";
    // 1 mm/s RMS at 0.1 V per mm/s: a peak of 1.414 x 0.1 x 2427 = 343.
    const std::vector<std::int16_t> sound(first, first + 65536);
    const auto [lo, hi] = std::minmax_element(sound.begin(), sound.end());
    EXPECT_NEAR(*hi, 343, 4);
    EXPECT_NEAR(*lo, -343, 4);
    auto magnitude = [&sound](double f) {
        double re = 0.0, im = 0.0;
        for (std::size_t i = 0; i < sound.size(); ++i) {
            re += sound[i] * std::cos(2.0 * M_PI * f * static_cast<double>(i) / 65536.0);
            im += sound[i] * std::sin(2.0 * M_PI * f * static_cast<double>(i) / 65536.0);
        }
        return std::hypot(re, im) / static_cast<double>(sound.size());
    };
    EXPECT_GT(magnitude(100.0), 20.0 * magnitude(300.0));
}

// The board's speed comes from the 14.9 Hz line of channel 3 of the math
// board, found in a default velocity spectrum that the engine adds for it;
// it follows the board's 14.9 Hz tacho within 0.1 %. A measurement asking
// for the same speed source shares it and runs after that spectrum.
TEST_F(ModulTest, SpectrumSpeedSourceFollowsTheMathBoardTacho) {
    log_testing::MainLogCapture log;
    Prepare(1, 2);
    auto param = std::make_unique<k2210::SpeedSourceSpectrumParam>();
    param->channel = 3;
    param->minimumSpeed = 5.0;
    param->maximumSpeed = 50.0;
    instrument().boards[0].measPlace.speedSource = param->Clone();
    k2210::DataBuffer* user = Buffer(overall(3), 1);
    user->GetMeasRecord().speedSource = param->Clone();
    ASSERT_TRUE(Add(user));
    ASSERT_TRUE(engine->EndInitialisation(errors));
    ASSERT_EQ(engine->Moduls().size(), 1u);
    HwModul& m = *engine->Moduls()[0];
    ASSERT_TRUE(m.GetSpeedSource());
    auto& list = m.Processors();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(m.IsDependencyProcessor(list[0].get()));  // the spectrum runs first
    EXPECT_EQ(list[1]->GetBuffer(), user);
    const k2210::DataCellTypeParam& def = list[0]->GetBuffer()->GetDefinition();
    EXPECT_EQ(def.type, k2210::DataTypeSpec);
    EXPECT_EQ(def.params.spec.channel, 3);
    EXPECT_EQ(def.params.spec.lines, 1600u);
    EXPECT_EQ(def.params.spec.fmax, 1600.0f);
    EXPECT_TRUE(logged(log, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel not found, default will be used"));
    EXPECT_TRUE(logged(log, "MeasEngine::CreateSpeedSource: already created"));
    EXPECT_TRUE(logged(log, 
        "MeasEngine::CreateSpeedSource: {\"channel\":3,\"maximum_speed\":50.0,\"minimum_peak_rms\":0.0,"
        "\"minimum_speed\":5.0,\"type\":\"spectrum\"}"))
        << all_lines(log);

    // Below a 15.5 Hz line-frequency speed: the same spectrum, a second source.
    k2210::SpeedSourceSpectrumWithLineFreqParam below;
    below.channel = 3;
    auto line = std::make_unique<k2210::SpeedSourceValueParam>();
    line->value = 15.5;  // the interval is the 5 % below it
    below.lineFreqSource = std::move(line);
    below.lineFreqCoef = 1.0;
    std::shared_ptr<SignalAnalysis::SpeedSource> lineSpeed = engine->CreateSpeedSource(&below);
    ASSERT_TRUE(lineSpeed);
    EXPECT_NE(lineSpeed, m.GetSpeedSource());
    EXPECT_EQ(m.Processors().size(), 2u);
    EXPECT_TRUE(logged(log, "MeasEngine::CreateSpeedSource: speed source for line freq created"));
    k2210::SpeedSourceSpectrumWithLineFreqParam without;
    without.channel = 3;
    EXPECT_EQ(engine->CreateSpeedSource(&without), nullptr);
    EXPECT_TRUE(logged(log, "MeasEngine::CreateSpeedSource error: speed source for line freq not created"));

    ASSERT_TRUE(engine->Start());
    k2210::DataBuffer* spec = list[0]->GetBuffer();
    // The module thread writes the buffer under its lock.
    ASSERT_TRUE(wait_until(
        [spec] {
            std::lock_guard g(spec->GetLock());
            return spec->GetRecordCounter() >= 3;
        },
        60.0));
    engine->Stop(0, false);
    ASSERT_TRUE(WaitEnd(10.0));
    const double speed = m.GetSpeedSource()->SpeedAt(0);
    EXPECT_NEAR(speed, 14.9, 14.9 * 0.001);
    ASSERT_NE(m.Speeds(), nullptr);
    EXPECT_NEAR(m.Speeds()[0], 14.9, 14.9 * 0.001);
    EXPECT_NEAR(lineSpeed->SpeedAt(0), 14.9, 14.9 * 0.001);
}

namespace {

// An overall value of machine 7 that keeps the groups the module hands it
// and starts a reading only once the machine's threshold group lets it.
class ThresholdWaiter : public DataProcessorWideband, public ProcessorGroupMember {
public:
    std::uint32_t MachineId() const override { return 7; }
    void SetTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> g, bool) override { group = std::move(g); }
    void SetSpeedDetectionGroup(std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> g, bool) override {
        speedGroup = std::move(g);
    }
    void AddToTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> g) override {
        if (g->MachineId() == 7) g->Add(member);
    }
    void BeginReading(ProcessorModul* modul) override {
        if (IsFinished() && !started) {
            if (!group || group->Status(false) != 0) {
                ++refused;
                return;
            }
            started = true;
        }
        DataProcessorWideband::BeginReading(modul);
    }

    k2210::DataBuffer* member = nullptr;
    std::shared_ptr<SignalAnalysis::TresholdGroup> group;
    std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> speedGroup;
    std::atomic<int> refused{0};
    std::atomic<bool> started{false};
};

}  // namespace

namespace {

// An overall value whose set-up on the module thread, once armed, holds
// until the test lets it go.
class HeldSetup : public DataProcessorWideband {
public:
    bool Prepare(Texts* errors) override {
        if (armed.exchange(false)) {
            inSetup = true;
            wait_until([this] { return release.load(); }, 120.0);
            inSetup = false;
        }
        return DataProcessorWideband::Prepare(errors);
    }
    std::atomic<bool> armed{false}, release{false}, inSetup{false};
};

}  // namespace

// The user-interface thread's stop finishes and resets the processors whose
// buffers the module thread's set-up is making: the stop waits for the set-up.
TEST_F(ModulTest, AStopWaitsUntilTheSetUpOfTheProcessorsIsDone) {
    Prepare(1, 2);
    UseSource([] { return std::make_unique<TestSine>(100.0, 100.0); });
    k2210::DataBuffer* b = Buffer(overall(), 1);
    HeldSetup* held = nullptr;
    engine->SetProcessorMaker([&](const k2210::DataBuffer* buffer) -> std::unique_ptr<DataProcessor> {
        if (buffer != b) return nullptr;
        auto p = std::make_unique<HeldSetup>();
        held = p.get();
        return p;
    });
    ASSERT_TRUE(Add(b));
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(engine->EndInitialisation(errors));
    held->armed = true;
    ASSERT_TRUE(engine->Start());
    ASSERT_TRUE(wait_until([&] { return held->inSetup.load(); }, 60.0));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        engine->Stop(0, false);
        stopped = true;
    });
    // Nothing may happen for a while: the stop waits.
    EXPECT_FALSE(wait_until([&] { return stopped.load(); }, 1.0));
    held->release = true;
    stopper.join();
    EXPECT_TRUE(WaitEnd(30.0));
}

// A measurement of a machine waits while the machine's threshold group is
// blocked (its spectrum stays below 0.5 mm/s while the signal is off) and
// starts once the threshold is crossed. The module made one threshold and
// one speed-detection group for the machine and handed both over.
TEST_F(ModulTest, ReadingWaitsUntilTheThresholdGroupIsCrossed) {
    Prepare(1, 2);
    auto gate = std::make_shared<std::atomic<bool>>(false);
    UseSource([gate] {
        auto s = std::make_unique<TestSine>(100.0, 100.0);
        s->gate = gate;
        return s;
    });
    k2210::DataBuffer* member = Buffer(spectrum(0), 1);
    member->GetMeasRecord().threshold = 0.5;
    k2210::DataBuffer* waited = Buffer(overall(1), 2);
    ThresholdWaiter* waiter = nullptr;
    engine->SetProcessorMaker([&](const k2210::DataBuffer* b) -> std::unique_ptr<DataProcessor> {
        if (b != waited) return nullptr;
        auto p = std::make_unique<ThresholdWaiter>();
        p->member = member;
        waiter = p.get();
        return p;
    });
    ASSERT_TRUE(Add(member));
    ASSERT_TRUE(Add(waited));
    ASSERT_NE(waiter, nullptr);
    ASSERT_TRUE(engine->EndInitialisation(errors));
    HwModul& m = *engine->Moduls()[0];
    ASSERT_EQ(m.TresholdGroups().size(), 1u);
    ASSERT_EQ(m.SpeedDetectionGroups().size(), 1u);
    EXPECT_EQ(waiter->group, m.TresholdGroups()[0]);
    EXPECT_EQ(waiter->speedGroup, m.SpeedDetectionGroups()[0]);
    EXPECT_EQ(waiter->group->MemberCount(), 1u);

    ASSERT_TRUE(engine->Start());
    ASSERT_TRUE(wait_until(
        [&] {
            std::lock_guard g(member->GetLock());
            return waiter->refused >= 5 && member->GetRecordCounter() >= 2;
        },
        60.0));
    EXPECT_FALSE(waiter->started);
    {
        std::lock_guard g(member->GetLock());
        EXPECT_NE(member->GetHeader().GetStatus() & 0x20000u, 0u);  // below its threshold
    }
    gate->store(true);
    EXPECT_TRUE(wait_until(
        [&] {
            std::lock_guard g(waited->GetLock());
            return waited->HasValue();
        },
        60.0));
    EXPECT_TRUE(waiter->started);
    engine->Stop(0, false);
    EXPECT_TRUE(WaitEnd(10.0));
}

// The set-up rules of a module: full-rate measurements lift a slower board
// to 65536 Hz, retrigger groups are made per number, the pre-roll handed to
// the transfer start is counted in blocks of the decoder, and the frame
// buffers are freed at the end of a pass.
TEST_F(ModulTest, RatesRetriggerGroupsAndTheTransferStart) {
    Prepare(1, 0);
    UseSource([] { return std::make_unique<TestSine>(100.0, 100.0, 32768); });
    CellReadingSettings groupA, groupB;
    groupA.retrigGroup = 3;
    groupB.retrigGroup = 5;
    ASSERT_TRUE(Add(Buffer(overall(0), 1), &groupA));
    EXPECT_EQ(engine->Moduls()[0]->Rate(), 32768u);
    k2210::DataCellTypeParam triggered = overall(1);
    triggered.params.stat.trigger = true;  // trigger control: wants the full rate
    triggered.params.stat.samples = 16;    // under trigger control the count of triggers
    ASSERT_TRUE(Add(Buffer(triggered, 2), &groupA)) << lastStatus;
    EXPECT_EQ(engine->Moduls()[0]->Rate(), 65536u);
    k2210::DataCellTypeParam wide = overall(2);
    wide.params.stat.fmax = 40000.0f;
    ASSERT_TRUE(Add(Buffer(wide, 3), &groupB));
    HwModul& m = *engine->Moduls()[0];
    EXPECT_EQ(m.Rate(), 196608u);
    ASSERT_TRUE(engine->EndInitialisation(errors));
    ASSERT_EQ(m.RetrigGroups().size(), 2u);
    EXPECT_EQ(m.RetrigGroups().at(3).groupId, 3);
    EXPECT_EQ(m.RetrigGroups().at(5).groupId, 5);

    ASSERT_TRUE(engine->Start());
    ASSERT_TRUE(WaitEnd(60.0));
    auto* source = dynamic_cast<TestSine*>(m.Source());
    ASSERT_NE(source, nullptr);
    const std::uint32_t perBlock = m.Assembler().Decoder().multiplier();
    EXPECT_EQ(perBlock, 3u);
    EXPECT_GT(m.DroppedSteps(), 0u);
    EXPECT_EQ(source->transferBlocks.load(), m.DroppedSteps() / perBlock);
    EXPECT_EQ(m.Assembler().FrameSize(), 0u);
    for (auto& p : m.Processors()) EXPECT_TRUE(p->GetBuffer()->HasValue());
}

// The board's speed check publishes the speed of its channel to every
// module, and its window lengthens the pre-roll; a channel the source
// cannot measure refuses the end of initialisation.
TEST_F(ModulTest, SpeedCheckPublishesTheBoardSpeed) {
    Prepare(2, 0);
    UseSource([] { return std::make_unique<TestSine>(24.6, 100.0); });
    SpeedCheckSettings& c = settings_records().speedCheck;
    c.use = true;
    c.channel = 4 + 2;  // board 1, channel 2
    c.expectedSpeedHz = 25.0;
    c.tolerancePct = 10;
    c.resolutionHz = 0.5;
    ASSERT_TRUE(Add(Buffer(overall(0), 1)));
    ASSERT_TRUE(Add(Buffer(overall(4), 2)));
    ASSERT_TRUE(engine->EndInitialisation(errors));
    ASSERT_EQ(engine->Moduls().size(), 2u);
    HwModul& checking = *engine->Moduls()[1];
    ASSERT_NE(checking.GetSpeedCheck(), nullptr);
    EXPECT_EQ(engine->Moduls()[0]->GetSpeedCheck(), nullptr);
    EXPECT_EQ(checking.GetSpeedCheck()->Channel(), 2);
    double seconds = 0.0;
    ASSERT_TRUE(HwModul::SpeedCheckSeconds(seconds));
    EXPECT_DOUBLE_EQ(seconds, 2.0);  // 131072 samples at 65536 Hz

    ASSERT_TRUE(engine->Start());
    ASSERT_TRUE(WaitEnd(60.0));
    double speed = 0.0;
    ASSERT_TRUE(HwModul::CurrentSpeed(speed));
    EXPECT_NEAR(speed, 24.6, 0.05);
    // Every board's pre-roll covers the check's window.
    for (auto& m : engine->Moduls()) {
        const double step = 8.0 * m->Source()->Settings().blockLength / 65536.0;
        EXPECT_GE(m->DroppedSteps() * step, 2.0 - step) << m->DroppedSteps();
    }
    engine.reset();
    EXPECT_FALSE(HwModul::CurrentSpeed(speed));  // the checking module took it away

    Prepare(1, 0);
    UseSource([] { return std::make_unique<TestSine>(24.6, 100.0, 65536, 0x03); });
    c.channel = 2;
    ASSERT_TRUE(Add(Buffer(overall(0), 1)));
    EXPECT_FALSE(engine->EndInitialisation(errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), CString(L"Invalid speed check channel"));
}

// A manual entry whose buffer is in use elsewhere is refused with status 12;
// Close drops the threshold links the end of initialisation made.
TEST_F(ModulTest, ManualEntryInUseAndThresholdLinks) {
    log_testing::MainLogCapture log;
    Prepare(1, 0);
    UseSource([] { return std::make_unique<TestSine>(100.0, 100.0); });
    k2210::DataCellTypeParam manual = overall();
    manual.subtype = k2210::kSubtypeManualEntry;
    k2210::DataBuffer* idle = Buffer(manual, 1);
    EXPECT_TRUE(Add(idle));
    EXPECT_EQ(lastStatus, 0);
    k2210::DataBuffer* inUse = Buffer(manual, 2);
    inUse->MarkNodeMeasured();
    EXPECT_FALSE(Add(inUse));
    EXPECT_EQ(lastStatus, BUFFER_ERROR_UNKNOWN);
    EXPECT_TRUE(engine->Moduls().empty());

    k2210::DataBuffer* limit = Buffer(overall(0), 10);
    k2210::DataBuffer* watched = Buffer(overall(1), 11);
    CellReadingSettings cell;
    cell.thresholdId = 10;
    ASSERT_TRUE(Add(limit));
    ASSERT_TRUE(Add(watched, &cell));
    CellReadingSettings missing;
    missing.thresholdId = 99;
    ASSERT_TRUE(Add(Buffer(overall(2), 12), &missing));
    ASSERT_TRUE(engine->EndInitialisation(errors));
    EXPECT_TRUE(logged(log, "Treshold error: buf(); could not find treshold id 99")) << all_lines(log);
    limit->GetHeader().SetStatus(0x20000);
    std::uint32_t status = 0;
    EXPECT_TRUE(watched->CheckAlarmSetLimits(false, false, &status));  // linked to its threshold measurement
    EXPECT_EQ(status, 0x20000u);
    engine->Close();
    status = 0;
    EXPECT_FALSE(watched->CheckAlarmSetLimits(false, false, &status));
    EXPECT_EQ(status, 0u);
}

namespace {

class AcceptingLink : public MultiplexerLink {
public:
    bool Reserve(bool) override { return true; }
    void Release(bool) override {}
    bool SendAck(const std::string&, bool, bool) override { return true; }
};

}  // namespace

// Multiplexed modules restart only their unfinished measurements, so they
// count no readings; with log level 1 each step names the measurements not
// done yet, and the list is empty once all are done.
TEST_F(ModulTest, MultiplexedModulesLogWhatIsNotDoneAndCountNoReadings) {
    log_testing::MainLogCapture log;
    main_log().SetLevel(1);
    Prepare(2, 0);
    instrument().InitCnt(1, 2);  // one board at a time: positions 0 and 1
    for (auto& b : instrument().boards) {
        b.SetKind(BoardEntry::kMath);
        for (auto& s : b.measPlace.sensors) {
            s.unit = k2210::units::MmPerS;
            s.sensitivity = 100.0f;
        }
    }
    UseSource([] { return std::make_unique<TestSine>(100.0, 100.0); });
    engine->SetMultiplexer(std::make_unique<Multiplexer>(std::make_unique<AcceptingLink>()));
    k2210::DataBuffer* a = Buffer(overall(0), 21);
    k2210::DataBuffer* b = Buffer(overall(4), 22);
    ASSERT_TRUE(Add(a));
    ASSERT_TRUE(Add(b));
    ASSERT_TRUE(engine->EndInitialisation(errors));
    ASSERT_TRUE(instrument().multiplexedRun);
    ASSERT_TRUE(engine->Start());
    ASSERT_TRUE(WaitEnd(60.0));
    EXPECT_TRUE(a->HasValue());
    EXPECT_TRUE(b->HasValue());
    for (auto& m : engine->Moduls()) EXPECT_EQ(m->ReadingCount(), 0);
    // The first position is multiplexed (the last one, alone with work, is not).
    EXPECT_TRUE(logged(log, "not done: 21, ")) << all_lines(log);
    bool doneLine = false;
    for (const std::string& line : log.Texts()) doneLine = doneLine || line == "not done: ";
    EXPECT_TRUE(doneLine);
}

// The timing a board gets asks for its high-pass only when a measurement's
// chain has no lower edge of its own (a 0 Hz edge, or none).
TEST_F(ModulTest, TimingAsksForTheHighPassOnlyForAZeroLimit) {
    for (const bool zero : {false, true}) {
        Prepare(1, 0);
        UseSource([] { return std::make_unique<TestSine>(100.0, 100.0); });
        k2210::DataCellTypeParam d = overall(0);
        ASSERT_GT(d.params.stat.fmin, 0.0f);
        if (zero) d.params.stat.fmin = 0.0f;
        ASSERT_TRUE(Add(Buffer(d, 1))) << lastStatus;
        ASSERT_TRUE(engine->EndInitialisation(errors));
        HwModul& m = *engine->Moduls()[0];
        ASSERT_NE(m.Source(), nullptr);
        EXPECT_EQ(m.Source()->GivenTiming().unitMode, zero ? 1 : 0) << zero;
        engine->Close();
    }
}
