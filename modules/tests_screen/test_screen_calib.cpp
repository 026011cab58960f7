#include "modules/tests_screen/test_screen_calib.h"

#include <cmath>
#include <limits>

#include "core/defs/definition_builders.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/ui_theme.h"
#include "platform/base/logger.h"
#include "platform/format/number_format.h"

namespace {

constexpr const wchar_t* kWarning = L"WARNING";

// A write question: Yes/No over the lines, or, when a value must not be written, the same
// lines with OK only and no write. True when the caller is to write.
bool ask_write(const CString& caption, const CString& lines, bool writable) {
    if (!writable) {
        test_page_ask(caption, lines, msg_flags::kOk);
        return false;
    }
    return AskWrite(caption, lines);
}

CString value_text(double value) {
    if (is_no_value(value)) return kNoValueText;
    CString s;
    format_value_into(s, value, 6, true, false, false, false);
    return s;
}

k2210::DataCellTypeParam ac_definition(int channel) {
    k2210::DataCellTypeParam d = k2210::make_overall_definition(0, static_cast<std::uint8_t>(channel));
    d.params.stat.unit = k2210::units::MV;
    d.params.stat.fmin = 10.0f;
    d.params.stat.fmax = 12800.0f;
    d.params.stat.samples = 32768;
    d.params.stat.avgnum = 8;
    return d;
}

k2210::DataCellTypeParam dc_definition(int channel) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeDc);
    d.params.speed_dc.channel = static_cast<std::uint8_t>(channel);
    d.params.speed_dc.unit = k2210::units::V;
    d.params.speed_dc.avgnum = 32;
    return d;
}

// The four lines of a measuring page and the averaging counter of the last channel.
void draw_channels(CGraphPlainCanvas& canvas, const std::array<TestChannel, 4>& channels, bool dc,
                   const CString& unit) {
    std::vector<CString> lines;
    std::int32_t done = 0, wanted = 0;
    for (int i = 0; i < 4; ++i) {
        double v = FLT_MAX;
        if (k2210::DataBuffer* b = channels[i].Buffer()) channel_value(*b, v, done, wanted);
        lines.push_back(channel_label(dc, i + 1) + L": " + value_text(v) + L" " + unit);
    }
    CString counter;
    if (done != 0) counter.Format(L"%d / %d", done, wanted);
    draw_centred_lines(canvas, lines, {}, counter);
}

// The factor line "AC 1: 2 WARNING": a factor outside the limits or one that must not be
// written is marked; false when it must not be written.
bool factor_line(CString& lines, const CString& label, float factor, double low, double high) {
    CString line;
    // A channel that read nothing gives an infinite (or undefined) factor: say so, not "inf".
    if (!std::isfinite(factor)) line.Format(L"%s: no signal ", label.GetString());
    else line.Format(L"%s: %g ", label.GetString(), static_cast<double>(factor));
    const bool valid = BoardCalibrationRecord::IsValidFactor(factor);
    if (!valid || factor < low || factor > high) line += kWarning;
    lines += line + L"\n";
    return valid;
}

std::uint32_t averages_setting(const wchar_t* key, std::uint32_t def) {
    const double v = tests_setting(key, def);
    return v >= 1.0 && v <= 1e6 ? static_cast<std::uint32_t>(v) : def;
}

}  // namespace

double battery_volts(std::uint16_t raw) { return raw / 65536.0 * 8.55; }

void fill_mode_keys(const wchar_t* const* captions, int count, int mode, bool enabled) {
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    for (int i = 0; i < 5; ++i) {
        if (i < count) bar.SetButtonText(i, i == mode ? &img.selectedLeft : &img.emptyLeft, captions[i], enabled);
        else bar.SetButton(i, nullptr, &empty_text(), false);
    }
    for (int i : {10, 11, 13, 14}) bar.SetButton(i, nullptr, &empty_text(), false);
}

// ---------------------------------------------------------------- record

bool TestScreenCalibBase::ReadRecord() {
    TestPageFlashUi ui;
    if (!ReadBoardCalibration(record_, ui)) return false;
    recordRead_ = true;
    return true;
}

bool TestScreenCalibBase::WriteRecord() {
    // Never a record this page did not read from the board (its starts read one first).
    if (!recordRead_) {
        main_log().Log(0, L"Calibration record not read, nothing written");
        return false;
    }
    TestPageFlashUi ui;
    return WriteBoardCalibration(record_, ui);
}

// ---------------------------------------------------------------- AC

TestScreenCalibAc::TestScreenCalibAc(ScreenModul* owner) : TestScreenMeas(owner) {
    for (int i = 0; i < 4; ++i) channels_[i].holder.Create(ac_definition(i), static_cast<std::uint32_t>(i + 1));
}

int TestScreenCalibAc::OnCreate(LPCREATESTRUCT cs) {
    const int r = TestScreenMeas::OnCreate(cs);
    CreateCanvas(canvas_);
    return r;
}

void TestScreenCalibAc::FillSoftKeys() {
    static const wchar_t* const kCaptions[] = {L"Cals", L"Meas"};
    fill_mode_keys(kCaptions, 2, mode_, !IsRunning());
}

void TestScreenCalibAc::SetMode(int mode) {
    mode_ = mode;
    for (TestChannel& c : channels_) clear_channel(*c.Buffer());
    Refresh();
}

bool TestScreenCalibAc::PrepareStart() {
    if (mode_ == 0) {
        if (!ReadRecord()) return false;
        CString lines;
        bool changed = false;
        for (int c = 0; c < 4; ++c) {
            const float f = record_.AcFactor(c);
            if (f != 1.0f) {
                changed = true;
                record_.SetAcFactor(c, 1.0f);
            }
            CString line;
            line.Format(L"%s: cal = %g\n", channel_label(false, c + 1).GetString(), static_cast<double>(f));
            lines += line;
        }
        if (changed) {
            if (!AskWrite(L"AC calibration constants are not default!!!\nWrite defaults?", lines)) return false;
            if (!WriteRecord()) return false;
        }
        if (!AskReference(reference_, unitText_, L"ac ref")) return false;
    }
    const std::uint32_t avgs = averages_setting(L"ac cal avgs", 8);
    for (TestChannel& c : channels_) set_channel_averages(*c.Buffer(), avgs);
    if (mode_ != 1) meas_start_delay() = static_cast<int>(tests_setting(L"ac cal meas delay", 0));
    return true;
}

void TestScreenCalibAc::AfterStop() {
    if (mode_ != 0) return;
    const double low = tests_setting(L"ac cal min", 0.5), high = tests_setting(L"ac cal max", 1.5);
    CString lines;
    bool writable = true;
    for (int c = 0; c < 4; ++c) {
        double measured = 0.0;
        if (!channel_result_complete(*channels_[c].Buffer(), measured)) return;
        float factor = static_cast<float>(reference_) / static_cast<float>(measured);
        if (c == 3 && extended_hardware()) factor = 1.0f;
        writable = factor_line(lines, channel_label(false, c + 1), factor, low, high) && writable;
        if (writable) record_.SetAcFactor(c, factor);
    }
    if (!ask_write(L"Write ac calibration constants?", lines, writable)) return;
    if (WriteRecord()) SetMode(1);
}

void TestScreenCalibAc::CollectBuffers(std::vector<k2210::DataBuffer*>& out) {
    for (TestChannel& c : channels_) out.push_back(c.Buffer());
}

void TestScreenCalibAc::Draw() { draw_channels(canvas_, channels_, false, unitText_); }

// ---------------------------------------------------------------- DC

TestScreenCalibDc::TestScreenCalibDc(ScreenModul* owner) : TestScreenMeas(owner) {
    for (int i = 0; i < 4; ++i) channels_[i].holder.Create(dc_definition(i), static_cast<std::uint32_t>(i + 1));
}

int TestScreenCalibDc::OnCreate(LPCREATESTRUCT cs) {
    const int r = TestScreenMeas::OnCreate(cs);
    CreateCanvas(canvas_);
    return r;
}

void TestScreenCalibDc::FillSoftKeys() {
    static const wchar_t* const kCaptions[] = {L"Offs", L"Cals", L"Meas"};
    fill_mode_keys(kCaptions, 3, mode_, !IsRunning());
}

void TestScreenCalibDc::SetMode(int mode) {
    mode_ = mode;
    for (TestChannel& c : channels_) clear_channel(*c.Buffer());
    Refresh();
}

bool TestScreenCalibDc::PrepareStart() {
    if (mode_ == 0) {
        if (!ReadRecord()) return false;
        CString lines;
        bool changed = false;
        for (int c = 0; c < 4; ++c) {
            const float f = record_.DcFactor(c);
            const double off = record_.DcOffsetMv(c);
            if (f != 1.0f) {
                changed = true;
                record_.SetDcFactor(c, 1.0f);
            }
            if (record_.DcOffsetCode(c) != 0) {
                changed = true;
                record_.SetDcOffsetVolts(c, 0.0);
            }
            CString line;
            line.Format(L"%s: cal = %g, off = %g\n", channel_label(true, c + 1).GetString(), static_cast<double>(f), off);
            lines += line;
        }
        if (changed) {
            if (!AskWrite(L"DC calibration constants are not default!!!\nWrite defaults?", lines)) return false;
            if (!WriteRecord()) return false;
        }
        if (!AskConfirm(L"SHORT ALL DC CHANNELS !!!")) return false;
    } else if (mode_ == 1) {
        // The factors go into the record the board holds now: offsets declined at "Offs", or
        // constants another page wrote since, are never overwritten with this page's copy.
        if (!ReadRecord()) return false;
        if (!AskReference(reference_, unitText_, L"dc ref")) return false;
    }
    const std::uint32_t avgs = averages_setting(L"dc cal avgs", 32);
    for (TestChannel& c : channels_) set_channel_averages(*c.Buffer(), avgs);
    if (mode_ != 2) meas_start_delay() = static_cast<int>(tests_setting(L"dc cal meas delay", 0));
    return true;
}

void TestScreenCalibDc::AfterStop() {
    if (mode_ == 0) AfterOffsets();
    else if (mode_ == 1) AfterFactors();
}

void TestScreenCalibDc::AfterOffsets() {
    const double low = tests_setting(L"dc off min", -1.0), high = tests_setting(L"dc off max", 1.0);
    CString lines;
    bool writable = true;
    for (int c = 0; c < 4; ++c) {
        double volts = 0.0;
        if (!channel_result_complete(*channels_[c].Buffer(), volts)) return;
        const double stored = c == 3 && extended_hardware() ? 0.0 : volts;
        // An offset whose code does not fit 16 bits is refused by the record.
        const bool fits = record_.SetDcOffsetVolts(c, stored);
        CString line;
        line.Format(L"%s: %g ", channel_label(true, c + 1).GetString(), volts);
        if (!fits || volts < low || volts > high) line += kWarning;
        lines += line + L"\n";
        writable = writable && fits;
    }
    if (!ask_write(L"Write dc offsets?", lines, writable)) return;
    if (WriteRecord()) SetMode(1);
}

void TestScreenCalibDc::AfterFactors() {
    const double low = tests_setting(L"dc cal min", 0.5), high = tests_setting(L"dc cal max", 1.5);
    CString lines;
    bool writable = true;
    for (int c = 0; c < 4; ++c) {
        double measured = 0.0;
        if (!channel_result_complete(*channels_[c].Buffer(), measured)) return;
        float factor = static_cast<float>(reference_) / static_cast<float>(measured);
        if (c == 3 && extended_hardware()) factor = 1.0f;
        writable = factor_line(lines, channel_label(true, c + 1), factor, low, high) && writable;
        if (writable) record_.SetDcFactor(c, factor);
    }
    if (!ask_write(L"Write dc calibration constants?", lines, writable)) return;
    if (WriteRecord()) SetMode(2);
}

void TestScreenCalibDc::CollectBuffers(std::vector<k2210::DataBuffer*>& out) {
    for (TestChannel& c : channels_) out.push_back(c.Buffer());
}

void TestScreenCalibDc::Draw() { draw_channels(canvas_, channels_, true, unitText_); }

// ---------------------------------------------------------------- battery

TestScreenCalibBat::TestScreenCalibBat(ScreenModul* owner) : TestScreenStat(owner) {
    settings_ = StatRequest{false, 0.0f};
}

int TestScreenCalibBat::OnCreate(LPCREATESTRUCT cs) {
    const int r = TestScreenStat::OnCreate(cs);
    CreateCanvas(canvas_);
    return r;
}

void TestScreenCalibBat::FillSoftKeys() {
    static const wchar_t* const kCaptions[] = {L"Cals", L"Meas"};
    fill_mode_keys(kCaptions, 2, mode_, !IsRunning());
}

void TestScreenCalibBat::SetMode(int mode) {
    mode_ = mode;
    values_ = StatSnapshot{};
    ShowValues();
}

bool TestScreenCalibBat::PrepareStart() {
    if (mode_ != 0) return true;
    if (!ReadRecord()) return false;
    const float f = record_.BatteryFactor();
    if (f != 1.0f) {
        record_.SetBatteryFactor(1.0f);
        CString line;
        line.Format(L"battery: cal = %g\n", static_cast<double>(f));
        if (!AskWrite(L"Battery calibration constants is not default!!!\nWrite default?", line)) return false;
        if (!WriteRecord()) return false;
    }
    return AskReference(reference_, unitText_, L"battery ref");
}

void TestScreenCalibBat::ShowValues() {
    CString line;
    if (values_.rounds <= 0) line = L"Vbat: - V";  // no reading yet
    else line.Format(L"Vbat: %.2f V", battery_volts(values_.battery));
    draw_centred_lines(canvas_, {line}, {}, CString());
    // A calibration takes a single reading.
    if (mode_ == 0 && values_.rounds > 0 && IsRunning()) Stop();
}

void TestScreenCalibBat::AfterStop() {
    if (mode_ != 0 || values_.rounds <= 0) return;
    const float factor = static_cast<float>(reference_) / static_cast<float>(battery_volts(values_.battery));
    CString lines;
    const bool writable =
        factor_line(lines, L"battery", factor, tests_setting(L"battery cal min", 0.5), tests_setting(L"battery cal max", 1.5));
    if (writable) record_.SetBatteryFactor(factor);
    if (!ask_write(L"Write battery calibration constant?", lines, writable)) return;
    if (WriteRecord()) SetMode(1);
}
