#include "modules/balancing/balancer_meas_wnd.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "core/files/file_time.h"
#include "core/files/paths.h"
#include "core/units/angle_wrap.h"
#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/balance_run_plot.h"
#include "modules/balancing/balancer_run.h"
#include "platform/format/balancing_text.h"
#include "platform/format/enum_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/numeric_text.h"
#include "platform/format/unit_label.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "services/ui/window_ops.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMargin = 3;

bool has(double x) { return !k2210::is_no_value(x) && !std::isnan(x); }

CString with_colon(const CString& label) { return label + L":"; }

// Values in "precision graph" digits, zeros kept ("10.0"); speeds trimmed ("25").
CString graph_text(double v) { return format_graph_value_untrimmed(v); }
CString speed_text(double v) { return format_graph_value(v, false); }

CString unit_name(const k2210::Unit& u) { return u.ToCString(); }

// A typed value read with "%lf": text that is no number is the no-value marker.
double typed_value(const Display3& row) {
    const CString t = utils::window_text(&row.value);
    double v = DBL_MAX;
    if (std::swscanf(t.GetString(), L"%lf", &v) != 1) return DBL_MAX;
    return v;
}

double wrapped(double angle) { return has(angle) ? k2210::normalize_angle_180(angle) : angle; }

// Angles wrapped the way the phase-range setting shows them.
double phase_range_angle(double angle) {
    if (!has(angle)) return angle;
    double a = k2210::normalize_angle_180(angle);
    if (format_settings::phase_range() == 1 && a < 0.0) a += 360.0;
    return a;
}

void show(MyStaticDisplay& label, bool on) { label.ShowWindow(on ? SW_SHOW : SW_HIDE); }
void show(Display3& row, bool on) { row.Show(on ? SW_SHOW : SW_HIDE); }

}  // namespace

BalancerMeasWnd::BalancerMeasWnd() = default;
BalancerMeasWnd::~BalancerMeasWnd() = default;

BOOL BalancerMeasWnd::Create(CWnd* parent, BalancerRun* run, const RECT& rect, int viewMode) {
    run_ = run;
    viewMode_ = viewMode;
    panels_.clear();
    if (run_ != nullptr)
        for (int i = 0; i < run_->PlaneCount(); ++i) panels_.push_back(std::make_unique<Panel>());
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent, 1);
}

BalancerMeasWnd::Panel* BalancerMeasWnd::GetPanel(int plane) {
    return plane >= 0 && plane < PanelCount() ? panels_[static_cast<std::size_t>(plane)].get() : nullptr;
}

const std::wstring& BalancerMeasWnd::ShownPicturePath(int plane) const {
    static const std::wstring none;
    return plane >= 0 && plane < static_cast<int>(panels_.size()) ? panels_[static_cast<std::size_t>(plane)]->shownPath
                                                                   : none;
}

double BalancerMeasWnd::RoundedScale(double amplitude) {
    return amplitude > 0.0 && has(amplitude) ? BalanceRunPlot::PlotScale(amplitude) : 0.0;
}

// ------------------------------------------------------------ creation and layout

int BalancerMeasWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    valueFont_ = &theme::fontMediumBold;
    labelFont_ = &theme::fontMedium;
    valueHeight_ = font_height(valueFont_);
    textColour_ = theme::ink;
    background_ = &theme::paperBrush;
    focusBrush_ = &theme::listBrushes[3];
    firstSide_.SetAlignWith({&mass_, &angle_});
    secondSide_.SetAlignWith({&unbalance_, &quality_});
    firstBlock_.SetNext(&firstSide_);
    secondBlock_.SetNext(&secondSide_);
    if (run_ != nullptr) run_->UpdateSharedPoint();
    for (int i = 0; i < PanelCount(); ++i) CreatePanel(*panels_[static_cast<std::size_t>(i)], i);
    status_.CreateLabel(L"", this, labelFont_, textColour_, background_, 0, 0, 0, 0, SS_RIGHT, true);
    title_.CreateLabel(L"", this, valueFont_, textColour_, background_, 0, 0, 0, 0, SS_LEFTNOWORDWRAP, true);
    const auto make = [this](Display3& row, Display3Group& group, bool six) {
        row.Create(&group, this, valueFont_, labelFont_, textColour_, focusBrush_, background_, L"");
        row.minSixDigits = six;
    };
    make(mass_, firstBlock_, true);
    make(recommended_, firstSide_, false);
    make(angle_, firstBlock_, true);
    make(unbalance_, secondBlock_, true);
    make(unbalanceMax_, secondSide_, false);
    make(quality_, secondBlock_, true);
    make(qualityMax_, secondSide_, false);
    return 0;
}

void BalancerMeasWnd::CreatePanel(Panel& p, int plane) {
    p.owner = this;
    p.run = run_;
    p.plane = plane;
    for (RotorPicture* r : {&p.initPicture, &p.correctionPicture, &p.trialPictures[0], &p.trialPictures[1]})
        r->Create(this);
    p.result.Create(this, RECT{0, 0, 0, 0});
    p.polar.Create(this, RECT{0, 0, 0, 0});
    for (MyStaticDisplay* l : {&p.pointTitle, &p.planeTitle, &p.trialNote, &p.resultTitle})
        l->CreateLabel(L"", this, l == &p.trialNote ? labelFont_ : valueFont_, textColour_, background_, 0, 0, 0, 0,
                       SS_CENTER, true);
    for (Display3* r : {&p.amplitude, &p.phase, &p.speed, &p.dfa, &p.dfp, &p.initial, &p.effect})
        r->Create(&p.liveGroup, this, valueFont_, labelFont_, textColour_, focusBrush_, background_, L"");
    // One row per sliding block (the window is made again when their number changes).
    const k2210::BalancerSettings& s = run_->Project().settings;
    const int blocks = s.correctionWeights == 2 ? std::clamp(s.slidingBlocksNumber, 0, kBlockRows) : 0;
    for (int k = 0; k < blocks; ++k) p.blocks.emplace_back();
    for (int k = 0; k < std::max(4, blocks); ++k) p.results.emplace_back();
    for (Display3& r : p.blocks)
        r.Create(&p.blockGroup, this, valueFont_, labelFont_, textColour_, focusBrush_, background_, L"");
    for (Display3& r : p.results)
        r.Create(&p.resultGroup, this, valueFont_, labelFont_, textColour_, focusBrush_, background_, L"");
}

void BalancerMeasWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0 || run_ == nullptr) return;
    const int h = valueHeight_;
    const int a = font_height(labelFont_);
    const int third = cx / 3;
    status_.MoveWindow(cx - kMargin - third, kMargin, third, a);
    title_.MoveWindow(kMargin, kMargin, cx - kMargin - third - kMargin, h);
    // The first block: the trial weight's mass and recommended mass on the line
    // below the title, its angle on the next one.
    mass_.PlaceBelow(kMargin, cx - kMargin, kMargin + h, h);
    recommended_.PlaceBelow(kMargin, cx - kMargin, kMargin + h, h);
    angle_.PlaceBelow(kMargin, cx - kMargin, kMargin + 2 * h, h);
    // The second block from the top: unbalance and quality, each with its maximum.
    unbalance_.PlaceBelow(kMargin, cx - kMargin, kMargin, h);
    unbalanceMax_.PlaceBelow(kMargin, cx - kMargin, kMargin, h);
    quality_.PlaceBelow(kMargin, cx - kMargin, kMargin + h, h);
    qualityMax_.PlaceBelow(kMargin, cx - kMargin, kMargin + h, h);
    for (int i = 0; i < PanelCount(); ++i) LayoutPanel(*panels_[static_cast<std::size_t>(i)], i, cx, cy);
    firstBlock_.LayoutChain();
    secondBlock_.LayoutChain();
    Refresh();
}

void BalancerMeasWnd::LayoutPanel(Panel& p, int index, int width, int height) {
    const int h = valueHeight_;
    const int planes = std::max(1, PanelCount());
    const int c = width / planes;
    const int left = kMargin + index * c, right = kMargin + (index + 1) * c - 6;
    p.column = RECT{left, 0, right, height};
    const int bottom = height - kMargin;
    // Live rows upwards from the bottom edge; the two pairs of line 1 and 2 never show together.
    p.dfp.PlaceAbove(left, right, bottom, h);
    p.effect.PlaceAbove(left, right, bottom, h);
    p.dfa.PlaceAbove(left, right, bottom - h, h);
    p.initial.PlaceAbove(left, right, bottom - h, h);
    p.speed.PlaceAbove(left, right, bottom - 2 * h, h);
    p.phase.PlaceAbove(left, right, bottom - 3 * h, h);
    const int amplitudeTop = p.amplitude.PlaceAbove(left, right, bottom - 4 * h, h);
    const int pointTop = angle_.Bottom() + h;
    p.pointTitle.MoveWindow(left, pointTop, right - left, h);
    // The sliding-block rows stand above the live rows, as many as leave the picture band
    // four rows high.
    const auto rows_that_fit = [h](int space) { return h > 0 ? std::max(0, space / h) : 0; };
    const int blockRows = static_cast<int>(p.blocks.size());
    p.shownBlocks = std::min(blockRows, rows_that_fit(amplitudeTop - (pointTop + h) - 4 * h));
    int y = amplitudeTop;
    for (int k = p.shownBlocks - 1; k >= 0; --k) y = p.blocks[static_cast<std::size_t>(k)].PlaceAbove(left, right, y, h);
    // The result rows replace the live rows in the unbalance view: four, or one per sliding
    // block as far as the band above them stays four rows high.
    const int planeTop = quality_.Bottom() + h;
    const int resultRows = static_cast<int>(p.results.size());
    p.shownResults = std::min(resultRows, std::max(4, rows_that_fit(bottom - (planeTop + h) - 6 * h)));
    int ry = bottom;
    for (int k = p.shownResults - 1; k >= 0; --k)
        ry = p.results[static_cast<std::size_t>(k)].PlaceAbove(left, right, ry, h);
    const bool blocks = run_->Project().settings.correctionWeights == 2;
    if (!blocks) {
        ry -= h;
        p.trialNote.MoveWindow(left, ry, right - left, h);
    }
    ry -= h;
    p.resultTitle.MoveWindow(left, ry, right - left, h);
    p.planeTitle.MoveWindow(left, planeTop, right - left, h);
    // The correction picture, centred between the plane title and the result title.
    const int band = ry - (planeTop + h);
    const int rw = std::max(0, std::min(c - (c - 6) / 10 - 6, theme::workHeight > 0 ? theme::workHeight / 2 : height / 2));
    const int rh = std::max(0, band - band / 10);
    const int x0 = (left + right) / 2;
    p.result.MoveWindow(x0 - rw / 2, planeTop + h + (band - rh) / 2, rw, rh);
    // The rotor picture and the polar graph share the band above the live rows.
    const int top = pointTop + h;
    const int blocksTop = blocks ? y : amplitudeTop;
    const int d = std::max(0, blocksTop - top);
    p.pictureBand = RECT{left, top, right, top + d};
    // Pictures are drawn for the band's height, kept narrower than half the
    // column so that the polar graph keeps its half.
    int ph = d;
    const int cw = right - left;
    if (ph * 16 / 10 >= cw / 2) ph = std::max(0, (cw / 2 - 2) * 10 / 16);
    p.pictureHeight = ph;
    ChoosePicture(p);
    p.liveGroup.LayoutChain();
    p.blockGroup.LayoutChain();
    p.resultGroup.LayoutChain();
}

void BalancerMeasWnd::PlacePicture(Panel& p) {
    const int left = p.pictureBand.left, right = p.pictureBand.right, top = p.pictureBand.top;
    const int d = p.pictureBand.bottom - p.pictureBand.top;
    const int x0 = (left + right) / 2;
    const int cw = right - left;
    RotorPicture* pic = p.shown;
    if (pic != nullptr && pic->HasPicture() && pic->GetSize().cx < cw / 2) {
        const SIZE s = pic->GetSize();
        const int py = top + (d - s.cy) / 2;
        pic->MoveTo(x0 - 1 - s.cx, py);
        // The polar graph takes the picture's height; its width only as far as
        // its circle and scale label use it.
        p.polar.MoveWindow(x0 + 1 + (cw % 2), py, std::min<int>(s.cx, s.cy * 5 / 4), s.cy);
    } else if (pic == nullptr || !pic->HasPicture()) {
        const int side = std::max(0, std::min(d - 10, 200));
        p.polar.MoveWindow(x0 - side / 2, top + (d - side) / 2, side, side);
    } else {
        const SIZE s = pic->GetSize();
        pic->MoveTo(x0 - s.cx / 2, top + (d - s.cy) / 2);
        p.polar.MoveWindow(x0, top, 0, 0);
    }
}

void BalancerMeasWnd::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillRect(&r, background_ != nullptr ? background_ : &theme::paperBrush);
    dc.FrameRect(&r, background_ != nullptr ? background_ : &theme::paperBrush);
}

// ------------------------------------------------------------ pictures

std::wstring BalancerMeasWnd::PicturePath(const k2210::BalancerSettings& s, int plane, RotorPicture::Kind kind) {
    static const wchar_t* const kModes[] = {L"01", L"02", L"03", L"04", nullptr, nullptr, L"05"};
    const std::uint32_t mode = s.image;
    if (mode >= 7 || kModes[mode] == nullptr) return L"balancer\\none";
    std::wstring path = L"balancer\\";
    path += kModes[mode];
    path += (mode == 0 || mode == 1 || mode == 6) && s.look == 0 ? L"\\right" : L"\\left";
    if (kind == RotorPicture::Kind::Base) return path + L"\\base";
    path += plane == 0 ? L"\\plane1" : L"\\plane2";
    switch (kind) {
        case RotorPicture::Kind::Initial: path += L"\\init"; break;
        case RotorPicture::Kind::Correction: path += L"\\correction"; break;
        case RotorPicture::Kind::TrialPlane1: path += L"\\trialplane1"; break;
        case RotorPicture::Kind::TrialPlane2: path += L"\\trialplane2"; break;
        default: break;
    }
    path += s.rotation == 2 ? L"\\anim" : L"\\movie";
    return path;
}

RotorPicture& BalancerMeasWnd::PictureOf(Panel& p, RotorPicture::Kind kind) {
    switch (kind) {
        case RotorPicture::Kind::Correction: return p.correctionPicture;
        case RotorPicture::Kind::TrialPlane1: return p.trialPictures[0];
        case RotorPicture::Kind::TrialPlane2: return p.trialPictures[1];
        default: return p.initPicture;
    }
}

void BalancerMeasWnd::ChoosePicture(Panel& p) {
    // A run change picks another picture: it is placed at once, not only by the next layout.
    LoadPicture(p);
    PlacePicture(p);
}

void BalancerMeasWnd::LoadPicture(Panel& p) {
    for (RotorPicture* r : {&p.initPicture, &p.correctionPicture, &p.trialPictures[0], &p.trialPictures[1]}) {
        r->Stop();
        if (r->GetSafeHwnd()) r->ShowWindow(SW_HIDE);
    }
    p.shown = nullptr;
    if (run_ == nullptr) return;
    const k2210::BalancerSettings& s = run_->Project().settings;
    const int shared = run_->SharedPoint();
    const int runIndex = run_->CurrentRun();
    const int planes = run_->PlaneCount();
    RotorPicture::Kind kind = RotorPicture::Kind::Initial;
    const bool enabled = shared == -1 || shared == p.plane;
    if (enabled) {
        if (runIndex >= 1 && runIndex <= planes)
            kind = runIndex == 1 ? RotorPicture::Kind::TrialPlane1 : RotorPicture::Kind::TrialPlane2;
        else if (runIndex > 0)
            kind = RotorPicture::Kind::Correction;
    }
    RotorPicture& pic = PictureOf(p, kind);
    std::wstring path = PicturePath(s, p.plane, kind);
    // The picture's frames when the installation has them, else the one drawn here: an
    // arrangement without either is "none".
    std::wstring folder = path;
    std::replace(folder.begin(), folder.end(), L'\\', L'/');
    const bool frames = pic.LoadFrames(k2210::join_path(app_paths().program_bitmaps_dir, folder), p.pictureHeight);
    if (!frames && !pic.Load(s, p.pictureHeight, kind, p.plane)) path = L"balancer\\none";
    p.shownPath = path;
    p.pictureEnabled = enabled;
    if (!pic.HasPicture()) return;
    p.shown = &pic;
    if (viewMode_ == kUnbalanceView) return;
    pic.EnableWindow(enabled ? TRUE : FALSE);
    pic.Show();
    if (enabled) pic.Play(RotorPicture::PlaysBackwards(s), 100, 14);
}

void BalancerMeasWnd::StopPictures() {
    for (auto& p : panels_)
        if (p->shown != nullptr) {
            p->shown->Stop();
            p->shown->Redraw();
        }
}

void BalancerMeasWnd::ShowPictures() {
    for (auto& p : panels_) ChoosePicture(*p);
}

// ------------------------------------------------------------ refresh

void BalancerMeasWnd::SetRowColour(Display3& row, bool marked, double value) {
    const COLORREF c = marked && has(value) ? RGB(255, 0, 0) : textColour_;
    row.value.textColour = c;
    row.value.Invalidate(TRUE);
}

void BalancerMeasWnd::RefreshColumn(Panel& p) {
    const k2210::ProjectBalancer& project = run_->Project();
    const k2210::BalancerSettings& s = project.settings;
    const k2210::BalancerTexts& t = k2210::balancer_texts();
    const k2210::CommonTexts& ct = k2210::common_texts();
    const int planes = run_->PlaneCount();
    const int runIndex = run_->CurrentRun();
    p.result.ShowWindow(SW_HIDE);
    for (Display3& r : p.results) show(r, false);
    show(p.trialNote, false);
    show(p.resultTitle, false);
    show(p.planeTitle, false);
    CString title;
    if (planes > 1) title.Format(L"%s %c", t.Point.GetString(), static_cast<wchar_t>(L'A' + p.plane));
    p.pointTitle.SetText(title);
    show(p.pointTitle, planes > 1);

    const int detection = static_cast<int>(run_->GetDetection(s));
    const CString ampUnit = format_quantity_label(&s.amplitudeUnit, &detection, nullptr, false, false, false, nullptr);
    const CString phaseUnit = format_bool_pair3(s.flagD != 0);
    const CString speedUnit = unit_name(s.speedUnit);
    p.amplitude.SetAll(with_colon(ct.Amplitude), CString(), ampUnit);
    p.phase.SetAll(with_colon(ct.Phase), CString(), phaseUnit);
    p.speed.SetAll(with_colon(ct.Speed), CString(), speedUnit);
    p.initial.SetAll(with_colon(format_run_name(0, planes)), CString(), ampUnit);
    p.effect.SetAll(with_colon(t.Effect), CString(), L"%");
    p.polar.SetUnitText(ampUnit);

    double a = DBL_MAX, ph = DBL_MAX, sp = DBL_MAX;
    run_->GetRunValues(p.plane, a, ph, sp);
    bool marks[4] = {false, false, false, false};
    project.GetInvalidValues(runIndex, p.plane, marks);
    p.amplitude.SetValue(graph_text(a));
    p.phase.SetValue(format_phase(ph));
    p.speed.SetValue(speed_text(sp));
    SetRowColour(p.amplitude, marks[0], a);
    SetRowColour(p.phase, marks[1], ph);
    SetRowColour(p.speed, marks[2], sp);
    p.polar.SetVector(a, ph);
    p.polar.SetHistory(run_->GetHistoryBlock(p.plane));

    // Sliding blocks: every block's angle, no value for one not entered yet.
    std::vector<double> angles = run_->GetSlidingBlockAngles(p.plane);
    if (s.correctionWeights == 2) angles.resize(static_cast<std::size_t>(std::max(0, s.slidingBlocksNumber)), DBL_MAX);
    FillBlockRows(p.blocks, p.shownBlocks, angles, phaseUnit);

    // The dynamic factor of a trial run.
    const bool trial = runIndex >= 1 && runIndex <= planes;
    if (trial) {
        int r = 0, pl = 0;
        double da = DBL_MAX, dp = DBL_MAX;
        run_->GetDynamicFactor(p.plane, r, pl, da, dp);
        CString la, lp;
        if (planes == 1) {
            la = with_colon(t.DFA);
            lp = with_colon(t.DFP);
        } else {
            la.Format(L"%s%d%d:", t.DFA.GetString(), runIndex, p.plane + 1);
            lp.Format(L"%s%d%d:", t.DFP.GetString(), runIndex, p.plane + 1);
        }
        // The effect is stored in mm/s RMS per kg of trial weight, whatever the settings' amplitude unit.
        static constexpr k2210::Unit kEffectUnit = k2210::units::MmPerS;
        static constexpr int kRms = 3;
        p.dfa.SetAll(la, graph_text(da),
                     format_quantity_label(&kEffectUnit, &kRms, nullptr, false, false, false, nullptr) + L"/kg");
        p.dfp.SetAll(lp, format_phase(dp), phaseUnit);
        SetRowColour(p.dfa, marks[3], da);
        SetRowColour(p.dfp, marks[3], dp);
    }
    show(p.dfa, trial);
    show(p.dfp, trial);

    // The effect of a complete correction run on the initial vibration.
    bool effect = false;
    if (runIndex > planes && project.IsRunComplete(runIndex)) {
        double a0 = DBL_MAX, p0 = DBL_MAX, s0 = DBL_MAX;
        run_->GetRunValues(0, p.plane, a0, p0, s0);
        if (has(a0) && has(a) && a0 != 0.0) {
            p.initial.SetValue(graph_text(a0));
            p.effect.SetValue(format_graph_value(100.0 - a * 100.0 / a0, true));
            effect = true;
        }
    }
    show(p.initial, effect);
    show(p.effect, effect);
    show(p.amplitude, true);
    show(p.phase, true);
    show(p.speed, true);
    p.polar.ShowWindow(SW_SHOW);
    ChoosePicture(p);
    const bool enabled = run_->SharedPoint() == -1 || run_->SharedPoint() == p.plane;
    p.enabled = enabled;
    for (Display3* r : {&p.amplitude, &p.phase, &p.speed, &p.dfa, &p.dfp, &p.initial, &p.effect}) r->Enable(enabled);
    for (Display3& r : p.blocks) r.Enable(enabled);
    p.pointTitle.EnableWindow(enabled ? TRUE : FALSE);
    p.liveGroup.LayoutChain();
    p.blockGroup.LayoutChain();
}

void BalancerMeasWnd::RefreshResult(Panel& p) {
    const k2210::ProjectBalancer& project = run_->Project();
    const k2210::BalancerSettings& s = project.settings;
    const k2210::BalancerTexts& t = k2210::balancer_texts();
    const k2210::CommonTexts& ct = k2210::common_texts();
    const int planes = run_->PlaneCount();
    const int runIndex = run_->CurrentRun();
    for (Display3* r : {&p.amplitude, &p.phase, &p.speed, &p.dfa, &p.dfp, &p.initial, &p.effect}) show(*r, false);
    for (Display3& r : p.blocks) show(r, false);
    for (RotorPicture* r : {&p.initPicture, &p.correctionPicture, &p.trialPictures[0], &p.trialPictures[1]}) {
        r->Stop();
        if (r->GetSafeHwnd()) r->ShowWindow(SW_HIDE);
    }
    p.polar.ShowWindow(SW_HIDE);
    show(p.pointTitle, false);
    CString title;
    if (planes > 1) title.Format(L"%s %d", t.Plane.GetString(), p.plane + 1);
    p.planeTitle.SetText(title);

    if (runIndex >= 1 && runIndex <= planes) {
        double m = DBL_MAX, an = DBL_MAX;
        if (project.GetTrialWeight(p.plane, m, an) && has(m) && m != 0.0) {
            if (s.correctionWeights == 2) p.trialNote.SetText(L"");
            else p.trialNote.SetText(project.IsTrialKept(p.plane) ? t.TrialWeightKept : t.TrialWeightRemoved);
        }
    }
    CString resultTitle;
    if (project.IsRunMeasured(runIndex))
        resultTitle.Format(L"%s %d", t.CorrectionWeightx.GetString(), runIndex - planes + 1);
    p.resultTitle.SetText(resultTitle);

    k2210::CorrectionWeight w;
    int mode = 0;
    const bool ok = run_->GetCorrection(p.plane, w, mode);
    const CString massUnit = unit_name(s.massUnit);
    const CString phaseUnit = format_bool_pair3(s.flagD != 0);
    const int rotation = project.GetRotationForPlane(p.plane);
    const bool against = s.flagD != 0;
    const double trial = project.GetTrialAngle(p.plane);
    for (Display3& r : p.results) r.Clear();
    int rows = 0;
    if (ok && w.kind == k2210::CorrectionWeight::SlidingBlocks) {
        rows = FillBlockRows(p.results, p.shownResults, w.blockAngles, phaseUnit);
        p.result.DrawSlidingBlocks(w.blockAngles, rotation, against);
    } else if (ok && w.kind == k2210::CorrectionWeight::Components) {
        const auto number = [](int n) {
            CString v;
            if (n >= 1) v.Format(L"%d", n);
            else v = L"-";
            return v;
        };
        p.results[0].SetAll(ct.Mass + L" 1:", graph_text(w.partMass[0]), massUnit);
        p.results[1].SetAll(t.Component + L" 1:", number(w.component[0]), CString());
        p.results[2].SetAll(ct.Mass + L" 2:", graph_text(w.partMass[1]), massUnit);
        p.results[3].SetAll(t.Component + L" 2:", number(w.component[1]), CString());
        rows = 4;
        int count = project.ComponentCount(0);
        if (p.plane == 1) {
            int own = s.flagC == 1 ? 0 : s.flagC;
            if (own != 0) count = own;
        }
        p.result.DrawTwoComponents(w.component[0], w.component[1], count, rotation, against, trial);
    } else if (ok && w.kind == k2210::CorrectionWeight::SplitAngles) {
        p.results[0].SetAll(ct.Mass + L" 1:", graph_text(w.partMass[0]), massUnit);
        p.results[1].SetAll(t.Angle + L" 1:", format_phase(w.splitAngle[0]), phaseUnit);
        p.results[2].SetAll(ct.Mass + L" 2:", graph_text(w.partMass[1]), massUnit);
        p.results[3].SetAll(t.Angle + L" 2:", format_phase(w.splitAngle[1]), phaseUnit);
        rows = 4;
        p.result.DrawTwoAngles(phase_range_angle(w.splitAngle[0]), phase_range_angle(w.splitAngle[1]), rotation,
                               against, trial);
    } else {
        // One weight, with the arc length along the correction radius.
        double radius = s.valueC;
        if (p.plane == 1 && s.valueE != 0.0) radius = s.valueE;
        p.results[0].SetAll(with_colon(ct.Mass), graph_text(w.mass), massUnit);
        p.results[1].SetAll(with_colon(t.Angle), format_phase(w.angle), phaseUnit);
        rows = 2;
        const bool withRadius = has(radius) && radius > 0.0;
        if (withRadius) {
            double arc = DBL_MAX;
            if (has(w.angle)) {
                arc = std::abs(k2210::normalize_angle_180(w.angle)) * kPi / 180.0 * radius;
                if (!k2210::try_convert_value(arc, k2210::units::Mm, s.radiusUnit)) arc = DBL_MAX;
            }
            p.results[2].SetAll(with_colon(t.Arc), graph_text(arc), unit_name(s.radiusUnit));
            rows = 3;
        }
        const bool withArc = withRadius && has(w.angle) && std::abs(k2210::normalize_angle_180(w.angle)) >= 10.0;
        p.result.DrawSingleWeight(phase_range_angle(w.angle), withArc, rotation, against, trial);
    }
    for (std::size_t i = 0; i < p.results.size(); ++i) {
        show(p.results[i], static_cast<int>(i) < std::min(rows, p.shownResults));
        p.results[i].Enable(true);
    }
    p.result.ShowWindow(SW_SHOW);
    show(p.trialNote, s.correctionWeights != 2);
    show(p.resultTitle, true);
    show(p.planeTitle, planes > 1);
    p.resultGroup.LayoutChain();
}

int BalancerMeasWnd::FillBlockRows(std::deque<Display3>& rows, int shown, const std::vector<double>& angles,
                                   const CString& unit) {
    const CString& name = k2210::balancer_texts().SlidingBlock;
    const int count = static_cast<int>(angles.size());
    const int capacity = std::min(shown, static_cast<int>(rows.size()));
    // A page of full rows, its last row naming the range of the blocks still to come.
    blockCount_ = count;
    blockStep_ = count > capacity ? std::max(1, capacity - 1) : count;
    if (blockFirst_ >= count) blockFirst_ = 0;
    const int first = blockFirst_;
    const int left = count - first;
    const int used = std::min(left, capacity);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        Display3& row = rows[static_cast<std::size_t>(i)];
        if (i >= used) {
            show(row, false);
            continue;
        }
        const int block = first + i;
        CString label;
        if (i == used - 1 && left > used) {
            label.Format(L"%s %d-%d:", name.GetString(), block + 1, count);
            row.SetAll(label, L"...", CString());
        } else {
            label.Format(L"%s %d:", name.GetString(), block + 1);
            row.SetAll(label, format_phase(angles[static_cast<std::size_t>(block)]), unit);
        }
        show(row, true);
    }
    return used;
}

bool BalancerMeasWnd::CanPageBlocks(int step) const {
    if (blockStep_ <= 0 || blockCount_ <= blockStep_) return false;
    // On only while this page ends in the range row (a page holds one row more than its step),
    // so a last page the rest fill exactly is the last.
    if (step > 0) return blockFirst_ + blockStep_ + 1 < blockCount_;
    return blockFirst_ - blockStep_ >= 0;
}

bool BalancerMeasWnd::PageBlocks(int step) {
    if (!CanPageBlocks(step)) return false;
    blockFirst_ += step > 0 ? blockStep_ : -blockStep_;
    Refresh();
    return true;
}

double BalancerMeasWnd::StoredScale() const {
    if (run_ == nullptr) return 0.0;
    return std::max(run_->Project().GetMaxAmplitude(), run_->GetHistoryMaximum());
}

void BalancerMeasWnd::ApplyScale(double scale) {
    polarScale_ = scale;
    for (auto& p : panels_) {
        p->polar.SetScale(scale);
        p->polar.Redraw();
    }
}

void BalancerMeasWnd::UpdatePolarScale() { ApplyScale(RoundedScale(StoredScale())); }

void BalancerMeasWnd::RefreshPanels() {
    if (run_ == nullptr) return;
    // No pages unless the view shows sliding blocks again.
    blockStep_ = blockCount_ = 0;
    for (auto& p : panels_) {
        if (viewMode_ == kUnbalanceView) RefreshResult(*p);
        else RefreshColumn(*p);
    }
    if (viewMode_ == kRunView) UpdatePolarScale();
}

void BalancerMeasWnd::Refresh() {
    if (run_ == nullptr || !GetSafeHwnd()) return;
    const k2210::ProjectBalancer& project = run_->Project();
    const k2210::BalancerSettings& s = project.settings;
    const k2210::BalancerTexts& t = k2210::balancer_texts();
    const k2210::CommonTexts& ct = k2210::common_texts();
    const int planes = run_->PlaneCount();
    const int runIndex = run_->CurrentRun();
    for (Display3* r : {&unbalance_, &unbalanceMax_, &quality_, &qualityMax_}) show(*r, false);
    if (viewMode_ == kRunView) {
        run_->UpdateSharedPoint();
        status_.SetText(L"");
        for (auto& p : panels_) RefreshColumn(*p);
        const int plane = run_->TrialPlane();
        if (plane >= 0) {
            CString title;
            if (planes == 1) title = t.TrialWeight;
            else title.Format(t.TrialWeightInPlane.GetString(), plane + 1);
            title_.SetText(title);
            double m = DBL_MAX, an = 0.0;
            run_->GetEnteredTrialWeight(plane, m, an);
            const CString massUnit = unit_name(s.massUnit);
            mass_.SetAll(with_colon(ct.Mass), graph_text(m), massUnit);
            recommended_.SetAll(L"    " + with_colon(t.Recommended), graph_text(run_->GetRecommendedTrialMass()), massUnit);
            if (project.HasMoreThanTwo(plane == 1)) {
                const int n = project.ComponentCount(plane);
                double a = has(an) ? std::fmod(an, 360.0) : 0.0;
                if (a < 0.0) a += 360.0;
                const int component = 1 - static_cast<int>(std::trunc(a / (-360.0 / n)));
                CString v;
                v.Format(L"%d", component);
                angle_.SetAll(with_colon(t.Component), v, CString());
            } else {
                angle_.SetAll(with_colon(t.Angle), format_phase(an), format_bool_pair3(s.flagD != 0));
            }
        }
        show(title_, plane >= 0);
        for (Display3* r : {&mass_, &recommended_, &angle_}) show(*r, plane >= 0);
        UpdatePolarScale();
    } else {
        for (auto& p : panels_) RefreshResult(*p);
        double quality = DBL_MAX, unbalance = DBL_MAX;
        project.GetTotalUnbalance(runIndex, quality, unbalance);
        const double permissible = project.GetPermissibleUnbalance(0, 0);
        const double grade = s.valueD != 0.0 ? s.valueD : DBL_MAX;
        const bool initial = runIndex >= 1 && runIndex <= planes;
        const CString unbalanceUnit = unit_name(s.unbalanceUnit);
        unbalance_.SetAll(with_colon(initial ? t.InitUnbalance : t.ResUnbalance), graph_text(unbalance),
                          unbalanceUnit);
        unbalanceMax_.SetAll(L"    max:", graph_text(permissible), unbalanceUnit);
        quality_.SetAll(with_colon(initial ? t.InitQuality : t.ResQuality), graph_text(quality), L"mm/s");
        qualityMax_.SetAll(L"    max:", graph_text(grade), L"mm/s");
        const auto judge = [this](Display3& row, double v, double max) {
            COLORREF c = textColour_;
            if (has(v) && has(max)) c = v <= max ? kGood : kBad;
            row.value.textColour = c;
            row.value.Invalidate(TRUE);
        };
        judge(unbalance_, unbalance, permissible);
        judge(quality_, quality, grade);
        show(title_, false);
        for (Display3* r : {&mass_, &recommended_, &angle_}) show(*r, false);
        for (Display3* r : {&unbalance_, &unbalanceMax_, &quality_, &qualityMax_}) show(*r, true);
    }
    firstBlock_.LayoutChain();
    secondBlock_.LayoutChain();
}

void BalancerMeasWnd::OnTimerStep() {
    if (run_ == nullptr) return;
    MeasStatusCollector status;
    bool any = false;
    double wanted = 0.0;
    int done = 0, want = 0;
    for (auto& p : panels_) {
        double a = 0, ph = 0, sp = 0;
        int d = 0, w = 0;
        if (!run_->GetPointValues(p->plane, a, ph, sp, status, d, w)) continue;
        any = true;
        done = std::max(done, d);
        want = std::max(want, w);
        p->amplitude.SetValue(graph_text(a));
        p->phase.SetValue(format_phase(ph));
        p->speed.SetValue(speed_text(sp));
        p->polar.SetVector(a, ph);
        p->polar.SetHistory(run_->GetHistoryBlock(p->plane));
        wanted = std::max(wanted, p->polar.GetWantedScale());
    }
    if (any) {
        // The scale only grows during a measurement, so the graph does not jump.
        if (wanted > 0.0) polarScale_ = std::max(polarScale_, RoundedScale(wanted));
        ApplyScale(polarScale_);
    }
    if (status.HasStatus()) {
        status_.SetColours(kBad, background_);
        status_.SetText(status.Text());
    } else if (want > 1 && done > 0) {
        status_.SetColours(textColour_, background_);
        CString t;
        t.Format(L"%d / %d", done, want);
        status_.SetText(t);
    } else {
        status_.SetText(L"");
    }
}

// ------------------------------------------------------------ keys

bool BalancerMeasWnd::NextRun() {
    if (run_ == nullptr) return false;
    blockFirst_ = 0;
    if (viewMode_ == kUnbalanceView) {
        if (!run_->NextRun()) return false;
        viewMode_ = kRunView;
    } else if (run_->Project().IsRunMeasured(run_->CurrentRun())) {
        viewMode_ = kUnbalanceView;
    } else if (!run_->NextRun()) {
        return false;
    }
    Refresh();
    return true;
}

bool BalancerMeasWnd::PreviousRun() {
    if (run_ == nullptr) return false;
    blockFirst_ = 0;
    if (viewMode_ == kUnbalanceView) {
        viewMode_ = kRunView;
    } else {
        if (!run_->PreviousRun()) return false;
        if (run_->Project().IsRunMeasured(run_->CurrentRun())) viewMode_ = kUnbalanceView;
    }
    Refresh();
    return true;
}

void BalancerMeasWnd::SelectPointA() {
    if (run_ == nullptr || viewMode_ != kRunView || run_->SharedPoint() != 1) return;
    run_->SetSharedPoint(0);
    for (auto& p : panels_) RefreshColumn(*p);
}

void BalancerMeasWnd::SelectPointB() {
    if (run_ == nullptr || viewMode_ != kRunView || run_->SharedPoint() != 0) return;
    run_->SetSharedPoint(1);
    for (auto& p : panels_) RefreshColumn(*p);
}

void BalancerMeasWnd::SetViewMode(int mode) {
    viewMode_ = mode == kUnbalanceView ? kUnbalanceView : kRunView;
    blockFirst_ = 0;
    Refresh();
}

// ------------------------------------------------------------ typed values

void BalancerMeasWnd::ApplyManualValues() {
    if (run_ == nullptr) return;
    const FILETIME now = k2210::local_filetime_now();
    for (auto& p : panels_)
        run_->SetManualValues(p->plane, now, typed_value(p->amplitude), wrapped(typed_value(p->phase)),
                              typed_value(p->speed));
}

void BalancerMeasWnd::ApplyDynamicFactors() {
    if (run_ == nullptr) return;
    run_->ClearRunValues(false);
    const FILETIME now = k2210::local_filetime_now();
    for (auto& p : panels_)
        run_->SetDynamicFactor(p->plane, now, typed_value(p->dfa), wrapped(typed_value(p->dfp)));
}

void BalancerMeasWnd::ApplyPlannedTrialWeight() {
    if (run_ == nullptr) return;
    const int plane = run_->TrialPlane();
    if (plane < 0) return;
    const double mass = typed_value(mass_);
    double angle = typed_value(angle_);
    const k2210::ProjectBalancer& project = run_->Project();
    if (project.HasMoreThanTwo(plane == 1)) {
        const int n = project.ComponentCount(plane);
        angle = has(angle) && n > 0 ? k2210::normalize_angle_180(360.0 / n * (angle - 1.0)) : 0.0;
    } else {
        angle = wrapped(angle);
    }
    if (!has(angle)) angle = 0.0;
    run_->SetPlannedTrialWeight(plane, mass, angle);
}

void BalancerMeasWnd::EnableInput(bool enable) {
    for (auto& p : panels_) {
        for (Display3* r : {&p->amplitude, &p->phase, &p->speed, &p->dfa, &p->dfp, &p->initial, &p->effect})
            r->Enable(enable);
        for (Display3& r : p->blocks) r.Enable(enable);
        for (Display3& r : p->results) r.Enable(enable);
        for (MyStaticDisplay* l : {&p->pointTitle, &p->planeTitle, &p->trialNote, &p->resultTitle})
            l->EnableWindow(enable ? TRUE : FALSE);
    }
}
