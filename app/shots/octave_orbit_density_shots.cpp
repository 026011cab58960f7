// The octave band graph on a computed 1 kHz tone over a falling noise floor,
// in 1/1 and 1/3 octaves with the A-weighted total (on the large and the 800 x 600
// screens); a louder first result
// leaves its held maxima above the bars. The orbit graph in its three views
// on a computed 25 Hz shaft motion seen by probes at 45 and 135 degrees. The
// amplitude density of normally distributed readings, with both halves and
// with the positive one alone.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "app/shots/shot_registry.h"
#include "core/buffers/buffer_factory.h"
#include "core/buffers/density_buffer.h"
#include "core/buffers/orbit_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "dsp/bands/band_centres.h"
#include "core/sensors/sensor.h"
#include "gui/graphs/graph_density.h"
#include "gui/graphs/graph_octave.h"
#include "gui/graphs/graph_orbit.h"

namespace {

// Buffers outlive the shots' windows.
std::vector<std::unique_ptr<k2210::DataBuffer>>& buffers() {
    static std::vector<std::unique_ptr<k2210::DataBuffer>> all;
    return all;
}

k2210::DataBuffer* make_buffer(const k2210::DataCellTypeParam& d, std::int32_t count) {
    k2210::CellRecord node;
    k2210::MakeDefaultMeasCell(node);
    node.id = 1;
    node.payload.measurement.definition = d;
    buffers().push_back(k2210::create_cell_buffer(&node, nullptr));
    k2210::DataBuffer* b = buffers().back().get();
    k2210::RecordHeader h = b->GetHeader();
    h.SetValueCount(count);
    h.SetAverages(1);
    h.SetSpeed(24.8);  // measured with a tacho: the title tells the running speed
    b->GetHeader() = h;
    b->Resize(static_cast<std::uint32_t>(count));
    b->GetView().Reset(count, 1.0, 0.0);
    std::lock_guard g(b->GetLock());
    b->BeginRecord(b->GetHeader(), false, false);
    return b;
}

// A 1 kHz tone of 1 mm/s over a floor falling with frequency, scaled by `gain`.
void fill_octaves(k2210::DataBufferOctave& b, int bandsPerOctave, double gain) {
    const int n = b.GetDisplayCount();
    std::vector<double> c(static_cast<std::size_t>(n));
    band_centres(65536, bandsPerOctave, c.data(), n);
    double* v = b.GetData();
    double sum = 0.0, weighted = 0.0;
    for (int i = 0; i < n; ++i) {
        const double octaves = std::log2(c[static_cast<std::size_t>(i)] / 1000.0) * bandsPerOctave;
        v[i] = gain * (0.05 + 0.3 / (1.0 + c[static_cast<std::size_t>(i)] / 200.0) + std::exp(-octaves * octaves));
        sum += v[i] * v[i];
        const double a = std::min(1.0, c[static_cast<std::size_t>(i)] / 1000.0);  // a rough A curve
        weighted += v[i] * v[i] * a * a;
    }
    b.GetTotals()[0] = std::sqrt(sum);
    b.GetTotals()[1] = std::sqrt(weighted);
    b.GetTotals()[2] = std::sqrt(sum);
    b.MarkChanged();
}

CRect full(shots::ShotContext& c) {
    CRect client, desktop;
    c.main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    c.main.ScreenToClient(&desktop);
    client &= desktop;
    return client;
}

void show_octaves(shots::ShotContext& c, int resolution) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOctave);
    d.params.octave.octresolution = resolution;
    d.params.octave.octweighting = 1;
    d.params.octave.unit = k2210::units::MmPerS;
    const int bpo = d.params.octave.GetBandsPerOctave();
    const int n = bpo == 1 ? 11 : 33;
    auto* b = dynamic_cast<k2210::DataBufferOctave*>(make_buffer(d, n));
    if (b == nullptr) return;
    CGraphOctave& g = c.Keep(std::make_unique<CGraphOctave>());
    g.AttachBuffer(&c.main, b);
    g.SetGraphNumber(0, full(c));
    g.SetActiveSelected(true, true);
    {
        std::lock_guard lock(b->GetLock());
        fill_octaves(*b, bpo, 1.3);
    }
    g.Refresh();
    {
        std::lock_guard lock(b->GetLock());
        fill_octaves(*b, bpo, 1.0);
    }
    const std::vector<double>& centres = g.Centres();
    int k = 0;
    for (int i = 0; i < static_cast<int>(centres.size()); ++i)
        if (std::fabs(centres[i] - 1000.0) < std::fabs(centres[k] - 1000.0)) k = i;
    g.MoveCursorTo(k);
    g.Refresh();
}

// An elliptic 25 Hz orbit with a little second harmonic, one keyphasor mark a revolution.
void show_orbit(shots::ShotContext& c, int view) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrbit);
    d.params.orbit.unit = k2210::units::Um;
    constexpr int n = 1024;
    auto* b = dynamic_cast<k2210::DataBufferOrbit*>(make_buffer(d, n));
    if (b == nullptr) return;
    {
        std::lock_guard lock(b->GetLock());
        const double angles[2] = {45.0, 135.0};
        for (int p = 0; p < 2; ++p) {
            k2210::Sensor s = b->GetSensor(static_cast<std::size_t>(p));
            s.angle = static_cast<float>(angles[p]);
            b->SetSensor(static_cast<std::size_t>(p), s);
        }
        const double dt = 1.0 / 2560.0;
        b->GetView().Reset(n, dt, 0.0);
        double* probes[2] = {b->GetChannel1(), b->GetChannel2()};
        for (int i = 0; i < n; ++i) {
            const double w = 2.0 * M_PI * 25.0 * i * dt;
            const double x = 40.0 * std::cos(w) + 6.0 * std::cos(2 * w + 0.5);
            const double y = 25.0 * std::sin(w) + 4.0 * std::sin(2 * w);
            for (int p = 0; p < 2; ++p) {
                const double a = (p == 0 ? 45.0 : 135.0) * M_PI / 180.0;
                probes[p][i] = x * std::cos(a) + y * std::sin(a);
            }
            b->GetFlags()[i] = 0;
        }
        for (double t = 0; t < n; t += 1.0 / (25.0 * dt)) b->GetFlags()[static_cast<int>(t)] = 1;
        b->Refresh();
        b->GetMeasRecord().graphProperties.orbitView = view;
        b->MarkChanged();
    }
    CGraphOrbit& g = c.Keep(std::make_unique<CGraphOrbit>());
    g.AttachBuffer(&c.main, b);
    g.SetGraphNumber(0, full(c));
    g.SetActiveSelected(true, true);
    g.Refresh();
    g.MoveCursorTo(40);
}

void show_density(shots::ShotContext& c, bool both) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeDensity, k2210::DataTypeDc);
    d.density_interval = 2;
    d.bands_per_interval = 5;
    auto* b = dynamic_cast<k2210::DataBufferDensity*>(make_buffer(d, 1));
    if (b == nullptr) return;
    {
        std::lock_guard lock(b->GetLock());
        k2210::DensityHistogram& h = b->GetHistogram();
        h.interval = 2;
        h.bandsPerInterval = 5;
        k2210::OctaveBands bands;
        bands.Init(h);
        std::mt19937 gen(11);
        std::normal_distribution<double> noise(0.0, 2.0);
        for (int i = 0; i < 5000; ++i) bands.Count(noise(gen));
        b->GetMeasRecord().graphProperties.xMinMode = both ? 0 : 2;
        b->GetMeasRecord().graphProperties.xMinValue = 0.0;
        b->MarkChanged();
    }
    CGraphDensity& g = c.Keep(std::make_unique<CGraphDensity>());
    g.AttachBuffer(&c.main, b);
    g.SetGraphNumber(0, full(c));
    g.SetActiveSelected(true, true);
    g.Refresh();
    g.SetCursor(true, 0);
    g.Refresh();
}

// The large screen and the 800 x 600 one, where the axis labels are tightest.
std::vector<shots::ScreenSize> large_and_small() { return {shots::all_sizes()[0], shots::all_sizes()[1]}; }

}  // namespace

K2_SHOT("density_graph_both", {shots::all_sizes().front()}, [](shots::ShotContext& c) { show_density(c, true); });
K2_SHOT("density_graph_positive", {shots::all_sizes().front()}, [](shots::ShotContext& c) { show_density(c, false); });
K2_SHOT("orbit_graph_view0", {shots::all_sizes().front()}, [](shots::ShotContext& c) { show_orbit(c, 0); });
K2_SHOT("orbit_graph_view1", {shots::all_sizes().front()}, [](shots::ShotContext& c) { show_orbit(c, 1); });
K2_SHOT("orbit_graph_view2", {shots::all_sizes().front()}, [](shots::ShotContext& c) { show_orbit(c, 2); });
K2_SHOT("octave_graph_1_1", large_and_small(), [](shots::ShotContext& c) { show_octaves(c, 0); });
K2_SHOT("octave_graph_1_3", large_and_small(), [](shots::ShotContext& c) { show_octaves(c, 1); });
