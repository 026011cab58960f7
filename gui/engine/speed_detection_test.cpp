// The speed and line-frequency detection: what a measurement list needs, the
// detection measurements and their popup, the typed entry with its bounds,
// and whole runs on a generator board (three 50 Hz phase currents, a
// vibration sensor with a 24.8 Hz rotor line, no tacho) with the user's
// answers given by a script.
#include "gui/engine/speed_detection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/defs/value_history.h"
#include "gui/dialogs/dlg_select_speed.h"
#include "gui/dialogs/small_dialog_test_util.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph_demo_data.h"
#include "host/codepage.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"

namespace host {
// Readable failures of the texts (found beside the text type).
static void PrintTo(const CString& s, std::ostream* os) { *os << '"' << to_utf8(s.GetString()) << '"'; }
}  // namespace host

namespace {

namespace ht = host::ui::testing;

// The hint of a speed entry that a tacho would override.
constexpr char kWarning[] = "|Warning! If tacho sensor is used then tacho speed has priority.";

// Answers the dialogs of a run in order: boxes are noted and closed, entries
// get the next typed text (none left: cancelled), the speed choice takes the
// row nearest the wanted frequency (none wanted: "Manual Entry").
class Answers : public CWnd {
public:
    std::vector<CString> typed;
    std::vector<double> choose;
    std::vector<std::string> seen;  // "box caption|text", "entry title|prompt", "choice caption|rows"

    Answers() {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }

protected:
    void OnTimer(UINT_PTR) override {
        CWnd* f = CWnd::GetFocus();
        for (CWnd* w = f; w != nullptr && !Handle(w); w = w->GetParent()) {
        }
    }

private:
    static std::string U(const CString& s) { return host::to_utf8(s.GetString()); }
    bool Handle(CWnd* w) {
        if (auto* box = dynamic_cast<CMsgDlg*>(w)) {
            seen.push_back("box " + U(box->caption_label().text()) + "|" + U(box->text_label().text()));
            ht::key(VK_RETURN);
            return true;
        }
        if (auto* entry = dynamic_cast<CTextEditDlg*>(w)) {
            if (entry->in_modal_loop() == false) return true;
            seen.push_back("entry " + U(entry->title) + "|" + U(entry->prompt) +
                           (entry->hint.IsEmpty() ? "" : "|" + U(entry->hint)));
            if (typed.empty()) {
                ht::key(VK_ESCAPE);
            } else {
                entry->edit.SetWindowText(typed.front());
                typed.erase(typed.begin());
                ht::key(VK_RETURN);
            }
            return true;
        }
        if (auto* select = dynamic_cast<DlgSelectSpeed*>(w)) {
            std::string rows;
            int best = select->list.GetCount() - 1;  // "Manual Entry"
            double bestDistance = 1e300;
            for (int i = 0; i < select->list.GetCount(); ++i) {
                const CString text = select->list.GetCellText(i);
                rows += (i ? ";" : "") + U(text);
                if (!choose.empty() && i + 1 < select->list.GetCount()) {
                    const double d = std::fabs(std::wcstod(text.GetString(), nullptr) - choose.front());
                    if (d < bestDistance) bestDistance = d, best = i;
                }
            }
            seen.push_back("choice " + U(select->caption) + "|" + rows);
            if (!choose.empty()) choose.erase(choose.begin());
            select->list.Select(best, true);
            ht::key(VK_RETURN);
            return true;
        }
        return false;
    }
};

k2210::DataCellTypeParam mcsa(float lineFrequency, float speed) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeMcsa);
    d.params.mcsa.value_a = lineFrequency;
    d.params.mcsa.value_b = speed;
    return d;
}

k2210::DataCellTypeParam pelto(std::uint8_t channel) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypePelto);
    d.params.pelto.channel = channel;
    return d;
}

class SpeedDetectionTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2detect" + std::to_string(getpid())).c_str(), 1);
        StartSoftKeys();
        instrument_globals().unitsType = 0;
        Instrument& t = instrument();
        t.InitCnt(1, 1);
        t.InitChannelsCnt(4, 4);
        SetSensor(0, k2210::units::A, 100.0f);
        SetSensor(1, k2210::units::A, 100.0f);
        SetSensor(2, k2210::units::A, 100.0f);
        SetSensor(3, k2210::units::MmPerS, 100.0f);
    }
    void TearDown() override {
        // An engine run starts the program-wide run clock and live trend window: they go with the test.
        k2210::run_start_time().Clear();
        k2210::live_trend_window() = k2210::LiveTrendWindow{};
        unsetenv("K2_SHM_NAMESPACE");
        table_.Restore();
        instrument_globals().unitsType = 0;
        KeysTest::TearDown();
    }
    static void SetSensor(int channel, const k2210::Unit& unit, float sensitivity) {
        k2210::Sensor& s = instrument().boards[0].measPlace.sensors[channel];
        s.unit = unit;
        s.sensitivity = sensitivity;
        s.icp = 0;
    }
    // The generator board: 10 A peak on each phase, 2 mm/s RMS at 24.8 Hz on the vibration input.
    void UseGenerator() {
        init_paths(P());
        std::filesystem::create_directories(std::filesystem::path(generator_dir()));
        std::ofstream(std::filesystem::path(generator_dir()) / "motor.json")
            << R"({"AC1":{"type":"sine","ampl":1000,"freq":50},)"
            << R"("AC2":{"type":"sine","ampl":1000,"freq":50},)"
            << R"("AC3":{"type":"sine","ampl":1000,"freq":50},)"
            << R"("AC4":{"type":"sine","ampl":282.842712474619,"freq":24.8}})";
        instrument().boards[0].SetGenerator(L"motor.json");
        instrument().boards[0].runMode = 0;
        instrument().boards[0].working = MeasSettingsBlock{};
        // The place keeps its own trigger settings (retrig by default): the detection runs free.
    }
    static std::unique_ptr<MeasEngine> Engine() {
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(engine_testing::coef_folder());
        return e;
    }

    board_table_testing::SavedBoardTable table_;
};

// A motor-current measurement without either value: a speed measurement, a
// current spectrum and the popup; the line frequency is resolved first.
TEST_F(SpeedDetectionTest, MotorCurrentWithoutValuesMakesBothDetectionMeasurements) {
    const k2210::DataCellTypeParam m = mcsa(0.0f, -1.0f);
    SpeedDetection d;
    EXPECT_TRUE(d.Prepare({&m}, false, false, false, k2210::UnitValue()));
    EXPECT_TRUE(d.BothNeeded());
    ASSERT_NE(d.speedMeasurement(), nullptr);
    ASSERT_NE(d.lineFrequencyMeasurement(), nullptr);
    EXPECT_EQ(d.speedMeasurement()->GetDefinition().type, k2210::DataTypeSpeed);
    const k2210::DataCellTypeParam& spectrum = d.lineFrequencyMeasurement()->GetDefinition();
    EXPECT_EQ(spectrum.type, k2210::DataTypeSpec);
    EXPECT_EQ(spectrum.params.spec.lines, 800u);
    EXPECT_EQ(spectrum.params.spec.fmax, 800.0f);
    EXPECT_EQ(spectrum.params.spec.unit, k2210::units::A);
    EXPECT_EQ(spectrum.params.spec.channel, 0);
    EXPECT_EQ(d.GetDetectionBuffers(),
              (std::vector<k2210::DataBuffer*>{d.speedMeasurement(), d.lineFrequencyMeasurement()}));
    ASSERT_NE(d.notice(), nullptr);
    EXPECT_EQ(d.notice()->text(), CString(L"Line Frequency and Speed Detection"));
    EXPECT_FALSE(d.AllPresent());
    // Nothing measured: the box, the line frequency's entry, which is
    // cancelled, and the speed is not asked for.
    Answers answers;
    DetectedValue speed, line;
    d.Apply(speed, line);
    EXPECT_EQ(answers.seen, (std::vector<std::string>{"box Line frequency could not be detected|",
                                                        "entry Line Frequency|Enter line frequency [Hz]"}));
    EXPECT_FALSE(line.value.HasUnit());
    EXPECT_FALSE(speed.value.HasUnit());
    EXPECT_FALSE(d.AllPresent());
}

TEST_F(SpeedDetectionTest, WhatAMeasurementListNeeds) {
    struct Case {
        const char* name;
        std::vector<k2210::DataCellTypeParam> list;
        k2210::UnitValue preset;
        bool speedNeeded, lineNeeded, speedMeasurement, lineMeasurement;
        const wchar_t* popup;
    };
    const Case cases[] = {
        {"motor current with both", {mcsa(50.0f, 24.0f)}, {}, false, false, false, false, nullptr},
        {"motor current without line frequency", {mcsa(0.0f, 24.0f)}, {}, false, true, false, true,
         L"Line Frequency Detection"},
        {"motor current without speed", {mcsa(50.0f, -1.0f)}, {}, true, false, true, false, L"Speed Detection"},
        {"Pelto with a speed", {pelto(3)}, k2210::UnitValue(25.0, k2210::units::Hz), false, false, false, false,
         nullptr},
        {"Pelto with a speed of another kind", {pelto(3)}, k2210::UnitValue(2.0, k2210::units::MPerS), true, false,
         true, false, L"Speed Detection"},
        {"plain spectrum", {k2210::make_spectrum_definition(400, 1000.0f)}, {}, false, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const k2210::DataCellTypeParam*> list;
        for (const auto& m : c.list) list.push_back(&m);
        SpeedDetection d;
        EXPECT_TRUE(d.Prepare(list, false, false, false, c.preset));
        EXPECT_EQ(d.speedNeeded(), c.speedNeeded);
        EXPECT_EQ(d.lineFrequencyNeeded(), c.lineNeeded);
        EXPECT_EQ(d.speedMeasurement() != nullptr, c.speedMeasurement);
        EXPECT_EQ(d.lineFrequencyMeasurement() != nullptr, c.lineMeasurement);
        EXPECT_EQ(d.notice() != nullptr, c.popup != nullptr);
        if (c.popup && d.notice()) {
            EXPECT_EQ(d.notice()->text(), CString(c.popup));
        }
        EXPECT_EQ(d.GetDetectionBuffers().empty(), !c.speedMeasurement && !c.lineMeasurement);
    }
}

// The Pelto speed spectrum's channel and unit by the sensors.
TEST_F(SpeedDetectionTest, SpeedSpectrumChannelAndUnit) {
    const k2210::DataCellTypeParam onVelocity = pelto(3), onCurrent = pelto(1);
    k2210::DataCellTypeParam d;
    ASSERT_TRUE(make_speed_spectrum({&onVelocity}, d));
    EXPECT_EQ(d.params.spec.channel, 3);
    EXPECT_EQ(d.params.spec.unit, k2210::units::MmPerS);
    EXPECT_EQ(d.params.spec.fmin, 0.0f);
    // A current channel does not qualify: the board's velocity channel takes its place.
    ASSERT_TRUE(make_speed_spectrum({&onCurrent}, d));
    EXPECT_EQ(d.params.spec.channel, 3);
    // An acceleration sensor is integrated: the lowest line is kept out.
    SetSensor(3, k2210::units::G, 100.0f);
    ASSERT_TRUE(make_speed_spectrum({&onVelocity}, d));
    EXPECT_EQ(d.params.spec.fmin, 1.0f);
    instrument_globals().unitsType = 1;
    ASSERT_TRUE(make_speed_spectrum({&onVelocity}, d));
    EXPECT_EQ(d.params.spec.unit, k2210::units::Ips);
    // Only displacement sensors: the first of them, in µm (mil imperial).
    instrument_globals().unitsType = 0;
    SetSensor(2, k2210::units::Um, 10.0f);
    SetSensor(3, k2210::units::Um, 10.0f);
    ASSERT_TRUE(make_speed_spectrum({&onVelocity, &onCurrent}, d));
    EXPECT_EQ(d.params.spec.channel, 2);
    EXPECT_EQ(d.params.spec.unit, k2210::units::Um);
    // Only current sensors: no detection spectrum, the box and a failed preparation.
    SetSensor(2, k2210::units::A, 100.0f);
    SetSensor(3, k2210::units::A, 100.0f);
    EXPECT_FALSE(make_speed_spectrum({&onVelocity}, d));
    Answers answers;
    SpeedDetection detection;
    EXPECT_FALSE(detection.Prepare({&onVelocity}, false, false, false, k2210::UnitValue()));
    EXPECT_EQ(answers.seen, (std::vector<std::string>{"box Speed could not be detected|Improper sensor"}));
    EXPECT_TRUE(detection.GetDetectionBuffers().empty());
    // The line frequency needs a current sensor on the first channel.
    SetSensor(0, k2210::units::MmPerS, 100.0f);
    const k2210::DataCellTypeParam m = mcsa(0.0f, 10.0f);
    EXPECT_FALSE(make_line_frequency_spectrum({&m}, d));
}

TEST_F(SpeedDetectionTest, TypedSpeedIsBoundedAndTakenAsItsMagnitude) {
    Answers answers;
    answers.typed = {L"60000", L"-25"};
    k2210::UnitValue v;
    EXPECT_TRUE(ask_speed_value(true, false, v, true));
    EXPECT_EQ(v.GetValue(), 25.0);
    EXPECT_EQ(v.GetUnit(), k2210::units::Hz);
    const std::string entry = std::string("entry Speed|Enter speed [Hz]") + kWarning;
    EXPECT_EQ(answers.seen,
              (std::vector<std::string>{entry, "box Error|Speed: must be less or equal to 50000 Hz", entry}));
    // A text that is no number is refused; cancelling leaves the value.
    answers.seen.clear();
    answers.typed = {L"abc"};
    EXPECT_FALSE(ask_speed_value(false, false, v, false));
    EXPECT_EQ(v.GetValue(), 25.0);
    ASSERT_EQ(answers.seen.size(), 3u);
    EXPECT_EQ(answers.seen[0], "entry Line Frequency|Enter line frequency [Hz]");
    EXPECT_EQ(answers.seen[1], "box Error|Line Frequency: invalid value");
    // A linear speed in m/min, bounded by 1000 m/s.
    answers.seen.clear();
    answers.typed = {L"60001", L"120"};
    EXPECT_TRUE(ask_speed_value(true, true, v, false));
    EXPECT_EQ(v.GetValue(), 120.0);
    EXPECT_EQ(v.GetUnit(), k2210::units::MPerMin);
    ASSERT_EQ(answers.seen.size(), 3u);
    EXPECT_EQ(answers.seen[0], "entry Linear speed|Enter linear speed [m/min]");
    EXPECT_EQ(answers.seen[1], "box Error|Enter linear speed: must be less or equal to 60000 m/min");
}

// The speed measurement's result: a good value is taken, an unreliable or
// faulty one is reported and the speed typed.
TEST_F(SpeedDetectionTest, SpeedMeasurementResults) {
    struct Case {
        const char* name;
        double value;
        std::uint32_t status;
        double want;
        bool measured;
        std::size_t dialogs;
        const char* box;
    };
    const Case cases[] = {
        {"a speed", 24.5, 0, 24.5, true, 0, nullptr},
        {"standstill", 0.0, 0, 30.0, false, 2, "box Speed could not be measured|"},
        {"unreliable", 20.0, 0x80, 30.0, false, 2, "box Speed could not be measured|"},
        {"a fault", 20.0, 0x2, 30.0, false, 2, nullptr},
    };
    const k2210::DataCellTypeParam m = mcsa(50.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeedDetection d;
        ASSERT_TRUE(d.Prepare({&m}, false, false, false, k2210::UnitValue()));
        ASSERT_EQ(d.GetDetectionBuffers().size(), 1u);
        k2210::DataBuffer* b = d.speedMeasurement();
        auto* value = dynamic_cast<k2210::DataBufferStatic*>(b);
        ASSERT_NE(value, nullptr);
        {
            std::lock_guard g(b->GetLock());
            value->SetValue(0, c.value);
            k2210::RecordHeader h = b->GetHeader();
            h.SetStatus(c.status);
            b->BeginRecord(h, false, false);
        }
        Answers answers;
        answers.typed = {L"30"};
        DetectedValue speed, line;
        d.Apply(speed, line);
        EXPECT_EQ(speed.value.GetValue(), c.want);
        EXPECT_EQ(speed.measured, c.measured);
        ASSERT_EQ(answers.seen.size(), c.dialogs);
        if (c.dialogs > 0) {
            // A fault names its status word under the caption.
            if (c.box) {
                EXPECT_EQ(answers.seen[0], c.box);
            } else {
                EXPECT_EQ(answers.seen[0].rfind("box Speed could not be detected|", 0), 0u) << answers.seen[0];
                EXPECT_GT(answers.seen[0].size(), std::string("box Speed could not be detected|").size());
            }
            // Typed after a fault with the tacho warning, after no or an unreliable result without.
            EXPECT_EQ(answers.seen[1], std::string("entry Speed|Enter speed [Hz]") + (c.box ? "" : kWarning));
        }
        EXPECT_TRUE(d.AllPresent());
    }
}

// With the frequency unit RPM the speed input reads 60 times the hertz: the taken speed keeps that
// unit, so that it converts back to the machine's 24.5 Hz and not to 1470 Hz.
TEST_F(SpeedDetectionTest, SpeedReadInRpmKeepsItsUnit) {
    instrument_globals().frequencyUnit = 14;
    const k2210::DataCellTypeParam m = mcsa(50.0f, 0.0f);
    SpeedDetection d;
    const bool prepared = d.Prepare({&m}, false, false, false, k2210::UnitValue());
    instrument_globals().frequencyUnit = 13;  // the measurement keeps the unit it was made with
    ASSERT_TRUE(prepared);
    k2210::DataBuffer* b = d.speedMeasurement();
    auto* value = dynamic_cast<k2210::DataBufferStatic*>(b);
    ASSERT_NE(value, nullptr);
    {
        std::lock_guard g(b->GetLock());
        value->SetValue(0, 1470.0);
        b->BeginRecord(b->GetHeader(), false, false);
    }
    Answers answers;
    DetectedValue speed, line;
    d.Apply(speed, line);
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_TRUE(speed.measured);
    EXPECT_EQ(speed.value.GetUnit(), k2210::units::RPM);
    const k2210::UnitValue hz = speed.value.ConvertTo(k2210::units::Hz);
    ASSERT_EQ(hz.GetUnit(), k2210::units::Hz);
    EXPECT_NEAR(hz.GetValue(), 24.5, 1e-9);
}

// The choice among the spectrum's peaks: a candidate, "Manual Entry" and its typed value, or cancel.
TEST_F(SpeedDetectionTest, ChoiceAmongThePeaks) {
    auto spectrum = make_demo_buffer(DemoBufferSpec{});
    const std::vector<double> candidates = {24.8, 49.6};
    SpeedDetection d;
    k2210::UnitValue v;
    bool measured = false;
    {
        Answers answers;
        answers.choose = {49.6};
        EXPECT_TRUE(d.AskFromSpectrum(true, v, measured, candidates, spectrum.get()));
        EXPECT_EQ(v.GetValue(), 49.6);
        EXPECT_EQ(v.GetUnit(), k2210::units::Hz);
        EXPECT_TRUE(measured);
        EXPECT_EQ(answers.seen, (std::vector<std::string>{"choice Speed entry required [Hz]|24.8;49.6;Manual Entry"}));
    }
    {
        Answers answers;  // nothing to choose: "Manual Entry", then the typed speed with the warning
        answers.typed = {L"12"};
        EXPECT_TRUE(d.AskFromSpectrum(true, v, measured, candidates, spectrum.get()));
        EXPECT_EQ(v.GetValue(), 12.0);
        EXPECT_FALSE(measured);
        ASSERT_EQ(answers.seen.size(), 2u);
        EXPECT_EQ(answers.seen[1], std::string("entry Speed|Enter speed [Hz]") + kWarning);
    }
    {
        SpeedDetection cancelled;
        small_dialog_testing::Later escape([] { ht::key(VK_ESCAPE); }, 100);
        k2210::UnitValue kept(7.0, k2210::units::Hz);
        EXPECT_FALSE(cancelled.AskFromSpectrum(false, kept, measured, candidates, spectrum.get()));
        EXPECT_EQ(kept.GetValue(), 7.0);
    }
}

// A manual speed that is cancelled counts as 0 Hz, which is present.
TEST_F(SpeedDetectionTest, CancelledManualSpeedIsZeroHertz) {
    const k2210::DataCellTypeParam p = pelto(3);
    Answers answers;
    SpeedDetection d;
    EXPECT_TRUE(d.Prepare({&p}, false, true, false, k2210::UnitValue()));
    EXPECT_TRUE(d.speedNeeded());
    EXPECT_TRUE(d.GetDetectionBuffers().empty());
    EXPECT_EQ(d.notice(), nullptr);
    EXPECT_EQ(d.speed().GetValue(), 0.0);
    EXPECT_EQ(d.speed().GetUnit(), k2210::units::Hz);
    EXPECT_TRUE(d.AllPresent());
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0], std::string("entry Speed|Enter speed [Hz]") + kWarning);
}

// The whole detection of a motor-current measurement on the generator board:
// the line frequency chosen among the current spectrum's peaks, the speed
// (no tacho: not measured) typed after its box.
TEST_F(SpeedDetectionTest, MotorCurrentOnTheGeneratorBoard) {
    UseGenerator();
    const k2210::DataCellTypeParam m = mcsa(0.0f, 0.0f);
    Answers answers;
    answers.choose = {50.0};
    answers.typed = {L"24.8"};
    SpeedDetectionRequest request;
    request.makeEngine = &SpeedDetectionTest::Engine;
    request.limitSeconds = 3.0;  // no tacho: the speed measurement never ends
    DetectedValue speed, line;
    const bool present = detect_speed_and_line_frequency({&m}, request, speed, line);
    EXPECT_TRUE(present);
    ASSERT_TRUE(line.value.HasUnit());
    EXPECT_NEAR(line.value.GetValue(), 50.0, 0.5);
    EXPECT_TRUE(line.measured);
    ASSERT_EQ(answers.seen.size(), 3u);
    EXPECT_EQ(answers.seen[0].rfind("choice Line frequency entry required [Hz]|", 0), 0u) << answers.seen[0];
    EXPECT_EQ(answers.seen[1], "box Speed could not be measured|");
    EXPECT_EQ(answers.seen[2], "entry Speed|Enter speed [Hz]");
    ASSERT_TRUE(speed.value.HasUnit());
    EXPECT_EQ(speed.value.GetValue(), 24.8);
    EXPECT_FALSE(speed.measured);
}

// An engine that refuses the detection measurements: the failure box with its
// reasons, and the screen is left without the values.
TEST_F(SpeedDetectionTest, RefusedDetectionRunIsReported) {
    UseGenerator();
    instrument().boards[0].measPlace.tacho.pulsesPerRotation = 1.5;  // the engine does not open
    const k2210::DataCellTypeParam m = mcsa(0.0f, 0.0f);
    Answers answers;
    SpeedDetectionRequest request;
    request.makeEngine = &SpeedDetectionTest::Engine;
    DetectedValue speed, line;
    EXPECT_FALSE(detect_speed_and_line_frequency({&m}, request, speed, line));
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].rfind("box Speed and line frequency could not be detected|", 0), 0u) << answers.seen[0];
    EXPECT_NE(answers.seen[0].find("Tacho pulses per rotation invalid value."), std::string::npos) << answers.seen[0];
    EXPECT_FALSE(speed.value.HasUnit());
    EXPECT_FALSE(line.value.HasUnit());
}

// A Pelto measurement on the generator board: the speed chosen among the
// vibration spectrum's peaks.
TEST_F(SpeedDetectionTest, PeltoSpeedFromTheVibrationSpectrum) {
    UseGenerator();
    const k2210::DataCellTypeParam p = pelto(3);
    Answers answers;
    answers.choose = {24.8};
    SpeedDetectionRequest request;
    request.makeEngine = &SpeedDetectionTest::Engine;
    request.limitSeconds = 20.0;
    DetectedValue speed, line;
    EXPECT_TRUE(detect_speed_and_line_frequency({&p}, request, speed, line));
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].rfind("choice Speed entry required [Hz]|", 0), 0u) << answers.seen[0];
    ASSERT_TRUE(speed.value.HasUnit());
    EXPECT_NEAR(speed.value.GetValue(), 24.8, 0.5);
    EXPECT_EQ(speed.value.GetUnit(), k2210::units::Hz);
    EXPECT_TRUE(speed.measured);
    EXPECT_FALSE(line.value.HasUnit());
}

}  // namespace
