#include "modules/balancing/bal_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"
#include "gui/framework/notify_wnd.h"
#include "gui/graphs/balance_run_plot.h"
#include "gui/graphs/picture_helpers.h"
#include "host/codepage.h"
#include "host/ui/dc.h"
#include "host/ui/image.h"
#include "platform/format/date_format.h"
#include "platform/format/enum_text.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/unit_label.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "project/balancer/project_balancer.h"

namespace balancing {

namespace {

bool has(double x) { return !is_no_value(x) && !std::isnan(x); }

std::wstring W(const CString& s) { return std::wstring(s.GetString(), static_cast<std::size_t>(s.GetLength())); }

std::wstring printf_w(const wchar_t* format, ...) {
    wchar_t text[1024];
    va_list args;
    va_start(args, format);
    std::vswprintf(text, sizeof text / sizeof text[0], format, args);
    va_end(args);
    return text;
}

// A stored value in another unit; no value when the units do not convert.
double converted(double value, const k2210::Unit& from, const k2210::Unit& to) {
    double factor = 1.0, offset = 0.0;
    if (!has(value) || !k2210::unit_conversion(from, to, factor, offset)) return DBL_MAX;
    return value * factor + offset;
}

std::wstring graph(double v) { return W(format_graph_value(v, false)); }
std::wstring phase(double v) { return W(format_phase(v)); }
// A setup value above 0 with the graph precision, else "-".
std::wstring positive(double v) { return has(v) && v > 0.0 ? graph(v) : std::wstring(L"-"); }
std::wstring unit_name(const k2210::Unit& u) { return W(format_unit_name(&u)); }

// Whether the key begins with the name; its numbers follow after it.
bool starts(const std::string& key, const char* name) { return key.compare(0, std::strlen(name), name) == 0; }
int numbers(const std::string& key, const char* name, int& a, int& b) {
    return std::sscanf(key.c_str() + std::strlen(name), "%d%d", &a, &b);
}

}  // namespace

BalReport::BalReport() = default;

BalReport::~BalReport() = default;

std::wstring BalReport::FindTemplate(int planes) {
    const wchar_t* name = planes == 2 ? kBalReportTemplate2 : kBalReportTemplate1;
    const AppPaths& p = app_paths();
    for (const std::wstring& folder : {p.data_template_dir, p.program_template_dir}) {
        if (folder.empty()) continue;
        const std::wstring path = k2210::join_path(folder, name);
        if (k2210::file_exists(path)) return path;
    }
    return std::wstring();
}

bool BalReport::Write(const std::wstring& folder, k2210::ProjectBalancer& project) {
    quality_ = false;
    project_ = &project;
    lastCompleteRun_ = project.GetLastCompleteRun();
    failed_ = false;
    if (!k2210::file_exists(folder) && k2210::create_dir_tree(folder) != 0) return false;
    const std::wstring report = k2210::join_path(folder, project.GetName()) + L".rtf";
    const std::wstring templ = FindTemplate(project.PlaneCount());
    if (templ.empty()) return false;
    return ProcessTemplate(templ, report);
}

bool BalReport::ProcessTemplate(const std::wstring& templatePath, const std::wstring& reportPath) {
    std::string text;
    {
        std::ifstream in(host::to_utf8(templatePath), std::ios::binary);
        if (!in) return false;
        std::ostringstream all;
        all << in.rdbuf();
        if (in.bad()) return false;
        text = all.str();
    }
    // The template's CR LF pairs arrive as line feeds; the writer makes them CR LF again.
    std::string lf;
    lf.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];

    // The report is made in memory and replaces the file whole: a failed or
    // interrupted write never leaves a cut report, nor cuts the one there.
    out_.clear();
    writing_ = true;
    fill_ = 0;
    collecting_ = false;
    failed_ = false;
    bool ok = true;
    try {
        NotifyWndScope busy(k2210::menu_balancer_texts().BalancingReport, false, true, 0, 100);
        const std::size_t step = lf.size() / 50;
        std::size_t next = step;
        for (std::size_t i = 0; i < lf.size(); ++i) {
            PutChar(lf[i]);
            if (step > 0 && i + 1 == next) {
                busy.SetPercent(busy.percent() + 2);
                next += step;
            }
        }
        // A placeholder still open at the end goes out as it stands.
        if (collecting_ && fill_ > 0) WriteBytes(buffer_, static_cast<std::size_t>(fill_));
    } catch (...) {
        ok = false;
    }
    fill_ = 0;
    collecting_ = false;
    writing_ = false;
    ok = ok && !failed_ && k2210::replace_file_content_safe(reportPath, out_.data(), out_.size()) == k2210::NoError;
    std::string().swap(out_);
    return ok;
}

void BalReport::PutChar(char c) {
    if (collecting_ && fill_ >= static_cast<std::int32_t>(sizeof buffer_)) {
        WriteBytes(buffer_, static_cast<std::size_t>(fill_));
        fill_ = 0;
        collecting_ = false;
    }
    if (c == '$') {
        if (fill_ > 0) WriteBytes(buffer_, static_cast<std::size_t>(fill_));
        fill_ = 0;
        collecting_ = true;
    } else if (!collecting_) {
        WriteBytes(&c, 1);
        return;
    }
    buffer_[fill_++] = c;
    if (fill_ == 2) {
        if (buffer_[1] != '&') {
            WriteBytes(buffer_, 2);
            fill_ = 0;
            collecting_ = false;
        }
        return;
    }
    if (fill_ > 4 && buffer_[fill_ - 1] == '&' && buffer_[fill_ - 2] == '&') {
        std::wstring text;
        if (ReplaceKey(buffer_ + 2, fill_ - 4, text))
            WriteText(text);
        else
            WriteBytes(buffer_, static_cast<std::size_t>(fill_));
        fill_ = 0;
        collecting_ = false;
    }
}

void BalReport::WriteBytes(const char* bytes, std::size_t count) {
    if (!writing_ || count == 0) return;
    // The report's lines end in CR LF, as the template's did.
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n') out_ += '\r';
        out_ += bytes[i];
    }
}

void BalReport::WriteText(const std::wstring& text) { WriteRaw(rtf_text(text)); }

namespace {

// The stand-in after "\\uN" for readers without Unicode (the templates say "\\uc1": one
// character), always as "\\'hh", which every reader skips whole: the character's byte in the
// templates' code page 1252 where it has one, a look-alike for the few others the texts use,
// else "?".
std::string rtf_fallback(wchar_t w) {
    unsigned char b = '?';
    switch (static_cast<std::uint32_t>(w)) {
        case 0x22C5: b = 0xB7; break;  // the product dot of the unbalance units: the middle dot
        case 0x21D2: b = '>'; break;   // the arrow of a quality verdict
        case 0x1D2C: b = 'A'; break;   // superscript letters of the angle direction
        case 0x1D42: b = 'W'; break;
        case 0x1D3F: b = 'R'; break;
        default: {
            std::string byte;
            if (host::to_code_page(1252, std::wstring_view(&w, 1), byte) && byte.size() == 1)
                b = static_cast<unsigned char>(byte[0]);
            break;
        }
    }
    static const char kDigits[] = "0123456789abcdef";
    return std::string("\\'") + kDigits[b >> 4] + kDigits[b & 15];
}

}  // namespace

std::string rtf_text(const std::wstring& text) {
    std::string out;
    // RTF takes a code unit as a signed 16-bit number.
    auto unit = [&](std::uint32_t code, wchar_t fallbackOf) {
        const int n = code > 0x7FFF ? static_cast<int>(code) - 0x10000 : static_cast<int>(code);
        out += "\\u" + std::to_string(n) + rtf_fallback(fallbackOf);
    };
    for (wchar_t w : text) {
        const auto c = static_cast<std::uint32_t>(w);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\line ";
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            // Other control characters have no place in a report line.
        } else if (c > 0xFFFF) {
            unit(0xD800 + ((c - 0x10000) >> 10), L'?');
            unit(0xDC00 + ((c - 0x10000) & 0x3FF), L'?');  // each code unit has its stand-in
        } else {
            unit(c, w);
        }
    }
    return out;
}

void BalReport::WriteHex(const std::uint8_t* bytes, std::size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2 + count / 64 + 1);
    for (std::size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
        if (i % 64 == 63) out += '\n';  // short lines keep readers and editors happy
    }
    WriteRaw(out);
}

void BalReport::WriteVectorPicture(int plane) {
    if (project_ == nullptr || plane < 0 || plane >= project_->PlaneCount()) return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const int x = dc.GetDeviceCaps(LOGPIXELSX) > 0 ? dc.GetDeviceCaps(LOGPIXELSX) : 96;
    const int y = dc.GetDeviceCaps(LOGPIXELSY) > 0 ? dc.GetDeviceCaps(LOGPIXELSY) : 96;
    CBitmap bitmap;
    std::vector<std::uint8_t> png;
    if (bitmap.CreateBitmap(4 * x, 4 * y, 1, 32, nullptr)) {
        CBitmap* old = dc.SelectObject(&bitmap);
        {
            DcStateSaver saver;
            saver.SaveFromDc(&dc);
            BalanceRunPlot plot(&dc, *project_);
            plot.DrawPoint(plane, CRect(0, 0, 4 * x, 4 * y));
            saver.Restore();
        }
        dc.SelectObject(old);
        host::ui::Image image;
        if (bitmap.ToImage(image)) {
            image.has_alpha = false;
            // Encoded in memory: no temporary file, in a shared folder or any other.
            png = host::ui::encode_png(image);
        }
    }
    if (png.empty()) failed_ = true;  // the report would lack a picture it asks for
    WriteRaw("{\\pict\\pngblip\\picwgoal5760\\pichgoal5760\n");
    WriteHex(png.data(), png.size());
    WriteRaw("\n}");
}

// ------------------------------------------------------------------ texts

std::wstring BalReport::RunText(int run, int plane) const {
    if (run > lastCompleteRun_ || project_ == nullptr) return W(k2210::balancer_protocol_texts().NotUsed);
    const auto& s = project_->settings;
    double a = 0, p = 0, sp = 0;
    project_->GetMeasurement(run, plane, a, p, sp);
    const int detection = static_cast<int>(project_->EffectiveDetection());
    return printf_w(L"%ls %ls %ls, %ls%ls", graph(a).c_str(), unit_name(s.amplitudeUnit).c_str(),
                    W(format_detector(detection == 0 ? 3 : detection)).c_str(), phase(p).c_str(),
                    W(format_bool_pair3(s.flagD != 0)).c_str());
}

std::wstring BalReport::EffectText(int run, int plane) const {
    if (run > lastCompleteRun_ || project_ == nullptr) return W(k2210::balancer_protocol_texts().NotUsed);
    double percent = DBL_MAX;
    project_->GetVibrationReduction(run, plane, percent);
    return RunText(run, plane) + L" / " + graph(percent) + L"%";
}

std::wstring BalReport::CorrectionText(int run, int plane) const {
    if (run > lastCompleteRun_ || project_ == nullptr) return std::wstring();
    const auto& s = project_->settings;
    const std::wstring unit = unit_name(s.massUnit);
    const std::wstring mark = W(format_bool_pair3(s.flagD != 0));
    // Component positions carry the direction letters without the degree sign.
    const std::wstring compMark = mark.size() > 1 ? mark.substr(1) : mark;
    k2210::CorrectionWeight w;
    if (!project_->GetCorrectionWeight(run, plane, w)) {
        double m = DBL_MAX, a = DBL_MAX;
        project_->GetCorrection(run, plane, m, a);
        return printf_w(L"%ls %ls, %ls%ls", graph(m).c_str(), unit.c_str(), phase(a).c_str(), mark.c_str());
    }
    if (w.kind == k2210::CorrectionWeight::SplitAngles)
        return printf_w(L"(%ls %ls, %ls%ls), (%ls %ls, %ls%ls)", graph(w.partMass[0]).c_str(), unit.c_str(),
                        phase(w.splitAngle[0]).c_str(), mark.c_str(), graph(w.partMass[1]).c_str(), unit.c_str(),
                        phase(w.splitAngle[1]).c_str(), mark.c_str());
    if (w.kind == k2210::CorrectionWeight::Components) {
        const std::wstring comp = W(k2210::balancer_texts().Component);
        return printf_w(L"(%ls %ls, %ls %d%ls), (%ls %ls, %ls %d%ls)", graph(w.partMass[0]).c_str(), unit.c_str(),
                        comp.c_str(), w.component[0], compMark.c_str(), graph(w.partMass[1]).c_str(), unit.c_str(),
                        comp.c_str(), w.component[1], compMark.c_str());
    }
    return printf_w(L"%ls %ls, %ls%ls", graph(w.mass).c_str(), unit.c_str(), phase(w.angle).c_str(), mark.c_str());
}

std::wstring BalReport::DynamicFactorText(int run, int plane) const {
    if (project_ == nullptr) return L"-";
    const k2210::BalancerRunRecord* r = project_->GetRecord(run + 1, plane);
    if (r == nullptr || r->flags != 0 || !has(r->reading.first) || !has(r->reading.second)) return L"-";
    return printf_w(L"%ls, %ls%ls", graph(r->reading.first).c_str(), phase(r->reading.second).c_str(),
                    W(format_bool_pair3(project_->settings.flagD != 0)).c_str());
}

std::wstring BalReport::TrialWeightText(int plane) const {
    if (lastCompleteRun_ < 0 || project_ == nullptr) return std::wstring();
    double m = DBL_MAX, a = DBL_MAX;
    project_->GetTrialWeight(plane, m, a);
    return printf_w(L"%ls %ls, %ls%ls", W(format_graph_value_full(m)).c_str(),
                    unit_name(project_->settings.massUnit).c_str(), phase(a).c_str(),
                    W(format_bool_pair3(project_->settings.flagD != 0)).c_str());
}

namespace {
std::wstring quality_text(double unbalance, double quality, const k2210::BalancerSettings& s) {
    if (!has(unbalance) && !has(quality)) return std::wstring();
    std::wstring t = printf_w(L"%ls %ls, %ls", graph(unbalance).c_str(), unit_name(s.unbalanceUnit).c_str(),
                              W(format_value_3(&quality)).c_str());
    if (has(quality) && s.valueD > 0.0) {
        const auto& protocol = k2210::balancer_protocol_texts();
        t += L" \u21D2 ";
        t += W(s.valueD >= quality ? protocol.in_tolerance : protocol.outof_tolerance);
    }
    return t;
}
}  // namespace

std::wstring BalReport::QualityText(int run, int plane) const {
    if (project_ == nullptr) return std::wstring();
    double q = DBL_MAX, u = DBL_MAX;
    project_->GetPlaneUnbalance(run, plane, q, u);
    return quality_text(u, q, project_->settings);
}

std::wstring BalReport::TotalQualityText(int run) const {
    if (project_ == nullptr) return std::wstring();
    double q = DBL_MAX, u = DBL_MAX;
    project_->GetTotalUnbalance(run, q, u);
    return quality_text(u, q, project_->settings);
}

std::wstring BalReport::SpeedText() const {
    if (project_ == nullptr) return std::wstring();
    const auto& s = project_->settings;
    const double v = converted(s.valueA, k2210::units::Hz, s.speedUnit);
    return W(format_value(v, 3, true, false, false, false)) + L" " + unit_name(s.speedUnit);
}

// ------------------------------------------------------------------ keys

bool BalReport::ReplaceKey(const char* keyBytes, int length, std::wstring& text) {
    text.clear();
    if (project_ == nullptr || length < 0) return false;
    const std::string key(keyBytes, static_cast<std::size_t>(length));
    const k2210::ProjectBalancer& p = *project_;
    const auto& s = p.settings;
    const auto& bal = k2210::balancer_texts();
    const auto& prot = k2210::balancer_protocol_texts();
    const auto& basic = k2210::balancer_basic_dlg_texts();
    const auto& rotor = k2210::balancer_rotor_dlg_texts();
    const int planes = p.PlaneCount();
    int a = 0, b = 0;

    if (starts(key, "CAPTION")) {
        text = W(k2210::menu_balancer_texts().BalancingReport);
    } else if (starts(key, "REMOVE_TRIAL_VAL")) {
        auto remove = [&](int plane) {
            if (!p.IsTrialWeightDefined(plane)) return std::wstring(L"-");
            return W(p.IsTrialKept(plane) ? k2210::common_texts().no : k2210::common_texts().yes);
        };
        if (planes == 2)
            text = printf_w(L"%ls (%ls 1), %ls (%ls 2)", remove(0).c_str(), W(bal.Plane).c_str(), remove(1).c_str(),
                            W(bal.Plane).c_str());
        else
            text = remove(0);
    } else if (starts(key, "REMOVE_TRIAL")) {
        text = W(basic.RemoveTrial);
    } else if (starts(key, "BLADES_VAL")) {
        if (!p.UsesComponents()) {
            text = W(basic.ComponentsNone);
        } else {
            for (int i = 0; i < planes; ++i) {
                if (i > 0) text += L", ";
                const int n = p.ComponentCount(i);
                text += n > 2 ? std::to_wstring(n) : W(basic.ComponentsNone);
                if (planes == 2) text += L" (" + W(bal.Plane) + std::to_wstring(i + 1) + L")";
            }
        }
    } else if (starts(key, "BLADES")) {
        text = W(basic.Components);
    } else if (starts(key, "NOTES")) {
        text = W(prot.Notes);
    } else if (starts(key, "NAME_VAL")) {
        text = p.GetName();
    } else if (starts(key, "DATE_VAL")) {
        struct stat st {};
        std::time_t when = std::time(nullptr);
        if (::stat(host::to_utf8(p.FilePath()).c_str(), &st) == 0) when = st.st_mtime;
        std::tm t{};
        localtime_r(&when, &t);
        text = W(format_datetime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec));
    } else if (starts(key, "PLANES_VAL")) {
        text = std::to_wstring(planes);
    } else if (starts(key, "SPEED_VAL")) {
        text = SpeedText();
    } else if (starts(key, "TRIAL_MASS_VAL")) {
        if (numbers(key, "TRIAL_MASS_VAL", a, b) < 1) return false;
        text = TrialWeightText(a);
    } else if (starts(key, "ROTOR_MASS_VAL")) {
        text = positive(converted(s.valueB, k2210::units::Kg, s.rotorMassUnit)) + L" " + unit_name(s.rotorMassUnit);
    } else if (starts(key, "ROTOR_MASS")) {
        text = W(rotor.Mass);
    } else if (starts(key, "CORRECTION_RADIUS_VAL")) {
        const int n = numbers(key, "CORRECTION_RADIUS_VAL", a, b) < 1 ? 1 : a;
        const double r = n == 1 || s.valueE == 0.0 ? s.valueC : s.valueE;
        text = positive(converted(r, k2210::units::Mm, s.radiusUnit)) + L" " + unit_name(s.radiusUnit);
    } else if (starts(key, "CORRECTION_RADIUS")) {
        text = W(rotor.Radius);
        if (numbers(key, "CORRECTION_RADIUS", a, b) >= 1)
            text = printf_w(L"%ls (%ls %d)", text.c_str(), W(bal.Plane).c_str(), a);
    } else if (starts(key, "OPERATING_SPEED_VAL")) {
        if (!(s.valueF >= DBL_MIN)) {
            text = W(rotor.sameasbalancingspeed);
        } else {
            const float hz = static_cast<float>(s.valueF);
            text = W(format_speed_value(&hz)) + L" " + unit_name(s.speedUnit);
        }
    } else if (starts(key, "OPERATING_SPEED")) {
        text = W(rotor.OperatingSpeed);
    } else if (starts(key, "QUALITY_GRADE_VAL")) {
        const double grade = s.valueD;
        text = printf_w(L"%ls, %ls %ls", W(format_balance_grade(&grade)).c_str(),
                        graph(p.GetPermissibleUnbalance(0, 0)).c_str(), unit_name(s.unbalanceUnit).c_str());
    } else if (starts(key, "QUALITY_GRADE")) {
        text = W(rotor.QualityGrade) + L", " + W(bal.PermUnbalance);
    } else if (starts(key, "MASS")) {
        if (numbers(key, "MASS", a, b) < 2) return false;
        text = CorrectionText(a, b);
    } else if (starts(key, "RUN")) {
        if (numbers(key, "RUN", a, b) < 2) return false;
        text = RunText(a, b);
    } else if (starts(key, "EFFECT")) {
        if (numbers(key, "EFFECT", a, b) < 2) return false;
        text = EffectText(a, b);
    } else if (starts(key, "NAME")) {
        text = W(prot.Name_);
    } else if (starts(key, "DATE")) {
        text = W(prot.DateTime);
    } else if (starts(key, "PLANES")) {
        text = W(basic.Planes);
    } else if (starts(key, "SPEED")) {
        text = W(rotor.BalancingSpeed);
    } else if (starts(key, "UNBALANCE")) {
        text = W(bal.InitialRunx);
    } else if (starts(key, "TRIAL_MASS")) {
        if (numbers(key, "TRIAL_MASS", a, b) >= 1)
            text = printf_w(W(prot.Trial2).c_str(), a);
        else
            text = W(prot.Trial);
    } else if (starts(key, "TRIAL_RUN")) {
        text = W(bal.TrialRunx);
        if (numbers(key, "TRIAL_RUN", a, b) >= 1) text += L" " + std::to_wstring(a);
    } else if (starts(key, "CORRECTION_MASS")) {
        text = W(bal.CorrectionWeightx) + L" 1";
    } else if (starts(key, "QUALITY_VAL_TOTAL")) {
        if (numbers(key, "QUALITY_VAL_TOTAL", a, b) < 1) return false;
        text = TotalQualityText(a);
    } else if (starts(key, "QUALITY_VAL")) {
        if (numbers(key, "QUALITY_VAL", a, b) < 2) return false;
        text = QualityText(a, b);
    } else if (starts(key, "QUALITY")) {
        // Every figure before the first correction run is the initial unbalance: with two
        // planes that section holds three of these keys (each plane and the total).
        text = W(quality_ ? bal.ResUnbalanceAndQuality : bal.InitUnbalanceAndQuality);
    } else if (starts(key, "TEST_RUN")) {
        text = W(bal.CorrectionRunx) + L" 1, " + W(bal.Effect);
        quality_ = true;
    } else if (starts(key, "TRIM_MASS")) {
        if (numbers(key, "TRIM_MASS", a, b) < 1) return false;
        text = W(bal.CorrectionWeightx) + L" " + std::to_wstring(a + 1);
    } else if (starts(key, "TRIM_RUN")) {
        if (numbers(key, "TRIM_RUN", a, b) < 1) return false;
        text = W(bal.CorrectionRunx) + L" " + std::to_wstring(a + 1) + L", " + W(bal.Effect);
    } else if (starts(key, "BALANCED_BY")) {
        text = W(prot.BalancingBy);
    } else if (starts(key, "REPORT_BY")) {
        text = W(prot.ProtocolBy);
    } else if (starts(key, "PLANE")) {
        if (numbers(key, "PLANE", a, b) < 1) return false;
        text = W(bal.Plane) + L" " + std::to_wstring(a);
    } else if (starts(key, "POINT")) {
        if (numbers(key, "POINT", a, b) < 1) return false;
        text = W(bal.Point) + L" " + std::wstring(1, static_cast<wchar_t>(64 + a));
    } else if (starts(key, "VECTOR_CAPTION")) {
        text = W(k2210::menu_balancer_texts().BalancingVectors);
    } else if (starts(key, "VECTOR")) {
        if (numbers(key, "VECTOR", a, b) >= 1) WriteVectorPicture(a - 1);
    } else if (starts(key, "DF1_VAL")) {
        text = DynamicFactorText(0, 0);
    } else if (starts(key, "DF2_VAL")) {
        if (numbers(key, "DF2_VAL", a, b) >= 2) text = DynamicFactorText(a, b);
    } else if (starts(key, "DF1")) {
        text = W(bal.DF);
        if (p.HasEffect(0, 0))
            text += L" (" +
                    W(p.RunMeasuredOk(1) && p.IsTrialWeightDefined(0) ? prot.measured : prot.entered) +
                    L")";
    } else if (starts(key, "DF2")) {
        if (numbers(key, "DF2", a, b) >= 2) {
            text = printf_w(L"%ls%d%d", W(bal.DF).c_str(), a + 1, b + 1);
            if (p.HasEffect(a, b))
                text += L" (" +
                        W(p.RunMeasuredOk(a + 1) && p.IsTrialWeightDefined(a) ? prot.measured : prot.entered) + L")";
        }
    }
    // Any other key is removed.
    return true;
}

CString write_balancing_report(const std::wstring& folder, k2210::ProjectBalancer& project) {
    BalReport report;
    const bool ok = report.Write(folder, project);
    CString message;
    const auto& protocol = k2210::balancer_protocol_texts();
    message.Format((ok ? protocol.Saved : protocol.NotSaved).GetString(),
                   k2210::menu_balancer_texts().BalancingReport.GetString());
    return message;
}

}  // namespace balancing
