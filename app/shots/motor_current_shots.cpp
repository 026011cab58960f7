// The motor-current graph (three phases with rotor and stator warnings; three
// currents in phase; one phase) under its main current spectrum, the ultrasound
// level panel (values; an ICP error) over its band signal, the multi-value dial
// panel with 1, 3 and 6 meters, and both listening displays while the output
// buffers.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "app/shots/shot_registry.h"
#include "core/buffers/buffer_factory.h"
#include "core/buffers/current_analysis_buffer.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "gui/framework/notify_wnd.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_mca.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_time.h"
#include "gui/graphs/graph_ultrasound.h"
#include "gui/graphs/graph_values.h"
#include "host/codepage.h"
#include "measure/processors/processor_mcsa.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/module_settings.h"

namespace {

std::vector<std::unique_ptr<k2210::DataBufferHolder>>& holders() {
    static std::vector<std::unique_ptr<k2210::DataBufferHolder>> all;
    return all;
}

std::vector<std::unique_ptr<k2210::DataBuffer>>& signal_buffers() {
    static std::vector<std::unique_ptr<k2210::DataBuffer>> all;
    return all;
}

const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes{shots::all_sizes()[0]};
    return sizes;
}

// The part of the main window's client area that is on the screen.
CRect client_of(shots::ShotContext& c) {
    CRect client, desktop;
    c.main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    c.main.ScreenToClient(&desktop);
    client &= desktop;
    return client;
}

// The played motor: a 50 Hz supply, two pole pairs and 28 rotor bars, turning at 24.8 Hz (0.8 %
// slip), so the pole-pass sidebands stand at 50 Hz -+ 0.8 Hz. A developing rotor fault puts them
// 41 and 44 dB below the supply line; the phase currents differ by some 8 %; the slot harmonics
// stand 7 dB above the phase spectra's noise.
constexpr double kSidebandLowerDb = -41.0, kSidebandUpperDb = -44.0, kSlotAboveNoiseDb = 7.0;

// inPhase: the three currents of one phase, as a journey's unit gives them from one tone on
// three channels; every phasor and angle on one spot.
void show_mca(shots::ShotContext& c, bool threePhase, bool inPhase = false) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeMcsa);
    d.params.mcsa.three_phase = threePhase;
    d.params.mcsa.word_a = 2;   // pole pairs: 25 Hz synchronous at 50 Hz
    d.params.mcsa.word_b = 28;  // rotor bars
    holders().push_back(std::make_unique<k2210::DataBufferHolder>(d));
    auto* b = dynamic_cast<k2210::DataBufferMca*>(holders().back()->Get());
    if (b == nullptr) return;
    const int phases = threePhase ? 3 : 1;
    McaResult r;
    const float rms[3] = {12.6f, 12.1f, 11.6f}, angle[3] = {121.4f, 118.2f, 120.4f}, thd[3] = {0.021f, 0.034f, 0.018f};
    // One tone on three channels gives the same current and distortion on each.
    for (int i = 0; i < phases; ++i) {
        const int k = inPhase ? 0 : i;
        r.rms[i] = rms[k];
        r.angle[i] = threePhase && !inPhase ? angle[i] : 0.0f;
        r.thd[i] = thd[k];
    }
    r.lineFrequency = 50.0f;
    r.rotationFrequency = 24.8f;
    // The evaluation derives the synchronous speed, the slip and the sidebands, and zooms the main
    // current spectrum around the line frequency.
    b->Evaluate(r.lineFrequency, r.rotationFrequency);
    const k2210::McaEvaluation& e = b->GetEvaluation();
    r.synchronousFrequency = static_cast<float>(e.synchronousSpeed);
    r.slipFrequency = static_cast<float>(e.slipSpeed);

    // The indicators as the analysis condenses them from these values: the stronger sideband
    // against the main spectrum's two level lines, the unbalance and the distortion of the
    // phases, the slot harmonics against the noise.
    k2210::DataBuffer* main = b->GetMainBuffer();
    double lim0 = -50.0, lim2 = -40.0;
    if (main != nullptr) {
        const auto& levels = main->GetLevelMap();
        if (const auto it = levels.find(0); it != levels.end() && it->second.size() >= 2)
            lim0 = it->second[0].level, lim2 = it->second[1].level;
    }
    r.indicators[0] = mca_rotor_bar_indicator(std::max(kSidebandLowerDb, kSidebandUpperDb), lim0, lim2);
    if (threePhase) {
        const double currents[3] = {r.rms[0], r.rms[1], r.rms[2]};
        r.indicators[1] = mca_indicator(2125.0 * mca_unbalance(currents, 3));
    }
    r.indicators[2] = mca_slot_indicator(std::pow(10.0, kSlotAboveNoiseDb / 20.0));
    r.indicators[3] = mca_indicator(2125.0 * *std::max_element(r.thd, r.thd + phases));
    const auto block = mca_block(r);
    std::copy(block.begin(), block.end(), b->GetBlock());
    b->GetHeader().SetSpeed(r.rotationFrequency);
    b->MarkNewRecord();

    // The main current spectrum in dB as the result window shows it, over a 100 dB range: the
    // first phase's, its lines RMS with the window's main lobe (a line and half of it on either
    // side), so the supply line reads that phase's current; the sidebands at their levels, and a
    // noise floor some 75 dB below the line.
    if (main != nullptr) {
        std::lock_guard lock(main->GetLock());
        main->GetMeasRecord().graphProperties.axisY = 2;
        main->GetMeasRecord().graphProperties.rangeDb = 100.0;
        const double step = main->GetOwnDefinition().GetAbscissaStep();
        const std::int32_t n = main->GetOwnHeader().GetValueCount();
        main->Resize(static_cast<std::uint32_t>(n));
        if (double* v = main->GetArray(0); v != nullptr && step > 0.0) {
            const double line = r.rms[0];
            const auto peak = [step](double f, double at, double height) {
                const double x = (f - at) / (1.2 * step);
                return height * std::exp(-x * x);
            };
            std::uint32_t seed = 12345u;
            for (std::int32_t i = 0; i < n; ++i) {
                const double f = i * step;
                seed = seed * 1664525u + 1013904223u;
                const double noise = 0.0012 + 0.0018 * static_cast<double>(seed >> 8) / 16777216.0;
                v[i] = noise + peak(f, e.lineFrequency, line) +
                       peak(f, e.polePassLower, line * std::pow(10.0, kSidebandLowerDb / 20.0)) +
                       peak(f, e.polePassUpper, line * std::pow(10.0, kSidebandUpperDb / 20.0));
            }
        }
        // The cursor on the supply line, where the result window puts it in this view.
        if (step > 0.0) main->GetView().cursor = static_cast<std::int32_t>(std::lround(e.lineFrequency / step));
        k2210::RecordHeader h = main->GetHeader();
        h.SetSpeed(r.rotationFrequency);
        main->BeginRecord(h, true, false);
    }

    // As the motor-current result window places them: the graph at the bottom, the main current
    // spectrum above.
    CGraphMca& g = c.Keep(std::make_unique<CGraphMca>());
    g.AttachBuffer(&c.main, b);
    const CRect all = client_of(c);
    const int top = g.PlaceAtBottom(all);
    g.SetActiveSelected(true, true);
    g.Refresh();
    if (main != nullptr) {
        CGraphSpectrum& spectrum = c.Keep(std::make_unique<CGraphSpectrum>());
        spectrum.AttachBuffer(&c.main, main);
        spectrum.SetGraphNumber(0, CRect(all.left, all.top, all.right, top));
        spectrum.Refresh();
    }
}

// As the ultrasound screen shows it: at the top of its work area with its preferred height,
// the level scale of the settings, and below it the band samples of the reading as a time
// signal in g (bursts of a 38 kHz carrier sampled at 131 072 Hz).
void show_ultrasound(shots::ShotContext& c, bool icpError) {
    CGraphUltrasound& p = c.Keep(std::make_unique<CGraphUltrasound>());
    const CRect all = client_of(c);
    const int bottom = all.top + p.GetPreferredHeight();
    create_child_window(p, &c.main, CRect(all.left, all.top, all.right, bottom), 1);
    const UltrasoundSettings& s = settings_records().ultrasound;
    p.SetLevelRange(static_cast<double>(s.dbMin), static_cast<double>(s.dbMax));
    UltrasoundValues v;
    // A broken sensor line gives no signal: the error's picture shows no level and an empty band.
    v.level = icpError ? 0.0 : 0.5;  // 54 dB against 0.001
    v.shockFactor = 3.4;
    v.icpError = icpError ? 1 : 0;
    v.overload = icpError ? 1 : 0;
    constexpr int kSamples = 2048;
    constexpr double kRate = 131072.0, kPi = 3.14159265358979323846;
    v.band.resize(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = i / kRate, sinceBurst = std::fmod(t, 0.004);
        v.band[static_cast<std::size_t>(i)] = icpError ? 0.0 :
            (0.05 + 0.45 * std::exp(-sinceBurst / 0.0006)) * std::sin(2 * kPi * 38000.0 * t) *
            (1.0 + 0.2 * std::sin(2 * kPi * 900.0 * t));
    }
    p.SetReading(v);
    p.Redraw();

    DemoBufferSpec spec;
    spec.type = 2;
    spec.count = kSamples;
    spec.speed = 0.0;
    spec.span = (kSamples - 1) / kRate;
    signal_buffers().push_back(make_demo_buffer(spec));
    k2210::DataBuffer* b = signal_buffers().back().get();
    if (b == nullptr) return;
    {
        std::lock_guard lock(b->GetLock());
        b->GetMeasRecord().definition.params.time.unit = k2210::units::G;
        if (double* samples = b->GetArray(0)) std::copy(v.band.begin(), v.band.end(), samples);
        b->Refresh();
    }
    CGraphTime& g = c.Keep(std::make_unique<CGraphTime>());
    g.AttachBuffer(&c.main, b);
    g.SetGraphNumber(0, CRect(all.left, bottom, all.right, all.bottom));
    g.Refresh();
}

// As the stethoscope screen shows them over its work area: one meter per channel at
// different levels (the third with an ICP error), settled after some paints; with six, the
// headphone side below. The levels are peak voltages of accelerometers on a running machine,
// each between two of the scale's figures so that a needle hides none of them.
void show_dials(shots::ShotContext& c, unsigned count) {
    CGraphValues& p = c.Keep(std::make_unique<CGraphValues>());
    p.SetDialPicturePath(host::from_utf8(K2_SHIPPED_SKIN_DIR) + L"/stethoscope/stethoscope.bmp");
    p.SetMeterCount(count);
    if (count == 6) p.message = k2210::stethoscope_texts().Left;
    create_child_window(p, &c.main, client_of(c), 1);
    // The third channel's sensor line is broken: it gives no level, its needle rests.
    const double volts[6] = {0.03, 3.0, 0.0, 0.3, 3e-4, 0.003};
    std::vector<ChannelValue> readings(count);
    for (unsigned i = 0; i < count; ++i) {
        readings[i].value = volts[i];
        readings[i].icpFault = i == 2 ? 1 : 0;
    }
    p.SetReadings(readings.data(), count);
    for (int i = 0; i < 15; ++i) p.Redraw();
}

// The output still filling its buffer at the start of a run: the popup the listening screens
// keep up meanwhile, placed as they place it, clear of the readings under it.
void show_buffering(shots::ShotContext& c, const std::vector<CRect>& avoid) {
    CNotifyWnd& popup = c.Keep(std::make_unique<CNotifyWnd>(k2210::stethoscope_texts().Buffering, false, true));
    popup.SetProgress(40);
    // The displays fill the client area here, as they fill the work area on their screens.
    const CRect area = client_of(c);
    popup.MoveClearOf(avoid, &area);
}

void show_dials_buffering(shots::ShotContext& c, unsigned count) {
    show_dials(c, count);
    auto* panel = dynamic_cast<CGraphValues*>(c.main.GetDlgItem(1));
    std::vector<CRect> avoid;
    if (panel != nullptr) CNotifyWnd::AddAvoided(*panel, panel->ReadingRects(), avoid);
    show_buffering(c, avoid);
}

void show_ultrasound_buffering(shots::ShotContext& c) {
    show_ultrasound(c, false);
    std::vector<CRect> avoid;
    if (auto* panel = dynamic_cast<CGraphUltrasound*>(c.main.GetDlgItem(1)))
        CNotifyWnd::AddAvoided(*panel, panel->ReadingRects(), avoid);
    // The band signal fills the rest of the work area under the panel.
    CRect work = client_of(c);
    if (auto* panel = c.main.GetDlgItem(1)) {
        CRect r;
        panel->GetWindowRect(&r);
        c.main.ScreenToClient(&r);
        work.top = r.bottom;
    }
    avoid.push_back(work);
    show_buffering(c, avoid);
}

// Also on the small instrument screen, where the spectrum and the result share 600 rows.
const std::vector<shots::ScreenSize>& mca_sizes() {
    static const std::vector<shots::ScreenSize> sizes{shots::all_sizes()[0], shots::all_sizes()[1]};
    return sizes;
}

}  // namespace

K2_SHOT("dials_1", pc_size(), [](shots::ShotContext& c) { show_dials(c, 1); });
K2_SHOT("dials_3", pc_size(), [](shots::ShotContext& c) { show_dials(c, 3); });
K2_SHOT("dials_6", pc_size(), [](shots::ShotContext& c) { show_dials(c, 6); });
K2_SHOT("stethoscope_buffering", mca_sizes(), [](shots::ShotContext& c) { show_dials_buffering(c, 4); });
K2_SHOT("stethoscope_buffering_six", pc_size(), [](shots::ShotContext& c) { show_dials_buffering(c, 6); });
K2_SHOT("ultrasound_buffering", mca_sizes(), [](shots::ShotContext& c) { show_ultrasound_buffering(c); });
K2_SHOT("ultrasound_panel_values", pc_size(), [](shots::ShotContext& c) { show_ultrasound(c, false); });
K2_SHOT("ultrasound_panel_icp_error", pc_size(), [](shots::ShotContext& c) { show_ultrasound(c, true); });
K2_SHOT("motor_current_graph_three_phases", mca_sizes(), [](shots::ShotContext& c) { show_mca(c, true); });
K2_SHOT("motor_current_graph_in_phase", mca_sizes(), [](shots::ShotContext& c) { show_mca(c, true, true); });
K2_SHOT("motor_current_graph_one_phase", mca_sizes(), [](shots::ShotContext& c) { show_mca(c, false); });
