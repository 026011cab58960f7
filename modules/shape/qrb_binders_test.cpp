#include "modules/shape/qrb_binders.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "core/buffers/amp_phase_buffers.h"
#include "core/buffers/buffer_factory.h"
#include "core/buffers/frequency_response_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/num/spectrum_lines.h"
#include "modules/shape/qrb_project.h"
#include "modules/shape/qrb_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

k2210::CellRecord cell_of_type(std::int32_t type) {
    k2210::CellRecord cell;
    k2210::MakeDefaultMeasCell(cell);
    cell.id = 2;
    cell.payload.measurement = qrb_testing::measurement_of_type(type);
    return cell;
}

k2210::CellRecord fresp_cell(std::uint32_t result) {
    k2210::CellRecord cell = cell_of_type(11);
    cell.payload.measurement.definition.params.fresp.result = result;
    return cell;
}

template <class T>
T* as(qrb::Binder& b) {
    return dynamic_cast<T*>(&b.Buffer());
}

TEST(QrbRecord, AFreshRecordIsZeroAndRefusesIndexesBeyondItsCounts) {
    qrb::Record r(2, 3, 400);
    EXPECT_EQ(r.GetSensorCount(), 2u);
    EXPECT_EQ(r.GetArrayCount(), 3u);
    EXPECT_EQ(r.GetValueCount(), 400u);
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t i = 0; i < 400; ++i) ASSERT_EQ(r.GetArray(a)[i], 0.0);
    EXPECT_EQ(r.GetHeader().Get<std::uint32_t>(127), 1u);
    EXPECT_EQ(r.GetHeader().Get<std::uint32_t>(0), 0u);
    EXPECT_EQ(r.GetSensor(1).sensitivity, 0.0f);
    EXPECT_EQ(r.GetSensor(1).unit.id, 0);
    EXPECT_THROW(r.GetSensor(2), std::out_of_range);
    EXPECT_THROW(r.GetArray(3), std::out_of_range);
}

TEST(QrbBinders, PhaseShiftsTurnByHalfACircle) {
    EXPECT_EQ(qrb::shift_phase_180(0.0), 180.0);
    EXPECT_EQ(qrb::shift_phase_180(180.0), 0.0);
    EXPECT_EQ(qrb::shift_phase_180(-90.0), 90.0);

    auto orders = qrb::make_binder(cell_of_type(9));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetValueCount(), 11u);
    double* phases = orders->GetArrayForWrite(1);
    phases[0] = 0.0;
    phases[1] = 180.0;
    phases[2] = -90.0;
    orders->ShiftPhase180();
    EXPECT_EQ(orders->GetArray(1)[0], 180.0);
    EXPECT_EQ(orders->GetArray(1)[1], 0.0);
    EXPECT_EQ(orders->GetArray(1)[2], 90.0);
    EXPECT_EQ(orders->GetArray(2), nullptr);

    auto aps = qrb::make_binder(cell_of_type(10));
    ASSERT_NE(aps, nullptr);
    aps->GetArrayForWrite(0)[0] = 2.0;
    aps->GetArrayForWrite(1)[0] = -90.0;
    aps->ShiftPhase180();
    EXPECT_EQ(aps->GetArray(1)[0], 90.0);
    EXPECT_EQ(aps->GetArray(0)[0], 2.0);
    EXPECT_EQ(aps->GetArray(2), nullptr);
    EXPECT_EQ(aps->GetValueCount(), 1u);
    aps->ClearData();
    EXPECT_EQ(aps->GetArray(0)[0], DBL_MAX);
    EXPECT_EQ(aps->GetArray(1)[0], DBL_MAX);

    for (std::uint32_t result : {0u, 3u}) {
        SCOPED_TRACE(result);
        auto fresp = qrb::make_binder(fresp_cell(result));
        ASSERT_NE(fresp, nullptr);
        const std::size_t n = fresp->GetValueCount();
        ASSERT_GT(n, 1u);
        fresp->GetArrayForWrite(0)[0] = 1.0;
        fresp->GetArrayForWrite(1)[0] = -2.0;
        fresp->GetArrayForWrite(0)[n - 1] = -3.0;
        fresp->ShiftPhase180();
        EXPECT_EQ(fresp->GetArray(0)[0], -1.0);
        EXPECT_EQ(fresp->GetArray(1)[0], 2.0);
        EXPECT_EQ(fresp->GetArray(0)[n - 1], 3.0);
        EXPECT_EQ(fresp->GetArray(3), nullptr);
    }
}

// The binders of the three types sit on the buffers the factory makes for
// them and read and write the buffers' own values.
TEST(QrbBinders, BindersWorkOnTheFactorysBuffers) {
    auto orders = qrb::make_binder(cell_of_type(9));
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(dynamic_cast<qrb::BinderOrda*>(orders.get()), nullptr);
    auto* ordersBuffer = as<k2210::DataBufferOrda>(*orders);
    ASSERT_NE(ordersBuffer, nullptr);
    orders->GetArrayForWrite(0)[4] = 7.0;
    orders->GetArrayForWrite(1)[4] = 45.0;
    EXPECT_EQ(ordersBuffer->GetAmplitudes()[4], 7.0);
    EXPECT_EQ(ordersBuffer->GetPhases()[4], 45.0);

    auto aps = qrb::make_binder(cell_of_type(10));
    ASSERT_NE(aps, nullptr);
    ASSERT_NE(dynamic_cast<qrb::BinderAps*>(aps.get()), nullptr);
    auto* apsBuffer = as<k2210::DataBufferAps>(*aps);
    ASSERT_NE(apsBuffer, nullptr);
    aps->GetArrayForWrite(0)[0] = 3.5;
    aps->GetArrayForWrite(1)[0] = 90.0;
    EXPECT_EQ(apsBuffer->GetAmplitude(), 3.5);
    EXPECT_EQ(apsBuffer->GetPhase(), 90.0);
    apsBuffer->SetAmplitudePhase(1.5, -30.0);
    EXPECT_EQ(aps->GetArray(0)[0], 1.5);
    EXPECT_EQ(aps->GetArray(1)[0], -30.0);

    for (std::uint32_t result : {0u, 3u}) {
        SCOPED_TRACE(result);
        auto binder = qrb::make_binder(fresp_cell(result));
        ASSERT_NE(binder, nullptr);
        ASSERT_NE(dynamic_cast<qrb::BinderFresp*>(binder.get()), nullptr);
        auto* buffer = as<k2210::DataBufferFresp>(*binder);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(dynamic_cast<k2210::DataBufferPas*>(buffer) != nullptr, result == 3);
        const std::size_t n = binder->GetValueCount();
        ASSERT_EQ(n, static_cast<std::size_t>(binder->GetDefinition().GetValueCount()));
        // Construction sizes the three components and the reference spectrum.
        EXPECT_EQ(buffer->GetRe().GetComponent(0).size(), n);
        EXPECT_EQ(buffer->GetIm().GetComponent(0).size(), n);
        EXPECT_EQ(buffer->GetCoh().GetComponent(0).size(), n);
        EXPECT_EQ(buffer->GetAutoInPacket().GetComponent(0).size(), n);

        // Written through the binder, read by the buffer; the derived
        // amplitude follows a later write as well.
        binder->GetArrayForWrite(0)[2] = 3.0;
        binder->GetArrayForWrite(1)[2] = 4.0;
        binder->GetArrayForWrite(2)[2] = 0.5;
        EXPECT_EQ(buffer->GetReData()[2], 3.0);
        EXPECT_EQ(buffer->GetImData()[2], 4.0);
        EXPECT_EQ(buffer->GetCohData()[2], 0.5);
        EXPECT_DOUBLE_EQ(buffer->GetAmplitudeData()[2], 5.0);
        binder->GetArrayForWrite(1)[2] = 0.0;
        EXPECT_DOUBLE_EQ(buffer->GetAmplitudeData()[2], 3.0);
        binder->ShiftPhase180();
        EXPECT_EQ(buffer->GetReData()[2], -3.0);
        EXPECT_DOUBLE_EQ(buffer->GetAmplitudeData()[2], 3.0);

        // The reference spectrum is the input channel's amplitude spectrum.
        binder->GetReferenceSpectrumForWrite()[1] = 0.25;
        EXPECT_EQ(buffer->GetAutoInPacket().GetComponent(0)[1], 0.25);
        EXPECT_EQ(binder->GetReferenceSpectrum()[1], 0.25);

        binder->ClearData();
        EXPECT_EQ(buffer->GetReData()[2], 0.0);
        EXPECT_EQ(buffer->GetCohData()[2], 0.0);
    }
}

// After a stored record was read in: the units of the raw signals from the
// sensors, the display units, and the time blocks and spectra sized to the lines.
TEST(QrbBinders, AFrequencyResponseBinderFinishesItsBufferAfterARead) {
    auto binder = qrb::make_binder(fresp_cell(0));
    ASSERT_NE(binder, nullptr);
    auto* buffer = as<k2210::DataBufferFrf>(*binder);
    ASSERT_NE(buffer, nullptr);
    k2210::Sensor in, out;
    in.unit = k2210::Unit(21, k2210::kPrefixNone);
    out.unit = k2210::Unit(8, k2210::kPrefixNone);
    binder->SetSensor(0, in);
    binder->SetSensor(1, out);
    const std::size_t n = binder->GetValueCount();
    binder->GetReferenceSpectrumForWrite()[0] = 9.0;
    binder->Finish(true);

    const k2210::SignalUnit& unit = *buffer->GetRe().GetUnit();
    EXPECT_EQ(unit.GetDenominatorUnit(), in.unit);
    EXPECT_EQ(unit.GetNumeratorUnit(), out.unit);
    EXPECT_EQ(buffer->GetTimeInPacket().GetUnit()->GetUnit(), in.unit);
    int samples = 0;
    ASSERT_TRUE(k2210::round_lines(static_cast<int>(n) - 1, nullptr, &samples));
    EXPECT_EQ(buffer->GetTimeInPacket().GetComponent(0).size(), static_cast<std::size_t>(samples));
    EXPECT_EQ(buffer->GetTimeOutPacket().GetComponent(0).size(), static_cast<std::size_t>(samples));
    EXPECT_EQ(buffer->GetAutoOutPacket().GetComponent(0).size(), n);
    EXPECT_EQ(buffer->GetAutoInPacket().GetComponent(0).size(), n);
    EXPECT_EQ(buffer->GetAutoInPacket().GetComponent(0)[0], 9.0);
}

TEST(QrbBinders, SensorsBeyondTheCountReadSensorZeroAndUnitsFollowTheDefinitionOrTheSensors) {
    auto fresp = qrb::make_binder(fresp_cell(0));
    ASSERT_NE(fresp, nullptr);
    k2210::Sensor a;
    a.sensitivity = 11.0f;
    fresp->SetSensor(0, a);
    EXPECT_EQ(fresp->GetSensor(2).sensitivity, 11.0f);
    EXPECT_EQ(fresp->GetSensorCount(), 2u);
    EXPECT_EQ(fresp->GetArrayCount(), 3u);

    k2210::Unit named;
    if (!fresp->GetDefinition().GetUnit(named)) {
        k2210::Sensor b;
        b.unit = k2210::Unit(3, 4);
        fresp->SetSensor(1, b);
        EXPECT_EQ(fresp->GetUnit(), k2210::Unit());
        fresp->SetSensor(1, a);
        EXPECT_EQ(fresp->GetUnit(), a.unit);
    } else {
        EXPECT_EQ(fresp->GetUnit(), named);
    }
    EXPECT_GE(fresp->GetDetection(), 1);
    EXPECT_LE(fresp->GetDetection(), 3);
    fresp->Buffer().GetMeasRecord().graphProperties.detection = 2;
    EXPECT_EQ(fresp->GetDetection(), 2);
}

TEST(QrbBinders, OnlyMeasurementsOfTheThreeTypesGetABinder) {
    EXPECT_EQ(qrb::make_binder(cell_of_type(4)), nullptr);
    for (std::int32_t type : {9, 10, 11}) EXPECT_NE(qrb::make_binder(cell_of_type(type)), nullptr) << type;
    // Components only of a frequency-response buffer.
    auto orders = qrb::make_binder(cell_of_type(9));
    EXPECT_EQ(qrb::fresp_components(orders->Buffer()), nullptr);
    // An amplitude-phase binder on a buffer of another kind offers no values.
    const k2210::CellRecord spectrumCell = cell_of_type(4);
    auto spectrum = k2210::create_cell_buffer(&spectrumCell, nullptr);
    ASSERT_NE(spectrum, nullptr);
    qrb::BinderAps other(std::move(spectrum));
    EXPECT_EQ(other.GetArrayForWrite(0), nullptr);
    other.ClearData();
}

class QrbBinderStore : public testsupport::TempDirTest {};

// The module's path: a finished measurement stored from its binder, and a
// stored one loaded back into a fresh binder.
TEST_F(QrbBinderStore, BindersStoreAndLoadBackThroughTheProject) {
    for (std::int32_t type : {9, 10, 11}) {
        SCOPED_TRACE(type);
        std::filesystem::remove_all(N("p"));
        MakeDir("p");
        qrb::QrbProject project;
        project.Create(P(L"p"));
        project.SetMeasurementRecord(qrb_testing::measurement_of_type(type));
        auto binder = qrb::make_binder(project.measCell);
        ASSERT_NE(binder, nullptr);
        const std::size_t n = binder->GetValueCount();
        for (std::size_t a = 0; a < binder->GetArrayCount(); ++a)
            for (std::size_t i = 0; i < n; ++i) binder->GetArrayForWrite(a)[i] = 0.5 * i + 10.0 * a + 1.0;
        for (std::size_t i = 0; i < n && type == 11; ++i) binder->GetReferenceSpectrumForWrite()[i] = 2.0;
        binder->GetHeaderForWrite().SetCellId(2);
        binder->GetHeaderForWrite().SetValueCount(static_cast<std::int32_t>(n));
        binder->GetHeaderForWrite().SetSpeed(12.0);
        project.StoreRecord(3, *binder, binder->GetReferenceSpectrum(), k2210::MeasPlaceRecord());
        ASSERT_EQ(project.GetModelTree().at(3).size(), 1u);
        const double amplitude = project.GetModelTree().at(3)[0].amplitude;
        if (type == 11) {
            // At the animated line, scaled by the reference spectrum.
            const double k = std::floor(project.header.frequency / binder->GetDefinition().GetAbscissaStep());
            EXPECT_DOUBLE_EQ(amplitude, std::hypot(2.0 * (0.5 * k + 1.0), 2.0 * (0.5 * k + 11.0)));
        } else {
            EXPECT_EQ(amplitude, type == 9 ? 1.5 : 1.0);
        }

        auto other = qrb::make_binder(project.measCell);
        other->ClearData();
        project.LoadRecord(3, *other);
        for (std::size_t a = 0; a < binder->GetArrayCount(); ++a)
            for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(other->GetArray(a)[i], binder->GetArray(a)[i]) << a << " " << i;
        EXPECT_EQ(other->GetHeader().GetSpeed(), 12.0);
    }
}

}  // namespace
