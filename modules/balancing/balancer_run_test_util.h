// A balancing project in a temporary folder opened through the run
// controller, and the engine's side of a measurement: readings written into
// the controller's buffers as the amplitude-and-phase processor writes them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/buffers/amp_phase_buffers.h"
#include "core/buffers/data_buffer.h"
#include "core/datafile/record_header.h"
#include "modules/balancing/balancer_run.h"
#include "project/balancer/project_balancer.h"

namespace balancer_run_testing {

// One plane (arrangement 4) or two (arrangement 2), in mm/s RMS, Hz and g.
inline k2210::BalancerSettings make_setup(int planes) {
    k2210::BalancerSettings s;
    s.image = planes == 1 ? 4 : 2;
    s.rotation = 0;
    s.detection = 3;
    s.amplitudeUnit = k2210::units::MmPerS;
    s.speedUnit = k2210::units::Hz;
    s.massUnit = k2210::units::Gram;
    s.valueB = 100.0;  // rotor mass, kg
    s.valueC = 200.0;  // correction radius, mm
    s.valueD = 6.3;    // quality grade
    s.valueF = 25.0;   // operating speed, Hz
    return s;
}

// Creates "<name>" in `folder` with the setup and opens it into `run` at run 0.
inline bool open_new(BalancerRun& run, const std::wstring& folder, const std::wstring& name,
                     const k2210::BalancerSettings& setup, const std::vector<std::uint8_t>& channels = {}) {
    if (k2210::ProjectBalancer::CreateProjectFile(folder, name, setup) != 0) return false;
    if (!run.OpenProject(folder, name)) return false;
    if (!channels.empty()) {
        std::vector<k2210::BalancerPlane> table(channels.size());
        for (std::size_t i = 0; i < channels.size(); ++i) table[i].pointChannel = channels[i];
        run.Project().SetPlaneMapSize(static_cast<int>(channels.size()));
        run.Project().SetPlaneMap(table.data());
    }
    run.ResetRun();
    run.UpdateSharedPoint();
    return true;
}

// One finished reading of a buffer: amplitude (RMS) and phase at `hz`.
inline void feed(k2210::DataBuffer* b, double amplitude, double phase, double hz, std::uint32_t status = 0,
                 int averages = 1) {
    auto* aps = dynamic_cast<k2210::DataBufferAps*>(b);
    if (aps == nullptr) return;
    std::lock_guard guard(b->GetLock());
    aps->SetAmplitudePhase(amplitude, phase);
    k2210::RecordHeader h;
    h.SetSpeed(hz);
    h.SetStatus(status);
    h.SetAverages(averages);
    h.SetValueCount(1);
    b->BeginRecord(h, true, false);
}

// Builds the current run's buffers, feeds each and stores the measurement.
inline void measure(BalancerRun& run, const std::vector<std::pair<double, double>>& vectors, double hz) {
    std::vector<k2210::DataBuffer*> engine;
    run.BuildRunRecords(engine);
    for (std::size_t i = 0; i < engine.size() && i < vectors.size(); ++i)
        feed(engine[i], vectors[i].first, vectors[i].second, hz);
    // The screen's timer reads every plane, which records the histories.
    MeasStatusCollector status;
    for (int plane = 0; plane < run.PlaneCount(); ++plane) {
        double a = 0, p = 0, s = 0;
        int done = 0, wanted = 0;
        run.GetPointValues(plane, a, p, s, status, done, wanted);
    }
    run.StoreMeasurement();
}

}  // namespace balancer_run_testing
