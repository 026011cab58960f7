// BalancerMeasWnd: the measurement window of the field-balancing screen. One
// column per plane with the point title, the rotor picture of the run and
// the polar graph of the vector above the rows of amplitude, phase and speed
// (live while measuring, stored otherwise, typed for manual entry), the
// dynamic factor of a trial run and the effect of a correction run; in the
// unbalance view the correction to mount with its picture and rows. Above
// the columns the trial weight of a trial run or the unbalance and quality
// of the run against their permissible values. Everything is read through
// the run controller, so the window itself keeps nothing of the project.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "gui/widgets/display3.h"
#include "gui/framework/static_display.h"
#include "host/cstring.h"
#include "host/ui/wnd.h"
#include "modules/balancing/balancer_polar_graph.h"
#include "modules/balancing/rotor_picture.h"

class BalancerRun;

class BalancerMeasWnd : public CWnd {
public:
    enum ViewMode : int { kRunView = 0, kUnbalanceView = 1 };
    // Rows made for sliding blocks at most; a project with more shows a page of them and, in
    // the page's last row, the range of the rest (the arrows page on, PageBlocks).
    static constexpr int kBlockRows = 12;
    // The judged values on the window's paper: dark enough to read there.
    static constexpr COLORREF kGood = RGB(0, 128, 0);
    static constexpr COLORREF kBad = RGB(204, 0, 0);

    // One plane's column.
    struct Panel {
        BalancerMeasWnd* owner = nullptr;
        BalancerRun* run = nullptr;
        int plane = 0;
        // Initial run, correction runs, and one per trial plane.
        RotorPicture initPicture, correctionPicture;
        std::array<RotorPicture, 2> trialPictures;
        RotorPicture* shown = nullptr;
        bool pictureEnabled = false;
        BalancerResult result;
        BalancerPolarGraph polar;
        MyStaticDisplay pointTitle, planeTitle, trialNote, resultTitle;
        Display3 amplitude, phase, speed, dfa, dfp, initial, effect;
        // Sliding-block angles, one row per block up to kBlockRows; correction result lines,
        // at least four, with sliding blocks as many as the block rows.
        std::deque<Display3> blocks;
        std::deque<Display3> results;
        // How many of them the column's height leaves room for (set by the layout).
        int shownBlocks = 0;
        int shownResults = 0;
        Display3Group liveGroup, blockGroup, resultGroup;
        RECT column{0, 0, 0, 0};
        RECT pictureBand{0, 0, 0, 0};
        bool enabled = true;
        std::wstring shownPath;
        // The kind and size the pictures were loaded for.
        int pictureHeight = 0;
    };

    BalancerMeasWnd();
    ~BalancerMeasWnd() override;

    BOOL Create(CWnd* parent, BalancerRun* run, const RECT& rect, int viewMode);

    void Refresh();
    void OnTimerStep();
    bool NextRun();
    bool PreviousRun();
    void SelectPointA();
    void SelectPointB();
    void SetViewMode(int mode);
    // The sliding-block rows one page on (`step` 1) or back (-1), when the blocks fill more
    // than the rows; answers whether the page changed.
    bool PageBlocks(int step);
    bool CanPageBlocks(int step) const;
    int ViewMode() const { return viewMode_; }
    void ApplyManualValues();
    void ApplyDynamicFactors();
    void ApplyPlannedTrialWeight();
    void StopPictures();
    void ShowPictures();
    void UpdatePolarScale();
    void EnableInput(bool enable);
    double PolarScale() const { return polarScale_; }
    // A new measurement starts: the scale may follow it from scratch.
    void ResetPolarScale() { polarScale_ = 0.0; }

    // What tests and the screen read.
    Panel* GetPanel(int plane);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    MyStaticDisplay& StatusLabel() { return status_; }
    MyStaticDisplay& TitleLabel() { return title_; }
    Display3& MassRow() { return mass_; }
    Display3& RecommendedRow() { return recommended_; }
    Display3& AngleRow() { return angle_; }
    Display3& UnbalanceRow() { return unbalance_; }
    Display3& UnbalanceMaxRow() { return unbalanceMax_; }
    Display3& QualityRow() { return quality_; }
    Display3& QualityMaxRow() { return qualityMax_; }
    // The picture file of a panel's run kind: "balancer\01\right\plane1\init\movie"
    // and its kin under the module pictures folder, "none" where there is none.
    static std::wstring PicturePath(const k2210::BalancerSettings& setup, int plane, RotorPicture::Kind kind);
    const std::wstring& ShownPicturePath(int plane) const;
    // The polar scale for a largest amplitude: rounded up over 1, 1.2, 1.6, 2,
    // 2.4, 3, 4, 5, 6, 8, 10 times a power of ten; 0 for none.
    static double RoundedScale(double amplitude);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    void CreatePanel(Panel& p, int plane);
    void LayoutPanel(Panel& p, int index, int width, int height);
    void RefreshColumn(Panel& p);
    void RefreshResult(Panel& p);
    // The run's picture chosen, loaded and placed with the polar graph in the panel's band.
    void ChoosePicture(Panel& p);
    void LoadPicture(Panel& p);
    void PlacePicture(Panel& p);
    void RefreshPanels();
    void ApplyScale(double scale);
    double StoredScale() const;
    void SetRowColour(Display3& row, bool marked, double value);
    // The first `shown` rows of `rows` take the angles from the page's first block on, one
    // each; with more angles than that the last of them names the range of the rest. The rest
    // are hidden; answers the rows used.
    int FillBlockRows(std::deque<Display3>& rows, int shown, const std::vector<double>& angles, const CString& unit);
    RotorPicture& PictureOf(Panel& p, RotorPicture::Kind kind);

    BalancerRun* run_ = nullptr;
    std::vector<std::unique_ptr<Panel>> panels_;
    MyStaticDisplay status_, title_;
    Display3 mass_, recommended_, angle_;
    Display3 unbalance_, unbalanceMax_, quality_, qualityMax_;
    // Each block's label column, and the rows sharing its lines aligned right of it.
    Display3Group firstBlock_, secondBlock_, firstSide_, secondSide_;
    int valueHeight_ = 0;
    CFont* valueFont_ = nullptr;
    CFont* labelFont_ = nullptr;
    COLORREF textColour_ = RGB(0, 0, 0);
    CBrush* background_ = nullptr;
    CBrush* focusBrush_ = nullptr;
    int viewMode_ = kRunView;
    // The sliding-block page: its first block, the blocks a page steps over, the blocks.
    int blockFirst_ = 0;
    int blockStep_ = 0;
    int blockCount_ = 0;
    double polarScale_ = 0.0;
};
