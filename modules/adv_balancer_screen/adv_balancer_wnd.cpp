#include "modules/adv_balancer_screen/adv_balancer_wnd.h"

#include <algorithm>
#include <cmath>

#include "core/defs/definition_builders.h"
#include "core/buffers/amp_phase_buffers.h"
#include "core/units/amplitude.h"
#include "core/units/angle_wrap.h"
#include "core/units/unit_conversion.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/layout_grid.h"
#include "gui/framework/list_box.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/ui_theme.h"
#include "gui/widgets/num_entry.h"
#include "gui/widgets/select_entry.h"
#include "measure/instrument/run_preparation.h"
#include "modules/balancing/adv_balancer_dlg.h"
#include "modules/balancing/adv_balancer_report.h"
#include "modules/balancing/bal_units_dialog.h"
#include "modules/balancing/balancing_values.h"
#include "modules/adv_balancer_screen/screen_adv_balancer.h"
#include "platform/base/product_identity.h"
#include "platform/files/data_disk.h"
#include "platform/format/balancing_text.h"
#include "platform/format/channel_text.h"
#include "platform/format/enum_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/unit_label.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace balancing {

namespace {

// The value rounded to the graph precision's significant digits.
double rounded_to_graph_digits(double v) {
    if (v == 0.0 || !std::isfinite(v)) return v;
    const double f = std::pow(10.0, format_settings::precision_graph() - 1 - std::floor(std::log10(std::fabs(v))));
    return std::round(v * f) / f;
}

constexpr unsigned kMeasurementRows = 19, kResultRows = 38;

// The unit the speed is shown and typed in: the project's, or Hz where its file holds a unit
// that is no frequency.
k2210::Unit speed_unit_of(const balancing::AdvBalancerSettings& s) {
    double factor = 1.0;
    return k2210::unit_conversion_factor_direct(&s.speedUnit, &k2210::units::Hz, factor) ? s.speedUnit
                                                                                         : k2210::units::Hz;
}

CString channel_choice_text(const int& channel) {
    if (channel < 0) return k2210::common_texts().off;
    const auto byte = static_cast<std::uint8_t>(std::min(channel, 255));
    return format_channel_number(&byte, 1);
}
CString yes_no_text(const int& v) { return v != 0 ? k2210::common_texts().yes : k2210::common_texts().no; }

std::vector<float> value_columns() {
    float weights[17];
    weights[0] = 3.0f;
    for (int i = 1; i < 17; ++i) weights[i] = (i % 2 == 1) ? 0.1f : 1.0f;
    return SplitByWeights(100.0f, 1.0f, 1.0f, weights, 17);
}

// The number at the start of an entry's text; no value for "-", an empty text or words.
double entry_number(const CString& text) {
    double v = kNoValue;
    return smart::read_leading_double(text, v) ? v : kNoValue;
}

CString bracketed(const CString& s) { return L"[" + s + L"]"; }

}  // namespace

const int AdvBalancerWnd::kYesNo[2] = {1, 0};

AdvBalancerWnd::AdvBalancerWnd(CWnd* parent, const CString& name, AdvBalancerProject* project)
    : Project2Wnd(parent, name), project_(project), calc_(project, this, this) {
    ftUp_.Set(this, &AdvBalancerWnd::Up, true);
    ftDown_.Set(this, &AdvBalancerWnd::Down, true);
    ftTrial_.Set(this, &AdvBalancerWnd::OpenTrialMassEditor);
    ftEdit_.Set(this, &AdvBalancerWnd::OpenFirstEditor);
    ftShift_.Set(this, &AdvBalancerWnd::NextGroup);
    ftTestInput_.Set(this, &AdvBalancerWnd::ImportTestInput);
    ftRandom_.Set(this, &AdvBalancerWnd::RunRandomComparison);
    calc_.SetGroup(0, project_->GetGroupEnd(0));
}

AdvBalancerWnd::~AdvBalancerWnd() {
    calc_.OnDestroy();
    if (GetSafeHwnd()) DestroyWindow();
    wait_.reset();
    children_.clear();
}

ScreenModulAdvBalancer* AdvBalancerWnd::Screen() const { return dynamic_cast<ScreenModulAdvBalancer*>(GetProjectScreen()); }

int AdvBalancerWnd::DefaultDetection() const {
    const int d = format_settings::default_detector();
    return d >= 1 && d <= 3 ? d : 3;
}

CString AdvBalancerWnd::DirectionText() const {
    return format_bool_pair3(project_->GetSettings().anglesAgainstRotation != 0);
}

bool AdvBalancerWnd::Measuring() {
    ScreenModulProject2* s = GetProjectScreen();
    return s != nullptr && s->IsMeasuring();
}

// ------------------------------------------------------------------ window

int AdvBalancerWnd::OnCreate(LPCREATESTRUCT cs) {
    if (Project2Wnd::OnCreate(cs) == -1) return -1;
    if (!engine_build()) RegisterTouchWindow(m_hWnd, TWF_WANTPALM);
    status_.CreateLabel(L"", this, &theme::fontText, theme::screenTextColor, nullptr, 0, 0, 0, 0, SS_RIGHT, false);
    calc_.AutoCompleteResults();
    return 0;
}

void AdvBalancerWnd::OnSize(UINT type, int cx, int cy) {
    Project2Wnd::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0 || !status_.GetSafeHwnd()) return;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&theme::fontText);
    const int h = dc.GetTextExtent(L"Ag").cy;
    dc.SelectObject(old);
    status_.MoveWindow(cx - cx / 4 - 3, 0, cx / 4, h, TRUE);
}

void AdvBalancerWnd::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = BeginPaint(&ps);
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, theme::screenColor);
    EndPaint(&ps);
}

void AdvBalancerWnd::OnDestroy() {
    calc_.OnDestroy();
    Project2Wnd::OnDestroy();
}

LRESULT AdvBalancerWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kMsgSolveFinished) return calc_.OnCalculationDone();
    if (msg == kMsgSolveStarted) return 0;
    return Project2Wnd::WindowProc(msg, wp, lp);
}

void AdvBalancerWnd::Place(CWnd* w, float left, float top, float right, float bottom) {
    placements[w] = RelativePlacement{left, top, right, bottom};
}

void AdvBalancerWnd::Relayout() {
    if (!GetSafeHwnd()) return;
    CRect r;
    GetClientRect(&r);
    OnSize(0, r.Width(), r.Height());
}

smart::Display* AdvBalancerWnd::AddCaption(const CString& text, const GridRect& at, UINT format) {
    auto d = std::make_unique<smart::Display>();
    smart::Display::Style s;
    s.format = format | DT_SINGLELINE;
    s.textColor = theme::screenTextColor;
    s.backColor = theme::screenColor;
    s.font = &theme::fontText;
    s.innerMargin = 10;
    d->Create(this, CRect(0, 0, 1, 1), s, text);
    smart::Display* raw = d.get();
    Place(raw, at.left, at.top, at.right, at.bottom);
    displays_.push_back(raw);
    children_.push_back(std::move(d));
    return raw;
}

template <class E>
E* AdvBalancerWnd::AddEntry(const GridRect& at, const CString& title) {
    auto e = std::make_unique<E>();
    smart::Display::Style s;
    s.format = DT_VCENTER | DT_RIGHT | DT_SINGLELINE;
    s.textColor = RGB(0, 0, 0);
    s.backColor = RGB(255, 255, 255);
    s.font = &theme::fontText;
    s.innerMargin = 5;
    s.frameWidth = 5;
    s.frameColor = theme::screenTextColor;
    s.pressable = true;
    e->Create(this, CRect(0, 0, 1, 1), s, CString());
    e->SetEditText(title);
    E* raw = e.get();
    Place(raw, at.left, at.top, at.right, at.bottom);
    displays_.push_back(raw);
    children_.push_back(std::move(e));
    return raw;
}

void AdvBalancerWnd::ClearChildren() {
    placements.clear();
    displays_.clear();
    trialMass_ = trialAngle_ = speed_ = nullptr;
    removeTrial_ = nullptr;
    channels_.clear();
    amplitudes_.clear();
    phases_.clear();
    pointCaptions_.clear();
    editOrder_.clear();
    masses_.clear();
    angles_.clear();
    residuals_.clear();
    bands_.clear();
    for (auto& c : children_)
        if (c->GetSafeHwnd()) c->DestroyWindow();
    children_.clear();
    wait_.reset();
}

void AdvBalancerWnd::Rebuild() {
    if (rebuilding_) return;
    rebuilding_ = true;
    // Hidden while its children go and come: they are placed and painted once, when it shows again.
    const bool visible = GetSafeHwnd() != nullptr && (GetStyle() & WS_VISIBLE) != 0;
    if (visible) ShowWindow(SW_HIDE);
    ClearChildren();
    if (calc_.IsResultView() && calc_.GetCalculatingState() && calc_.GetAlgorithm().GetResultRun() == CurrentRun()) {
        ShowWait(k2210::common_texts().Wait);
    } else {
        if (calc_.IsResultView())
            BuildResultView();
        else
            BuildMeasurementView();
        FillValues();
        RefreshPointLabels();
    }
    Relayout();
    if (visible) ShowWindow(SW_SHOW);
    Invalidate();
    rebuilding_ = false;
    if (ScreenModulProject2* s = GetProjectScreen()) s->UpdateStatusLine();
    calc_.AdviseTrialWeights();
}

void AdvBalancerWnd::FillChannelChoices() {
    channelChoices_.clear();
    const Instrument& table = instrument();
    for (int ch = 0; ch < table.boardCount * table.acChannelsPerBoard; ++ch) channelChoices_.push_back(ch);
    channelChoices_.push_back(-1);
}

void AdvBalancerWnd::BuildMeasurementView() {
    LayoutGrid grid(value_columns(), SplitEvenly(100.0f, 1.0f, 5.0f, kMeasurementRows));
    const std::uint32_t allColumns = static_cast<std::uint32_t>(grid.columns().size() - 1);
    const auto& common = k2210::common_texts();
    const auto& bal = k2210::balancer_texts();
    const AdvBalancerSettings& s = project_->GetSettings();
    const unsigned run = CurrentRun();
    FillChannelChoices();
    auto label = [&](unsigned row, const CString& text) {
        return AddCaption(text, grid.GetCellRect(0, row), DT_VCENTER | DT_LEFT);
    };

    if (project_->IsTrialRun(run)) {
        CString caption;
        if (project_->GetPlaneCount() > 1)
            caption.Format(bal.TrialWeightInPlane.GetString(), static_cast<int>(run));
        else
            caption = bal.TrialWeight;
        GridRect full;
        grid.GetSpanRect(0, 0, allColumns, 1, full);
        AddCaption(caption, full, DT_BOTTOM | DT_LEFT);
        const CString massLabel = common.Mass + L" " + bracketed(format_unit_name(&s.massUnit));
        const CString angleLabel = bal.Angle + L" " + bracketed(DirectionText());
        label(1, massLabel);
        label(2, angleLabel);
        label(3, k2210::balancer_basic_dlg_texts().RemoveTrial);
        trialMass_ = AddEntry<smart::NumEntry<double>>(grid.GetCellRect(2, 1), caption + L"\n" + massLabel);
        trialAngle_ = AddEntry<smart::NumEntry<double>>(grid.GetCellRect(2, 2), caption + L"\n" + angleLabel);
        removeTrial_ = AddEntry<smart::SelectEntry<int>>(grid.GetCellRect(2, 3),
                                                         caption + L"\n" + k2210::balancer_basic_dlg_texts().RemoveTrial);
        removeTrial_->valueText = &yes_no_text;
        removeTrial_->SetItems(kYesNo, 2);
        trialMass_->hasValue = trialAngle_->hasValue = true;
        auto guard = [this] { return ConfirmDeleteNextRuns(); };
        trialMass_->SetBeforeEdit(guard);
        trialAngle_->SetBeforeEdit(guard);
        removeTrial_->SetBeforeEdit(guard);
        trialMass_->SetAfterEdit([this] {
            if (trialAngle_ != nullptr) trialAngle_->Activate();
            TakeTrialWeight();
            return true;
        });
        trialAngle_->SetAfterEdit([this] {
            TakeTrialWeight();
            return true;
        });
        removeTrial_->SetAfterEdit([this] {
            project_->SetRemoveTrialAfterRun(CurrentRun(), removeTrial_->value != 0);
            AfterEdit();
            return true;
        });
    }
    if (project_->IsInitialRun(run)) {
        const k2210::Unit speedUnit = speed_unit_of(s);
        const CString speedLabel = common.Speed + L" " + bracketed(format_unit_name(&speedUnit));
        label(1, speedLabel);
        speed_ = AddEntry<smart::NumEntry<double>>(grid.GetCellRect(2, 1), speedLabel);
        speed_->hasValue = true;
        editOrder_.push_back(speed_);
    }

    const unsigned points = std::min(project_->GetPointCount(), kShownPoints);
    const int detection = s.detection != 0 ? s.detection : DefaultDetection();
    const CString amplitudeLabel = common.Amplitude + L" " + bracketed(format_unit_name(&s.amplitudeUnit) + L" " + format_detector(detection));
    const CString phaseLabel = common.Phase + L" " + bracketed(DirectionText());
    for (unsigned block = 0; block * kValueColumns < points; ++block) {
        const unsigned top = 5 + 5 * block;
        label(top, bal.Point);
        label(top + 1, k2210::meas_dlg_texts().Channel);
        label(top + 2, amplitudeLabel);
        label(top + 3, phaseLabel);
    }
    for (unsigned i = 0; i < points; ++i) {
        const unsigned top = 5 + 5 * (i / kValueColumns);
        const unsigned column = 2 + 2 * (i % kValueColumns);
        CString caption;
        caption.Format(L"%s %c", bal.Point.GetString(), static_cast<wchar_t>(L'A' + i));
        pointCaptions_.push_back(AddCaption(caption, grid.GetCellRect(column, top), DT_BOTTOM | DT_CENTER));
        auto* channel = AddEntry<smart::SelectEntry<int>>(grid.GetCellRect(column, top + 1),
                                                          caption + L" - " + k2210::meas_dlg_texts().Channel);
        channel->valueText = &channel_choice_text;
        channel->SetItems(channelChoices_.data(), static_cast<int>(channelChoices_.size()));
        channel->SetBeforeEdit([this] { return !IsCalculating(); });
        channel->SetAfterEdit([this, i, channel] {
            project_->SetPointChannel(i, channel->value);
            unsigned first = 0, end = 0;
            calc_.GetGroup(first, end);
            project_->GetPointGroup(first, first, end);
            calc_.SetGroup(first, end);
            RefreshPointLabels();
            SaveProject(*project_);
            return true;
        });
        channels_.push_back(channel);
        auto* amplitude =
            AddEntry<smart::NumEntry<double>>(grid.GetCellRect(column, top + 2), caption + L" - " + amplitudeLabel);
        auto* phase = AddEntry<smart::NumEntry<double>>(grid.GetCellRect(column, top + 3), caption + L" - " + phaseLabel);
        amplitude->hasValue = phase->hasValue = true;
        amplitudes_.push_back(amplitude);
        phases_.push_back(phase);
        editOrder_.push_back(amplitude);
        editOrder_.push_back(phase);
    }
    for (std::size_t k = 0; k < editOrder_.size(); ++k) {
        editOrder_[k]->SetBeforeEdit([this] { return ConfirmDeleteNextRuns(); });
        editOrder_[k]->SetAfterEdit([this, k] {
            TakeReadings(k);
            return true;
        });
    }
}

void AdvBalancerWnd::BuildResultView() {
    LayoutGrid grid(value_columns(), SplitEvenly(100.0f, 1.0f, 5.0f, kResultRows));
    const std::uint32_t allColumns = static_cast<std::uint32_t>(grid.columns().size() - 1);
    const auto& common = k2210::common_texts();
    const auto& bal = k2210::balancer_texts();
    const AdvBalancerSettings& s = project_->GetSettings();
    const unsigned run = CurrentRun();
    const unsigned planes = std::min(project_->GetPlaneCount(), kValueColumns);
    // More points than value columns are shown eight at a time (Shift pages on).
    if (resultFirstPoint_ >= project_->GetPointCount()) resultFirstPoint_ = 0;
    const unsigned firstPoint = resultFirstPoint_;
    const unsigned points = std::min(project_->GetPointCount() - firstPoint, kValueColumns);
    const unsigned solutions = project_->GetSolutionCount(run);
    auto solution_name = [&](unsigned sol) -> CString {
        if (solutions < 2) return CString();
        return sol == 0 ? L"L2" : sol == 1 ? L"Linf" : L"L?";
    };
    unsigned row = 0;
    // Each caption row is two grid rows high; rows that no longer fit are left out.
    auto fits = [&](unsigned height) { return row + height <= kResultRows; };
    auto at = [&](unsigned column, unsigned columns) {
        GridRect r;
        grid.GetSpanRect(column, row, columns, 2, r);
        return r;
    };
    auto caption = [&](const CString& text) { return AddCaption(text, at(0, 1), DT_VCENTER | DT_LEFT); };
    auto cell = [&](unsigned column) {
        auto* d = AddCaption(CString(), at(column, 1), DT_VCENTER | DT_RIGHT);
        d->StyleRef().backColor = RGB(255, 255, 255);
        d->StyleRef().textColor = RGB(0, 0, 0);
        d->StyleRef().frameWidth = 5;
        d->StyleRef().frameColor = theme::screenTextColor;
        d->StyleRef().innerMargin = 5;
        return d;
    };
    caption(bal.Plane);
    for (unsigned c = 0; c < planes; ++c) {
        CString t;
        t.Format(L"%s %d", bal.Plane.GetString(), static_cast<int>(c + 1));
        AddCaption(t, at(2 + 2 * c, 1), DT_BOTTOM | DT_CENTER);
    }
    row += 2;
    masses_.assign(std::max(solutions, 1u), {});
    angles_.assign(std::max(solutions, 1u), {});
    for (unsigned sol = 0; sol < solutions && fits(4); ++sol) {
        const CString name = solution_name(sol);
        caption(common.Mass + L" " + name + (name.IsEmpty() ? L"" : L" ") + bracketed(format_unit_name(&s.massUnit)));
        for (unsigned c = 0; c < planes; ++c) masses_[sol].push_back(cell(2 + 2 * c));
        row += 2;
        caption(common.Angle + L" " + name + (name.IsEmpty() ? L"" : L" ") + bracketed(DirectionText()));
        for (unsigned c = 0; c < planes; ++c) angles_[sol].push_back(cell(2 + 2 * c));
        row += 3;
    }
    if (fits(4)) {
        const int detection = s.detection != 0 ? s.detection : DefaultDetection();
        AddCaption(bal.ResidualVibrations + L" " + bracketed(format_unit_name(&s.amplitudeUnit) + L" " + format_detector(detection)),
                   at(0, allColumns), DT_BOTTOM | DT_LEFT);
        row += 2;
        caption(bal.Point);
        for (unsigned p = 0; p < points; ++p)
            AddCaption(CString(static_cast<wchar_t>(L'A' + firstPoint + p)), at(2 + 2 * p, 1), DT_BOTTOM | DT_CENTER);
        row += 2;
    }
    residuals_.assign(solutions, {});
    bands_.assign(solutions, {});
    for (unsigned sol = 0; sol < solutions; ++sol) {
        const CString name = solution_name(sol);
        if (project_->HasMorePointsThanPlanes() && fits(2)) {
            caption(name);
            for (unsigned p = 0; p < points; ++p) residuals_[sol].push_back(cell(2 + 2 * p));
            row += 2;
        }
        const BandSet set = project_->GetBands(run, sol, DefaultDetection());
        for (const ToleranceBand& band : set.bands) {
            if (!fits(2)) break;
            CString level;
            if (std::floor(band.level) == band.level)
                level.Format(L"%.0f%%", static_cast<double>(band.level));
            else
                level.Format(L"%.1f%%", static_cast<double>(band.level));
            caption(name.IsEmpty() ? level : name + L" " + level);
            bands_[sol].emplace_back();
            for (unsigned p = 0; p < points; ++p) bands_[sol].back().push_back(cell(2 + 2 * p));
            row += 2;
        }
    }
}

void AdvBalancerWnd::FillValues() {
    const unsigned run = CurrentRun();
    const int detection = DefaultDetection();
    if (!calc_.IsResultView()) {
        for (std::size_t i = 0; i < amplitudes_.size(); ++i) {
            const RunReading r = project_->GetReading(run, static_cast<unsigned>(i), detection);
            amplitudes_[i]->SetText(is_defined(r.amplitude) ? format_graph_value(r.amplitude, false) : CString(), true);
            phases_[i]->SetText(is_defined(r.phase) ? format_phase(k2210::normalize_angle_180(r.phase)) : CString(), true);
            if (i < channels_.size()) channels_[i]->SetValue(project_->GetPointChannel(static_cast<unsigned>(i)));
        }
        if (speed_ != nullptr) {
            // The project keeps its speeds in its own speed unit, the one the label names.
            const double speed = project_->GetReferenceSpeed();
            speed_->SetText(is_defined(speed) ? format_value(speed, 5, true, false, false, false) : CString(), true);
        }
        if (trialMass_ != nullptr && project_->IsTrialRun(run)) {
            const PolarValue w = project_->GetTrialWeight(run);
            trialMass_->SetText(is_defined(w.magnitude) ? format_fixed_2(w.magnitude) : CString(), true);
            trialAngle_->SetText(is_defined(w.angle) ? format_phase(w.angle) : CString(), true);
        }
        if (removeTrial_ != nullptr) removeTrial_->SetValue(project_->IsTrialRemovedAfterRun(run) ? 1 : 0);
        return;
    }
    auto show = [](smart::Display* d, double v, bool angle) {
        // Trailing zeros kept, so every value of a column shows the same significant digits ("1.00"
        // beside "2.17"); rounded to them first, so 0.99996 reads "1.00", not "1.000".
        d->text = !is_defined(v) ? CString(L"-") : angle ? format_phase(v) : format_graph_value_untrimmed(rounded_to_graph_digits(v));
        d->Invalidate();
    };
    for (std::size_t sol = 0; sol < masses_.size(); ++sol)
        for (std::size_t c = 0; c < masses_[sol].size(); ++c) {
            const PolarValue w = project_->GetCorrectionWeight(run, static_cast<unsigned>(sol), static_cast<unsigned>(c));
            show(masses_[sol][c], w.magnitude, false);
            show(angles_[sol][c], w.angle, true);
        }
    // The point cells hold the page from resultFirstPoint_ on.
    const std::size_t first = resultFirstPoint_;
    for (std::size_t sol = 0; sol < residuals_.size(); ++sol)
        for (std::size_t p = 0; p < residuals_[sol].size(); ++p)
            show(residuals_[sol][p],
                 project_->GetResidual(run, static_cast<unsigned>(sol), static_cast<unsigned>(first + p), detection)
                     .magnitude,
                 false);
    for (std::size_t sol = 0; sol < bands_.size(); ++sol) {
        const BandSet set = project_->GetBands(run, static_cast<unsigned>(sol), detection);
        for (std::size_t b = 0; b < bands_[sol].size() && b < set.bands.size(); ++b)
            for (std::size_t p = 0; p < bands_[sol][b].size(); ++p)
                show(bands_[sol][b][p],
                     first + p < set.bands[b].values.size() ? set.bands[b].values[first + p] : kNoValue, false);
    }
}

void AdvBalancerWnd::RefreshPointLabels() {
    for (std::size_t i = 0; i < pointCaptions_.size(); ++i) {
        pointCaptions_[i]->text = k2210::balancer_texts().Point + L" " + calc_.GetPointCaption(static_cast<unsigned>(i));
        pointCaptions_[i]->Invalidate();
    }
}

std::vector<CString> AdvBalancerWnd::Texts() const {
    std::vector<CString> out;
    for (const smart::Display* d : displays_) out.push_back(d->text);
    return out;
}

// ------------------------------------------------------------------ edits

bool AdvBalancerWnd::ConfirmDeleteNextRuns() {
    if (IsCalculating()) return false;
    const unsigned run = CurrentRun();
    if (!project_->HasRun(run + 1)) return true;
    if (!AskYesNo(k2210::balancer_texts().DeleteNext)) return false;
    project_->TruncateRuns(run + 1);
    return true;
}

void AdvBalancerWnd::AfterEdit() {
    FillValues();
    calc_.CalculateRun(CurrentRun());
    SaveProject(*project_);
    RefreshKeys();
}

void AdvBalancerWnd::TakeTrialWeight() {
    const unsigned run = CurrentRun();
    if (!project_->IsTrialRun(run) || trialMass_ == nullptr || trialAngle_ == nullptr) return;
    double angle = entry_number(trialAngle_->text);
    if (is_defined(angle)) angle = k2210::normalize_angle_180(angle);
    project_->SetTrialWeight(run, entry_number(trialMass_->text), angle);
    AfterEdit();
}

void AdvBalancerWnd::TakeReadings(std::size_t edited) {
    // The following editors one after the other while each edit is accepted.
    for (std::size_t k = edited + 1; k < editOrder_.size(); ++k)
        if (!editOrder_[k]->Activate()) break;
    const unsigned run = CurrentRun();
    const AdvBalancerSettings& s = project_->GetSettings();
    // Typed in the project's speed unit, which is what the project stores.
    double speed = speed_ != nullptr ? entry_number(speed_->text) : kNoValue;
    if (!is_defined(speed)) speed = project_->GetReferenceSpeed();
    const int shown = s.detection != 0 ? s.detection : DefaultDetection();
    const double toRms = k2210::detection_factor(shown, k2210::DetectRms);
    for (std::size_t i = 0; i < amplitudes_.size(); ++i) {
        RunReading r;
        r.amplitude = entry_number(amplitudes_[i]->text);
        if (is_defined(r.amplitude)) r.amplitude *= toRms;
        r.phase = entry_number(phases_[i]->text);
        if (is_defined(r.phase)) r.phase = k2210::normalize_angle_180(r.phase);
        r.speed = speed;
        project_->SetReading(run, static_cast<unsigned>(i), r);
    }
    AfterEdit();
}

void AdvBalancerWnd::OpenTrialMassEditor() {
    if (IsCalculating() || trialMass_ == nullptr || calc_.IsResultView() || Measuring()) return;
    trialMass_->Click();
}

void AdvBalancerWnd::OpenFirstEditor() {
    if (IsCalculating() || editOrder_.empty() || calc_.IsResultView() || Measuring()) return;
    editOrder_.front()->Click();
}

bool AdvBalancerWnd::MayOverwriteTrialRuns() {
    if (IsCalculating()) return false;
    bool measured = false;
    for (unsigned run = 0; run <= project_->GetPlaneCount() && !measured; ++run)
        measured = project_->AnyPointMeasured(run, 0, project_->GetPointCount());
    // Runs 0..P are replaced and saved: measured values go only when the user says so.
    return !measured || AskYesNo(k2210::balancer_texts().DeleteExistingValues);
}

void AdvBalancerWnd::RunRandomComparison() {
    if (Measuring() || !MayOverwriteTrialRuns()) return;
    calc_.RunRandomComparison();
}

void AdvBalancerWnd::ImportTestInput() {
    if (Measuring() || !MayOverwriteTrialRuns()) return;
    calc_.ImportTestInput();
}

void AdvBalancerWnd::NextGroup() {
    if (calc_.IsResultView()) {
        if (!ResultNeedsPages()) return;
        resultFirstPoint_ += kValueColumns;
        if (resultFirstPoint_ >= project_->GetPointCount()) resultFirstPoint_ = 0;
        Rebuild();
        RefreshKeys();
        return;
    }
    unsigned first = 0, end = 0;
    calc_.GetGroup(first, end);
    project_->NextGroupWrapped(first, end);
    calc_.SetGroup(first, end);
    RefreshPointLabels();
}

// ------------------------------------------------------------------ navigation

void AdvBalancerWnd::SelectRun(unsigned run, bool resultView) {
    const unsigned old = CurrentRun();
    calc_.SetCurrentRun(run);
    calc_.SetResultView(resultView && project_->IsLastTrialRunOrLater(run));
    unsigned first = 0, end = 0;
    calc_.GetGroup(first, end);
    project_->GetPointGroup(first, first, end);
    calc_.SetGroup(first, end);
    Rebuild();
    if (run == old + 1) calc_.ShowCalculationMessages();
    RefreshKeys();
}

void AdvBalancerWnd::Up() {
    if (Measuring() || CurrentRun() == 0 || IsCalculating()) return;
    if (calc_.IsResultView()) {
        calc_.SetResultView(false);
        Rebuild();
        RefreshKeys();
    } else {
        SelectRun(CurrentRun() - 1, true);
    }
}

bool AdvBalancerWnd::CanGoNext() {
    if (Measuring()) return false;
    const unsigned run = CurrentRun();
    if (!calc_.GetCalculatingState())
        return (project_->IsRunMeasured(run) && !project_->HasErrors()) || project_->HasRun(run + 1);
    return calc_.GetAlgorithm().GetResultRun() > run || !calc_.IsResultView();
}

void AdvBalancerWnd::Down() {
    if (!CanGoNext()) return;
    const unsigned run = CurrentRun();
    if (calc_.IsResultView()) {
        calc_.SetCurrentRun(run + 1);
        calc_.SetResultView(false);
    } else if (project_->IsLastTrialRunOrLater(run)) {
        calc_.SetResultView(true);
    } else {
        calc_.SetCurrentRun(run + 1);
    }
    calc_.SetGroup(0, project_->GetGroupEnd(0));
    Rebuild();
    calc_.ShowCalculationMessages();
    RefreshKeys();
}

// ------------------------------------------------------------------ settings

void AdvBalancerWnd::ShowDialogTitle(const CString& title) {
    ScreenModulProject2* s = GetProjectScreen();
    if (s == nullptr || !s->statusBar.GetSafeHwnd()) return;
    // The field is the screen's only while the dialog runs: it is emptied again afterwards.
    s->statusBar.SetItemText(title, s->statusBar.GetLastIndex(), CMyStatusBar::kLeft);
    if (title.IsEmpty()) s->UpdateStatusLine();
}

bool AdvBalancerWnd::BasicSettings() {
    if (IsCalculating()) return true;
    const DialogRun running(*this);
    AdvBalancerDlg dlg(project_->GetSettings());
    ShowDialogTitle(k2210::menu_balancer_settings_texts().BasicSettings);
    const bool ok = dlg.RunModal();
    if (!running.WindowKept()) return false;
    ShowDialogTitle(CString());
    if (!ok) return true;
    ApplyNewSettings(dlg.GetSettings());
    Rebuild();
    return true;
}

bool AdvBalancerWnd::UnitsSettings() {
    if (IsCalculating()) return true;
    k2210::BalancerSettings units;
    project_->GetSettings().ToBalancerSettings(units);
    const DialogRun running(*this);
    BalUnitsDialog dlg;
    dlg.SetData(units);
    ShowDialogTitle(k2210::menu_balancer_settings_texts().UnitsSettings);
    const bool ok = dlg.RunModal();
    if (!running.WindowKept()) return false;
    ShowDialogTitle(CString());
    if (!ok) return true;
    AdvBalancerSettings s = project_->GetSettings();
    s.FromBalancerSettings(dlg.GetSettings());
    ApplyNewSettings(s);
    Rebuild();
    return true;
}

bool AdvBalancerWnd::ApplyNewSettings(const AdvBalancerSettings& settings) {
    if (IsCalculating()) return false;
    const auto& bal = k2210::balancer_texts();
    int changedTrial = -1;
    if (project_->HasRuns() && project_->CountsDiffer(settings)) {
        if (!AskYesNo(bal.DeleteAll)) return false;
    } else {
        changedTrial = project_->FindFirstChangedTrialRun(settings);
        if (changedTrial >= 0 && project_->HasReadings(static_cast<unsigned>(changedTrial)) &&
            project_->HasReadings(static_cast<unsigned>(changedTrial) + 1) &&
            !AskYesNo(bal.DeleteRunsAfterTrialRunQuestion))
            return false;
    }
    if (!(settings == project_->GetSettings())) {
        // The instrument's balancer units follow, so the next project starts with them.
        k2210::BalancerSettings& units = settings_records().balancer;
        units.amplitudeUnit = settings.amplitudeUnit;
        units.massUnit = settings.massUnit;
        units.speedUnit = settings.speedUnit;
        app_settings().SaveBalancer();
    }
    bool amplitudeConvertible = true, speedAccepted = true, massAccepted = true, converted = false;
    project_->ApplySettings(settings, &amplitudeConvertible, &speedAccepted, &massAccepted, &converted);
    SaveProject(*project_);
    if (changedTrial >= 0) {
        const auto trial = static_cast<unsigned>(changedTrial);
        if (trial < CurrentRun()) {
            calc_.SetCurrentRun(trial);
            calc_.SetResultView(project_->IsLastTrialRun(trial));
        }
        calc_.CalculateRun(trial);
    }
    if (project_->GetLastRun() < CurrentRun()) {
        SelectRun(project_->GetLastRun(), project_->HasCorrection(project_->GetLastRun()));
    } else {
        calc_.SetGroup(0, project_->GetGroupEnd(0));
        Rebuild();
    }
    if (!amplitudeConvertible) message_box(CString(), k2210::balancer_error_texts().AmplUnitCouldNotBeChangedBecauseSpeed);
    return true;
}

// ------------------------------------------------------------------ answerer

void AdvBalancerWnd::ShowMessageList(const CString& title, const std::vector<CString>& lines) {
    const DialogRun running(*this);
    message_box_lines(title, lines);
}

void AdvBalancerWnd::ShowMessage(const std::vector<CString>& lines) {
    const DialogRun running(*this);
    message_box_lines(CString(), lines);
}

bool AdvBalancerWnd::AskYesNo(const CString& question) {
    const DialogRun running(*this);
    return question_box(CString(), question) == msg_flags::kYes;
}

void AdvBalancerWnd::ShowWait(const CString& text) {
    if (!wait_) wait_ = std::make_unique<CNotifyWnd>(text, false, false);
}

void AdvBalancerWnd::RefreshKeys() {
    if (ScreenModulProject2* s = GetProjectScreen()) s->RefreshKeys();
}

void AdvBalancerWnd::SaveProject(AdvBalancerProject& project) {
    const k2210::Ret ret = project.Save();
    if (ret == k2210::NoError) return;
    message_box(k2210::messages_texts().ErrSavingProject,
                k2210::ret_text(ret) + L"\n" + CString(L"Error while saving adv balancer project"));
}

std::wstring AdvBalancerWnd::GetDataFolder() { return app_paths().data_dir; }

void AdvBalancerWnd::ExportReport() {
    if (IsCalculating()) return;
    const std::wstring disk = k2210::wait_for_data_disk();
    const CString text = export_adv_balancer_report(*project_, GetName(), disk, DefaultDetection());
    if (!text.IsEmpty()) message_box(k2210::menu_balancer_texts().BalancingReport, text);
}

// ------------------------------------------------------------------ screen side

void AdvBalancerWnd::OnSettingsChanged() {
    project_->SetAnglesCounting(instrument_globals().AnglesCounting());
    Rebuild();
}

void AdvBalancerWnd::OnProjectOpened() {
    project_->SetAnglesCounting(instrument_globals().AnglesCounting());
    // A new project asks for its settings at once; the program may close the window meanwhile.
    if (!project_->HasRuns() && (!BasicSettings() || !UnitsSettings())) return;
    Rebuild();
    RefreshKeys();
    calc_.ShowCalculationMessages();
}

CString AdvBalancerWnd::GetStatusText() {
    if (calc_.IsResultView()) return k2210::balancer_texts().Result;
    return format_run_name(static_cast<int>(CurrentRun()), static_cast<int>(project_->GetPlaneCount()));
}

CString AdvBalancerWnd::GetMenuKeyCaption() { return k2210::moduls_texts().Balancer; }
CString AdvBalancerWnd::GetThirdKeyCaption() { return k2210::menu_texts().BalancerSettings; }

void AdvBalancerWnd::FillMenu(MyListBox& list) {
    list.AddItem(k2210::menu_balancer_texts().BalancingReport, static_cast<unsigned>(kReportRow));
}

void AdvBalancerWnd::OnMenuItem(std::int32_t id) {
    if (id == kReportRow) ExportReport();
}

void AdvBalancerWnd::FillThirdPanel(MyListBox& list) {
    const auto& t = k2210::menu_balancer_settings_texts();
    list.AddItem(t.BasicSettings, static_cast<unsigned>(kBasicSettingsRow));
    list.AddItem(t.UnitsSettings, static_cast<unsigned>(kUnitsSettingsRow));
}

void AdvBalancerWnd::OnThirdPanelItem(std::int32_t id) {
    if (id == kBasicSettingsRow) BasicSettings();
    if (id == kUnitsSettingsRow) UnitsSettings();
}

bool AdvBalancerWnd::OnArrowKey(std::int32_t vk) {
    if (vk == VK_UP) {
        Up();
        return true;
    }
    if (vk == VK_DOWN) {
        Down();
        return true;
    }
    return false;
}

bool AdvBalancerWnd::OnTabKey() {
    OpenFirstEditor();
    return true;
}

bool AdvBalancerWnd::OnF10Key() {
    OpenTrialMassEditor();
    return true;
}

bool AdvBalancerWnd::OnF2Key() {
    NextGroup();
    return true;
}

void AdvBalancerWnd::FillSoftButtons() {
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    const auto& b = k2210::buttons_texts();
    const bool measuring = Measuring();
    const bool result = calc_.IsResultView();
    bar.SetButton(0, nullptr, &b.EditTrial, !result && !measuring && project_->IsTrialRun(CurrentRun()));
    bar.SetButton(1, nullptr, &b.Edit, !result && !measuring);
    bar.SetButtonText(3, nullptr, b.Shift + L"\n(*)", result ? ResultNeedsPages() : project_->NeedsSeveralGroups());
    bar.SetButton(14, &img.up, nullptr, !measuring && CurrentRun() > 0);
    bar.SetButton(13, &img.down, nullptr, CanGoNext());
    bar.SetButton(11, &img.left, nullptr, false);
    bar.SetButton(10, &img.right, nullptr, false);
}

bool AdvBalancerWnd::FillKeyPanel() {
    ScreenModulProject2* screen = GetProjectScreen();
    if (screen == nullptr) return false;
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const auto& b = k2210::buttons_texts();
    const bool measuring = Measuring();
    const bool result = calc_.IsResultView();
    keys.SetKey(1, &b.EditTrial, !result && !measuring && project_->IsTrialRun(CurrentRun()), nullptr, &ftTrial_);
    keys.SetKey(2, &b.Edit, !result && !measuring, nullptr, &ftEdit_);
    keys.SetKeyText(3, b.Shift + L"\n(*)", result ? ResultNeedsPages() : project_->NeedsSeveralGroups(), nullptr,
                    &ftShift_);
    for (int k : {4, 5, 12, 13, 16, 17, 18}) keys.DisableKey(k);
    keys.SetKeyText(6, GetMenuKeyCaption(), !measuring, nullptr, &screen->ftOpenSidePanel[0]);
    keys.SetKeyText(8, GetThirdKeyCaption(), !measuring, nullptr, &screen->ftOpenSidePanel[2]);
    keys.SetKey(10, nullptr, true, nullptr, &screen->ftBackKey);
    keys.SetKey(11, nullptr, !measuring && CurrentRun() > 0, nullptr, &ftUp_);
    keys.SetKey(14, nullptr, CanGoNext(), nullptr, &ftDown_);
    keys.SetKey(15, nullptr, !result, nullptr, &screen->ftOkKey);
    keys.SetKeyCommandByCode('R', true, &ftRandom_);
    return true;
}

// ------------------------------------------------------------------ measuring

bool AdvBalancerWnd::CanStartMeasurement() { return !calc_.IsResultView() && !calc_.GetCalculatingState(); }

bool AdvBalancerWnd::PrepareMeasurement() {
    if (IsCalculating()) return false;
    project_->SetAnglesCounting(instrument_globals().AnglesCounting());
    if (instrument_globals().AnglesCounting() != (project_->GetSettings().anglesAgainstRotation != 0)) {
        CString text;
        text.Format(k2210::global_dlg_texts().AnglesCountingError.GetString(),
                    k2210::menu_texts().Global.GetString(), k2210::global_dlg_texts().AnglesCounting.GetString());
        message_box(k2210::balancer_texts().Error, text);
        return false;
    }
    unsigned first = 0, end = 0;
    calc_.GetGroup(first, end);
    if (project_->AnyPointMeasured(CurrentRun(), first, end) &&
        !AskYesNo(k2210::balancer_texts().DeleteExistingValues))
        return false;
    return ConfirmDeleteNextRuns();
}

// The boards were refreshed from their places just before: a balancing run
// re-triggers in the online-meter mode and takes single readings otherwise,
// always with trigger mode 4 and no pretrigger, whatever trigger the place has.
void AdvBalancerWnd::ConfigureInstrument() {
    RunPreparation prep(instrument());
    prep.SetRunMode(project_->GetSettings().measMode == 0 ? BoardEntry::kRunRetrigger : BoardEntry::kRunSingle);
    prep.SetModeValue(4);
    prep.SetPretrigger(0);
}

void AdvBalancerWnd::GetMeasurements(std::vector<k2210::DataBuffer*>& out) {
    measurements_.clear();
    measurementPoints_.clear();
    measurementStamps_.clear();
    firstValid_ = false;
    const AdvBalancerSettings& s = project_->GetSettings();
    unsigned first = 0, end = 0;
    calc_.GetGroup(first, end);
    for (unsigned point = first; point < end && point < project_->GetPointCount(); ++point) {
        const int channel = project_->GetPointChannel(point);
        if (channel < 0 || channel > 255) continue;
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeAps);
        d.params.aps.channel = static_cast<std::uint8_t>(channel);
        d.params.aps.unit = s.amplitudeUnit;
        d.params.aps.avgnum = static_cast<std::uint32_t>(std::max(1, s.averages));
        d.params.aps.resolution = static_cast<std::uint32_t>(std::max(1, s.resolution));
        d.params.aps.sampling = s.sampling;
        auto holder = std::make_unique<k2210::DataBufferHolder>();
        holder->Create(d, 1);
        if (holder->Get() == nullptr) continue;
        measurementPoints_[measurements_.size()] = point;
        measurementStamps_.push_back(0);
        out.push_back(holder->Get());
        measurements_.push_back(std::move(holder));
    }
    progressFormat_.Format(L"%%d/%d", std::max(1, s.averages));
}

void AdvBalancerWnd::OnRefreshTimer() {
    bool changed = false;
    for (const auto& [index, point] : measurementPoints_) {
        k2210::DataBuffer* buffer = measurements_[index]->Get();
        if (buffer == nullptr || !buffer->IsNewerThan(measurementStamps_[index])) continue;
        RunReading r;
        if (auto* aps = dynamic_cast<k2210::DataBufferAps*>(buffer)) {
            std::lock_guard<CCriticalSection> lock(buffer->GetLock());
            const int count = buffer->GetHeader().GetAveragesByte();
            if (count > 0 && !progressFormat_.IsEmpty() && status_.GetSafeHwnd()) {
                CString progress;
                progress.Format(progressFormat_.GetString(), count);
                status_.SetText(progress);
                status_.ShowWindow(SW_SHOW);
            }
            const double a = aps->GetAmplitude(), p = aps->GetPhase(), hz = aps->GetSpeed();
            if (is_defined(a) && is_defined(p)) {
                r.amplitude = a;
                r.phase = k2210::normalize_angle_180(p);
                // Measured in Hz, stored in the project's speed unit (kept in Hz where that
                // unit is no frequency, as the speed row then shows it).
                r.speed = kNoValue;
                if (is_defined(hz)) {
                    r.speed = hz;
                    (void)k2210::try_convert_value(r.speed, k2210::units::Hz, speed_unit_of(project_->GetSettings()));
                }
                if (index == 0) firstValid_ = true;
            }
        }
        project_->SetReading(CurrentRun(), point, r);
        changed = true;
    }
    if (changed) FillValues();
}

void AdvBalancerWnd::OnMeasurementStopped() {
    if (status_.GetSafeHwnd()) status_.ShowWindow(SW_HIDE);
    measurementPoints_.clear();
    measurements_.clear();
    measurementStamps_.clear();
    if (firstValid_) calc_.CalculateRun(CurrentRun());
    firstValid_ = false;
    SaveProject(*project_);
}

void AdvBalancerWnd::OnClosing() { calc_.OnDestroy(); }

std::unique_ptr<Project2Wnd> make_adv_balancer_window(ScreenModulAdvBalancer& screen, const CString& name,
                                                      AdvBalancerProject& project) {
    auto w = std::make_unique<AdvBalancerWnd>(&screen, name, &project);
    if (!w->CreateIn(CRect(0, 0, 0, 0), 0)) return nullptr;
    return w;
}

}  // namespace balancing
