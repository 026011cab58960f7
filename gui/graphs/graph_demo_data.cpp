#include "gui/graphs/graph_demo_data.h"

#include <cmath>
#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void fill(k2210::DataBuffer& b, double turn) {
    const std::int32_t n = b.GetValueCount();
    double* v = b.GetArray(0);
    if (v == nullptr || n <= 0) return;
    const double speed = b.GetHeader().GetSpeed() > 0 ? b.GetHeader().GetSpeed() : 25.0;
    const double step = b.GetView().step > 0 ? b.GetView().step : 1.0;
    const int type = b.GetDefinition().EffectiveType();
    if (type == k2210::DataTypeTime || type == k2210::DataTypeOrbit || type == k2210::DataTypeEtime) {
        for (std::int32_t i = 0; i < n; ++i) {
            const double t = i * step;
            const double a = 2 * kPi * (speed * t + turn);
            v[i] = 1.4 * std::sin(a) + 0.5 * std::sin(2 * a + 0.7) + 0.2 * std::sin(7.3 * a) + 0.05 * std::sin(97 * a);
        }
        return;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        const double f = i * step;
        double y = 0.004 + 0.002 * std::exp(-f / 400.0);
        for (int h = 1; h <= 12; ++h) {
            const double d = (f - h * speed) / (1.5 * step);
            y += (1.2 / h) * (1.0 + 0.1 * std::sin(turn * 2 * kPi + h)) * std::exp(-d * d);
        }
        const double bearing = (f - 162.3) / (2 * step);
        y += 0.12 * std::exp(-bearing * bearing);
        v[i] = y;
    }
}

}  // namespace

std::unique_ptr<k2210::DataBuffer> make_demo_buffer(const DemoBufferSpec& spec) {
    k2210::DataCellTypeParam d = k2210::make_definition(spec.type);
    if (std::uint32_t* avg = d.GetNumAvg()) *avg = spec.averages;
    k2210::CellRecord node;
    k2210::MakeDefaultMeasCell(node);
    node.id = 1;
    node.payload.measurement.definition = d;
    auto b = k2210::create_cell_buffer(&node, nullptr);
    if (!b) return b;
    k2210::RecordHeader h = b->GetHeader();
    h.SetValueCount(spec.count);
    h.SetSpeed(spec.speed);
    h.SetAverages(spec.readings);
    h.SetStatus(spec.status);
    b->GetHeader() = h;
    b->Resize(static_cast<std::uint32_t>(spec.count));
    double step = b->GetAbscissaStep();
    if (spec.span > 0) step = spec.span / (spec.count - 1);
    if (!(step > 0)) step = spec.type == k2210::DataTypeSpec ? 0.5 : 1.0 / 2560.0;
    b->GetView().Reset(spec.count, step, 0.0);
    b->GetView().cursor = spec.count / 8;
    std::lock_guard g(b->GetLock());
    fill(*b, 0.0);
    b->Refresh();  // the block minimum and maximum of the values just written
    b->BeginRecord(b->GetHeader(), false, false);
    b->GetHeader().SetAverages(spec.readings);
    return b;
}

void refill_demo_buffer(k2210::DataBuffer& buffer, double turn) {
    std::lock_guard g(buffer.GetLock());
    fill(buffer, turn);
    buffer.Refresh();
    buffer.MarkChanged();
}
