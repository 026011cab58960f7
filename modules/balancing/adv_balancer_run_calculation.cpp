#include "modules/balancing/adv_balancer_run_calculation.h"

#include <cmath>

#include "core/files/paths.h"
#include "core/units/unit_conversion.h"
#include "modules/balancing/adv_balancer_report.h"
#include "platform/base/logger.h"
#include "platform/format/balancing_text.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/localisation/text_sections.h"

namespace balancing {

double canonical_53(std::mt19937& engine) {
    const double low = static_cast<double>(engine());
    const double high = static_cast<double>(engine());
    double u = (low + high * 4294967296.0) / 18446744073709551616.0;
    if (u >= 1.0) u = std::nextafter(1.0, 0.0);
    return u;
}

AdvBalancerRunCalculation::AdvBalancerRunCalculation(AdvBalancerProject* project, AdvBalancerAnswerer* answerer,
                                                     CWnd* window)
    : project_(project), answerer_(answerer), algorithm_(window) {
    project_->FirstGroup(firstPoint_, endPoint_);
}

AdvBalancerRunCalculation::~AdvBalancerRunCalculation() { algorithm_.Stop(); }

void AdvBalancerRunCalculation::OnDestroy() { algorithm_.Stop(); }

void AdvBalancerRunCalculation::AutoCompleteResults() {
    for (unsigned run = project_->GetPlaneCount(); run < project_->GetRunCount(); ++run) {
        if (project_->IsRunMeasured(run) && !project_->IsRunComplete(run)) {
            main_log().Log(1, L"AdvBalancerWnd::AutoCompleteResults: calculating run %d", static_cast<int>(run));
            CalculateRun(run);
            return;
        }
    }
}

bool AdvBalancerRunCalculation::IsCalculating() {
    if (!calculating_) return false;
    if (!waitShown_) {
        answerer_->ShowWait(CString(k2210::common_texts().Wait));
        waitShown_ = true;
    }
    return true;
}

int AdvBalancerRunCalculation::CalculateRun(unsigned run) {
    if (IsCalculating()) return 1;
    if (project_->IsTrialRun(run)) trialAdvicePending_ = true;
    project_->ClearRunSolution(run);
    project_->ClearFlags();
    calculating_ = algorithm_.Start(*project_, run);
    if (calculating_) {
        refusedComparisons_ = 0;
        return 1;
    }
    // A run the random data cannot make solvable (a correction run without
    // readings, say) would otherwise retry without end; give up and report.
    if (repeatComparisons_ && ++refusedComparisons_ > kMaxRefusedComparisons) {
        repeatComparisons_ = false;
        refusedComparisons_ = 0;
        main_log().Log(0, L"AdvBalancerWnd: repeated comparisons stopped, run %d cannot be calculated",
                       static_cast<int>(run));
    }
    if (!repeatComparisons_) {
        ShowCalculationMessages();
        if (project_->IsGroupMeasured(run, firstPoint_, endPoint_) && !project_->HasErrors()) StepToNextGroup(run);
        answerer_->RefreshPointLabels();
    } else {
        if (harness_) harness_->ResetCase();
        RunRandomComparison();
    }
    AdviseTrialWeights();
    return 0;
}

void AdvBalancerRunCalculation::StepToNextGroup(unsigned run) {
    // On to the next group that still lacks data; a second wrap ends the search.
    const unsigned remembered = firstPoint_;
    int wraps = 0;
    do {
        if (project_->NextGroupWrapped(firstPoint_, endPoint_) && ++wraps >= 2) break;
    } while (firstPoint_ != remembered && project_->IsGroupMeasured(run, firstPoint_, endPoint_));
}

long AdvBalancerRunCalculation::OnCalculationDone() {
    if (!calculating_ || algorithm_.IsRunning()) return 0;
    *project_ = algorithm_.GetProject();
    const unsigned n = algorithm_.GetResultRun();
    if (project_->HasErrors() && currentRun_ >= n) {
        resultView_ = false;
        currentRun_ = n;
    }
    // Idle before the harness: a repeated comparison starts the next calculation itself.
    calculating_ = false;
    waitShown_ = false;
    if (harness_) {
        harness_->Compare(project_->GetCorrectionWeights(n, 1), project_->GetResiduals(n, 1));
        if (repeatComparisons_) RunRandomComparison();
        else harness_.reset();
    }
    answerer_->Rebuild();
    if (!repeatComparisons_) {
        ShowCalculationMessages();
        answerer_->SaveProject(*project_);
    }
    answerer_->RefreshKeys();
    AdviseTrialWeights();
    return 0;
}

void AdvBalancerRunCalculation::ShowCalculationMessages() {
    if (currentRun_ != project_->GetLastRun()) return;
    const k2210::BalancerTexts& t = k2210::balancer_texts();
    if (project_->GetErrorFlags() != 0)
        answerer_->ShowMessageList(CString(t.Error),
                                   format_balancer_problems(static_cast<std::int32_t>(project_->GetErrorFlags())));
    else if (project_->GetWarningFlags() != 0)
        answerer_->ShowMessageList(CString(t.Warning),
                                   format_balancer_problems(static_cast<std::int32_t>(project_->GetWarningFlags())));
}

void AdvBalancerRunCalculation::AdviseTrialWeights() {
    if (!trialAdvicePending_) return;
    trialAdvicePending_ = false;
    const unsigned run = currentRun_;
    const unsigned planes = project_->GetPlaneCount();
    if (!project_->IsTrialRun(run) || !project_->IsRunComplete(run) || project_->HasReadings(run + 1)) return;
    const k2210::BalancerBasicDlgTexts& t = k2210::balancer_basic_dlg_texts();
    if (project_->IsLastTrialRun(run)) {
        if (!resultView_) return;
        std::vector<CString> lines;
        for (unsigned i = 0; i < planes; ++i) {
            CString line;
            if (project_->IsTrialKept(i)) {
                if (planes == 1) line = t.KeepTrialInfo1;
                else line.Format(t.KeepTrialInfo2.GetString(), static_cast<int>(i + 1));
            } else if (project_->IsTrialOnLater(i) || i + 1 == planes) {
                if (planes == 1) line = t.RemoveTrialInfo1;
                else line.Format(t.RemoveTrialInfo2.GetString(), static_cast<int>(i + 1));
            } else {
                continue;
            }
            lines.push_back(line);
        }
        if (!lines.empty()) answerer_->ShowMessage(lines);
        return;
    }
    if (resultView_) return;
    const unsigned plane = run - 1;
    if (project_->IsTrialKept(plane)) {
        CString line;
        if (planes == 1) line = t.KeepTrialInfo1;
        else line.Format(t.KeepTrialInfo2.GetString(), static_cast<int>(plane + 1));
        answerer_->ShowMessage({line});
        return;
    }
    CString question;
    question.Format(t.KeepTrialQuestion2.GetString(), static_cast<int>(plane + 1));
    project_->SetKeepTrialTemporarily(plane, answerer_->AskYesNo(question));
}

CString AdvBalancerRunCalculation::GetPointCaption(unsigned point) const {
    CString caption;
    caption.Format(L"%c", static_cast<wchar_t>(L'A' + point));
    if (point >= firstPoint_ && point < endPoint_ && project_->GetPointChannel(point) >= 0) caption += L"*";
    return caption;
}

VtoolComparison& AdvBalancerRunCalculation::EnsureHarness() {
    if (!harness_)
        harness_ = std::make_unique<VtoolComparison>(static_cast<int>(project_->GetPointCount()),
                                                     static_cast<int>(project_->GetPlaneCount()),
                                                     answerer_->GetExternalBalancer(), answerer_->GetDataFolder());
    return *harness_;
}

void AdvBalancerRunCalculation::RunRandomComparison() {
    VtoolComparison& harness = EnsureHarness();
    if (!seeded_) {
        std::random_device device;
        seed_ = device();
    }
    std::mt19937 engine(seed_);
    seeded_ = false;
    double speed = 50.0;
    double factor = 1.0;
    if (k2210::unit_conversion_factor_direct(&k2210::units::Hz, &project_->GetSettings().speedUnit, factor))
        speed *= factor;
    const unsigned planes = project_->GetPlaneCount();
    for (unsigned run = 0; run <= planes; ++run) {
        for (unsigned point = 0; point < project_->GetPointCount(); ++point) {
            RunReading r;
            r.amplitude = std::round(1.0 + 9.0 * canonical_53(engine));
            r.phase = std::round(359.999 * canonical_53(engine));
            r.speed = speed;
            project_->SetReading(run, point, r);
            harness.SendInput(format_graph_value(r.amplitude, false));
            harness.SendInput(format_phase(r.phase));
        }
        if (run >= 1) {
            const double angle = std::round(359.999 * canonical_53(engine));
            project_->SetTrialWeightAt(run - 1, 100.0, angle);
            harness.SendInput(format_fixed_2(100.0));
            harness.SendInput(format_phase(angle));
        }
    }
    answerer_->RefreshValues();
    CalculateRun(currentRun_);
}

void AdvBalancerRunCalculation::ImportTestInput() {
    if (IsCalculating()) return;
    VtoolComparison& harness = EnsureHarness();
    const std::wstring file =
        k2210::join_path(k2210::join_path(answerer_->GetDataFolder(), kTestInputFolder), kTestInputName);
    read_adv_balancer_test_input(*project_, file, &harness);
    answerer_->RefreshValues();
    CalculateRun(currentRun_);
}

void AdvBalancerRunCalculation::ToggleRandomComparison() {
    if (repeatComparisons_) {
        repeatComparisons_ = false;
        return;
    }
    repeatComparisons_ = true;
    refusedComparisons_ = 0;
    RunRandomComparison();
}

}  // namespace balancing
