#include "modules/balancing/adv_balancer_report.h"

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/units/angle_wrap.h"
#include "core/units/unit_conversion.h"
#include "host/codepage.h"
#include "modules/balancing/balancing_values.h"
#include "modules/balancing/vtool_comparison.h"
#include "platform/format/balancing_text.h"
#include "platform/format/date_format.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/unit_label.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"

namespace balancing {

namespace {

std::string utf8(const CString& s) {
    return host::to_utf8(std::wstring_view(s.GetString(), static_cast<std::size_t>(s.GetLength())));
}

void line(std::string& out, const CString& text) {
    out += utf8(text);
    out += "\r\n";
}

CString labelled(const CString& label, const CString& value) {
    CString s = label;
    s += L": ";
    s += value;
    return s;
}

CString direction(const AdvBalancerProject& p) {
    return CString(p.GetSettings().anglesAgainstRotation != 0 ? L"\u00B0ar" : L"\u00B0wr");
}

// amplitude + " " + unit + ", " + phase + direction.
CString vector_text(double magnitude, const CString& unit, double angle, const CString& dir) {
    CString s = format_graph_value(magnitude, false);
    s += L" ";
    s += unit;
    s += L", ";
    s += format_phase(k2210::normalize_angle_180(angle));
    s += dir;
    return s;
}

}  // namespace

std::string format_adv_balancer_report(const AdvBalancerProject& p, const CString& name, const CString& date,
                                       int defaultDetection) {
    const auto& protocol = k2210::balancer_protocol_texts();
    const auto& basic = k2210::balancer_basic_dlg_texts();
    const auto& rotor = k2210::balancer_rotor_dlg_texts();
    const auto& bal = k2210::balancer_texts();
    const auto& common = k2210::common_texts();
    const AdvBalancerSettings& s = p.GetSettings();
    const unsigned planes = p.GetPlaneCount();
    const unsigned points = p.GetPointCount();
    std::string out;

    line(out, labelled(protocol.Name_, name));
    CString dateLabel = protocol.DateTime;
    dateLabel.Remove(L' ');
    line(out, labelled(dateLabel, date));
    CString number;
    number.Format(L"%d", static_cast<int>(planes));
    line(out, labelled(basic.Planes, number));
    number.Format(L"%d", static_cast<int>(points));
    line(out, labelled(basic.Points, number));
    // The project keeps its speeds in its own speed unit.
    CString speed = format_graph_value(p.GetReferenceSpeed(), false);
    speed += L" ";
    speed += format_unit_name(&s.speedUnit);
    line(out, labelled(rotor.BalancingSpeed, speed));
    line(out, CString());
    line(out, basic.RemoveTrial);
    for (unsigned i = 0; i < planes; ++i) {
        CString plane;
        plane.Format(L"%s %d", bal.Plane.GetString(), static_cast<int>(i + 1));
        line(out, labelled(plane, p.IsTrialKept(i) ? CString(common.no) : CString(common.yes)));
    }
    line(out, CString());

    // The detector the readings are shown in, named as the run window names it.
    const int detection = s.detection != 0 ? s.detection : defaultDetection;
    const CString amplitudeUnit = format_unit_name(&s.amplitudeUnit) + L" " + format_detector(detection);
    const CString massUnit = format_unit_name(&s.massUnit);
    const CString dir = direction(p);
    for (unsigned r = 0; r < p.GetRunCount(); ++r) {
        line(out, format_run_name(static_cast<int>(r), static_cast<int>(planes)));
        for (unsigned j = 0; j < points; ++j) {
            const RunReading reading = p.GetReading(r, j, defaultDetection);
            CString label;
            label.Format(L"%s %c", bal.Point.GetString(), static_cast<wchar_t>(L'A' + j));
            line(out, labelled(label, vector_text(reading.amplitude, amplitudeUnit, reading.phase, dir)));
        }
        if (p.HasCorrection(r)) {
            line(out, CString());
            line(out, format_correction_weight_name(r, planes));
            const unsigned solutions = p.GetSolutionCount(r);
            for (unsigned sol = 0; sol < solutions; ++sol) {
                if (solutions > 1) line(out, CString(sol == 0 ? L"L2" : sol == 1 ? L"Linf" : L"L?"));
                for (unsigned i = 0; i < planes; ++i) {
                    const PolarValue w = p.GetCorrectionWeight(r, sol, i);
                    CString label;
                    label.Format(L"%s %d", bal.Plane.GetString(), static_cast<int>(i + 1));
                    line(out, labelled(label, vector_text(w.magnitude, massUnit, w.angle, dir)));
                }
            }
        }
        line(out, CString());
    }
    return out;
}

CString adv_balancer_report_date(const AdvBalancerProject& p) {
    std::time_t when = std::time(nullptr);
    struct stat st {};
    if (!p.GetPath().empty() && ::stat(host::to_utf8(p.GetScriptPath()).c_str(), &st) == 0) when = st.st_mtime;
    std::tm local{};
    localtime_r(&when, &local);
    return format_datetime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec);
}

CString export_adv_balancer_report(const AdvBalancerProject& p, const CString& name, const std::wstring& disk,
                                   int defaultDetection) {
    if (disk.empty()) return CString();
    const std::wstring folder = k2210::join_path(disk, kReportFolder);
    if (!k2210::ensure_dir(folder)) return CString();
    const std::wstring file = k2210::join_path(folder, std::wstring(name.GetString()) + L".txt");
    const std::string text = format_adv_balancer_report(p, name, adv_balancer_report_date(p), defaultDetection);
    // A report that is there already is replaced whole or not at all.
    const bool ok = k2210::replace_file_content_safe(file, text.data(), text.size()) == k2210::NoError;
    const auto& protocol = k2210::balancer_protocol_texts();
    CString message;
    message.Format((ok ? protocol.Saved : protocol.NotSaved).GetString(),
                   k2210::menu_balancer_texts().BalancingReport.GetString());
    return message;
}

void read_adv_balancer_test_input(AdvBalancerProject& p, const std::wstring& file, VtoolComparison* harness) {
    std::ifstream raw(host::to_utf8(file), std::ios::binary);
    std::stringstream content;
    if (raw) content << raw.rdbuf();
    std::istringstream in(content.str());
    in.imbue(std::locale::classic());
    bool ended = false;
    // One value: a number, then everything up to and including the next comma.
    auto next = [&]() -> double {
        if (ended) return kNoValue;
        in >> std::ws;
        if (in.eof()) {
            ended = true;
            return kNoValue;
        }
        double v = 0.0;
        if (!(in >> v)) {
            ended = true;
            return 0.0;
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), ',');
        return v;
    };
    auto send = [&](const CString& text) {
        if (harness != nullptr) harness->SendInput(text);
    };
    const unsigned planes = p.GetPlaneCount();
    for (unsigned r = 0; r <= planes; ++r) {
        for (unsigned j = 0; j < p.GetPointCount(); ++j) {
            RunReading reading;
            reading.amplitude = next();
            reading.phase = next();
            p.SetReading(r, j, reading);
            send(format_graph_value(reading.amplitude, false));
            send(format_phase(reading.phase));
        }
        if (r >= 1) {
            const double mass = next();
            const double angle = next();
            p.SetTrialWeightAt(r - 1, mass, angle);
            send(format_fixed_2(mass));
            send(format_phase(angle));
        }
    }
}

}  // namespace balancing
