#include "gui/graphs/graph_frf_demo.h"

#include <cmath>
#include <complex>
#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/frequency_response_buffers.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "core/num/spectrum_lines.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<k2210::DataBuffer> make_buffer(const k2210::DataCellTypeParam& d, std::int32_t count) {
    k2210::CellRecord node;
    k2210::MakeDefaultMeasCell(node);
    node.id = 1;
    node.payload.measurement.definition = d;
    auto b = k2210::create_cell_buffer(&node, nullptr);
    if (!b) return b;
    k2210::RecordHeader h = b->GetHeader();
    h.SetValueCount(count);
    h.SetAverages(1);
    b->GetHeader() = h;
    b->Resize(static_cast<std::uint32_t>(count));
    return b;
}

}  // namespace

std::unique_ptr<k2210::DataBuffer> make_frf_demo_buffer(std::uint32_t lines, float fmax) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeFresp);
    d.params.fresp.lines = lines;
    d.params.fresp.fmax = fmax;
    const int n = static_cast<int>(lines) + 1;
    auto b = make_buffer(d, n);
    auto* f = dynamic_cast<k2210::DataBufferFresp*>(b.get());
    if (f == nullptr) return b;
    std::lock_guard g(b->GetLock());
    const double df = fmax / lines, fn = 300.0, zeta = 0.05;
    double* re = f->PrepareRe(static_cast<std::size_t>(n));
    double* im = f->PrepareIm(static_cast<std::size_t>(n));
    double* coh = f->PrepareCoh(static_cast<std::size_t>(n));
    double* ain = f->PrepareAutoIn(static_cast<std::size_t>(n));
    double* aout = f->PrepareAutoOut(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double r = i * df / fn;
        const std::complex<double> h = 1.0 / std::complex<double>(1.0 - r * r, 2.0 * zeta * r);
        re[i] = h.real();
        im[i] = h.imag();
        // Less coherent at the lowest lines and far above the resonance, where the output is weak.
        coh[i] = std::clamp(0.98 - 0.5 * std::exp(-i / 6.0) - 0.3 * std::max(0.0, r - 2.0) / 3.0, 0.0, 1.0);
        ain[i] = 0.1 * (1.0 + 0.2 * std::sin(i * 0.004));
        if (aout != nullptr) aout[i] = ain[i] * std::abs(h);
    }
    const int samples = k2210::lines_to_samples(static_cast<int>(lines));
    const double dt = 1.0 / d.GetFs();
    double* tin = f->PrepareTimeIn(static_cast<std::size_t>(samples));
    double* tout = f->PrepareTimeOut(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const double t = i * dt;
        // A hammer blow at 5 % of the block and the structure ringing at its resonance.
        const double t0 = 0.05 * samples * dt;
        tin[i] = t >= t0 ? std::exp(-(t - t0) / 0.0004) : 0.0;
        tout[i] = t >= t0 ? 0.8 * std::exp(-zeta * 2 * kPi * fn * (t - t0)) * std::sin(2 * kPi * fn * (t - t0)) : 0.0;
    }
    f->UpdateFrfUnits(false);
    f->CreateFrfUnit(k2210::FrfUnitSettings{});
    b->GetView().Reset(n, df, 0.0);
    b->GetView().cursor = static_cast<int>(std::lround(fn / df));
    b->BeginRecord(b->GetHeader(), false, false);
    return b;
}

std::unique_ptr<k2210::DataBuffer> make_cepstrum_demo_buffer(std::int32_t count, double rate) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeCeps);
    d.params.ceps.lines = static_cast<std::uint32_t>(count * 25 / 32);
    d.params.ceps.fmax = static_cast<float>(rate / 2.56);
    d.params.ceps.fmin = 0.0f;
    auto b = make_buffer(d, count);
    if (!b) return b;
    std::lock_guard g(b->GetLock());
    double* v = b->GetData();
    const double dt = 1.0 / rate;
    const double period = 1.0 / 50.0;
    for (int i = 0; i < count; ++i) {
        const double q = i * dt;
        // Rahmonics at every multiple of the 20 ms period, fading with the quefrency, over a low floor.
        double y = 0.02 * std::exp(-q / 0.002) + 0.004 * (1.0 + std::sin(i * 1.7));
        for (int k = 1; k * period < count * dt; ++k) {
            const double x = (q - k * period) / (1.2 * dt);
            y += 0.5 / k * std::exp(-x * x);
        }
        v[i] = y;
    }
    b->Refresh();
    b->GetView().Reset(count, dt, 0.0);
    b->GetView().cursor = static_cast<int>(std::lround(period / dt));
    b->BeginRecord(b->GetHeader(), false, false);
    return b;
}
