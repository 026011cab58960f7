// AdvBalancerWnd: the advanced balancer's project window. It shows one run of
// the screen's project at a time, in its measurement view (the trial weight,
// the reference speed and every point's channel, amplitude and phase, typed
// through a chain of editors or measured) or, from the last trial run on, its
// result view (the corrections of every solution, the residual vibrations
// and the tolerance bands). It embeds the run calculation, answers its
// questions, takes the solver's finished notice, offers the text report on
// the data disk and the two settings dialogs. Laid out in percent of its
// client area; user-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "gui/framework/ftion.h"
#include "gui/framework/layout_grid.h"
#include "gui/framework/static_display.h"
#include "modules/balancing/adv_balancer_project.h"
#include "modules/balancing/adv_balancer_run_calculation.h"
#include "modules/screens/screen_modul_project2.h"

class CNotifyWnd;
class ScreenModulAdvBalancer;
namespace smart {
class Display;
class Entry;
template <class T>
class NumEntry;
template <class T>
class SelectEntry;
}  // namespace smart

namespace balancing {

class AdvBalancerWnd : public Project2Wnd, public AdvBalancerAnswerer {
public:
    static constexpr std::int32_t kReportRow = 35;
    static constexpr std::int32_t kBasicSettingsRow = 11, kUnitsSettingsRow = 12;
    // Points shown in the measurement view (three blocks of eight), value columns of the result view.
    static constexpr unsigned kShownPoints = 24, kValueColumns = 8;

    AdvBalancerWnd(CWnd* parent, const CString& name, AdvBalancerProject* project);
    ~AdvBalancerWnd() override;

    // --- views and runs
    void Rebuild() override;
    void SelectRun(unsigned run, bool resultView);
    bool ApplyNewSettings(const AdvBalancerSettings& settings);
    void Up();
    void Down();
    bool CanGoNext();
    void OpenTrialMassEditor();
    void OpenFirstEditor();
    // Shift: the next point group; in the result view the next eight points (wrapping).
    void NextGroup();
    // The first point of the result view's lower part (a multiple of eight).
    unsigned ResultFirstPoint() const { return resultFirstPoint_; }
    bool ResultNeedsPages() const { return project_->GetPointCount() > kValueColumns; }
    // The solver's developer checks: both replace runs 0..P, asking first when they hold measurements.
    void RunRandomComparison();
    void ImportTestInput();
    void ExportReport();
    // Each false when the window went while its dialog ran (the program closed it).
    bool BasicSettings();
    bool UnitsSettings();
    unsigned CurrentRun() const { return calc_.GetCurrentRun(); }
    bool ResultView() const { return calc_.IsResultView(); }
    AdvBalancerRunCalculation& Calculation() { return calc_; }
    bool IsCalculating() { return calc_.IsCalculating(); }

    // --- what tests and pictures read
    smart::NumEntry<double>* TrialMassEntry() const { return trialMass_; }
    smart::NumEntry<double>* TrialAngleEntry() const { return trialAngle_; }
    smart::NumEntry<double>* SpeedEntry() const { return speed_; }
    const std::vector<smart::NumEntry<double>*>& EditOrder() const { return editOrder_; }
    const std::vector<smart::NumEntry<double>*>& AmplitudeEntries() const { return amplitudes_; }
    const std::vector<smart::NumEntry<double>*>& PhaseEntries() const { return phases_; }
    const std::vector<smart::Display*>& PointCaptions() const { return pointCaptions_; }
    // Per solution, per plane.
    const std::vector<std::vector<smart::Display*>>& MassEntries() const { return masses_; }
    const std::vector<std::vector<smart::Display*>>& AngleEntries() const { return angles_; }
    // Per solution, per point of the result view's page.
    const std::vector<std::vector<smart::Display*>>& ResidualEntries() const { return residuals_; }
    // Every child's text with its row caption where it has one, top to bottom (tests).
    std::vector<CString> Texts() const;
    CStatic& StatusLabel() { return status_; }

    // --- AdvBalancerAnswerer
    void ShowMessageList(const CString& title, const std::vector<CString>& lines) override;
    void ShowMessage(const std::vector<CString>& lines) override;
    bool AskYesNo(const CString& question) override;
    void ShowWait(const CString& text) override;
    void RefreshKeys() override;
    void RefreshValues() override { FillValues(); }
    void RefreshPointLabels() override;
    void SaveProject(AdvBalancerProject& project) override;
    std::wstring GetDataFolder() override;

    // --- Project2Wnd
    void OnSettingsChanged() override;
    void OnInputsChanged() override {}
    void OnProjectOpened() override;
    CString GetProjectName() override { return GetName(); }
    CString GetStatusText() override;
    bool FillKeyPanel() override;
    void FillSoftButtons() override;
    CString GetMenuKeyCaption() override;
    bool OpenMenuPanel() override { return false; }
    void FillMenu(MyListBox& list) override;
    void OnMenuItem(std::int32_t id) override;
    CString GetThirdKeyCaption() override;
    bool OpenThirdPanel() override { return false; }
    void FillThirdPanel(MyListBox& list) override;
    void OnThirdPanelItem(std::int32_t id) override;
    bool OnArrowKey(std::int32_t vk) override;
    bool OnTabKey() override;
    bool OnF10Key() override;
    bool OnF2Key() override;
    bool OnF3Key() override { return false; }
    bool OnBackKey() override { return false; }
    bool CanStartMeasurement() override;
    bool PrepareMeasurement() override;
    void ConfigureInstrument() override;
    void GetMeasurements(std::vector<k2210::DataBuffer*>& out) override;
    void OnRefreshTimer() override;
    void OnMeasurementStopped() override;
    void OnClosing() override;
    // A dialog of the window running counts too: the screen must not close the window under it.
    bool IsBusy() override { return dialogs_ > 0 || calc_.GetCalculatingState(); }
    CWnd* GetGraphWnd() override { return nullptr; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    struct Row {
        CString caption;
        std::vector<smart::Display*> cells;
    };
    void ClearChildren();
    void BuildMeasurementView();
    void BuildResultView();
    void FillValues();
    // Both placed on a rectangle of the view's layout grid, in percent of the window.
    smart::Display* AddCaption(const CString& text, const GridRect& at, UINT format);
    template <class E>
    E* AddEntry(const GridRect& at, const CString& title);
    void Place(CWnd* w, float left, float top, float right, float bottom);
    void Relayout();
    bool Measuring();
    bool ConfirmDeleteNextRuns();
    bool MayOverwriteTrialRuns();
    void TakeTrialWeight();
    void TakeReadings(std::size_t edited);
    void AfterEdit();
    int DefaultDetection() const;
    CString DirectionText() const;
    void FillChannelChoices();
    // The dialog's title in the screen's status bar while it runs; empty: the window's own line back.
    void ShowDialogTitle(const CString& title);
    ScreenModulAdvBalancer* Screen() const;

    // Counts the window's own dialogs while they run (see IsBusy). The program may close the
    // window while one runs: afterwards it is known again only by its handle.
    class DialogRun {
    public:
        explicit DialogRun(AdvBalancerWnd& owner) : owner_(owner), self_(owner.GetSafeHwnd()) { ++owner_.dialogs_; }
        ~DialogRun() {
            if (WindowKept()) --owner_.dialogs_;
        }
        DialogRun(const DialogRun&) = delete;
        DialogRun& operator=(const DialogRun&) = delete;
        // Whether the window is still there (a window never created is taken as kept).
        bool WindowKept() const { return self_ == nullptr || CWnd::FromHandle(self_) == &owner_; }

    private:
        AdvBalancerWnd& owner_;
        HWND self_;
    };

    AdvBalancerProject* project_;
    int dialogs_ = 0;
    AdvBalancerRunCalculation calc_;
    std::unique_ptr<CNotifyWnd> wait_;
    std::vector<std::unique_ptr<CWnd>> children_;
    std::vector<smart::Display*> displays_;
    smart::NumEntry<double>* trialMass_ = nullptr;
    smart::NumEntry<double>* trialAngle_ = nullptr;
    smart::NumEntry<double>* speed_ = nullptr;
    smart::SelectEntry<int>* removeTrial_ = nullptr;
    std::vector<smart::SelectEntry<int>*> channels_;
    std::vector<smart::NumEntry<double>*> amplitudes_, phases_;
    std::vector<smart::Display*> pointCaptions_;
    std::vector<smart::NumEntry<double>*> editOrder_;
    std::vector<std::vector<smart::Display*>> masses_, angles_, residuals_;
    std::vector<std::vector<std::vector<smart::Display*>>> bands_;
    std::vector<int> channelChoices_;
    static const int kYesNo[2];
    MyStaticDisplay status_;
    CString progressFormat_;
    std::vector<std::unique_ptr<k2210::DataBufferHolder>> measurements_;
    std::map<std::size_t, unsigned> measurementPoints_;
    std::vector<std::uint64_t> measurementStamps_;
    bool firstValid_ = false;
    bool rebuilding_ = false;
    unsigned resultFirstPoint_ = 0;
    FtionVoid<AdvBalancerWnd> ftUp_, ftDown_, ftTrial_, ftEdit_, ftShift_, ftTestInput_, ftRandom_, ftToggle_;
};

// The window over the screen's project; the module's windowMaker.
std::unique_ptr<Project2Wnd> make_adv_balancer_window(ScreenModulAdvBalancer& screen, const CString& name,
                                                      AdvBalancerProject& project);

}  // namespace balancing
