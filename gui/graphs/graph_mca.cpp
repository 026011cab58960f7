#include "gui/graphs/graph_mca.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/buffers/current_analysis_buffer.h"
#include "core/io/block.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "measure/instrument/unit_cache.h"
#include "platform/base/text_fragments.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/window_geometry.h"

namespace {

// The result block: four level bytes, then RMS, angle and distortion of the
// three phases, then line frequency, synchronous speed, rotor speed and slip
// (float32, little-endian).
constexpr int kRms = 4, kAngle = 16, kLine = 40, kSynchronous = 44, kRotor = 48, kSlip = 52;

float block_float(const std::uint8_t* block, int offset) { return k2210::block_detail::Decode<float>(block + offset); }

const k2210::DataBufferMca* mca_of(const k2210::DataBuffer* b) { return dynamic_cast<const k2210::DataBufferMca*>(b); }

// The probe the read-out font is fitted to and the value column measured by.
const wchar_t kReadoutProbe[] = L"NR: 888.88 RPM";
const wchar_t kValueProbe[] = L"NR: 888.88";

}  // namespace

CGraphMca::Values CGraphMca::Decode(const std::uint8_t* block) {
    Values v;
    for (std::size_t i = 0; i < v.levels.size(); ++i) v.levels[i] = block[i];
    for (int i = 0; i < 3; ++i) {
        v.rms[static_cast<std::size_t>(i)] = block_float(block, kRms + 4 * i);
        v.angle[static_cast<std::size_t>(i)] = block_float(block, kAngle + 4 * i);
    }
    v.lineFrequency = block_float(block, kLine);
    v.synchronousSpeed = block_float(block, kSynchronous);
    v.rotorSpeed = block_float(block, kRotor);
    v.slip = block_float(block, kSlip);
    return v;
}

namespace {

// The class-0 height a screen computes from the theme's text heights, until one is handed over.
int default_class_zero_height() {
    const int a = theme::textHeight;
    return a + 6 + std::max(3 * a, theme::largeTextHeight) + 2;
}

}  // namespace

CGraphMca::CGraphMca()
    : classZeroHeight_(default_class_zero_height()), standardClassZeroHeight_(classZeroHeight_) {
    for (DisplayIconBars& b : bars_) b.SetFramed(true);
    for (DisplayValue& v : phaseCurrents_) v.SetFramed(true);
    conditionText_.SetFramed(true);
    conditionText_.SetFont(&theme::fontText);
    conditionText_.SetTextColor(graph_colors().cursor);
    for (int i = 0; i < 3; ++i) {
        CString index;
        index.Format(L"%d", i + 1);
        phaseCurrents_[static_cast<std::size_t>(i)].SetLabel(L"I", index + k2210::meas_dlg_texts().DetectRMS);
    }
    heightClass = 4;
}

CGraphMca::~CGraphMca() = default;

bool CGraphMca::HasData() const { return CGraph::HasData() || !showFrame; }

int CGraphMca::GetPreferredHeight() const {
    const int lines = conditionText_.HeightForLines(4);
    return window_geometry().layoutType == 2 ? lines + 3 * classZeroHeight_ : lines + 7 * classZeroHeight_ / 2;
}

int CGraphMca::PlaceAtBottom(const CRect& client) {
    classZeroHeight_ = standardClassZeroHeight_;
    const int cy = client.Height();
    int preferred = GetPreferredHeight();
    SetGraphNumber(1, CRect(client.left, client.bottom - std::min(preferred, cy), client.right, client.bottom));
    // The title and the frame come on top of the plot's preferred height.
    const int chrome = std::max(0, preferred - (PlotRect().Height() - 1));
    // On a small screen the standard heights would squeeze the spectrum above to a strip.
    const int most = cy / 2 - chrome;
    if (preferred > most) {
        const int lines = conditionText_.HeightForLines(4);
        const bool large = window_geometry().layoutType == 2;
        const int fit = large ? (most - lines) / 3 : 2 * (most - lines) / 7;
        // Not lower than the bars need: each bar its label and its value (two text lines) beside
        // the read-out, in the bars' part of the graph: two class-0 heights (two and a half on the
        // small layouts) less the title row and the bars' margins. Three whole text lines were
        // more than that and left the spectrum a strip on 800 x 600.
        const int titleRow = 5 + font_height(textFont_ != nullptr ? textFont_ : &theme::fontText);
        const int rows = 4 * theme::textHeight + 22 + titleRow;  // 2 for the rounding of the thirds
        const int need = large ? (rows + 1) / 2 : (2 * rows + 4) / 5;
        const int least = std::min(need, standardClassZeroHeight_);
        classZeroHeight_ = std::clamp(fit, least, standardClassZeroHeight_);
        preferred = GetPreferredHeight();
    }
    const int top = std::max(client.top, client.bottom - preferred - chrome);
    SetGraphNumber(1, CRect(client.left, top, client.right, client.bottom));
    return top;
}

void CGraphMca::UpdateKindState() {
    if (CGraph::HasData()) {
        UpdateSpeedText();
        UpdateStatusText();
    } else {
        progressText_.Empty();
        speedText_.Empty();
        statusText_.Empty();
    }
}

void CGraphMca::UpdateTextsFromData() {
    CGraph::UpdateTextsFromData();
    if (buffer_ == nullptr) return;
    const k2210::DataCellTypeParam& def = buffer_->GetDefinition();
    // One-phase measurements say so in the first byte of their motor-current flags.
    const bool* flags = def.GetMcsaFlags();
    phaseCount_ = flags == nullptr || *flags ? 3 : 1;
    GraphColors& gc = graph_colors();
    for (int i = 0; i < 3; ++i) {
        COLORREF c = gc.graphNotSelected;
        if (i < phaseCount_) {
            const std::uint8_t* ch = def.GetChannel(i);
            c = ch != nullptr ? gc.signal[*ch % 4].colour : gc.signalGeneral.colour;
        }
        phaseColours_[static_cast<std::size_t>(i)] = c;
        phasorDiagram_.SetPhaseColor(i, c);
        phaseCurrents_[static_cast<std::size_t>(i)].SetTextColor(c);
    }
}

void CGraphMca::UpdateAfterData() {
    const k2210::DataBufferMca* m = mca_of(buffer_);
    for (int i = 0; i < 3; ++i) {
        const k2210::DataBuffer* part = m != nullptr ? m->GetPartBuffer(i) : nullptr;
        phaseCurrents_[static_cast<std::size_t>(i)].SetUnit(
            part != nullptr ? format_unit_name(part->GetDefinition().GetUnitOrDefault()) : CString());
    }
}

void CGraphMca::LayoutKind(int, int left, int right, int top, int bottom, int) {
    if (showFrame) {
        left += 1;
        right -= 1;
        bottom -= 1;
    }
    const int C = classZeroHeight_;
    conditionShown_ = bottom - top >= GetPreferredHeight();
    const int conditionHeight = conditionShown_ ? conditionText_.HeightForLines(4) : 0;
    conditionText_.SetRect(CRect(left, bottom - conditionHeight, right, bottom));

    // The values row above the condition text.
    const int o = bottom - conditionHeight - 1;
    DisplayGrid row(left, o - C, right, o);
    row.Split(1, 3, 1, 1);
    for (int i = 0; i < 3; ++i) phaseCurrents_[static_cast<std::size_t>(i)].SetRect(row.CellRect(0, i));
    const int U = o - C;

    // Bars in the four corners above the values row.
    const int w = 4 * row.CellRect(0, 2).Width() / 5;
    const int X1 = left + 5 + w;
    const int Y0 = top + 5 + font_height(textFont_ != nullptr ? textFont_ : &theme::fontText);
    const int H = U - Y0;
    const int E = std::min(H / 2 - 10, C);
    const int X2 = right - w - 5;
    bars_[Rotor].PlaceWithLabel(CRect(left + 5, Y0, X1, Y0 + E), true);
    bars_[Stator].PlaceWithLabel(CRect(left + 5, U - E - 5, X1, U - 5), true);
    bars_[Eccentricity].PlaceWithLabel(CRect(X2, U - E - 5, right - 5, U - 5), true);
    bars_[PowerQuality].PlaceWithLabel(CRect(X2, Y0, right - 5, Y0 + E), true);

    // The read-out table between the left bars and the phasors, in the largest table font
    // (from entry 4 down) that fits its six rows: fitted to five, the last row ran into the
    // values row on a low plot.
    const int k = font_fit_index(theme::fontTableBold, m_memDC, (X2 - X1) / 3, H / static_cast<int>(readout_.size()),
                                 kReadoutProbe, 4);
    readoutFont_ = font_from_table(theme::fontTable, k);
    readoutMeasureFont_ = font_from_table(theme::fontTableBold, k);
    const CSize value = measure_text_with_font(readoutMeasureFont_, kValueProbe);
    const CSize space = measure_text_with_font(readoutMeasureFont_, L" ");
    readoutValueWidth_ = value.cx;
    readoutLineHeight_ = value.cy;
    readoutSpaceWidth_ = space.cx;
    readoutSpaceHeight_ = space.cy;
    readoutLeft_ = X1 + 6 * readoutSpaceWidth_;
    readoutTop_ = Y0;
    const int unitWidth = measure_text_with_font(readoutFont_, L"RPM").cx;
    phasorDiagram_.SetRect(CRect(readoutLeft_ + readoutValueWidth_ + readoutSpaceWidth_ + unitWidth, top, X2, U));
}

CString CGraphMca::ConditionText(const std::array<std::uint8_t, kGroups>& levels) {
    const k2210::MCATexts& t = k2210::mca_texts();
    const CString* warning[kGroups] = {&t.RotorWarning, &t.StatorWarning, &t.EccentricityWarning,
                                       &t.PowerQualityWarning};
    const CString* danger[kGroups] = {&t.RotorDanger, &t.StatorDanger, &t.EccentricityDanger,
                                      &t.PowerQualityDanger};
    CString text;
    for (std::size_t g = 0; g < levels.size(); ++g) {
        if (levels[g] >= kDangerLevel) append_with_separator(text, *danger[g]);
        else if (levels[g] >= kWarningLevel) append_with_separator(text, *warning[g]);
    }
    return text.IsEmpty() ? t.MotorOk : text;
}

CString CGraphMca::UnitValueText(double hz, double factor) {
    CString s;
    if (factor == 1.0) s.Format(L"%.2f", hz);
    else s.Format(L"%.0f", hz * factor);
    if (!std::isfinite(hz * factor)) s = L"-";
    return s;
}

CString CGraphMca::SlipPercentText(double slip, double synchronous) {
    if (!(synchronous > 0.0)) return L"-";
    const double p = slip * 100.0 / synchronous;
    if (!std::isfinite(p) || !(p > 0.0)) return L"-";
    CString s;
    s.Format(L"%.*f", 2, p);
    return s;
}

void CGraphMca::BuildReadout(const Values& v) {
    // The line frequency in the speed unit and the speeds in the frequency unit: the units the
    // speed and line-frequency detection asks for them in.
    const double ff = frequency_unit_factor(), sf = speed_unit_factor();
    const CString fu = frequency_unit_name().c_str(), su = speed_unit_name().c_str();
    readout_[0] = {L"L:", UnitValueText(v.lineFrequency, sf), su};
    readout_[1] = {L"NS:", UnitValueText(v.synchronousSpeed, ff), fu};
    readout_[2] = {L"NR:", UnitValueText(v.rotorSpeed, ff), fu};
    readout_[3] = {L"s:", v.slip > 0.0f ? UnitValueText(v.slip, ff) : CString(L"-"), fu};
    readout_[4] = {CString(), SlipPercentText(v.slip, v.synchronousSpeed), L"%"};
    const k2210::DataBufferMca* m = mca_of(buffer_);
    const double thd = m != nullptr ? m->GetMaxLevel() * 100.0 : 0.0;
    CString t = L"-";
    if (thd > 0.0 && std::isfinite(thd)) t.Format(L"%.2f", thd);
    readout_[5] = {L"thd:", t, L"%"};
}

void CGraphMca::DrawReadout() {
    CFont* old = m_memDC.SelectObject(readoutFont_);
    for (std::size_t r = 0; r < readout_.size(); ++r) {
        const int y = readoutTop_ + static_cast<int>(r) * readoutLineHeight_;
        CRect cell(readoutLeft_, y, readoutLeft_ + readoutValueWidth_, y + readoutLineHeight_);
        if (!readout_[r].label.IsEmpty()) m_memDC.DrawText(readout_[r].label, &cell, DT_SINGLELINE | DT_VCENTER);
        m_memDC.DrawText(readout_[r].value, &cell, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        CRect unit = cell;
        unit.OffsetRect(readoutValueWidth_ + readoutSpaceWidth_, 0);
        m_memDC.DrawText(readout_[r].unit, &unit, DT_SINGLELINE | DT_VCENTER);
    }
    m_memDC.SelectObject(old);
}

void CGraphMca::DrawCurves() {
    const k2210::DataBufferMca* m = mca_of(buffer_);
    const bool data = m != nullptr && CGraph::HasData();
    const Values v = data ? Decode(m->GetBlock()) : Values{};
    m_memDC.SetTextColor(graph_colors().cursor);
    m_memDC.SetBkMode(TRANSPARENT);

    const k2210::MCATexts& t = k2210::mca_texts();
    const CString* labels[kGroups] = {&t.Rotor, &t.Stator, &t.Eccentricity, &t.PowerQuality};
    for (std::size_t g = 0; g < bars_.size(); ++g) {
        if (data) bars_[g].DrawLevelOrUndefined(&m_memDC, *labels[g], v.levels[g]);
        else bars_[g].Draw(&m_memDC, *labels[g], 0);
    }

    readoutDrawn_ = data;
    if (data) {
        BuildReadout(v);
        DrawReadout();
    }

    phasorsDrawn_ = data && phaseCount_ == 3;
    if (phasorsDrawn_)
        phasorDiagram_.Draw(&m_memDC, v.angle[0], v.angle[1], v.angle[2], buffer_->GetHeader().IsBit0());

    for (int i = 0; i < 3; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        phaseCurrents_[k].Draw(&m_memDC, data && i < phaseCount_ ? static_cast<double>(v.rms[k]) : DBL_MAX);
    }

    shownCondition_.Empty();
    if (conditionShown_) {
        if (data) shownCondition_ = ConditionText(v.levels);
        conditionText_.Draw(&m_memDC, shownCondition_, false);
    }

    if (data) DrawStatusLine(mainWindow_);
}
