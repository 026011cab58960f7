// The small result displays: a binary input's state, the Pelto dashboard, the recorder's live inputs, the recording's progress (waiting for its
// trigger; running against its planned length, with the live inputs, from what the frame writer
// leaves in the buffer of a recording), the greasing meter with its
// state picture at three levels and the plain canvas with a trace.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/shots/shot_registry.h"
#include "core/buffers/binary_buffer.h"
#include "core/buffers/buffer_factory.h"
#include "core/buffers/pelto_buffer.h"
#include "core/buffers/recording_buffer.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_binary.h"
#include "gui/graphs/graph_oil.h"
#include "gui/graphs/graph_pelto.h"
#include "gui/graphs/graph_rec_actual.h"
#include "gui/graphs/graph_record.h"
#include "host/codepage.h"
#include "measure/frames/record_writer.h"

namespace {

std::vector<std::unique_ptr<k2210::DataBuffer>>& buffers() {
    static std::vector<std::unique_ptr<k2210::DataBuffer>> all;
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

// A recording planned for `minutes` that has run `seconds`, waiting for its trigger when `waiting`.
void show_record(shots::ShotContext& c, float minutes, std::int64_t seconds, bool waiting) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeRecord);
    d.params.record.format.acChannels[0] = 1;
    d.params.record.tacho.recordLength = minutes;
    d.params.record.tacho.startOfRecord = waiting ? 1 : 0;
    k2210::DataBufferHolder holder(d);
    buffers().emplace_back(holder.Clear());
    auto* r = dynamic_cast<k2210::DataBufferRecord*>(buffers().back().get());
    if (r == nullptr) return;
    r->recordedAmount = seconds * 10000000LL;
    r->startByte = waiting ? 1 : 0;
    CGraphRecord& g = c.Keep(std::make_unique<CGraphRecord>());
    g.AttachBuffer(&c.main, r);
    // As a graph host shows a single graph: over the whole work area.
    g.SetGraphNumber(0, client_of(c));
    g.SetActiveSelected(true, true);
    g.Refresh();
}

// What a recording leaves in its buffer: the frame writer fed block after block, as a board's run
// feeds it, with two vibration inputs of a machine at 24.8 Hz (its shaft tone, a gear mesh and
// bearing knocks, in mm/s) and a temperature on a DC input, planned for 30 minutes; the record
// goes nowhere.
class NoRecorder : public RecorderLink {
public:
    std::int32_t CreateRecordFolder(const std::wstring&, const std::wstring&) override { return 0; }
    bool Open(const std::wstring&, const std::wstring&) override { return true; }
    void SetRecordSettings(const k2210::raw::RecordFormat&, const k2210::raw::RecordSettings&) override {}
    void GetRecordSettings(k2210::raw::RecordFormat&, k2210::raw::RecordSettings&) const override {}
    bool Begin(std::uint64_t) override { return true; }
    bool WriteData(const std::uint8_t*, std::size_t) override { return true; }
    bool WritePreview(const std::uint8_t*, std::size_t) override { return true; }
    bool WriteTail(const std::uint8_t*, std::size_t) override { return true; }
    void Close() override {}
};

k2210::DataBufferRecord* recorded_buffer() {
    static k2210::DataBufferRecord* made = [] {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeRecord);
        k2210::raw::RecordFormat& format = d.params.record.format;
        format.rate = 8192;
        format.acChannels[0] = format.acChannels[1] = 1;
        format.dcChannels[0] = 1;
        d.params.record.tacho.recordLength = 30.0f;
        k2210::DataBufferHolder holder(d);
        buffers().emplace_back(holder.Clear());
        auto* r = dynamic_cast<k2210::DataBufferRecord*>(buffers().back().get());
        if (r == nullptr) return r;
        constexpr int kRate = 8192, kLength = 8192;  // blocks of one second
        static std::vector<double> channels[2] = {std::vector<double>(kLength), std::vector<double>(kLength)};
        static std::vector<std::uint8_t> marks(kLength, 0);
        static k2210::Sensor sensors[4];
        for (k2210::Sensor& s : sensors) {
            s.unit = k2210::units::MmPerS;
            s.sensitivity = 100.0f;
        }
        static k2210::DcSensor dcSensors[4];
        dcSensors[0].unit = k2210::units::DegC;
        dcSensors[0].offset = 0.0f;
        dcSensors[0].sensitivity = 10.0f;  // mV per degree
        static double dc[4] = {412.0, 0.0, 0.0, 0.0};
        SignalAnalysis::ModuleStepData step;
        step.stepLength = kLength;
        step.rate = kRate;
        step.samples[0] = channels[0].data();
        step.samples[1] = channels[1].data();
        step.triggerFlags[0] = marks.data();
        step.dcValues = dc;
        step.sensors = sensors;
        step.dcSensors = dcSensors;
        static SignalAnalysis::ChannelHub hub;
        hub.Setup(step, SignalAnalysis::ModuleSetup{}, 0, 0);
        static NoRecorder sink;
        static RecordWriter writer;
        writer.SetRecorder(&sink);
        writer.Setup(r, &hub, format, d.params.record.tacho);
        // 10 minutes and 24 seconds into the recording.
        std::uint64_t time = 133000000000000000ULL;
        for (int block = 0; block < 624; ++block) {
            // Only the last block is seen: the others pass without their samples computed.
            if (block == 623)
                for (int i = 0; i < kLength; ++i) {
                    const double t = (block * kLength + i) / static_cast<double>(kRate);
                    const double shaft = 2 * M_PI * 24.8 * t;
                    const double knock = std::exp(-std::fmod(t, 1.0 / 87.3) * 900.0);
                    // The hub's samples are in the sensors' unit.
                    channels[0][static_cast<std::size_t>(i)] =
                        3.1 * std::sin(shaft) + 0.9 * std::sin(23 * shaft) + 1.6 * knock * std::sin(2 * M_PI * 2400 * t);
                    channels[1][static_cast<std::size_t>(i)] =
                        1.8 * std::sin(shaft + 1.1) + 0.4 * std::sin(2 * shaft) + 0.7 * std::sin(23 * shaft + 0.3);
                }
            writer.WriteStep(time, 0);
            time += 10000000ULL;
        }
        return r;
    }();
    return made;
}

// The recording's progress as the record graph shows it from that buffer.
void show_recording(shots::ShotContext& c) {
    k2210::DataBufferRecord* r = recorded_buffer();
    if (r == nullptr) return;
    CGraphRecord& g = c.Keep(std::make_unique<CGraphRecord>());
    g.AttachBuffer(&c.main, r);
    g.SetGraphNumber(0, client_of(c));
    g.SetActiveSelected(true, true);
    g.Refresh();
}

// The recorder screen's live graph over its work area while that recording runs.
void show_recording_live(shots::ShotContext& c) {
    k2210::DataBufferRecord* r = recorded_buffer();
    if (r == nullptr) return;
    std::lock_guard lock(r->GetLock());
    c.Keep(std::make_unique<CGraphRecActual>(r, &c.main, client_of(c), 1, 4, 4));
}

// Four AC inputs with machine-like blocks, three DC inputs (the second in
// overload), a 24.8 Hz speed.
void show_recorder(shots::ShotContext& c) {
    auto owned = std::make_unique<k2210::DataBufferRecord>();
    k2210::DataBufferRecord& r = *owned;
    buffers().push_back(std::move(owned));
    for (int ch = 0; ch < 4; ++ch) {
        auto& a = r.ac[static_cast<std::size_t>(ch)];
        a.used = 1;
        a.unit = ch < 2 ? k2210::units::MmPerS : k2210::units::G;
        a.samples.resize(1024);
        double lo = 0.0, hi = 0.0;
        for (int i = 0; i < 1024; ++i) {
            const double t = i / 1024.0;
            const double v = (ch + 1) * 0.8 * std::sin(2 * M_PI * 6 * t) + 0.3 * std::sin(2 * M_PI * (40 + 11 * ch) * t);
            a.samples[static_cast<std::size_t>(i)] = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        a.minimum = lo;
        a.maximum = hi;
    }
    const double values[3] = {14.0, 0.0, 52.5};
    for (int ch = 0; ch < 3; ++ch) {
        auto& d = r.dc[static_cast<std::size_t>(ch)];
        d.used = 1;
        d.channel = static_cast<std::uint8_t>(ch);
        d.unit = k2210::units::MV;
        d.value = values[ch];
        d.settings[0] = 4.0;
        d.settings[1] = 0.5;
        d.flag = ch == 1 ? 1 : 0;
    }
    r.tacho.used = 1;
    r.tacho.value = 24.8;
    r.MarkNewRecord();
    const CRect all = client_of(c);
    c.Keep(std::make_unique<CGraphRecActual>(&r, &c.main, CRect(all.left, all.top, all.right, all.bottom), 1, 4, 4));
}

void show_binary(shots::ShotContext& c, std::uint8_t state) {
    k2210::DataBufferHolder holder(k2210::make_definition(k2210::DataTypeBinary));
    buffers().emplace_back(holder.Clear());
    auto* b = dynamic_cast<k2210::DataBufferBinary*>(buffers().back().get());
    if (b == nullptr) return;
    b->SetState(state);
    b->MarkNewRecord();
    // As a graph host shows it: this input over the whole work area.
    CGraphBinary& g = c.Keep(std::make_unique<CGraphBinary>());
    g.AttachBuffer(&c.main, b);
    g.SetGraphNumber(0, client_of(c));
    g.SetActiveSelected(true, true);
    g.Refresh();
}

// A Pelto result: overall values, six levels and the four class amplitudes.
void show_pelto(shots::ShotContext& c) {
    k2210::DataBufferHolder holder(k2210::make_definition(k2210::DataTypePelto));
    buffers().emplace_back(holder.Clear());
    auto* p = dynamic_cast<k2210::DataBufferPeltoVal*>(buffers().back().get());
    if (p == nullptr) return;
    const std::uint8_t levels[6] = {180, 90, 40, 255, 12, 130};
    for (std::uint32_t i = 0; i < 6; ++i) p->GetBlock()[k2210::DataBufferPeltoVal::kLevels + i] = levels[i];
    p->SetBlockDouble(k2210::DataBufferPeltoVal::kVelocity, 4.2);
    p->SetBlockDouble(k2210::DataBufferPeltoVal::kAcceleration, 1.3);
    p->SetBlockDouble(k2210::DataBufferPeltoVal::kShare1, 2.1);
    p->SetBlockDouble(k2210::DataBufferPeltoVal::kShare2, 0.9);
    p->SetBlockDouble(k2210::DataBufferPeltoVal::kShare3, 0.6);
    p->SetBlockDouble(k2210::DataBufferPeltoVal::kShare4, 0.4);
    p->SetBlockDouble(k2210::DataBufferPeltoVal::kVelocityLimit, 1.5);
    k2210::RecordHeader& h = p->GetHeader();
    h.Set<std::int32_t>(k2210::RecordHeader::kElapsed, 10);
    // Zone C of a group 2 machine on a rigid foundation, over its 2.8 mm/s limit.
    h.Set<std::int32_t>(k2210::RecordHeader::kAlarmLevel, 3);
    h.Set<float>(k2210::RecordHeader::kCrossedLimit, 2.8f);
    h.bytes[k2210::RecordHeader::kChannelCode] = 2;
    p->MarkNewRecord();
    // The icons of the skin the pictures are taken with.
    static PeltoIconStore icons{screen_layout().shippedFolder};
    CGraphPelto& g = c.Keep(std::make_unique<CGraphPelto>(&icons));
    g.AttachBuffer(&c.main, p);
    // As a graph host shows a single graph: over the whole work area.
    g.SetGraphNumber(0, client_of(c));
    g.SetActiveSelected(true, true);
    g.Refresh();
}

std::vector<std::wstring> shipped_oiler_pictures() {
    const std::wstring dir = host::from_utf8(K2_SHIPPED_SKIN_DIR) + L"/mavel/";
    std::vector<std::wstring> paths{dir + L"oiler_green1.emf"};
    for (const wchar_t* colour : {L"yellow", L"red"})
        for (int i = 1; i <= 5; ++i) paths.push_back(dir + L"oiler_" + colour + std::to_wstring(i) + L".emf");
    return paths;
}

void show_oil(shots::ShotContext& c, double level) {
    CGraphOil& g = c.Keep(std::make_unique<CGraphOil>());
    const CRect all = client_of(c);
    create_child_window(g, &c.main, CRect(all.left + 20, all.top + 20, all.right - 20, all.top + 260), 1);
    g.LoadPictures(shipped_oiler_pictures());
    if (level >= 75.0) g.SelectRed();
    else if (level >= 10.0) g.SelectYellow();
    else g.SelectGreen();
    g.SetLevel(level);
    g.Redraw();
    g.DrawPicture(level >= 75.0 ? 4 : level >= 10.0 ? 2 : 0);
}

void show_canvas(shots::ShotContext& c) {
    CGraphPlainCanvas& g = c.Keep(std::make_unique<CGraphPlainCanvas>());
    const CRect all = client_of(c);
    create_child_window(g, &c.main, CRect(all.left + 20, all.top + 20, all.right - 20, all.top + 420), 1);
    CDC* dc = g.BeginDraw();
    const RECT inner = g.GetInnerRect();
    CPen* old = dc->SelectObject(&graph_colors().signal[0].pen);
    const int w = inner.right - inner.left, h = inner.bottom - inner.top;
    for (int x = 0; x < w; ++x) {
        const double t = static_cast<double>(x) / w;
        const int y = inner.top + h / 2 -
                      static_cast<int>(std::lround(h * 0.4 * std::exp(-2.0 * t) * std::sin(2 * M_PI * 12 * t)));
        if (x == 0) dc->MoveTo(inner.left, y);
        else dc->LineTo(inner.left + x, y);
    }
    dc->SelectObject(old);
    g.Invalidate();
}

}  // namespace

K2_SHOT("binary_graph_0", pc_size(), [](shots::ShotContext& c) { show_binary(c, 0); });
K2_SHOT("binary_graph_1", pc_size(), [](shots::ShotContext& c) { show_binary(c, 1); });
K2_SHOT("pelto_graph", pc_size(), [](shots::ShotContext& c) { show_pelto(c); });
K2_SHOT("recorder_values", pc_size(), [](shots::ShotContext& c) { show_recorder(c); });
K2_SHOT("record_graph_waiting", pc_size(), [](shots::ShotContext& c) { show_record(c, 30.0f, 0, true); });
K2_SHOT("record_graph_running", pc_size(), [](shots::ShotContext& c) { show_recording(c); });
K2_SHOT("record_live_running", pc_size(), [](shots::ShotContext& c) { show_recording_live(c); });
K2_SHOT("greasing_level_0", pc_size(), [](shots::ShotContext& c) { show_oil(c, 0.0); });
K2_SHOT("greasing_level_12_5", pc_size(), [](shots::ShotContext& c) { show_oil(c, 12.5); });
K2_SHOT("greasing_level_100", pc_size(), [](shots::ShotContext& c) { show_oil(c, 100.0); });
K2_SHOT("plain_canvas_trace", pc_size(), [](shots::ShotContext& c) { show_canvas(c); });
