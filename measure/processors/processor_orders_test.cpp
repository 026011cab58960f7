#include "measure/processors/processor_orders.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/defs/definition_builders.h"
#include "measure/instrument/analysis_settings.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

// One tacho pulse per revolution of a shaft at f Hz.
std::function<std::uint8_t(long long)> tacho(double f) {
    return [f](long long s) {
        const double a = std::floor(s * f / Rig::kRate), b = std::floor((s - 1) * f / Rig::kRate);
        return static_cast<std::uint8_t>(s > 0 && a != b ? 1 : 0);
    };
}

// Free run: the order kinds refuse the external trigger, which takes the tacho.
void free_run(Rig& rig) { rig.table.boards[0].measPlace.trigger.trigMode = 0; }

k2210::DataCellTypeParam orda(std::uint8_t orders, bool half = false) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrda);
    d.params.orda.unit = k2210::units::MmPerS;
    d.params.orda.orders.highestOrder = orders;
    d.params.orda.orders.halfOrder = half ? 1 : 0;
    return d;
}

struct AnglesCounting {
    explicit AnglesCounting(bool on) {
        AnalysisSettings s;
        s.anglesCounting = on;
        set_analysis_settings(s);
    }
    ~AnglesCounting() { set_analysis_settings({}); }
};

// a cos(theta + phi) + b cos(2 theta) at 25 Hz: orders 1 and 2 hold a/sqrt 2
// and b/sqrt 2, the phase +-phi by "angles counting", the speed 25 Hz.
TEST(OrdaProcessor, OrdersOneAndTwoOfATwoToneShaft) {
    const double a = 2.0, b = 0.5, phi = 40.0;
    for (bool counting : {false, true}) {
        AnglesCounting guard(counting);
        Rig rig;
        free_run(rig);
        rig.globals.anglesCounting = counting;
        rig.signal = [=](int, double t) {
            const double th = 2.0 * M_PI * 25.0 * t;
            return a * std::cos(th + phi * M_PI / 180.0) + b * std::cos(2.0 * th);
        };
        rig.trigger = tacho(25.0);
        DataProcessorOrda p;
        ASSERT_TRUE(rig.Bind(p, orda(3))) << rig.lastStatus << " " << rig.errors.size() << " " << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
        rig.Run({&p}, 0.2);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 0.8);
        auto* buf = dynamic_cast<k2210::DataBufferOrda*>(p.GetBuffer());
        ASSERT_TRUE(buf->HasValue());
        const double* amp = buf->GetAmplitudes();
        const double* ph = buf->GetPhases();
        EXPECT_NEAR(amp[1], a / std::sqrt(2.0), a / std::sqrt(2.0) * 5e-3);
        EXPECT_NEAR(amp[2], b / std::sqrt(2.0), b / std::sqrt(2.0) * 5e-3);
        EXPECT_LT(amp[3], 1e-3);
        EXPECT_NEAR(ph[1], counting ? -phi : phi, 1.0) << counting;
        EXPECT_NEAR(ph[2], 0.0, 1.0);
        EXPECT_NEAR(buf->GetHeader().GetSpeed(), 25.0, 25.0 * 1e-3);
        EXPECT_EQ(buf->GetHeader().GetStatus() & 0x180u, 0u);
        p.StoreResult();
    }
}

// Integrated once (an acceleration sensor read as velocity): amplitude
// divided by 2 pi 25, phase +90 degrees with "angles counting" on.
TEST(OrdaProcessor, IntegratedOnceAtTheShaftFrequency) {
    AnglesCounting guard(true);
    Rig rig;
    free_run(rig);
    rig.globals.anglesCounting = true;
    for (auto& s : rig.table.boards[0].measPlace.sensors) s.unit = k2210::units::MPerS2;
    rig.signal = [](int, double t) { return std::cos(2.0 * M_PI * 25.0 * t); };
    rig.trigger = tacho(25.0);
    DataProcessorOrda p;
    ASSERT_TRUE(rig.Bind(p, orda(2)));
    ASSERT_EQ(p.AcRelations()[0], 1);
    rig.Run({&p}, 0.2);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.8);
    auto* buf = dynamic_cast<k2210::DataBufferOrda*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    const double expected = p.AcScales()[0] / std::sqrt(2.0) / (2.0 * M_PI * 25.0);
    EXPECT_NEAR(buf->GetAmplitudes()[1], expected, expected * 5e-3);
    EXPECT_NEAR(buf->GetPhases()[1], 90.0, 1.0);
}

// Orders above the usable band (a 400 Hz shaft against the 3200 Hz band:
// about eight orders) are no value; the summary value is the overall of the
// orders with a value, never inf.
TEST(OrdaProcessor, OrdersAboveTheBandAreNoValue) {
    Rig rig;
    free_run(rig);
    rig.signal = [](int, double t) { return std::cos(2.0 * M_PI * 400.0 * t); };
    rig.trigger = tacho(400.0);
    DataProcessorOrda p;
    ASSERT_TRUE(rig.Bind(p, orda(10)));
    rig.Run({&p}, 0.2);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.5);
    auto* buf = dynamic_cast<k2210::DataBufferOrda*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    const double* amp = buf->GetAmplitudes();
    EXPECT_LT(amp[7], DBL_MAX);
    EXPECT_EQ(amp[9], DBL_MAX);
    EXPECT_EQ(amp[10], DBL_MAX);
    const double s = p.AcScales()[0] / std::sqrt(2.0);
    EXPECT_NEAR(amp[1], s, s * 5e-3);
    p.Results().assign(1, ResultValue{});
    p.StoreResult();
    EXPECT_TRUE(std::isfinite(p.Results()[0].re));
    EXPECT_GT(p.Results()[0].re, 0.0);
}

// Revolutions of no more than ceil(fs / fl) samples end the reading with
// 0x100 and no values; a pulse train that stops ends it with 0x80.
TEST(OrdaProcessor, SpeedProblemsEndTheReadingWithTheirStatus) {
    struct Case {
        const char* what;
        std::function<std::uint8_t(long long)> trigger;
        std::uint32_t status;
    };
    const Case cases[] = {
        {"too fast", [](long long s) { return static_cast<std::uint8_t>(s % 12 == 0 ? 1 : 0); }, 0x100u},
        {"stopped", [](long long s) { return static_cast<std::uint8_t>(s == 70000 ? 1 : 0); }, 0x80u},
    };
    for (const Case& c : cases) {
        Rig rig;
        free_run(rig);
        rig.Sine(25.0, 1.0);
        rig.trigger = c.trigger;
        DataProcessorOrda p;
        ASSERT_TRUE(rig.Bind(p, orda(3)));
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 2.5);
        auto* buf = dynamic_cast<k2210::DataBufferOrda*>(p.GetBuffer());
        EXPECT_EQ(buf->GetHeader().GetStatus() & 0x180u, c.status) << c.what;
        EXPECT_EQ(buf->GetAmplitudes()[1], DBL_MAX) << c.what;
        // The run goes on: a new reading starts over.
        EXPECT_TRUE(p.IsFinished()) << c.what;
    }
}

k2210::DataCellTypeParam order_spectrum(bool full, std::uint32_t lines = 400, float orders = 25.0f) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrdSpec);
    d.params.ord_spec.unit = k2210::units::MmPerS;
    d.params.ord_spec.lines = lines;
    d.params.ord_spec.orders_max = orders;
    d.params.ord_spec.fmax = 3200.0f;
    d.params.ord_spec.full = full;
    d.params.ord_spec.channel = 0;
    d.params.ord_spec.channel2 = 1;
    return d;
}

// The order spectra pass every second pulse: a tacho of two marks per
// revolution. Order 3 of a 25 Hz shaft lands on line 3 R.
TEST(OrdSpecProcessor, OrderLineHoldsTheRms) {
    Rig rig;
    free_run(rig);
    rig.signal = [](int, double t) { return 3.0 * std::cos(3.0 * 2.0 * M_PI * 25.0 * t); };
    rig.trigger = tacho(50.0);
    DataProcessorOrdSpec p;
    ASSERT_TRUE(rig.Bind(p, order_spectrum(false)));
    rig.Run({&p}, 0.2);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.5);
    auto* buf = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    const int R = 16;  // 400 lines / 25 orders
    EXPECT_NEAR(buf->GetData()[3 * R], 3.0 / std::sqrt(2.0), 3.0 / std::sqrt(2.0) * 5e-3);
    EXPECT_LT(buf->GetData()[5 * R], 1e-2);
    EXPECT_NEAR(buf->GetHeader().GetSpeed(), 25.0, 0.05);
}

// Probes at 0 and 90 degrees on a forward circular orbit: d = -1, so
// X = -y and Y = -x; the forward whirl lands on the forward order line.
TEST(OrdFullSpecProcessor, CircularOrbitOnTheForwardLine) {
    Rig rig;
    free_run(rig);
    rig.table.boards[0].measPlace.sensors[0].angle = 0.0f;
    rig.table.boards[0].measPlace.sensors[1].angle = 90.0f;
    const double r = 2.0;
    rig.signal = [r](int c, double t) {
        const double th = 2.0 * M_PI * 25.0 * t;
        return c == 0 ? r * std::cos(th) : r * std::sin(th);
    };
    rig.trigger = tacho(50.0);
    DataProcessorOrdFullSpec p;
    ASSERT_TRUE(rig.Bind(p, order_spectrum(true))) << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
    EXPECT_DOUBLE_EQ(p.Determinant(), -1.0);
    rig.Run({&p}, 0.2);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.5);
    auto* buf = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    const int R = 16, half = 400;
    // X + iY = -(y + ix) = -i r e^{-i theta}: a reverse whirl of radius r
    // (the lines turn round with the board's sensor direction flag).
    const double line = r / std::sqrt(2.0);
    const int reverse = p.SensorDirection() ? half + R : half - R;
    const int forward = p.SensorDirection() ? half - R : half + R;
    int best = 0;
    for (int i = 0; i < 801; ++i)
        if (buf->GetData()[i] > buf->GetData()[best]) best = i;
    EXPECT_EQ(best, reverse) << buf->GetData()[best];
    EXPECT_NEAR(buf->GetData()[reverse], line, line * 1e-2);
    EXPECT_LT(buf->GetData()[forward], line * 1e-2);
}

// Equal angles: no transform, every line no value.
TEST(OrdFullSpecProcessor, EqualAnglesGiveNoValueLines) {
    Rig rig;
    free_run(rig);
    rig.globals.minimalSensorAnglesDifference = 0.0;
    for (auto& s : rig.table.boards[0].measPlace.sensors) s.angle = 30.0f;
    rig.Sine(25.0, 1.0);
    rig.trigger = tacho(50.0);
    DataProcessorOrdFullSpec p;
    ASSERT_TRUE(rig.Bind(p, order_spectrum(true)));
    rig.Run({&p}, 0.2);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.5);
    auto* buf = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    for (int i = 0; i < 801; i += 37) EXPECT_EQ(buf->GetData()[i], DBL_MAX) << i;
    for (double v : buf->GetMinArray()) EXPECT_EQ(v, DBL_MAX);
    for (double v : buf->GetMaxArray()) EXPECT_EQ(v, DBL_MAX);
    // The summary value is no value too, never inf.
    p.Results().assign(1, ResultValue{});
    p.StoreResult();
    EXPECT_EQ(p.Results()[0].re, DBL_MAX);
}

}  // namespace

namespace {

// The half order (one record of two pulses per revolution, the divider
// passing every second): a cos(theta / 2) + b cos(theta) at 25 Hz gives
// amplitude[0] = a / sqrt 2 and amplitude[1] = b / sqrt 2.
TEST(OrdaProcessor, HalfOrder) {
    const double a = 1.5, b = 0.75;
    Rig rig;
    free_run(rig);
    rig.signal = [=](int, double t) {
        const double th = 2.0 * M_PI * 25.0 * t;
        return a * std::cos(th / 2.0) + b * std::cos(th);
    };
    rig.trigger = tacho(50.0);
    DataProcessorOrda p;
    ASSERT_TRUE(rig.Bind(p, orda(3, true)));
    EXPECT_GE(p.Revolutions(), 8);  // R / 2 whole bins for the half order
    rig.Run({&p}, 0.2);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 2.0);
    auto* buf = dynamic_cast<k2210::DataBufferOrda*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    const double s = p.AcScales()[0] / std::sqrt(2.0);
    EXPECT_NEAR(buf->GetAmplitudes()[0], a * s, a * s * 5e-3);
    EXPECT_NEAR(buf->GetAmplitudes()[1], b * s, b * s * 5e-3);
    EXPECT_LT(buf->GetAmplitudes()[2], 1e-2 * s);
    EXPECT_NEAR(buf->GetHeader().GetSpeed(), 25.0, 0.05);
    // The result pair counts the half order.
    p.Results().assign(1, ResultValue{});
    p.StoreResult();
    EXPECT_GT(p.Results()[0].re, buf->GetAmplitudes()[1]);
}

// With a duration (a min/max wrapper) every record is its own average and
// the per-order minimum and maximum grow over the records of the reading.
TEST(OrdaProcessor, DurationKeepsMinimumAndMaximumOverTheRecords) {
    Rig rig;
    free_run(rig);
    // Order 1 of 1 for the first 0.6 s of the reading, then of 2.
    rig.signal = [](int, double t) { return (t < 0.8 ? 1.0 : 2.0) * std::cos(2.0 * M_PI * 25.0 * t); };
    rig.trigger = tacho(25.0);
    k2210::DataCellTypeParam def = orda(2);
    def.base_type = k2210::DataTypeOrda;
    def.type = k2210::DataTypeMinMax;
    def.duration = 10;  // seconds, the shortest a definition may ask for
    ASSERT_GT(def.GetWrapperDurationFt(), 0u);
    DataProcessorOrda p;
    ASSERT_TRUE(rig.Bind(p, def)) << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
    rig.Run({&p}, 0.2);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 10.5);
    auto* buf = dynamic_cast<k2210::DataBufferOrda*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    // The range fills the buffer's whole slot set, so the record keeps it;
    // the half order and the orders not asked for are no value.
    const std::size_t slots = k2210::DataBufferOrda::kOrders;
    ASSERT_EQ(buf->GetMinArray().size(), slots);
    ASSERT_EQ(buf->GetMaxArray().size(), slots);
    EXPECT_EQ(buf->GetByteSize(slots), static_cast<std::int64_t>(32 * slots));
    const double s = p.AcScales()[0] / std::sqrt(2.0);
    EXPECT_NEAR(buf->GetMinArray()[1], s, s * 5e-3);
    EXPECT_NEAR(buf->GetMaxArray()[1], 2.0 * s, 2.0 * s * 5e-3);
    for (std::size_t k : {std::size_t{0}, std::size_t{3}, slots - 1}) {
        EXPECT_EQ(buf->GetMinArray()[k], DBL_MAX) << k;
        EXPECT_EQ(buf->GetMaxArray()[k], DBL_MAX) << k;
    }
    EXPECT_GT(buf->GetHeader().GetAverages(), 1);
}

// Mixed sensors on the two channels of a full order spectrum: channel 1
// measures acceleration and is integrated by its chain into channel 2's
// velocity, so a circular velocity orbit lands on its line as with equal
// sensors.
TEST(OrdFullSpecProcessor, AccelerationChannelIsIntegratedIntoTheOthersUnit) {
    Rig rig;
    free_run(rig);
    auto& s = rig.table.boards[0].measPlace.sensors;
    s[0].angle = 0.0f;
    s[1].angle = 90.0f;
    s[0].unit = k2210::units::MPerS2;
    const double r = 2.0, w = 2.0 * M_PI * 25.0;
    // Channel 1: the derivative of r cos(theta) mm/s, in m/s^2.
    rig.signal = [=](int c, double t) {
        return c == 0 ? -r * w * std::sin(w * t) / 1000.0 : r * std::sin(w * t);
    };
    rig.trigger = tacho(50.0);
    DataProcessorOrdFullSpec p;
    k2210::DataCellTypeParam def = order_spectrum(true);
    ASSERT_TRUE(rig.Bind(p, def)) << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
    ASSERT_EQ(p.AcRelations()[0], 1);
    ASSERT_EQ(p.AcRelations()[1], 0);
    rig.Run({&p}, 0.5);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.5);
    auto* buf = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    const int R = 16, half = 400;
    const double line = p.AcScales()[1] * r / std::sqrt(2.0);
    const int reverse = p.SensorDirection() ? half + R : half - R;
    EXPECT_NEAR(buf->GetData()[reverse], line, line * 2e-2);
}

}  // namespace

namespace {

// A timed order spectrum keeps the range of its records' lines.
TEST(OrdSpecProcessor, DurationKeepsTheRangeOfTheLines) {
    Rig rig;
    free_run(rig);
    rig.signal = [](int, double t) { return (t < 0.9 ? 1.0 : 2.0) * std::cos(3.0 * 2.0 * M_PI * 25.0 * t); };
    rig.trigger = tacho(50.0);
    k2210::DataCellTypeParam def = order_spectrum(false);
    def.base_type = k2210::DataTypeOrdSpec;
    def.type = k2210::DataTypeMinMax;
    def.duration = 10;  // seconds, the shortest a definition may ask for
    DataProcessorOrdSpec p;
    ASSERT_TRUE(rig.Bind(p, def)) << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
    rig.Run({&p}, 0.2);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 10.5);
    auto* buf = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    const int line = 3 * 16;
    ASSERT_GT(buf->GetMinArray().size(), static_cast<std::size_t>(line));
    ASSERT_GT(buf->GetMaxArray().size(), static_cast<std::size_t>(line));
    const double s = p.AcScales()[0] / std::sqrt(2.0);
    EXPECT_NEAR(buf->GetMinArray()[line], s, s * 1e-2);
    EXPECT_NEAR(buf->GetMaxArray()[line], 2.0 * s, 2.0 * s * 1e-2);
    EXPECT_GT(buf->GetHeader().GetAverages(), 1);
}

}  // namespace
