#include "gui/engine/meas_count_down_wnd.h"

#include "measure/engine/meas_count_down.h"

namespace {

// The bar's positions run from 0 to this.
constexpr int kRange = 100;

}  // namespace

MeasCountDownWnd::MeasCountDownWnd() : state_(&meas_count_down()) {}

void MeasCountDownWnd::Start() {
    total_ = static_cast<int>(state_->Duration() + 0.5);
    if (total_ <= 0) total_ = 1;
    shown_ = 0;
    Show();
}

void MeasCountDownWnd::OnTick() {
    const int elapsed = state_->Seconds();  // under the state's lock
    if (elapsed == shown_) return;
    shown_ = elapsed;
    Show();
}

void MeasCountDownWnd::Show() {
    CString caption;
    caption.Format(L"%ds/%ds", shown_, total_);
    SetProgress(kRange * shown_ / total_, caption);
    if (GetSafeHwnd()) RedrawWindow();
}
