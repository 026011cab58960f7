#include "modules/balancing/balancer_meas_wnd.h"

#include "modules/balancing/balancer_run.h"

BalancerMeasWnd::BalancerMeasWnd() = default;
BalancerMeasWnd::~BalancerMeasWnd() = default;

BOOL BalancerMeasWnd::Create(CWnd* parent, BalancerRun* run, const RECT& rect, int viewMode) {
    run_ = run;
    viewMode_ = viewMode;
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent, 1);
}

int BalancerMeasWnd::OnCreate(LPCREATESTRUCT cs) { return CWnd::OnCreate(cs); }
void BalancerMeasWnd::OnSize(UINT type, int cx, int cy) { CWnd::OnSize(type, cx, cy); }
void BalancerMeasWnd::OnPaint() { CWnd::OnPaint(); }
void BalancerMeasWnd::Refresh() {}
void BalancerMeasWnd::OnTimerStep() {}
bool BalancerMeasWnd::NextRun() { return false; }
bool BalancerMeasWnd::PreviousRun() { return false; }
void BalancerMeasWnd::SelectPointA() {}
void BalancerMeasWnd::SelectPointB() {}
void BalancerMeasWnd::SetViewMode(int mode) { viewMode_ = mode; }
void BalancerMeasWnd::ApplyManualValues() {}
void BalancerMeasWnd::ApplyDynamicFactors() {}
void BalancerMeasWnd::ApplySlidingBlockAngles() {}
void BalancerMeasWnd::ApplyPlannedTrialWeight() {}
void BalancerMeasWnd::StopPictures() {}
void BalancerMeasWnd::ShowPictures() {}
void BalancerMeasWnd::UpdatePolarScale() {}
void BalancerMeasWnd::EnableInput(bool) {}
BalancerMeasWnd::Panel* BalancerMeasWnd::GetPanel(int plane) {
    return plane >= 0 && plane < PanelCount() ? panels_[static_cast<std::size_t>(plane)].get() : nullptr;
}
std::wstring BalancerMeasWnd::PicturePath(const k2210::BalancerSettings&, int, RotorPicture::Kind) { return L"none"; }
const std::wstring& BalancerMeasWnd::ShownPicturePath(int plane) const {
    static const std::wstring none;
    return plane >= 0 && plane < static_cast<int>(shownPaths_.size()) ? shownPaths_[static_cast<std::size_t>(plane)]
                                                                      : none;
}
void BalancerMeasWnd::CreatePanel(Panel&, int) {}
void BalancerMeasWnd::LayoutPanel(Panel&, int, int, int) {}
void BalancerMeasWnd::RefreshColumn(Panel&) {}
void BalancerMeasWnd::RefreshResult(Panel&) {}
void BalancerMeasWnd::ChoosePicture(Panel&) {}
void BalancerMeasWnd::RefreshPanels() {}
void BalancerMeasWnd::ApplyScale(double) {}
double BalancerMeasWnd::RoundedScale(double) const { return 0.0; }
