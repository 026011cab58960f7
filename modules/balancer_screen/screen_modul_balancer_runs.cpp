// The balancer screen's run procedure: the checks before a run is measured
// or changed, the errors and warnings of a run that got values, the entries
// of trial weights, sliding-block angles, dynamic factors, typed values,
// split angles and components, and the notices about the trial weights.
#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <vector>

#include "core/ret.h"
#include "core/units/angle_wrap.h"
#include "core/units/no_value.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/widgets/display3.h"
#include "host/time.h"
#include "modules/balancer_screen/screen_modul_balancer.h"
#include "modules/screens/validated_number_entry.h"
#include "platform/format/balancing_text.h"
#include "platform/format/enum_text.h"
#include "platform/format/numeric_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"
#include "project/balancer/project_balancer.h"

namespace {

CString joined(const std::vector<CString>& lines) {
    CString text;
    for (const CString& l : lines) {
        if (!text.IsEmpty()) text += L"\n";
        text += l;
    }
    return text;
}

bool yes(const CString& question) { return question_box(CString(), question) == msg_flags::kYes; }

// "Point A" / "Point B" with two planes, else empty.
CString point_name(int planes, int plane) {
    if (planes < 2) return CString();
    CString n;
    n.Format(L"%s %c", k2210::balancer_texts().Point.GetString(), static_cast<wchar_t>(L'A' + plane));
    return n;
}

// An angle typed in the number entry, checked by the angle validators; the entry opens again
// on a refused text. False on Cancel (`angle` unchanged).
bool ask_angle(const CString& prompt, const CString& subject, const CString& caption, double& angle) {
    CString text = k2210::is_no_value(angle) ? CString() : format_phase(angle);
    for (;;) {
        CTextEditDlg dlg(caption, text, 0, nullptr, CTextEditDlg::kNumber, prompt);
        if (dlg.RunModal() != 1) return false;
        text = dlg.GetText();
        double value = 0.0;
        if (!read_entry_double(text, value)) {
            message_box(limit_refusal_text(0, prompt, CString()), CString());
            continue;
        }
        bool accepted = true;
        for (const auto& v : k2210::ProjectBalancer::AngleLimits())
            if (v && !check_limits_double(value, *v, subject)) {
                accepted = false;
                break;
            }
        if (!accepted) continue;
        angle = value;
        return true;
    }
}

// A text entry read as a leading decimal number (0 for none); false on Cancel.
bool ask_number(const CString& title, double& value) {
    CTextEditDlg dlg(title, CString(), 20, nullptr, CTextEditDlg::kText);
    if (dlg.RunModal() != 1) return false;
    value = std::wcstod(dlg.GetText().GetString(), nullptr);
    return true;
}

}  // namespace

// ------------------------------------------------------------ messages

bool ScreenModulBalancer::AppendRunMessages(std::uint8_t flags, int plane, std::vector<CString>& lines,
                                            bool warning) const {
    if (flags == 0) return true;
    const auto& e = k2210::balancer_error_texts();
    const bool two = m_run.Project().PlaneCount() > 1;
    const struct {
        std::uint8_t bit;
        const CString* text;
        bool perPlane;
    } order[] = {{0x01, &e.UndefVals, false},          {0x02, &e.Speed, false},
                 {0x10, &e.SpeedError, false},         {0x04, &e.TrialNotDefined, true},
                 {0x20, &e.DynamicFactorError, false}, {0x40, &e.UnstableOrUndefPhase, false},
                 {0x80, &e.AmplitudeError, false},     {0x08, &e.TrialLowEffect, true}};
    for (const auto& o : order) {
        if ((flags & o.bit) == 0) continue;
        CString line;
        if (o.perPlane) format_plane_problem(line, o.text->GetString(), two, plane);
        else format_point_problem(line, o.text->GetString(), two, plane);
        if (o.bit == 0x08) {
            double percent = 0.0;
            if (!m_run.Project().GetEffectPercent(RunIndex(), plane, percent) || percent >= 1e300) percent = 0.0;
            CString number;
            number.Format(percent < 1.0 ? L"%.2f" : L"%.0f", percent);
            CString full;
            if (warning)
                full.Format(L"%s\n(%s = %s%%)", line.GetString(), e.AmplChangeVector.GetString(), number.GetString());
            else
                full.Format(L"%s\n(%s = %s%%)\n%s", line.GetString(), e.AmplChangeVector.GetString(),
                            number.GetString(), e.CannotContinue.GetString());
            line = full;
        }
        lines.push_back(line);
    }
    return false;
}

void ScreenModulBalancer::CheckRun(bool errorsOnly) {
    RefreshRun();
    if (!ProjectOpen()) return;
    const k2210::ProjectBalancer& project = m_run.Project();
    const int run = RunIndex();
    const int planes = project.PlaneCount();
    std::vector<CString> lines;
    for (int p = 0; p < planes; ++p) {
        std::uint8_t flags = 0;
        if (project.GetRecord(run, p) != nullptr && project.GetRecordFlags(run, p, flags))
            AppendRunMessages(flags, p, lines, false);
    }
    if (!lines.empty()) {
        message_box_lines(k2210::balancer_texts().Error, lines);
        return;
    }
    if (errorsOnly) return;
    for (int p = 0; p < planes; ++p) {
        std::uint8_t warnings = 0;
        if (project.GetRecord(run, p) != nullptr && project.GetRecordWarnings(run, p, warnings))
            AppendRunMessages(warnings, p, lines, true);
    }
    if (lines.empty()) return;
    CMsgDlg box(k2210::balancer_texts().Warning, msg_flags::kContinue | msg_flags::kCancel, 0, joined(lines));
    if (static_cast<unsigned>(box.RunModal()) != msg_flags::kCancel) return;
    // The run's measured values go; a run no longer complete takes its successors along.
    m_run.ClearRunValues(false);
    if (!m_run.Project().IsRunComplete(run)) m_run.DropLaterRuns();
    ShowSaveFailure(SaveProjectChecked());
    RefreshRun();
}

// ------------------------------------------------------------ checks before a change

bool ScreenModulBalancer::PrepareRunEdit(bool checkTrialWeight) {
    if (!ProjectOpen()) return false;
    k2210::ProjectBalancer& project = m_run.Project();
    const std::uint8_t instrumentCounting = instrument_globals().AnglesCounting() ? 1 : 0;
    if (!project.AnyRunHasData()) project.SetAngleDirection(instrumentCounting);
    if (project.settings.flagD != instrumentCounting) {
        CString text;
        text.Format(k2210::global_dlg_texts().AnglesCountingError.GetString(),
                    k2210::menu_globals_texts().GlobalSettings.GetString(),
                    k2210::global_dlg_texts().AnglesCounting.GetString());
        CMsgDlg box(k2210::balancer_texts().Error, msg_flags::kOk, 0, text);
        box.RunModal();
        return false;
    }
    const int run = RunIndex();
    if (SlidingBlocks() && !project.BlockAnglesComplete(run)) {
        CMsgDlg box(CString(), msg_flags::kOk, 0, k2210::balancer_texts().EnterSlidingBlocksAngles);
        box.RunModal();
        EnterSlidingBlockAngles();
        return false;
    }
    if (checkTrialWeight && project.IsTrialRun(run) && !project.IsTrialWeightDefinedForRun(run)) {
        if (SlidingBlocks()) {
            CMsgDlg box(CString(), msg_flags::kOk, 0, k2210::balancer_texts().ChangeSomeSlidingBlocksPositions);
            box.RunModal();
            EnterSlidingBlockAngles();
        } else {
            CMsgDlg box(CString(), msg_flags::kOk, 0, k2210::balancer_error_texts().TrialNotDefined);
            box.RunModal();
            EnterTrialWeight();
        }
        return false;
    }
    if (project.RunHasData(run + 1) && !yes(k2210::balancer_texts().DeleteNext)) return false;
    m_run.DropLaterRuns();
    return true;
}

// ------------------------------------------------------------ entries

void ScreenModulBalancer::EnterTrialWeight() {
    if (!m_measWnd || !IsTrialRunNow()) return;
    k2210::ProjectBalancer& project = m_run.Project();
    const int run = RunIndex();
    if ((project.RunHasData(run + 1) || project.RunHasData(run)) && !yes(k2210::balancer_texts().DeleteNext)) return;
    const CString name = m_measWnd->TitleLabel().text();
    Display3& mass = m_measWnd->MassRow();
    if (!edit_display_double(mass, k2210::ProjectBalancer::MassLimits(project.settings.massUnit), name, name)) return;
    // Only a mass entered resets the run: a cancelled entry leaves everything as it was.
    CString typed;
    mass.value.GetWindowText(typed);
    m_run.DropLaterRuns();
    m_run.ClearRunValues(true);
    m_run.ResetRunRecords();
    mass.SetValue(typed);
    const int plane = run - 1;
    Display3& position = m_measWnd->AngleRow();
    if (project.ComponentCount(plane) > 2)
        edit_display_int(position, project.GetComponentLimits(plane == 1), name, name);
    else
        edit_display_double(position, k2210::ProjectBalancer::AngleLimits(), name, name);
    m_measWnd->ApplyPlannedTrialWeight();
    ShowSaveFailure(SaveProjectChecked());
    CheckRun(false);
    RefreshRun();
}

void ScreenModulBalancer::EnterSlidingBlockAngles() {
    if (!m_measWnd || !ProjectOpen()) return;
    k2210::ProjectBalancer& project = m_run.Project();
    const int run = RunIndex();
    const bool trial = project.IsTrialRun(run);
    if ((project.RunHasData(run + 1) || (trial && project.RunHasData(run))) && !yes(k2210::balancer_texts().DeleteNext))
        return;
    const int planes = project.PlaneCount();
    // Every block of the project is entered, however many rows the window has for them; each
    // starts from the angle the run holds.
    const auto blocks = static_cast<std::size_t>(std::max(0, project.settings.slidingBlocksNumber));
    std::vector<std::vector<double>> angles(static_cast<std::size_t>(planes));
    for (int p = 0; p < planes; ++p) {
        angles[static_cast<std::size_t>(p)] = m_run.GetSlidingBlockAngles(p);
        angles[static_cast<std::size_t>(p)].resize(blocks, DBL_MAX);
    }
    m_run.DropLaterRuns();
    if (trial) {
        m_run.ClearRunValues(true);
        m_run.ResetRunRecords();
    }
    const CString& word = k2210::balancer_texts().SlidingBlock;
    const CString unit = format_bool_pair3(project.settings.flagD != 0);
    bool entered = false;
    for (int p = 0; p < planes; ++p) {
        std::vector<double>& plane = angles[static_cast<std::size_t>(p)];
        const CString name = point_name(planes, p);
        for (std::size_t k = 0; k < blocks; ++k) {
            CString prompt;
            prompt.Format(L"%s %d [%s]", word.GetString(), static_cast<int>(k) + 1, unit.GetString());
            if (!name.IsEmpty()) prompt = name + L": " + prompt;
            double angle = plane[k];
            // Cancel leaves the plane's other blocks as they were and goes on with the next plane.
            if (!ask_angle(prompt, name.IsEmpty() ? prompt : name, RunTitle(), angle)) break;
            plane[k] = k2210::normalize_angle_180(angle);
            entered = true;
        }
    }
    // A trial run was reset: its angles go back even when nothing new was typed.
    if (!entered && !trial) return;
    for (int p = 0; p < planes; ++p) m_run.SetSlidingBlockAngles(p, angles[static_cast<std::size_t>(p)]);
    ShowSaveFailure(SaveProjectChecked());
    RefreshRun();
}

void ScreenModulBalancer::EnterDynamicFactor() {
    if (!m_measWnd || !PrepareRunEdit(false)) return;
    k2210::ProjectBalancer& project = m_run.Project();
    const int planes = project.PlaneCount();
    bool entered = false;
    for (int p = 0; p < planes; ++p) {
        BalancerMeasWnd::Panel* panel = m_measWnd->GetPanel(p);
        if (panel == nullptr) continue;
        if (!edit_display_double(panel->dfa, k2210::ProjectBalancer::PositiveLimits(), CString(), RunTitle())) break;
        entered = true;
        if (!edit_display_double(panel->dfp, k2210::ProjectBalancer::AngleLimits(), CString(), RunTitle())) break;
    }
    if (!entered) return;
    m_run.ResetRunRecords();
    m_measWnd->ApplyDynamicFactors();
    ShowSaveFailure(SaveProjectChecked());
    CheckRun(false);
    RefreshRun();
}

void ScreenModulBalancer::EditRunValues() {
    if (!m_measWnd || !PrepareRunEdit(true)) return;
    k2210::ProjectBalancer& project = m_run.Project();
    const int planes = project.PlaneCount();
    bool any = false;
    for (int p = 0; p < planes && (p == 0 || any); ++p) {
        BalancerMeasWnd::Panel* panel = m_measWnd->GetPanel(p);
        if (panel == nullptr) continue;
        const CString name = point_name(planes, p);
        if (!edit_display_double(panel->amplitude, k2210::ProjectBalancer::PositiveLimits(), name, RunTitle())) break;
        any = true;
        if (!edit_display_double(panel->phase, k2210::ProjectBalancer::AngleLimits(), name, RunTitle())) break;
        if (!edit_display_double(panel->speed, k2210::ProjectBalancer::SpeedLimits(project.settings.speedUnit), name,
                                 RunTitle()))
            break;
    }
    if (!any) return;
    m_measWnd->ApplyManualValues();
    ShowSaveFailure(SaveProjectChecked());
    CheckRun(false);
    RefreshRun();
    if (IsTrialRunNow()) {
        m_trialNoticePending = true;
        ShowTrialWeightNotice();
    }
}

void ScreenModulBalancer::EnterSplitAngles(int plane) {
    if (!ProjectOpen()) return;
    const auto& t = k2210::balancer_texts();
    const CString unit = m_run.Project().settings.flagD != 0 ? L"\u00B0\u1D2C\u1D3F" : L"\u00B0\u1D42\u1D3F";
    double first = 0.0, second = 0.0;
    if (!ask_number(t.EnterFirstAngle + L" [" + unit + L"]", first)) return;
    if (!ask_number(t.EnterSecondAngle + L" [" + unit + L"]", second)) return;
    m_run.SetSplitAngles(plane, first, second);
    ShowSaveFailure(SaveProjectChecked());
    RefreshRun();
}

void ScreenModulBalancer::EnterSplitComponents(int plane) {
    if (!ProjectOpen()) return;
    const k2210::ProjectBalancer& project = m_run.Project();
    int n = project.settings.flagA;
    if (plane == 1) {
        const int own = project.settings.flagC;
        n = own == 1 ? 0 : own == 0 ? project.settings.flagA : own;
    }
    const auto& t = k2210::balancer_texts();
    int chosen[2] = {0, 0};
    const CString* titles[2] = {&t.EnterFirstComponent, &t.EnterSecondComponent};
    for (int k = 0; k < 2; ++k) {
        CString title;
        title.Format(L"%s (1 - %d)", titles[k]->GetString(), n);
        for (;;) {
            CTextEditDlg dlg(title, CString(), 10, nullptr, CTextEditDlg::kText);
            if (dlg.RunModal() != 1) return;
            const long v = std::wcstol(dlg.GetText().GetString(), nullptr, 10);
            if (v >= 1 && v <= n) {
                chosen[k] = static_cast<int>(v);
                break;
            }
        }
    }
    m_run.SetSplitComponents(plane, static_cast<std::uint8_t>(chosen[0] - 1), static_cast<std::uint8_t>(chosen[1] - 1));
    ShowSaveFailure(SaveProjectChecked());
    RefreshRun();
}

// ------------------------------------------------------------ the trial-weight notice

void ScreenModulBalancer::ShowTrialWeightNotice() {
    if (!m_trialNoticePending) return;
    if (!ProjectOpen() || !m_measWnd || SlidingBlocks()) {
        m_trialNoticePending = false;
        return;
    }
    k2210::ProjectBalancer& project = m_run.Project();
    const int run = RunIndex();
    const int planes = project.PlaneCount();
    if (!project.IsTrialRun(run) || !project.IsRunComplete(run) || project.RunHasData(run + 1)) {
        m_trialNoticePending = false;
        return;
    }
    // The last trial run's notice waits for its result page.
    if ((run < planes && Page() != 0) || (run == planes && Page() != 1)) return;
    m_trialNoticePending = false;
    const auto& d = k2210::balancer_basic_dlg_texts();
    std::vector<CString> lines;
    const std::vector<int> answers = project.GetTrialInstructions(run);
    for (int i = 0; i < static_cast<int>(answers.size()); ++i) {
        CString line;
        switch (answers[static_cast<std::size_t>(i)]) {
            case 1:
                if (planes == 1) line = d.KeepTrialInfo1;
                else line.Format(d.KeepTrialInfo2.GetString(), i + 1);
                break;
            case 2:
                if (planes == 1) line = d.RemoveTrialInfo1;
                else line.Format(d.RemoveTrialInfo2.GetString(), i + 1);
                break;
            case 3: {
                CString question;
                question.Format(d.KeepTrialQuestion.GetString(), i + 1, i + 2);
                m_run.SetKeepTrialWeight(yes(question));
                ShowSaveFailure(SaveProjectChecked());
                break;
            }
            default: break;
        }
        if (!line.IsEmpty()) lines.push_back(line);
    }
    if (lines.empty()) return;
    CMsgDlg box(CString(), msg_flags::kOk, 0, joined(lines));
    box.RunModal();
}
