// The advanced balancer window's run calculation, as an object the window
// embeds: it starts the solver when a run's measurement is complete, takes
// the solver's project back when the finished notice arrives, reports errors
// and warnings, saves, and advises what to do with the trial weights. What
// the user sees or answers goes through an AdvBalancerAnswerer.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "modules/balancing/adv_balancer_algorithm.h"
#include "modules/balancing/adv_balancer_project.h"
#include "modules/balancing/vtool_comparison.h"

class CWnd;

namespace balancing {

// The window's side: message boxes, questions and redraws.
class AdvBalancerAnswerer {
public:
    virtual ~AdvBalancerAnswerer() = default;
    // A list of texts under a title ("Balancing Error", "Balancing Warning").
    virtual void ShowMessageList(const CString& title, const std::vector<CString>& lines) = 0;
    // OK message box with an empty caption; the lines one below the other.
    virtual void ShowMessage(const std::vector<CString>& lines) = 0;
    // Yes (true) or No.
    virtual bool AskYesNo(const CString& question) = 0;
    // The busy popup with the text "Wait".
    virtual void ShowWait(const CString& text) = 0;
    virtual void Rebuild() {}
    virtual void RefreshKeys() {}
    virtual void RefreshValues() {}
    virtual void RefreshPointLabels() {}
    // Saves the project (the window's save command).
    virtual void SaveProject(AdvBalancerProject& project) { project.Save(); }
    // The other balancing program of the comparison harness; null: none.
    virtual ExternalBalancer* GetExternalBalancer() { return nullptr; }
    // The data folder, for the harness's statistics.
    virtual std::wstring GetDataFolder() { return std::wstring(); }
};

class AdvBalancerRunCalculation {
public:
    // `window` receives the solver's notices and hands 0x8027 to OnCalculationDone.
    AdvBalancerRunCalculation(AdvBalancerProject* project, AdvBalancerAnswerer* answerer, CWnd* window);
    ~AdvBalancerRunCalculation();

    // The first run from P on that is measured and has no complete result; at most one per call.
    void AutoCompleteResults();
    // Non-zero when busy or a calculation was started.
    int CalculateRun(unsigned run);
    bool IsCalculating();
    // Handler of 0x8027; returns 0.
    long OnCalculationDone();
    void ShowCalculationMessages();
    void AdviseTrialWeights();
    void RunRandomComparison();
    void ToggleRandomComparison();
    // Reads "input.txt" of the folder "vtools" in the data folder into runs
    // 0..P and the trial weights, hands every value to the harness, then
    // recalculates the current run. Ignored while calculating.
    void ImportTestInput();
    // Window destruction: the solver's worker is stopped and waited for.
    void OnDestroy();

    // Caption of point i: 'A' + i, "*" when in the current group with a channel.
    CString GetPointCaption(unsigned point) const;

    unsigned GetCurrentRun() const { return currentRun_; }
    void SetCurrentRun(unsigned run) { currentRun_ = run; }
    bool IsResultView() const { return resultView_; }
    void SetResultView(bool on) { resultView_ = on; }
    bool GetCalculatingState() const { return calculating_; }
    void GetGroup(unsigned& first, unsigned& end) const { first = firstPoint_; end = endPoint_; }
    void SetGroup(unsigned first, unsigned end) { firstPoint_ = first; endPoint_ = end; }
    bool IsRepeatingComparisons() const { return repeatComparisons_; }
    VtoolComparison* GetHarness() { return harness_.get(); }
    // Creates the harness when there is none (for the test input and the random comparison).
    VtoolComparison& EnsureHarness();
    AdvBalancerAlgorithm& GetAlgorithm() { return algorithm_; }
    // Replaces the random device's seed of the random comparison (tests).
    void SetComparisonSeed(std::uint32_t seed) { seed_ = seed; seeded_ = true; }
    // Refused starts in a row after which repeated comparisons switch off.
    static constexpr unsigned kMaxRefusedComparisons = 20;

private:
    void StepToNextGroup(unsigned run);

    AdvBalancerProject* project_;
    AdvBalancerAnswerer* answerer_;
    AdvBalancerAlgorithm algorithm_;
    unsigned currentRun_ = 0;
    bool resultView_ = false;
    bool calculating_ = false;
    bool waitShown_ = false;
    unsigned firstPoint_ = 0;
    unsigned endPoint_ = 0;
    bool trialAdvicePending_ = false;
    std::unique_ptr<VtoolComparison> harness_;
    bool repeatComparisons_ = false;
    // Refused starts in a row while repeating comparisons (bounded: the
    // current run may be one that random data never makes solvable).
    unsigned refusedComparisons_ = 0;
    bool seeded_ = false;
    std::uint32_t seed_ = 0;
};

// Uniform double in [0, 1) from two 32-bit words (low word first), the
// 53-bit canonical form of the random comparison.
double canonical_53(std::mt19937& engine);

}  // namespace balancing
