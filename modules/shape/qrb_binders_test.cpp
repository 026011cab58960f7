#include "modules/shape/qrb_binders.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/buffers/buffer_factory.h"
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

// A buffer the factory makes for `bufferType`, holding a cell of `cellType`.
std::unique_ptr<k2210::DataBuffer> buffer_for(std::int32_t bufferType, std::int32_t cellType) {
    const k2210::CellRecord cell = cell_of_type(cellType);
    auto buffer = k2210::create_data_buffer(bufferType, bufferType, cell.payload.measurement.definition);
    buffer->AttachNode(cell, nullptr);
    return buffer;
}

class VectorComponents : public qrb::FrespComponents {
public:
    std::vector<double>* Component(std::size_t i) override { return i < 3 ? &parts[i] : nullptr; }
    std::vector<double>* ReferenceSpectrum() override { return &reference; }
    void UpdateUnits(bool flag) override { calls += flag ? "U1" : "U0"; }
    void CreateUnits() override { calls += "C"; }
    void ResizeDerived() override { calls += "R"; }
    std::vector<double> parts[3];
    std::vector<double> reference;
    std::string calls;
};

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

    // The factory makes no amplitude-phase buffer here yet: the binder runs
    // on the value buffer it would share its values with.
    qrb::BinderAps aps(buffer_for(1, 10));
    aps.GetArrayForWrite(0)[0] = 2.0;
    aps.GetArrayForWrite(1)[0] = -90.0;
    aps.ShiftPhase180();
    EXPECT_EQ(aps.GetArray(1)[0], 90.0);
    EXPECT_EQ(aps.GetArray(0)[0], 2.0);
    EXPECT_EQ(aps.GetArray(2), nullptr);
    EXPECT_EQ(aps.GetValueCount(), 1u);
    aps.ClearData();
    EXPECT_EQ(aps.GetArray(0)[0], 0.0);

    auto parts = std::make_unique<VectorComponents>();
    VectorComponents* seen = parts.get();
    qrb::BinderFresp fresp(buffer_for(4, 11), std::move(parts));
    const std::size_t n = fresp.GetValueCount();
    ASSERT_GT(n, 1u);
    EXPECT_EQ(seen->reference.size(), n);
    fresp.GetArrayForWrite(0)[0] = 1.0;
    fresp.GetArrayForWrite(1)[0] = -2.0;
    fresp.ShiftPhase180();
    EXPECT_EQ(fresp.GetArray(0)[0], -1.0);
    EXPECT_EQ(fresp.GetArray(1)[0], 2.0);
    EXPECT_EQ(fresp.GetArray(3), nullptr);
    fresp.Finish(true);
    EXPECT_EQ(seen->calls, "U1CR");
}

TEST(QrbBinders, SensorsBeyondTheCountReadSensorZeroAndUnitsFollowTheDefinitionOrTheSensors) {
    qrb::BinderFresp fresp(buffer_for(4, 11), std::make_unique<VectorComponents>());
    k2210::Sensor a;
    a.sensitivity = 11.0f;
    fresp.SetSensor(0, a);
    EXPECT_EQ(fresp.GetSensor(2).sensitivity, 11.0f);
    EXPECT_EQ(fresp.GetSensorCount(), 2u);
    EXPECT_EQ(fresp.GetArrayCount(), 3u);

    k2210::Unit named;
    if (!fresp.GetDefinition().GetUnit(named)) {
        k2210::Sensor b;
        b.unit = k2210::Unit(3, 4);
        fresp.SetSensor(1, b);
        EXPECT_EQ(fresp.GetUnit(), k2210::Unit());
        fresp.SetSensor(1, a);
        EXPECT_EQ(fresp.GetUnit(), a.unit);
    } else {
        EXPECT_EQ(fresp.GetUnit(), named);
    }
    EXPECT_GE(fresp.GetDetection(), 1);
    EXPECT_LE(fresp.GetDetection(), 3);
    fresp.Buffer().GetMeasRecord().graphProperties.detection = 2;
    EXPECT_EQ(fresp.GetDetection(), 2);
}

TEST(QrbBinders, OnlyMeasurementsOfTheThreeTypesGetABinder) {
    EXPECT_EQ(qrb::make_binder(cell_of_type(4)), nullptr);
    EXPECT_NE(qrb::make_binder(cell_of_type(9)), nullptr);
}

class QrbBinderStore : public testsupport::TempDirTest {};

TEST_F(QrbBinderStore, AnOrdersBinderStoresAndLoadsBackThroughTheProject) {
    MakeDir("p");
    qrb::QrbProject project;
    project.Create(P(L"p"));
    project.SetMeasurementRecord(qrb_testing::measurement_of_type(9));
    auto binder = qrb::make_binder(project.measCell);
    ASSERT_NE(binder, nullptr);
    for (int i = 0; i < 11; ++i) {
        binder->GetArrayForWrite(0)[i] = 0.5 * i;
        binder->GetArrayForWrite(1)[i] = 10.0 * i;
    }
    binder->GetHeaderForWrite().SetCellId(2);
    binder->GetHeaderForWrite().SetValueCount(11);
    binder->GetHeaderForWrite().SetSpeed(12.0);
    project.StoreRecord(3, *binder, binder->GetReferenceSpectrum(), k2210::MeasPlaceRecord());
    ASSERT_EQ(project.GetModelTree().at(3).size(), 1u);
    EXPECT_EQ(project.GetModelTree().at(3)[0].amplitude, 0.5);

    auto other = qrb::make_binder(project.measCell);
    project.LoadRecord(3, *other);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(other->GetArray(1)[i], 10.0 * i);
    EXPECT_EQ(other->GetHeader().GetSpeed(), 12.0);
}

}  // namespace
