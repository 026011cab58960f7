// The graph properties dialog of a spectrum, a time signal and an overall value
// (the last in history mode, with its scale and statistics rows), and of the
// demo source's spectrum with the "FFT Output" list open, each taken while the
// dialog runs.
#include <memory>
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/defs/definition_builders.h"
#include "gui/dialogs/graph_properties_dlg.h"
#include "gui/framework/instrument_keys.h"
#include "gui/graphs/graph_demo_data.h"

namespace {

// Taken on its first timer; with a row to open, that row's list is opened first
// and the picture taken on the next timer.
class ShotDialog : public GraphPropertiesDlg {
public:
    explicit ShotDialog(shots::ShotContext& c, unsigned openRow = 0) : context_(c), openRow_(openRow) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            if (openRow_ != 0) {
                const int index = IndexOfId(openRow_);
                openRow_ = 0;
                if (index >= 0) {
                    Select(index, true);
                    currentRow = index;
                    OpenRow();
                    return 0;
                }
            }
            KillTimer(7);
            UpdateWindow();
            if (submenu != nullptr && submenu->GetSafeHwnd()) submenu->UpdateWindow();
            context_.Capture();
            CloseSubmenu(false);
            EndModalLoop(2);
            return 0;
        }
        return GraphPropertiesDlg::WindowProc(msg, wp, lp);
    }

private:
    shots::ShotContext& context_;
    unsigned openRow_;
};

std::vector<shots::ScreenSize> pc_window() {
    for (const shots::ScreenSize& s : shots::all_sizes())
        if (s.width == 1280 && s.height == 800) return {s};
    return {shots::all_sizes().front()};
}

std::vector<shots::ScreenSize> three_sizes() {
    std::vector<shots::ScreenSize> out;
    for (const shots::ScreenSize& s : shots::all_sizes())
        if (s.width == 1280 || s.width == 800 || s.width == 1140) out.push_back(s);
    return out;
}

void run(shots::ShotContext& c, const GraphPropertiesData& d, unsigned openRow = 0) {
    shots::start_main_window(c);
    ShotDialog dlg(c, openRow);
    dlg.Init(d);
    dlg.RunModal(false);
    remove_instrument_keys();
}

// A buffer of the demo machine with the graph's x axis in its unit.
struct Demo {
    std::unique_ptr<k2210::DataBuffer> buffer;
    GraphAxis xAxis;
    GraphPropertiesData data;
    explicit Demo(std::int32_t type) {
        DemoBufferSpec spec;
        spec.type = type;
        buffer = make_demo_buffer(spec);
        const k2210::ViewBuffer& v = buffer->GetView();
        xAxis.SetUnitFactor(type == 2 ? v.step * 1000.0 : v.step);
        data.buffer = buffer.get();
        data.measurement = buffer->GetMeasRecord();
        data.hasCursor = true;
        data.cursor = type == 2 ? 410 : 128;
        data.dataStart = v.minimum;
        data.dataEnd = v.maximum;
        data.dataLength = v.maximum - v.minimum;
        data.bandWidth = 4;
        data.xUnitText = type == 2 ? L"ms" : L"Hz";
        data.xAxis = &xAxis;
        data.hasCurve = true;
    }
};

void spectrum(shots::ShotContext& c) {
    Demo demo(4);
    k2210::GraphProperties& p = demo.data.measurement.graphProperties;
    p.spectrumCursorType = 2;
    p.peaksList = 1;
    p.axisY = 2;
    p.rangeDb = 80.0;
    run(c, demo.data);
}

void fft_output_open(shots::ShotContext& c) {
    Demo demo(4);
    run(c, demo.data, GraphPropertiesDlg::kFftOutputRow);
}

void time_signal(shots::ShotContext& c) {
    Demo demo(2);
    k2210::GraphProperties& p = demo.data.measurement.graphProperties;
    p.timeCursorType = 1;
    p.periodLines[0] = 1;
    run(c, demo.data);
}

void overall_value(shots::ShotContext& c) {
    GraphPropertiesData d;
    d.measurement.definition = k2210::make_definition(1);
    d.measurement.graphProperties.axisY = 2;
    d.measurement.graphProperties.scaleMode = 2;
    d.measurement.graphProperties.scaleValue = 4.5;
    d.historyMode = true;
    d.propertyFlag = true;  // a history trend is drawn: the statistics table can be chosen
    run(c, d);
}

}  // namespace

K2_SHOT("graph_properties_spectrum", pc_window(), spectrum);
K2_SHOT("graph_properties_fft_output", three_sizes(), fft_output_open);
K2_SHOT("graph_properties_time", pc_window(), time_signal);
K2_SHOT("graph_properties_overall", pc_window(), overall_value);
