#include "modules/tests_screen/test_screen_status.h"

#include <algorithm>
#include <cfloat>
#include <cwchar>

#include "core/defs/definition_builders.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "measure/instrument/run_preparation.h"
#include "modules/screens/screen_modul.h"
#include "modules/tests_screen/test_screen_calib.h"
#include "platform/format/number_format.h"
#include "platform/settings/board_table.h"

namespace {

constexpr double kStrobeClockHz = 12582912.0;
constexpr double kMinStrobeHz = 1.0, kMaxStrobeHz = 111.0;

k2210::DataCellTypeParam icp_definition(int channel) {
    k2210::DataCellTypeParam d = k2210::make_overall_definition(0, static_cast<std::uint8_t>(channel));
    d.params.stat.unit = k2210::units::MV;
    d.params.stat.fmin = 0.0f;
    d.params.stat.fmax = 25600.0f;
    d.params.stat.samples = 65536;
    d.params.stat.avgnum = 1;
    return d;
}

// The bare millivolt input with the page's ICP supply.
k2210::Sensor icp_sensor(bool icp) {
    k2210::Sensor s;
    s.reserved = 0;
    s.icp = icp ? 1 : 0;
    s.sensitivity = 1.0f;
    s.angle = FLT_MAX;
    s.unit = k2210::units::MV;
    s.gapChannel = 255;
    return s;
}

void clear_keys(std::initializer_list<int> keys) {
    for (int i : keys) screen_bar().SetButton(i, nullptr, &empty_text(), false);
}

CString three_digits(double x) { return format_value(x, 3, true, false, false, false); }
// The flash in hertz carries one digit more than its RPM: a step of one RPM (1/60 Hz) shows in
// both lines, so "11.05 Hz" stands over "663 RPM" where three digits gave a disagreeing "11 Hz".
CString hertz_text(double hz) { return format_value(hz, 4, true, false, false, false); }

}  // namespace

CString temperature_text(std::uint16_t code) {
    CString s;
    if (code == 57644) s.Format(L"error I2C (0x%x)", code);
    else if (code > 32767) s.Format(L"error (0x%x)", code);
    else s.Format(L"%.1f \u00b0C", code * 0.02 - 273.15);
    return s;
}

// ---------------------------------------------------------------- ICP

TestScreenIcp::TestScreenIcp(ScreenModul* owner) : TestScreenMeas(owner) {
    for (int i = 0; i < 4; ++i) channels_[i].holder.Create(icp_definition(i), static_cast<std::uint32_t>(i + 1));
    colours_.fill(graph_colors().textNotSelected);
}

int TestScreenIcp::OnCreate(LPCREATESTRUCT cs) {
    const int r = TestScreenMeas::OnCreate(cs);
    CreateCanvas(canvas_);
    return r;
}

void TestScreenIcp::OnShow() {
    Instrument& table = instrument();
    RunPreparation(table).TakeIcpSnapshots();
    for (int c = 0; c < 4; ++c) {
        const k2210::Sensor s = icp_sensor(icp_[c]);
        table.SetChannelSettings(c, &s);
    }
    Owner()->SendChannelsToUnits();
    RunPreparation(table).DropIcpSnapshots();
}

void TestScreenIcp::FillSoftKeys() {
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    bool all = true;
    for (int c = 0; c < 4; ++c) {
        bar.SetButtonText(c, icp_[c] ? &img.selectedLeft : &img.emptyLeft, channel_label(false, c + 1), true);
        all = all && icp_[c];
    }
    bar.SetButtonText(4, all ? &img.selectedLeft : &img.emptyLeft, L"ALL", true);
    clear_keys({10, 11, 13, 14});
}

void TestScreenIcp::Toggle(int channel) {
    if (IsRunning()) return;
    icp_[channel] = !icp_[channel];
    OnShow();
}

void TestScreenIcp::OnSoftKey4() {
    if (IsRunning()) return;
    const bool anyOff = std::find(icp_.begin(), icp_.end(), false) != icp_.end();
    icp_.fill(anyOff);
    OnShow();
}

bool TestScreenIcp::PrepareStart() {
    onLow_ = tests_setting(L"icp on low limit", onLow_);
    onHigh_ = tests_setting(L"icp on high limit", onHigh_);
    offLow_ = tests_setting(L"icp off low limit", offLow_);
    offHigh_ = tests_setting(L"icp off high limit", offHigh_);
    return true;
}

void TestScreenIcp::AfterStop() {
    const int on = static_cast<int>(std::count(icp_.begin(), icp_.end(), true));
    if (on == 0) {
        icp_[0] = true;
    } else if (on == 1) {
        const int n = static_cast<int>(std::find(icp_.begin(), icp_.end(), true) - icp_.begin());
        icp_[n] = false;
        if (n == 3) icp_.fill(true);
        else icp_[n + 1] = true;
    }
    OnShow();
}

void TestScreenIcp::CollectBuffers(std::vector<k2210::DataBuffer*>& out) {
    for (TestChannel& c : channels_) out.push_back(c.Buffer());
}

void TestScreenIcp::Draw() {
    std::vector<CString> lines;
    std::vector<COLORREF> colours;
    for (int c = 0; c < 4; ++c) {
        double v = FLT_MAX;
        std::int32_t done = 0, wanted = 0;
        channel_value(*channels_[c].Buffer(), v, done, wanted);
        CString text = kNoValueText;
        if (!is_no_value(v)) format_value_into(text, v, 6, true, false, false, false);
        lines.push_back(channel_label(false, c + 1) + L": " + text + L" mV");
        const bool inside = is_no_value(v) || (icp_[c] ? v >= onLow_ && v <= onHigh_ : v >= offLow_ && v <= offHigh_);
        colours_[c] = inside ? graph_colors().textNotSelected : graph_colors().textError;
        colours.push_back(colours_[c]);
    }
    draw_centred_lines(canvas_, lines, colours, CString());
}

// ---------------------------------------------------------------- status text panels

int TestScreenStatusText::OnCreate(LPCREATESTRUCT cs) {
    const int r = TestScreenStat::OnCreate(cs);
    CRect client;
    GetClientRect(&client);
    create_child_window(background_, this, client, 1);
    value_.font = font_from_table(theme::fontTable, 29);
    value_.textColour = graph_colors().textNotSelected;
    value_.format = DT_CENTER | DT_VCENTER;
    // Font 29 where the lines fit, else the largest font that fits them.
    value_.fitByFontTable = true;
    background_.framed = true;
    value_.framed = false;
    create_child_window(value_, this, client, 2);
    // The values over the background panel.
    value_.BringWindowToTop();
    OnSize(0, client.Width(), client.Height());
    return r;
}

void TestScreenStatusText::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (background_.GetSafeHwnd()) background_.MoveWindow(0, 0, cx, cy, FALSE);
    if (value_.GetSafeHwnd()) {
        const int h = std::min(cy, value_.GetHeightForLines(3));
        value_.MoveWindow(6, (cy - h) / 2, std::max(0, cx - 12), h, FALSE);
    }
}

void TestScreenStatusText::ShowLines(const CString& text) {
    // Font 29 where the three lines fit the page's width, else the largest that fits; the
    // panel then takes the lines' height, centred on the page.
    CRect client;
    GetClientRect(&client);
    if (GetSafeHwnd() && client.Width() > 12 && client.Height() > 0) {
        CClientDC dc(this);
        const int index = font_fit_index(theme::fontTable, dc, client.Width() - 12, client.Height(), text, 29);
        value_.font = font_from_table(theme::fontTable, index < 0 ? 0 : index);
        OnSize(0, client.Width(), client.Height());
    }
    value_.SetTextAndRedraw(text);
}

// ---------------------------------------------------------------- stroboscope

TestScreenStrobo::TestScreenStrobo(ScreenModul* owner) : TestScreenStatusText(owner) {
    settings_ = StatRequest{false, 1.0f};
}

void TestScreenStrobo::FillSoftKeys() {
    SoftButtonBar& bar = screen_bar();
    bar.SetButtonText(0, nullptr, L"RPM", true);
    bar.SetButtonText(1, nullptr, L"Hz", true);
    bar.SetButtonText(2, nullptr, L"TACHO", true);
    clear_keys({3, 4});
    if (settings_.tachoMode) {
        clear_keys({10, 11, 13, 14});
        show_arrow_hints(false);
        return;
    }
    SoftKeyImages& img = soft_key_images();
    bar.SetButtonText(11, &img.up, CString(), true);
    bar.SetButtonText(14, &img.up, CString(), true);
    bar.SetButtonText(10, &img.down, CString(), true);
    bar.SetButtonText(13, &img.down, CString(), true);
    set_left_right_hint(L"Hz");
    set_up_down_hint(L"RPM");
    show_arrow_hints(true);
}

void TestScreenStrobo::SetFrequency(double hz) {
    settings_.frequency = static_cast<float>(std::clamp(hz, kMinStrobeHz, kMaxStrobeHz));
}

void TestScreenStrobo::Apply() {
    engine_.SetRequest(settings_);
    ShowValues();
}

void TestScreenStrobo::OnSoftKey0() {
    CString text = three_digits(settings_.frequency * 60.0);
    if (!test_page_edit(L"RPM", text)) return;
    settings_.tachoMode = false;
    SetFrequency(std::wcstod(text.GetString(), nullptr) / 60.0);
    Apply();
}

void TestScreenStrobo::OnSoftKey1() {
    CString text = hertz_text(settings_.frequency);
    if (!test_page_edit(L"Hz", text)) return;
    settings_.tachoMode = false;
    SetFrequency(std::wcstod(text.GetString(), nullptr));
    Apply();
}

void TestScreenStrobo::OnSoftKey2() {
    settings_.tachoMode = true;
    Apply();
}

void TestScreenStrobo::OnKeyUp() {
    SetFrequency((settings_.frequency * 60.0 + 1.0) / 60.0);
    Apply();
}
void TestScreenStrobo::OnKeyDown() {
    SetFrequency((settings_.frequency * 60.0 - 1.0) / 60.0);
    Apply();
}
void TestScreenStrobo::OnKeyLeft() {
    SetFrequency(settings_.frequency + 1.0);
    Apply();
}
void TestScreenStrobo::OnKeyRight() {
    SetFrequency(settings_.frequency - 1.0);
    Apply();
}

void TestScreenStrobo::ShowValues() {
    double x = settings_.frequency;
    if (settings_.tachoMode) x = values_.period != 0 ? kStrobeClockHz / values_.period : 0.0;
    CString text;
    text.Format(L"%s\n%s Hz\n%s RPM", settings_.tachoMode ? L"TACHO" : L"USER", hertz_text(x).GetString(),
                three_digits(x * 60.0).GetString());
    ShowLines(text);
}

// ---------------------------------------------------------------- temperatures and battery

TestScreenTmprAndBat::TestScreenTmprAndBat(ScreenModul* owner) : TestScreenStatusText(owner) {
    settings_ = StatRequest{false, 0.0f};
}

void TestScreenTmprAndBat::FillSoftKeys() { clear_keys({0, 1, 2, 3, 4, 10, 11, 13, 14}); }

void TestScreenTmprAndBat::ShowValues() {
    CString text;
    // Before the unit's first report nothing is measured: "-" as the other idle pages show (zero
    // codes would read as absolute zero and an empty battery).
    if (values_.rounds <= 0) text = L"Tin: -\nTout: -\nVbat: - V";
    else
        text.Format(L"Tin: %s\nTout: %s\nVbat: %.2f V", temperature_text(values_.innerTemperature).GetString(),
                    temperature_text(values_.outerTemperature).GetString(), battery_volts(values_.battery));
    ShowLines(text);
}
