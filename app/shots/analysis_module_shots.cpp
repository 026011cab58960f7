// The analysis module screens at 1 280 × 800: Pelto with and without a
// running speed (a warning with unbalance), greasing in states 2, 3 and 4
// (levels of 30 %, 60 % and 100 % of the first), and the motor-current
// screen's rotor, power-quality and eccentricity views of one result.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/buffers/current_analysis_buffer.h"
#include "core/buffers/amp_phase_buffers.h"
#include "core/buffers/pelto_buffer.h"
#include "core/buffers/single_buffers.h"
#include "gui/framework/screen_layout.h"
#include "host/codepage.h"
#include "measure/processors/processor_mcsa.h"
#include "measure/engine/mavel_meas_pair.h"
#include "modules/analysis/screen_modul_mavel.h"
#include "modules/analysis/screen_modul_mca.h"
#include "modules/analysis/screen_modul_pelto.h"
#include "modules/analysis/wnd_mavel.h"
#include "modules/analysis/wnd_mca.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/module_settings.h"

namespace {

const std::vector<shots::ScreenSize>& pc_window() { return shots::pc_window_size(); }

std::wstring work_folder() { return shots::process_work_folder("analysis"); }

template <class S>
S& open(shots::ShotContext& c, std::unique_ptr<S> made) {
    init_paths(work_folder());
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    S& s = c.Keep(std::move(made));
    s.CreateWindowIn(&c.main);
    return s;
}

void finish(Screen& s, shots::ShotContext& c) {
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

// --- Pelto

void pelto(shots::ShotContext& c, double speedHz) {
    auto made = std::make_unique<ScreenModulPelto>();
    made->settingsDialog = [](PeltoSettings&) { return false; };
    static PeltoIconStore icons{screen_layout().shippedFolder};
    made->icons = &icons;
    made->pelto.speedKnown = speedHz > 0.0;
    made->pelto.speedHz = speedHz;
    ScreenModulPelto& s = open(c, std::move(made));
    s.AfterCreate();
    k2210::DataBufferPelto* p = s.pelto.holder.Get();
    if (p != nullptr) {
        using B = k2210::DataBufferPeltoVal;
        std::lock_guard lock(p->GetLock());
        const std::uint8_t levels[6] = {120, 60, 150, 40, 30, 20};
        for (std::uint32_t i = 0; i < 6; ++i) p->GetBlock()[B::kLevels + i] = levels[i];
        p->SetBlockDouble(B::kVelocity, 5.3);
        p->SetBlockDouble(B::kAcceleration, 0.9);
        p->SetBlockDouble(B::kShare1, 3.1);
        p->SetBlockDouble(B::kShare2, 0.8);
        p->SetBlockDouble(B::kShare3, 0.6);
        p->SetBlockDouble(B::kShare4, 0.3);
        p->SetBlockDouble(B::kVelocityLimit, 1.2);
        p->GetHeader().SetSpeed(speedHz);
        // The zone of the machine class the settings name (group 2, rigid): B under its limit.
        p->GetHeader().Set(k2210::RecordHeader::kAlarmLevel, std::int32_t{2});
        p->GetHeader().Set(k2210::RecordHeader::kCrossedLimit, 2.8f);
        p->GetHeader().bytes[k2210::RecordHeader::kChannelCode] = 2;
        p->MarkNewRecord();
        // A velocity spectrum: the running speed and two harmonics over a little noise.
        if (k2210::DataBuffer* spectrum = p->GetPart(k2210::DataBufferPelto::PartSpectrum)) {
            const double step = spectrum->GetOwnDefinition().GetAbscissaStep();
            const std::int32_t n = spectrum->GetOwnHeader().GetValueCount();
            spectrum->Resize(static_cast<std::uint32_t>(std::max(0, n)));
            if (double* v = spectrum->GetArray(0); v != nullptr && step > 0.0) {
                const double f0 = speedHz > 0.0 ? speedHz : 24.6;
                for (std::int32_t i = 0; i < n; ++i) {
                    const double f = i * step;
                    double y = 0.02 + 0.01 * std::sin(0.7 * i) * std::sin(0.7 * i);
                    for (int k = 1; k <= 3; ++k) {
                        const double d = (f - k * f0) / (1.5 * step);
                        y += (k == 1 ? 4.2 : 1.6 / k) * std::exp(-d * d);
                    }
                    v[i] = y;
                }
            }
            k2210::RecordHeader h = spectrum->GetHeader();
            h.SetSpeed(speedHz);
            spectrum->BeginRecord(h, false, false);
        }
        // The running-speed component the spectrum's first peak shows; without a speed there is none.
        if (auto* aps = dynamic_cast<k2210::DataBufferAps*>(p->GetPart(k2210::DataBufferPelto::PartAps));
            aps != nullptr && speedHz > 0.0) {
            aps->SetAmplitudePhase(4.2, 47.5);
            k2210::RecordHeader h = aps->GetHeader();
            h.SetSpeed(speedHz);
            aps->BeginRecord(h, false, false);
        }
    }
    if (s.resultWnd) s.resultWnd->Reset();
    finish(s, c);
}

// --- greasing

void greasing(shots::ShotContext& c, double percent) {
    auto made = std::make_unique<ScreenModulMavel>();
    made->settingsDialog = [](std::uint8_t&) { return false; };
    ScreenModulMavel& s = open(c, std::move(made));
    s.AfterCreate();
    if (s.model && s.resultWnd) {
        const auto feed = [&](double level, std::uint64_t time) {
            k2210::DataBuffer* b = s.model->OverallBuffer();
            std::lock_guard lock(b->GetLock());
            if (auto* scalars = dynamic_cast<k2210::DataBufferScalars*>(b)) scalars->SetValue(0, level);
            k2210::RecordHeader h = b->GetHeader();
            h.SetSecondTime(time);
            b->BeginRecord(h, false, false);
        };
        s.model->Restart();
        // The acceleration spectrum of a dry bearing: a raised floor with resonance humps.
        if (k2210::DataBuffer* spectrum = s.model->SpectrumBuffer()) {
            std::lock_guard lock(spectrum->GetLock());
            const double step = spectrum->GetOwnDefinition().GetAbscissaStep();
            const std::int32_t n = spectrum->GetOwnHeader().GetValueCount();
            spectrum->Resize(static_cast<std::uint32_t>(std::max(0, n)));
            if (double* v = spectrum->GetArray(0); v != nullptr && step > 0.0) {
                for (std::int32_t i = 0; i < n; ++i) {
                    const double f = i * step, d1 = (f - 3500.0) / 1500.0, d2 = (f - 11000.0) / 2500.0;
                    v[i] = (0.004 + 0.002 * std::sin(0.9 * i) * std::sin(0.9 * i) + 0.05 * std::exp(-d1 * d1) +
                            0.03 * std::exp(-d2 * d2)) * percent / 100.0;
                }
            }
            spectrum->BeginRecord(spectrum->GetHeader(), false, false);
        }
        s.resultWnd->Refresh();
        feed(2.5, 1);
        s.resultWnd->RefreshTick();
        if (percent < 100.0) {
            feed(2.5 * percent / 100.0, 2);
            s.resultWnd->RefreshTick();
        }
        // The tick put the unmoved cursor on the strongest line; a run's spectrum, new at that
        // tick, is drawn with it (here it was drawn before, at 0 Hz).
        s.resultWnd->Refresh();
    }
    finish(s, c);
}

// --- motor current

void mca(shots::ShotContext& c, int view) {
    auto made = std::make_unique<ScreenModulMca>();
    made->settingsDialog = [](McaSettings&) { return false; };
    ScreenModulMca& s = open(c, std::move(made));
    settings_records().mca = McaSettings::Defaults();
    settings_records().mca.polePairs = 2;
    settings_records().mca.rotorBars = 28;
    settings_records().mca.lineFreq = 50.0f;
    settings_records().mca.speedFreq = 24.8f;
    s.AfterCreate();
    k2210::DataBufferMca* b = s.Buffer();
    if (b != nullptr) {
        McaResult r;
        r.rms[0] = 12.46f;
        r.rms[1] = 12.08f;
        r.rms[2] = 11.93f;
        r.thd[0] = 0.021f;
        r.thd[1] = 0.034f;
        r.thd[2] = 0.018f;
        r.angle[0] = 121.4f;
        r.angle[1] = 118.2f;
        r.angle[2] = 120.4f;
        r.lineFrequency = 50.0f;
        r.synchronousFrequency = 25.0f;
        r.rotationFrequency = 24.8f;
        r.slipFrequency = 0.2f;
        b->Evaluate(r.lineFrequency, r.rotationFrequency);
        const k2210::McaEvaluation& e = b->GetEvaluation();
        const auto fill = [&](k2210::DataBuffer* part, const std::vector<std::pair<double, double>>& peaks) {
            if (part == nullptr) return;
            std::lock_guard lock(part->GetLock());
            const double step = part->GetOwnDefinition().GetAbscissaStep();
            const std::int32_t n = part->GetOwnHeader().GetValueCount();
            part->Resize(static_cast<std::uint32_t>(std::max(0, n)));
            if (double* v = part->GetArray(0); v != nullptr && step > 0.0) {
                for (std::int32_t i = 0; i < n; ++i) {
                    const double f = i * step;
                    double y = 0.002 + 0.001 * std::sin(0.37 * i) * std::sin(0.37 * i);
                    for (const auto& [at, height] : peaks) {
                        const double d = (f - at) / (1.2 * step);
                        y += height * std::exp(-d * d);
                    }
                    v[i] = y;
                }
            }
            k2210::RecordHeader h = part->GetHeader();
            h.SetSpeed(r.rotationFrequency);
            part->BeginRecord(h, false, false);
        };
        // The supply line reads the first phase's RMS current in both spectra, as the table does.
        const double line = r.rms[0], lower = 1.3, upper = 0.9, slot = 0.05, noise = 0.0025;
        fill(b->GetMainBuffer(), {{e.lineFrequency, line}, {e.polePassLower, lower}, {e.polePassUpper, upper}});
        std::vector<std::pair<double, double>> harmonics;
        for (int j = 1; j <= 15; ++j) harmonics.push_back({j * 50.0, j == 1 ? line : 0.6 / j});
        harmonics.push_back({e.rotorBar, 0.05});
        harmonics.push_back({e.rotorBarMinus1, 0.03});
        harmonics.push_back({e.rotorBarPlus1, 0.03});
        fill(b->GetPartBuffer(0), harmonics);
        // The indicators as the analysis condenses them from these values: the stronger sideband
        // against the main spectrum's two level lines, the phases' unbalance and distortion, the
        // slot harmonics against the noise (fixed bytes said "undef" beside a 3.4 % distortion).
        double lim0 = -50.0, lim2 = -40.0;
        if (k2210::DataBuffer* main = b->GetMainBuffer()) {
            const auto& levels = main->GetLevelMap();
            if (const auto it = levels.find(0); it != levels.end() && it->second.size() >= 2)
                lim0 = it->second[0].level, lim2 = it->second[1].level;
        }
        r.indicators[0] = mca_rotor_bar_indicator(20.0 * std::log10(std::max(lower, upper) / line), lim0, lim2);
        const double currents[3] = {r.rms[0], r.rms[1], r.rms[2]};
        r.indicators[1] = mca_indicator(2125.0 * mca_unbalance(currents, 3));
        r.indicators[2] = mca_slot_indicator(slot / noise);
        r.indicators[3] = mca_indicator(2125.0 * *std::max_element(r.thd, r.thd + 3));
        {
            std::lock_guard lock(b->GetLock());
            const auto block = mca_block(r);
            std::copy(block.begin(), block.end(), b->GetBlock());
            b->GetHeader().SetSpeed(r.rotationFrequency);
            b->MarkNewRecord();
        }
    }
    if (s.resultWnd) {
        if (view == 1) s.ShowPowerQuality();
        else if (view == 2) s.ShowEccentricity();
        else s.ShowRotor();
        // The run's timer ticks the result window once the spectrum is in: that puts the cursor the
        // user has not moved on the supply line, as a run shows it (it stood at 0 Hz).
        s.resultWnd->RefreshTick();
        s.resultWnd->Refresh();
    }
    finish(s, c);
}

}  // namespace

K2_SHOT("pelto_screen_speed", pc_window(), [](shots::ShotContext& c) { pelto(c, 30.0); });
K2_SHOT("pelto_screen_no_speed", pc_window(), [](shots::ShotContext& c) { pelto(c, 0.0); });
K2_SHOT("greasing_screen_state2", pc_window(), [](shots::ShotContext& c) { greasing(c, 30.0); });
K2_SHOT("greasing_screen_state3", pc_window(), [](shots::ShotContext& c) { greasing(c, 60.0); });
K2_SHOT("greasing_screen_state4", pc_window(), [](shots::ShotContext& c) { greasing(c, 100.0); });
K2_SHOT("greasing_screen_greased", pc_window(), [](shots::ShotContext& c) { greasing(c, 25.0); });
K2_SHOT("mcsa_screen_rotor", shots::all_sizes(), [](shots::ShotContext& c) { mca(c, 0); });
K2_SHOT("mcsa_screen_power_quality", shots::all_sizes(), [](shots::ShotContext& c) { mca(c, 1); });
K2_SHOT("mcsa_screen_eccentricity", shots::all_sizes(), [](shots::ShotContext& c) { mca(c, 2); });
