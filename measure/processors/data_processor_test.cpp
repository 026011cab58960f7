#include "measure/processors/data_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/defs/definition_builders.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/module_settings.h"

#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

// A kind whose readings complete when the test says so.
class StubProcessor : public DataProcessor {
public:
    void FreeBuffers() override {}
    bool SetDataBuffer(k2210::DataBuffer*, std::int32_t&, Texts&, Texts&) override { return true; }
    bool Prepare(Texts*) override {
        state.finished = true;
        return true;
    }
    void Reset() override { ++resets; }
    int ResultCount() override { return 1; }
    void StoreResult() override {
        if (!results.empty()) results[0] = result;
    }
    // One average of a reading; the reading ends when `last`.
    void Complete(bool last = true) {
        header.SetAverages(header.GetAverages() + 1);
        state.finished = last;
        ApplyChannelStatusBits();
        std::lock_guard g(buffer->GetLock());
        CheckReadingEnd(state.finished, true);
    }
    bool Finished() const { return state.finished; }
    void SetDuration(std::int64_t d) { reading.duration = d; }
    k2210::RecordHeader& MutableHeader() { return header; }
    int resets = 0;
    ResultValue result;
};

struct Fixture {
    // Each test starts as the interactive program; the engine build is put back.
    ScopedProductProgram program{ProductProgram::Lumendeck};
    bool Bind(StubProcessor& p, CellReadingSettings cell = {}, double thresholdValue = 0.0) {
        p.SetCellSettings(cell);
        k2210::DataCellTypeParam d;
        k2210::DataBuffer* b = rig.MakeBuffer(d, 7);
        b->GetMeasRecord().threshold = thresholdValue;
        p.SetInstrument(&rig.table, &rig.globals);
        std::int32_t status = -1;
        if (!p.Init(b, {}, status, rig.errors, rig.warnings, std::make_shared<RunContext>())) return false;
        p.BindOnlineCell(nullptr);
        return p.Setup(&rig.h, nullptr);
    }
    Rig rig{256};
};

TEST(ReadingControl, ReadingCountOfThreeStoresThreeRecords) {
    Fixture fx;
    StubProcessor p;
    CellReadingSettings cell;
    cell.readingCount = 3;
    ASSERT_TRUE(fx.Bind(p, cell));
    k2210::DataBuffer* b = p.GetBuffer();
    p.BeginReading(&fx.rig.modul);
    int stored = 0;
    for (int i = 0; i < 5; ++i) {
        if (!p.Finished()) {
            p.Complete();
            ++stored;
        }
        p.AfterBlocks();
    }
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(b->GetRecordCounter(), 3);
    EXPECT_TRUE(p.IsFinished());
    // A count of 1 and of 0 both give a single reading.
    for (std::uint32_t count : {1u, 0u}) {
        StubProcessor q;
        cell.readingCount = count;
        ASSERT_TRUE(fx.Bind(q, cell));
        q.BeginReading(&fx.rig.modul);
        q.Complete();
        q.AfterBlocks();
        q.AfterBlocks();
        EXPECT_TRUE(q.IsFinished()) << count;
        EXPECT_EQ(q.GetBuffer()->GetRecordCounter(), 1) << count;
    }
}

TEST(ReadingControl, ControlButtonsBlockAndOneReadingButtonStartsOneSeries) {
    Fixture fx;
    set_product_program(ProductProgram::Stationcore);
    StubProcessor p;
    CellReadingSettings cell;
    cell.controlButtons = 1;
    cell.readingCount = 2;
    ASSERT_TRUE(fx.Bind(p, cell));
    k2210::DataBuffer* b = p.GetBuffer();
    p.BeginReading(&fx.rig.modul);
    EXPECT_TRUE(p.IsBlocked());
    EXPECT_TRUE(p.IsFinished());
    EXPECT_EQ(b->GetHeader().GetStatus() & 0x100000u, 0x100000u);
    // A blocked begin stored a status record but opens no series.
    p.AfterBlocks();
    EXPECT_TRUE(p.IsFinished());

    p.OnOneReadingButton();
    p.BeginReading(&fx.rig.modul);
    EXPECT_FALSE(p.IsBlocked());
    EXPECT_FALSE(p.IsFinished());
    p.Complete();
    p.AfterBlocks();  // the second reading of the series opens without a begin
    EXPECT_FALSE(p.IsFinished());
    p.Complete();
    p.AfterBlocks();
    EXPECT_TRUE(p.IsFinished());
    // The button was consumed.
    p.BeginReading(&fx.rig.modul);
    EXPECT_TRUE(p.IsBlocked());
}

TEST(ReadingControl, ThresholdMarksReadingsBelowIt) {
    struct Case {
        ResultValue value;
        bool marked;
    } cases[] = {{{0.3, 0.4}, true}, {{0.6, 0.8}, false}};
    for (const Case& c : cases) {
        Fixture fx;
        StubProcessor p;
        ASSERT_TRUE(fx.Bind(p, {}, 1.0));
        p.result = c.value;
        p.BeginReading(&fx.rig.modul);
        p.Complete();
        EXPECT_TRUE(p.GetBuffer()->HasValue());
        EXPECT_EQ((p.GetBuffer()->GetHeader().GetStatus() & 0x20000u) != 0, c.marked) << c.value.re;
    }
}

TEST(ReadingControl, RestartWhileIdleStoresAnEmptyRecordAtTheCurrentTime) {
    Fixture fx;
    StubProcessor p;
    ASSERT_TRUE(fx.Bind(p));
    p.AttachToModul(&fx.rig.modul, fx.rig.lastStatus, fx.rig.errors, fx.rig.warnings);
    fx.rig.modul.time += 12345;
    p.Restart(0x80000);
    const k2210::RecordHeader& h = p.GetBuffer()->GetHeader();
    EXPECT_EQ(h.GetStatus(), 0x80000u);
    EXPECT_EQ(h.GetTime(), fx.rig.modul.time);
    EXPECT_EQ(h.GetAverages(), 0);
    // A retrigger without data ends the reading with 0x8000.
    p.BeginReading(&fx.rig.modul);
    p.RestartFromRetrigger(false);
    EXPECT_EQ(p.GetBuffer()->GetHeader().GetStatus() & 0x8000u, 0x8000u);
    EXPECT_TRUE(p.IsFinished());
}

// A blocked measurement whose status stays the same: the engine build writes a
// new reading once a second lies between it and the stored one, in either
// direction; the interactive program only re-marks the stored one.
TEST(ReadingControl, RepeatedStatusIsANewReadingAfterOneSecondEitherWay) {
    constexpr std::uint64_t kSecond = 10000000ULL;
    struct Case {
        ProductProgram program;
        std::int64_t offset;  // of the second status from the stored one
        bool newReading;
    };
    const Case cases[] = {
        {ProductProgram::Stationcore, static_cast<std::int64_t>(kSecond / 2), false},
        {ProductProgram::Stationcore, static_cast<std::int64_t>(kSecond), true},
        {ProductProgram::Stationcore, static_cast<std::int64_t>(3 * kSecond), true},
        {ProductProgram::Stationcore, -static_cast<std::int64_t>(kSecond / 2), false},
        {ProductProgram::Stationcore, -static_cast<std::int64_t>(kSecond), true},
        {ProductProgram::Lumendeck, static_cast<std::int64_t>(3 * kSecond), false},
    };
    for (const Case& c : cases) {
        Fixture fx;
        set_product_program(c.program);
        StubProcessor p;
        ASSERT_TRUE(fx.Bind(p));
        p.AttachToModul(&fx.rig.modul, fx.rig.lastStatus, fx.rig.errors, fx.rig.warnings);
        p.Restart(0x80000);
        k2210::DataBuffer* b = p.GetBuffer();
        const std::uint64_t first = b->GetHeader().GetTime();
        ASSERT_EQ(first, fx.rig.modul.time);
        fx.rig.modul.time += static_cast<std::uint64_t>(c.offset);
        p.Restart(0x80000);
        EXPECT_EQ(b->GetHeader().GetTime(), c.newReading ? fx.rig.modul.time : first) << c.offset;
    }
}

// Long measurements are counted down on screen; the engine build has no screen.
TEST(ReadingControl, OnlyTheInteractiveProgramMarksLongMeasurementsForTheCountDown) {
    for (ProductProgram program : {ProductProgram::Lumendeck, ProductProgram::Stationcore}) {
        Fixture fx;
        set_product_program(program);
        StubProcessor p;
        k2210::DataBuffer* b = fx.rig.MakeBuffer(k2210::make_spectrum_definition(3200, 100.0f), 7);
        ASSERT_GE(b->GetMeasurementTime(), 4.0);
        p.SetInstrument(&fx.rig.table, &fx.rig.globals);
        b->SetProgress(true, 9);  // a count of an earlier run
        std::int32_t status = -1;
        ASSERT_TRUE(p.Init(b, {}, status, fx.rig.errors, fx.rig.warnings, std::make_shared<RunContext>()));
        EXPECT_EQ(p.ShowsProgress(), program == ProductProgram::Lumendeck);
        EXPECT_FALSE(b->HasProgressValue());
        // Each step hands the count to the buffer, whose graph shows it in its title.
        p.AfterBlocks();
        EXPECT_EQ(b->HasProgressValue(), program == ProductProgram::Lumendeck);
        EXPECT_EQ(b->GetProgressValue(), 0);
    }
}

TEST(ReadingControl, DependentStillReadingHoldsTheBegin) {
    Fixture fx;
    StubProcessor p, dependent;
    ASSERT_TRUE(fx.Bind(p));
    ASSERT_TRUE(fx.Bind(dependent));
    dependent.BeginReading(&fx.rig.modul);
    p.AddDependent(&dependent);
    p.BeginReading(&fx.rig.modul);
    EXPECT_TRUE(p.IsFinished());
    dependent.Complete();
    p.BeginReading(&fx.rig.modul);
    EXPECT_FALSE(p.IsFinished());
    EXPECT_FALSE(dependent.IsFinished());  // the begin is forwarded
}

TEST(ReadingControl, ChannelFaultsEndTheReadingUnlessIcpIsKept) {
    struct Case {
        bool saveIcp;
        bool icp;
        bool overload;
        bool ends;
        std::uint32_t bit;
    } cases[] = {{true, true, false, false, 0x4}, {false, true, false, true, 0x4}, {true, false, true, true, 0x1}};
    for (const Case& c : cases) {
        Fixture fx;
        fx.rig.globals.saveIcpValues = c.saveIcp;
        StubProcessor p;
        ASSERT_TRUE(fx.Bind(p));
        p.BeginReading(&fx.rig.modul);
        ModulContext ctx;
        ctx.icpError[0] = c.icp;
        ctx.acOverload[0] = c.overload;
        p.SetModulContext(ctx);
        EXPECT_EQ(p.IsFinished(), c.ends);
        EXPECT_TRUE(p.HasFault() == c.ends);
        if (!c.ends) p.Complete();
        EXPECT_EQ(p.GetBuffer()->GetHeader().GetStatus() & c.bit, c.bit) << c.saveIcp << c.icp << c.overload;
    }
}

TEST(ReadingControl, DurationEndsTheReadingAtTheFirstCheckAfterIt) {
    Fixture fx;
    StubProcessor p;
    ASSERT_TRUE(fx.Bind(p));
    p.AttachToModul(&fx.rig.modul, fx.rig.lastStatus, fx.rig.errors, fx.rig.warnings);
    p.SetDuration(2 * 10000000LL);
    p.BeginReading(&fx.rig.modul);
    const std::uint64_t start = fx.rig.modul.time;
    for (int tenth = 1; tenth <= 30 && !p.IsFinished(); ++tenth) {
        fx.rig.modul.time = start + static_cast<std::uint64_t>(tenth) * 1000000;
        if (tenth == 5) p.MutableHeader().SetAverages(1);  // first average after 0.5 s
        p.AfterBlocks();
        if (p.IsFinished()) {
            EXPECT_EQ(tenth, 20);
        }
    }
    EXPECT_TRUE(p.IsFinished());
    EXPECT_EQ(p.GetBuffer()->GetHeader().Get<std::int32_t>(k2210::RecordHeader::kElapsed), 2);
}

TEST(ProcessorBase, InitStatusTable) {
    struct Case {
        const char* what;
        std::function<void(Rig&, k2210::DataCellTypeParam&)> change;
        std::int32_t status;
        const wchar_t* text;
    } cases[] = {
        {"no board entry", [](Rig& r, k2210::DataCellTypeParam&) { r.table.boards.clear(); },
         BUFFER_ERROR_CHANNELS_SETTINGS, L"incorrect channels"},
        {"channel of another board", [](Rig& r, k2210::DataCellTypeParam& d) {
             r.table.InitCnt(1, 2);
             d = k2210::make_definition(k2210::DataTypePhaseShift);
             *d.GetChannel2() = 4;  // channel 0 of board 1
         },
         BUFFER_ERROR_CHANNELS_SETTINGS, L"incorrect channels"},
        {"channel beyond the instrument", [](Rig&, k2210::DataCellTypeParam& d) { d.params.stat.channel = 2; },
         BUFFER_ERROR_CHANNELS_SETTINGS, L"incorrect channels"},
        {"pulses per rotation", [](Rig& r, k2210::DataCellTypeParam&) { r.table.boards[0].measPlace.tacho.pulsesPerRotation = 1.5; },
         BUFFER_ERROR_SENSOR_SETTINGS, L"is not allowed with pulses per rotation invalid value"},
        {"parameters", [](Rig&, k2210::DataCellTypeParam& d) { d.params.stat.detect = 9; },
         BUFFER_ERROR_MEAS_SETTINGS, L"Detect Type: invalid value"},
        // The first failure sets the status; the channel check still lists its texts.
        {"parameters and channels", [](Rig&, k2210::DataCellTypeParam& d) {
             d.params.stat.detect = 9;
             d.params.stat.channel = 2;
         },
         BUFFER_ERROR_MEAS_SETTINGS, L"incorrect channels"},
        {"record without the channel", [](Rig& r, k2210::DataCellTypeParam&) { r.table.boards[0].SetRecord(L"rec"); },
         BUFFER_ERROR_CHANNELS_SETTINGS, L"Record does not contain ac channel 1"},
        {"speed on the external trigger", [](Rig&, k2210::DataCellTypeParam& d) {
             d = k2210::make_definition(k2210::DataTypePhaseShift);  // follows the speed
         },
         BUFFER_ERROR_TRIGGER_SETTINGS, L"is not allowed with external trigger"},
        {"fixed frequency on the external trigger", [](Rig&, k2210::DataCellTypeParam& d) {
             d = k2210::make_definition(k2210::DataTypePhaseShift);
             *d.GetFixedFrequencyPtr() = 50.0;
         },
         BUFFER_ERROR_OK, nullptr},
        {"sensor unit", [](Rig& r, k2210::DataCellTypeParam&) { r.table.boards[0].measPlace.sensors[0].unit = k2210::units::Pa; },
         BUFFER_ERROR_SENSOR_SETTINGS, L"in mm/s is not available for sensor unit (Pa-ch1)"},
        {"fine", [](Rig&, k2210::DataCellTypeParam&) {}, BUFFER_ERROR_OK, nullptr},
    };
    for (const Case& c : cases) {
        Fixture fx;
        fx.rig.table.InitCnt(1, 1);
        fx.rig.table.InitChannelsCnt(2, 2);  // two channels a board
        fx.rig.table.boards[0].acUsed = 2;
        k2210::DataCellTypeParam d;
        c.change(fx.rig, d);
        StubProcessor p;
        p.SetInstrument(&fx.rig.table, &fx.rig.globals);
        std::int32_t status = -1;
        std::vector<CString> errors, warnings;
        const bool ok = p.Init(fx.rig.MakeBuffer(d, 3), {}, status, errors, warnings, nullptr);
        EXPECT_EQ(ok, c.status == BUFFER_ERROR_OK) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        if (c.text) {
            const bool found = std::any_of(errors.begin(), errors.end(), [&](const CString& e) {
                return std::wstring(e.GetString()).find(c.text) != std::wstring::npos;
            });
            EXPECT_TRUE(found) << c.what << ": " << (errors.empty() ? std::string() : CStringA(errors[0]).GetString());
        }
    }
    // Status texts come from the catalogue.
    const std::int32_t codes[] = {0, 7, 12, 13, -1};
    const wchar_t* texts[] = {L"No Error", L"Improper frequency ranges", L"Unknown Error", L"Unknown Error",
                              L"Unknown Error"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(k2210::format_settings_check_error(&codes[i]), CString(texts[i])) << codes[i];
    EXPECT_EQ(k2210::format_settings_check_error(nullptr), CString(L"???"));
}

TEST(ProcessorBase, BoardValuesAndUnitFactor) {
    Fixture fx;
    fx.rig.table.boards[0].nominalSpeed = 12.5;
    fx.rig.table.boards[0].linkValue = 50;
    fx.rig.table.boards[0].measPlace.trigger.trigMode = 0;
    StubProcessor p;
    ASSERT_TRUE(fx.Bind(p));
    p.BeginReading(&fx.rig.modul);
    EXPECT_EQ(p.Header().GetSpeed(), 12.5);  // no speed source: the board's fixed speed
    EXPECT_EQ(p.Header().Get<float>(k2210::RecordHeader::kUnitFactor), 0.0f);  // Hz does not give mm/s

    // A fixed speed meant for Pelto analyses is no speed for the others.
    fx.rig.table.boards[0].nominalSpeedPeltoOnly = true;
    StubProcessor q;
    ASSERT_TRUE(fx.Bind(q));
    q.BeginReading(&fx.rig.modul);
    EXPECT_EQ(q.Header().GetSpeed(), 0.0);

    StubProcessor speed;
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeSpeed);  // RPM
    speed.SetInstrument(&fx.rig.table, &fx.rig.globals);
    std::int32_t status = -1;
    ASSERT_TRUE(speed.Init(fx.rig.MakeBuffer(d, 9), {}, status, fx.rig.errors, fx.rig.warnings, nullptr)) << status;
    EXPECT_FLOAT_EQ(speed.Header().Get<float>(k2210::RecordHeader::kUnitFactor), 60.0f);
}

// The header's angles-counting bit follows the setting, except while the
// shape-animation module (12) is open: it counts no angles.
TEST(ProcessorBase, HeaderAnglesBitIsOffInTheShapeModule) {
    for (const int module : {0, 12}) {
        Fixture fx;
        fx.rig.globals.SetAnglesCounting(true);
        fx.rig.table.currentModuleId = module;
        StubProcessor p;
        ASSERT_TRUE(fx.Bind(p));
        EXPECT_EQ(p.Header().IsBit0(), module != 12) << module;
    }
}

TEST(ProcessorBase, SensorFallbacksAndDcCalibration) {
    Fixture fx;
    // A wired sensor of a unit the measurement cannot take is measured as its voltage.
    fx.rig.table.boards[0].measPlace.sensors[0].unit = k2210::units::Pa;
    fx.rig.table.boards[0].measPlace.sensors[0].sensitivity = 20.0f;
    k2210::DataCellTypeParam d;
    d.params.stat.unit = k2210::units::MV;
    StubProcessor p;
    p.SetInstrument(&fx.rig.table, &fx.rig.globals);
    std::int32_t status = -1;
    ASSERT_TRUE(p.Init(fx.rig.MakeBuffer(d, 3), {}, status, fx.rig.errors, fx.rig.warnings, nullptr)) << status;
    ASSERT_EQ(p.AcScales().size(), 1u);
    EXPECT_DOUBLE_EQ(p.AcScales()[0], 20.0);

    struct Case {
        k2210::Unit input, target;
        bool inMa;
        bool ok;
        double scale, offset;
    } cases[] = {
        // bar from a 2 mA-per-bar transmitter with 4 mA at zero, read over 250 ohm
        {k2210::Unit(28, 4), k2210::Unit(28, 4), true, true, 1.0 / 2.0 / 250.0, -2.0},
        {k2210::Unit(28, 4), k2210::Unit(28, 4), false, true, 0.5, -2.0},
        {k2210::units::Pa, k2210::units::V, false, true, 0.001, 0.0},  // the input's own voltage
        {k2210::units::Pa, k2210::units::MA, true, true, 1.0 / 250.0, 0.0},  // a current input
        {k2210::units::Pa, k2210::units::MA, false, false, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        reset_settings_records();
        settings_records().instrumentIo.dcInputInMa = c.inMa;
        k2210::DcSensor input;
        input.unit = c.input;
        input.sensitivity = 2.0f;
        input.offset = 4.0f;
        double scale = 0.0, offset = 0.0;
        EXPECT_EQ(p.DcCalibration(c.target, input, scale, offset), c.ok);
        if (!c.ok) continue;
        EXPECT_NEAR(scale, c.scale, 1e-12);
        EXPECT_NEAR(offset, c.offset, 1e-12);
    }
    reset_settings_records();
}

TEST(ProcessorBase, LevelOfValuesAndIntegrationOrders) {
    Fixture fx;
    StubProcessor p;
    CellReadingSettings cell;
    ASSERT_TRUE(fx.Bind(p, cell, 0.5));
    const double v[] = {1, -3, 2};
    // Type 1 has no window: a noise bandwidth of 1.
    EXPECT_DOUBLE_EQ(p.LevelOfValues(v, 3, 0.0).first, std::sqrt(14.0));
    EXPECT_DOUBLE_EQ(p.LevelOfValues(v, 3, 4.0).first, 4.0);
    cell.detectionFlag = true;
    cell.detectionMode = 1;
    StubProcessor q;
    ASSERT_TRUE(fx.Bind(q, cell, 0.5));
    EXPECT_DOUBLE_EQ(q.LevelOfValues(v, 3, 0.0).first, 2.0);

    struct Case {
        double value, f;
        int order;
        bool ok;
        double want;
    } cases[] = {{6, 2, 0, true, 6}, {6, 2, 1, true, 3}, {8, 2, 2, true, 2}, {3, 2, -1, true, 6},
                 {3, 2, -2, true, 12}, {3, 0, 1, false, DBL_MAX}, {3, 2, 3, false, 3}};
    for (const Case& c : cases) {
        double x = c.value;
        EXPECT_EQ(scale_by_integration_order(x, c.f, c.order), c.ok) << c.order;
        EXPECT_EQ(x, c.want) << c.order;
    }
}

TEST(ProcessorBase, SensorDirectionAndResultFileName) {
    struct Case {
        float a, b;
        bool flag;
    } cases[] = {{350.0f, 10.0f, true}, {10.0f, 350.0f, false}};
    for (const Case& c : cases) {
        Fixture fx;
        fx.rig.table.boards[0].measPlace.sensors[0].angle = c.a;
        fx.rig.table.boards[0].measPlace.sensors[1].angle = c.b;
        StubProcessor p;
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypePhaseShift);  // two AC channels
        *d.GetFixedFrequencyPtr() = 50.0;  // no speed needed on the external trigger
        k2210::DataBuffer* b = fx.rig.MakeBuffer(d, 7);
        p.SetInstrument(&fx.rig.table, &fx.rig.globals);
        std::int32_t status = -1;
        ASSERT_TRUE(p.Init(b, {}, status, fx.rig.errors, fx.rig.warnings, nullptr)) << status;
        ASSERT_TRUE(p.Setup(&fx.rig.h, nullptr));
        EXPECT_EQ(p.SensorDirection(), c.flag) << c.a;
    }
    // Sensors 10 degrees apart are refused with the limit 0.2.
    {
        Fixture fx;
        fx.rig.globals.minimalSensorAnglesDifference = 0.2;
        for (auto& dc : fx.rig.table.boards[0].measPlace.dcSensors) dc.unit = k2210::units::Um;
        fx.rig.table.boards[0].measPlace.dcSensors[0].angle = 0.0f;
        fx.rig.table.boards[0].measPlace.dcSensors[1].angle = 10.0f;
        StubProcessor p;
        k2210::DataCellTypeParam d =
            k2210::make_definition(k2210::DataTypeCenterline);  // two DC inputs with positions
        p.SetInstrument(&fx.rig.table, &fx.rig.globals);
        std::int32_t status = -1;
        std::vector<CString> errors, warnings;
        EXPECT_FALSE(p.Init(fx.rig.MakeBuffer(d, 7), {}, status, errors, warnings, nullptr));
        EXPECT_EQ(status, BUFFER_ERROR_SENSOR_ANGLES);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(std::wstring(errors[0].GetString()), L"Positions of sensors A = 0\u00b0 and B = 10\u00b0 do not enable orbit graph.");
    }
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("k2_result_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct FileCase {
        std::int32_t sequence;
        const char* name;
    } files[] = {{2, "003_00007.txt"}, {-1, "00007.txt"}};
    for (const FileCase& f : files) {
        Fixture fx;
        StubProcessor p;
        CellReadingSettings cell;
        cell.sequenceNumber = f.sequence;
        ASSERT_TRUE(fx.Bind(p, cell));
        ASSERT_TRUE(p.OpenResultFile(dir.wstring()));
        EXPECT_TRUE(std::filesystem::exists(dir / f.name)) << f.name;
    }
    std::filesystem::remove_all(dir);
}

TEST(ReadingControl, DependenciesRetriggerGroupAndAllReadingsWindow) {
    Fixture fx;
    StubProcessor condition, threshold, user;
    CellReadingSettings c;
    c.isCondition = true;
    ASSERT_TRUE(fx.Bind(condition, c));  // cell 7, like every fixture buffer
    ASSERT_TRUE(fx.Bind(threshold));
    CellReadingSettings u;
    u.conditionId = 7;
    ASSERT_TRUE(fx.Bind(user, u));
    EXPECT_TRUE(user.IsDependentOn(&condition));
    EXPECT_FALSE(user.IsDependentOn(&threshold));
    u.conditionId = 8;
    u.thresholdId = 7;
    user.SetCellSettings(u);
    EXPECT_FALSE(user.IsDependentOn(&condition));  // a condition of another id
    EXPECT_TRUE(user.IsDependentOn(&threshold));
    EXPECT_FALSE(user.IsDependentOn(&user));

    // A busy retrigger group refuses the begin; the holder reserves it.
    RetrigGroup group;
    StubProcessor a, b;
    ASSERT_TRUE(fx.Bind(a));
    ASSERT_TRUE(fx.Bind(b));
    a.SetRetrigGroup(&group);
    b.SetRetrigGroup(&group);
    a.BeginReading(&fx.rig.modul);
    a.ReserveRetrigGroup();
    EXPECT_EQ(group.free, 0);
    EXPECT_EQ(group.measId, 7);
    b.BeginReading(&fx.rig.modul);
    EXPECT_TRUE(b.IsFinished());
    group.free = 1;
    b.BeginReading(&fx.rig.modul);
    EXPECT_FALSE(b.IsFinished());

    // The all-readings window opens only under button control and closes by itself.
    set_product_program(ProductProgram::Stationcore);
    StubProcessor w;
    CellReadingSettings wc;
    wc.controlButtons = 2;
    ASSERT_TRUE(fx.Bind(w, wc));
    FILETIME utc{}, local{};
    GetSystemTimeAsFileTime(&utc);
    FileTimeToLocalFileTime(&utc, &local);
    const std::uint64_t now = host::filetime_to_u64(local);
    w.OnAllReadingsButton(2, now + 3600ULL * 10000000ULL);
    EXPECT_EQ(w.IsAllReadingsActive(), 2u);
    w.BeginReading(&fx.rig.modul);
    EXPECT_FALSE(w.IsFinished());
    w.OnAllReadingsButton(2, now - 10000000ULL);
    EXPECT_EQ(w.IsAllReadingsActive(), 0u);
}

class FakeCell : public OnlineCellLink {
public:
    Logger* GetLogger() override { return &log; }
    void CheckSaving() override { ++savingChecks; }
    Logger log;
    int savingChecks = 0;
};

class FakeOnline : public OnlineInterfaceLink {
public:
    OnlineCellLink* CreateCell(k2210::DataBuffer*, DataProcessor*, const CString& name) override {
        names.push_back(std::wstring(name.GetString()));
        return &cell;
    }
    FakeCell cell;
    std::vector<std::wstring> names;
};

TEST(ReadingControl, OnlineCellGetsTheDecisionsInItsLog) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("k2_processor_log_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    FakeOnline online;
    online.cell.log.Open(CString((dir / "cell.log").wstring().c_str()), 1000, 1, 0, CStringA("cell"));
    online.cell.log.SetLevel(5);
    Fixture fx;
    set_product_program(ProductProgram::Stationcore);
    StubProcessor p;
    CellReadingSettings cell;
    cell.controlButtons = 1;
    p.SetCellSettings(cell);
    k2210::DataBuffer* b = fx.rig.MakeBuffer(k2210::DataCellTypeParam{}, 7);
    p.SetInstrument(&fx.rig.table, &fx.rig.globals);
    auto context = std::make_shared<RunContext>();
    context->names[7] = CString(L"Pump DE");
    std::int32_t status = -1;
    ASSERT_TRUE(p.Init(b, {}, status, fx.rig.errors, fx.rig.warnings, context));
    p.BindOnlineCell(&online);
    ASSERT_EQ(online.names, std::vector<std::wstring>{L"Pump DE"});
    ASSERT_TRUE(p.Setup(&fx.rig.h, nullptr));
    p.BeginReading(&fx.rig.modul);
    p.OnOneReadingButton();
    p.BeginReading(&fx.rig.modul);
    p.Complete();
    p.AfterBlocks();
    online.cell.log.CloseFile();
    std::ifstream in(dir / "cell_(1).log");
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    const std::size_t blockedAt = log.find("; blocked by control button");
    const std::size_t buttonAt = log.find("one reading button");
    const std::size_t startedAt = log.find("; started");
    EXPECT_NE(blockedAt, std::string::npos) << log;
    EXPECT_LT(blockedAt, buttonAt);
    EXPECT_LT(buttonAt, startedAt);
    EXPECT_NE(startedAt, std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace

