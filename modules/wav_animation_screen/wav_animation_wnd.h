// WavAnimationWnd: the project window of the waveform animation. It shows
// either the animated model (a qrb::AnimationWnd playing a WavAnimation) or
// the time waveforms of the measurement set (a CGraphWnd), keeps the
// animation time and the graph cursors in step both ways, and runs the
// settings dialog, which decides what the set measures: one time waveform per
// model direction on the direction's channel. The animation's binding is kept
// in the project's data under "wav animation". The window follows the set
// shown: the actual set, or the trend (history) with the same cell ids.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/records/meas_record.h"
#include "gui/graphs/graph_wnd.h"
#include "modules/screens/screen_modul_project2.h"
#include "modules/wav_animation_screen/wav_animation.h"
#include "modules/shape/animation_wnd.h"
#include "project/workspace/analyzer_workspace.h"

class GraphKeySource;
class ScreenModulWavAnimation;
class WavAnimationDialog;

class WavAnimationWnd : public Project2Wnd {
public:
    // Module menu rows.
    enum MenuCommand : std::int32_t { kViewTrend = 27, kViewActual = 28, kSaveData = 29, kClearData = 30, kSettings = 51 };
    // The settings dialog's run: true when it ended with OK (tests answer it themselves).
    using DialogRunner = std::function<bool(WavAnimationDialog& dialog)>;

    WavAnimationWnd(CWnd* parent, const CString& name, k2210::AnalyzerWorkspace& workspace);
    ~WavAnimationWnd() override;

    // The window over `rect`, with its set opened, the animation loaded and both views made.
    BOOL CreateIn(const RECT& rect);

    // --- views: 0 the animation, 1 the graphs
    int View() const { return view_; }
    void SetView(int view);
    CGraphWnd* Graphs() const { return graphs_.get(); }
    qrb::AnimationWnd* AnimationView() const { return animationWnd_.get(); }
    WavAnimation& Animation() { return animation_; }
    bool GraphsHaveKeys() const;
    // What the graph pages of the key panel run on the waveforms.
    GraphKeySource& GraphKeys();
    bool AnimationShown() const;
    bool InTrendView() const;

    // --- the settings (menu row 51 and the first opening)
    void RunSettings();
    DialogRunner dialogRunner;
    // The record new direction cells take while the set is empty.
    k2210::MeasRecord templateRecord;

    // --- Project2Wnd
    void OnSettingsChanged() override;
    void OnInputsChanged() override;
    void OnProjectOpened() override { RunSettings(); }
    CString GetProjectName() override { return GetName(); }
    CString GetStatusText() override { return CString(); }
    bool FillKeyPanel() override;
    void FillSoftButtons() override;
    CString GetMenuKeyCaption() override;
    bool OpenMenuPanel() override { return false; }
    void FillMenu(MyListBox& list) override;
    void OnMenuItem(std::int32_t id) override;
    CString GetThirdKeyCaption() override;
    // The view key: the other view, no panel.
    bool OpenThirdPanel() override;
    void FillThirdPanel(MyListBox&) override {}
    void OnThirdPanelItem(std::int32_t) override {}
    bool OnArrowKey(std::int32_t vk) override;
    bool OnTabKey() override;
    bool OnF10Key() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnBackKey() override;
    bool CanStartMeasurement() override;
    bool PrepareMeasurement() override;
    void ConfigureInstrument() override {}
    void GetMeasurements(std::vector<k2210::DataBuffer*>& out) override;
    void OnRefreshTimer() override;
    void OnMeasurementStopped() override;
    void OnClosing() override {}
    // Leaving the project first offers to save a changed set; a cancel keeps it open.
    bool IsBusy() override { return !AskSaveData(); }
    CWnd* GetGraphWnd() override { return graphs_.get(); }
    // The model view's "Fit".
    bool OwnsFirstPanelKey() override { return AnimationShown() && !GraphsHaveKeys(); }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    class WaveformKeys;
    void ApplyView();
    void ViewTrend();
    void ViewActual();
    void SaveData();
    bool HasUnsavedData() const;
    // The set's save question ("Save data?"), also for a finished run's data; false on Cancel.
    bool AskSaveData();
    void ClearData();
    void StoreAnimation();
    // Binds the dialog's model to time waveforms the set already holds, one per direction on its
    // channel, measured as the dialog's record says; false (nothing changed) when any is missing.
    bool BindMeasuredWaveforms(WavAnimationDialog& dialog, const std::map<std::int32_t, std::uint8_t>& channels);
    WavAnimation::Cells ShownCells() const;
    // Every graph with data moves the animation time with its cursor.
    void BindGraphCursors();
    // The animation time put on every graph's cursor.
    void MoveCursorsTo(double time);
    ScreenModul* Screen() const;
    bool Measuring() const;

    k2210::AnalyzerWorkspace& workspace_;
    std::unique_ptr<CGraphWnd> graphs_;
    WavAnimation animation_;
    std::unique_ptr<qrb::AnimationWnd> animationWnd_;
    std::unique_ptr<WaveformKeys> graphKeys_;
    int view_ = 1;
    // A finished run's waveforms not saved yet. The graphs clear the buffers' changed flags
    // as they draw them, so after a run the set alone no longer tells that it holds new data.
    bool runUnsaved_ = false;
    // Each measured cell's record counter at the start: a run that stored nothing leaves no unsaved data.
    std::vector<std::pair<k2210::DataBuffer*, std::int32_t>> runStartCounts_;
    // Set while the time moves the cursors, so their listeners do not move the time back.
    bool syncing_ = false;
};

// Module 20's window maker: the project's window over the screen's work area.
std::unique_ptr<Project2Wnd> make_wav_animation_window(ScreenModulWavAnimation& screen, const CString& name,
                                                       k2210::AnalyzerWorkspace& workspace);
