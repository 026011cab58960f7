// The motor-current graph (three phases with a rotor fault and a stator
// warning; one phase), the ultrasound level panel (values; an ICP error) and
// the multi-value dial panel with 1, 3 and 6 meters.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/shots/shot_registry.h"
#include "core/buffers/buffer_factory.h"
#include "core/buffers/current_analysis_buffer.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_mca.h"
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

const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes{shots::all_sizes()[0]};
    return sizes;
}

CRect client_of(shots::ShotContext& c) {
    CRect r;
    c.main.GetClientRect(&r);
    return r;
}

void show_mca(shots::ShotContext& c, bool threePhase) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeMcsa);
    d.params.mcsa.three_phase = threePhase;
    holders().push_back(std::make_unique<k2210::DataBufferHolder>(d));
    auto* b = dynamic_cast<k2210::DataBufferMca*>(holders().back()->Get());
    if (b == nullptr) return;
    McaResult r;
    const std::uint8_t levels[4] = {180, 95, 40, 0};
    for (int i = 0; i < 4; ++i) r.indicators[i] = levels[i];
    r.rms[0] = 12.46f;
    r.rms[1] = 12.08f;
    r.rms[2] = 11.93f;
    r.angle[0] = 121.4f;
    r.angle[1] = 118.2f;
    r.angle[2] = 120.4f;
    r.thd[0] = 0.021f;
    r.thd[1] = 0.034f;
    r.thd[2] = 0.018f;
    r.lineFrequency = 50.0f;
    r.synchronousFrequency = 25.0f;
    r.rotationFrequency = 24.8f;
    r.slipFrequency = 0.2f;
    const auto block = mca_block(r);
    std::copy(block.begin(), block.end(), b->GetBlock());
    b->MarkNewRecord();
    CGraphMca& g = c.Keep(std::make_unique<CGraphMca>());
    g.AttachBuffer(&c.main, b);
    // As the motor-current result window places it: at the bottom with its preferred height.
    const CRect all = client_of(c);
    g.SetGraphNumber(0, CRect(all.left, std::max(all.top, all.bottom - g.GetPreferredHeight() - 40), all.right,
                              all.bottom));
    g.SetActiveSelected(true, true);
    g.Refresh();
}

// As the ultrasound screen shows it: at the top of its work area with its preferred height,
// the level scale of the settings.
void show_ultrasound(shots::ShotContext& c, bool icpError) {
    CGraphUltrasound& p = c.Keep(std::make_unique<CGraphUltrasound>());
    const CRect all = client_of(c);
    create_child_window(p, &c.main, CRect(all.left, all.top, all.right, all.top + p.GetPreferredHeight()), 1);
    const UltrasoundSettings& s = settings_records().ultrasound;
    p.SetLevelRange(static_cast<double>(s.dbMin), static_cast<double>(s.dbMax));
    UltrasoundValues v;
    v.level = 0.5;  // 54 dB against 0.001
    v.shockFactor = 3.4;
    v.icpError = icpError ? 1 : 0;
    v.overload = icpError ? 1 : 0;
    p.SetReading(v);
    p.Redraw();
}

// As the stethoscope screen shows them over its work area: one meter per channel at
// different levels (the third with an ICP error), settled after some paints; with six, the
// headphone side below.
void show_dials(shots::ShotContext& c, unsigned count) {
    CGraphValues& p = c.Keep(std::make_unique<CGraphValues>());
    p.SetDialPicturePath(host::from_utf8(K2_SHIPPED_SKIN_DIR) + L"/stethoscope/stethoscope.bmp");
    p.SetMeterCount(count);
    if (count == 6) p.message = k2210::stethoscope_texts().Left;
    create_child_window(p, &c.main, client_of(c), 1);
    const double volts[6] = {0.02, 1.5, 0.0004, 8.0, 0.0, 0.12};
    std::vector<ChannelValue> readings(count);
    for (unsigned i = 0; i < count; ++i) {
        readings[i].value = volts[i];
        readings[i].icpFault = i == 2 ? 1 : 0;
    }
    p.SetReadings(readings.data(), count);
    for (int i = 0; i < 15; ++i) p.Redraw();
}

}  // namespace

K2_SHOT("dials_1", pc_size(), [](shots::ShotContext& c) { show_dials(c, 1); });
K2_SHOT("dials_3", pc_size(), [](shots::ShotContext& c) { show_dials(c, 3); });
K2_SHOT("dials_6", pc_size(), [](shots::ShotContext& c) { show_dials(c, 6); });
K2_SHOT("ultrasound_panel_values", pc_size(), [](shots::ShotContext& c) { show_ultrasound(c, false); });
K2_SHOT("ultrasound_panel_icp_error", pc_size(), [](shots::ShotContext& c) { show_ultrasound(c, true); });
K2_SHOT("motor_current_graph_three_phases", pc_size(), [](shots::ShotContext& c) { show_mca(c, true); });
K2_SHOT("motor_current_graph_one_phase", pc_size(), [](shots::ShotContext& c) { show_mca(c, false); });
