#include "modules/analysis/wnd_mavel.h"

#include "core/buffers/data_buffer.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "modules/analysis/analysis_screen.h"
#include "measure/engine/mavel_meas_pair.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"

WndMavel::WndMavel(MavelMeasPair* model) : model_(model) {}

WndMavel::~WndMavel() {
    if (spectrum_.GetSafeHwnd()) spectrum_.DestroyWindow();
}

BOOL WndMavel::CreateIn(CWnd* parent, const RECT& rect) {
    return CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, 0);
}

int WndMavel::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    if (model_ != nullptr)
        if (k2210::DataBuffer* level = model_->OverallBuffer())
            if (const k2210::Unit* u = level->GetUnit(0)) unitText_ = u->ToCString();
    const int channel = model_ != nullptr ? model_->Channel() : 0;
    levelLine_.textColour = graph_colors().signal[static_cast<std::size_t>(channel % 4)].colour;
    levelLine_.fitByFontTable = true;
    levelLine_.format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    statusLine_.format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    const RECT empty{0, 0, 0, 0};
    create_child_window(levelLine_, this, empty, 1);
    create_child_window(oil_, this, empty, 2);
    oil_.LoadPictures();
    create_child_window(statusLine_, this, empty, 3);
    if (model_ != nullptr && model_->SpectrumBuffer() != nullptr) spectrum_.AttachBuffer(this, model_->SpectrumBuffer());
    return 0;
}

void WndMavel::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0) return;
    const int h = levelLine_.GetHeightForLines(1);
    const int d = statusLine_.GetHeightForLines(1);
    levelLine_.MoveWindow(1, 1, cx - 2, h, FALSE);
    oil_.MoveWindow(1, h + 3, cx - 2, 2 * h, FALSE);
    statusLine_.MoveWindow(1, 3 * h + 5, cx - 2, d, FALSE);
    if (spectrum_.GetBuffer() != nullptr) spectrum_.SetGraphNumber(0, CRect(1, 3 * h + d + 7, cx - 1, cy - 1));
    Refresh();
}

void WndMavel::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillRect(&r, &graph_colors().backgroundBrush);
}

BOOL WndMavel::OnEraseBkgnd(CDC*) { return TRUE; }

void WndMavel::OnTimer(UINT_PTR id) {
    if (id != kBlinkTimer) return;
    blinkStep_ = (blinkStep_ + 1) % 5;
    oil_.DrawPicture(blinkStep_);
    DrawStatusText();
}

double WndMavel::Percentage(bool hasValue, double current, double reference) {
    if (!hasValue || !(reference > 0.0)) return 0.0;
    return current / reference * 100.0;
}

double WndMavel::CurrentPercentage() const {
    return model_ != nullptr ? Percentage(model_->HasValue(), model_->Current(), model_->Reference()) : 0.0;
}

int WndMavel::ComputeState(bool hasValue, double current, double reference, bool forced) {
    if (forced) return kForced;
    if (!hasValue) return kNoValue;
    const double percent = Percentage(hasValue, current, reference);
    if (current < kGreasedLevel || !(reference > 0.0) || percent <= 33.3333) return kGreased;
    if (percent <= 66.666) return kSlow;
    return kFast;
}

CString WndMavel::FormatLevelText() const {
    CString text;
    if (model_ == nullptr || !model_->HasValue()) {
        text.Format(L"- %s", unitText_.GetString());
        return text;
    }
    const int percent = static_cast<int>(CurrentPercentage() + 0.5);
    text.Format(L"%s %s / %d%% %s %s %s", format_status_value(model_->Current()).GetString(), unitText_.GetString(),
                percent, k2210::mavel_texts().Of.GetString(), format_status_value(model_->Reference()).GetString(),
                unitText_.GetString());
    return text;
}

void WndMavel::SetBlink(UINT ms) {
    if (GetSafeHwnd() == nullptr) return;
    KillTimer(kBlinkTimer);
    blinkMs_ = ms;
    if (ms != 0) SetTimer(kBlinkTimer, ms);
}

void WndMavel::UpdateState() {
    if (model_ == nullptr) return;
    oil_.SetSingleColour(model_->Current() < kGreasedLevel);
    const int state = ComputeState(model_->HasValue(), model_->Current(), model_->Reference(), forced_);
    if (state == state_) return;
    state_ = state;
    const auto& t = k2210::mavel_texts();
    switch (state) {
    case kNoValue:
        statusText_.Empty();
        oil_.SelectNone();
        SetBlink(0);
        blinkStep_ = 0;
        break;
    case kForced: SetBlink(0); break;
    case kGreased:
        statusText_ = t.Greased;
        oil_.SelectGreen();
        SetBlink(0);
        blinkStep_ = 0;
        break;
    case kSlow:
        statusText_ = t.Grease;
        oil_.SelectYellow();
        SetBlink(kSlowBlinkMs);
        break;
    default:
        statusText_ = t.Grease;
        oil_.SelectRed();
        SetBlink(kFastBlinkMs);
        break;
    }
    DrawStatusText();
    oil_.DrawPicture(blinkStep_);
}

void WndMavel::DrawStatusText() {
    CString text = statusText_;
    for (int i = 0; i < blinkStep_; ++i) text += L".";
    // The verdict is what the screen is for: the scheme's full text colour, on its ground in
    // either scheme, not the dimmed one of plain notes.
    statusLine_.textColour = graph_colors().textSelected;
    statusLine_.SetTextAndRedraw(text);
}

void WndMavel::Refresh() {
    if (GetSafeHwnd() == nullptr || model_ == nullptr) return;
    forced_ = true;
    model_->Poll();
    UpdateState();
    levelLine_.SetTextAndRedraw(FormatLevelText());
    oil_.SetLevel(CurrentPercentage());
    oil_.Redraw();
    DrawStatusText();
    if (spectrum_.GetBuffer() != nullptr) spectrum_.Refresh();
    Invalidate();
}

void WndMavel::RefreshTick() {
    if (GetSafeHwnd() == nullptr || model_ == nullptr) return;
    forced_ = false;
    model_->Poll();
    if (!model_->HasNewValue()) return;
    UpdateState();
    levelLine_.SetTextIfChanged(FormatLevelText());
    oil_.SetLevel(CurrentPercentage());
    oil_.DrawMeter();
    if (k2210::DataBuffer* b = spectrum_.GetBuffer()) {
        // The read-out of a cursor the user has not moved names the strongest line, not 0 Hz.
        place_unmoved_cursor(*b, 0);
        refresh_graph_if_changed(spectrum_);
    }
    model_->ClearNewValue();
}
