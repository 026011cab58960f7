// The cursor read-out lines of a graph: each builder reads its values once,
// formats every field with its formatter and replaces the whole line.
#include <cfloat>

#include "core/buffers/binary_buffer.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/data_type.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"

namespace {

bool missing(double v) { return v >= DBL_MAX || v == FLT_MAX || v <= -DBL_MAX; }

// A value through an axis' display chain; a missing value stays missing.
double shown(const GraphAxis& axis, double v) { return missing(v) ? DBL_MAX : axis.DisplayChain().Apply(v); }

// A time as the x axis shows it: in its value creator's own scale when it has one.
double shown_time(const GraphAxis& axis, double x) {
    if (axis.Ticks().GetCreator() != nullptr) return missing(x) ? DBL_MAX : axis.Ticks().CreatorValue(x);
    return shown(axis, x);
}

}  // namespace

void CGraph::ReadoutXY(SignalWindowDynamic& w, double x, double y, const CString& xLabel, const CString& yLabel) {
    readout1_.Format(L"%s=%s; %s=%s", xLabel.GetString(), format_status_value(shown(w.xAxis, x)).GetString(),
                     yLabel.GetString(), format_status_value(shown(w.yAxis, y)).GetString());
}

namespace {

// "f=..; ord=..; label=value" with the order only at a known speed.
CString frequency_line(const CString& f, double speed, double order, const CString& label, const CString& value) {
    CString line;
    if (speed != 0)
        line.Format(L"f=%s; ord=%s; %s=%s", f.GetString(), format_decimals_3(order).GetString(), label.GetString(),
                    value.GetString());
    else
        line.Format(L"f=%s; %s=%s", f.GetString(), label.GetString(), value.GetString());
    return line;
}

}  // namespace

void CGraph::ReadoutFrequency(SignalWindowDynamic& w, double y, const CString& label) {
    const double s = BufferSpeed();
    const int cursor = buffer_ != nullptr ? ViewRec().cursor : 0;
    const double step = buffer_ != nullptr ? ViewRec().step : 0.0;
    const double order = s != 0 ? cursor * step / s : 0.0;
    readout1_ = frequency_line(format_value_4(shown(w.xAxis, cursor)), s, order, label,
                               format_status_value(shown(w.yAxis, y)));
}

void CGraph::ReadoutFrequency2(SignalWindowDynamic& w, double y, const CString& label) {
    const double s = BufferSpeed();
    const int cursor = buffer_ != nullptr ? ViewRec().cursor : 0;
    const double step = buffer_ != nullptr ? ViewRec().step : 0.0;
    const double order = s != 0 ? cursor * step / s : 0.0;
    readout1_ = frequency_line(format_value_4(shown(w.xAxis, cursor)), s, order, label,
                               format_decimals_2(shown(w.yAxis, y)));
}

void CGraph::ReadoutFrequencyCoherence(SignalWindowDynamic& w, SignalWindowDynamic& coherenceWindow, double y,
                                       double coherence, const CString& label) {
    ReadoutFrequency(w, y, label);
    readout1_ += L"; Coh=" + format_decimals_2(shown(coherenceWindow.yAxis, coherence));
}

void CGraph::ReadoutPhase(SignalWindowDynamic& w, double phase, const CString& label) {
    const CString p = missing(phase) ? CString(L"-") : format_phase(phase);
    if (DataType() == k2210::DataTypeOrdSpec) {
        const int cursor = buffer_ != nullptr ? ViewRec().cursor : 0;
        readout1_.Format(L"ord=%s; %s=%s", format_value_4(shown(w.xAxis, cursor)).GetString(), label.GetString(),
                         p.GetString());
        return;
    }
    const double s = BufferSpeed();
    const int cursor = buffer_ != nullptr ? ViewRec().cursor : 0;
    const double step = buffer_ != nullptr ? ViewRec().step : 0.0;
    readout1_ = frequency_line(format_value_4(shown(w.xAxis, cursor)), s, s != 0 ? cursor * step / s : 0.0, label, p);
}

void CGraph::ReadoutTime(SignalWindowDynamic& w, double x, double y, const CString& label) {
    readout1_.Format(L"t=%s; %s=%s", format_value_4(shown_time(w.xAxis, x)).GetString(), label.GetString(),
                     format_status_value(shown(w.yAxis, y)).GetString());
}

void CGraph::ReadoutTimeTotals(SignalWindowDynamic& w, double x, double y, double totalRms, double totalPeak,
                               const CString& label) {
    readout1_.Format(L"t=%s; %s=%s; totRMS=%s; tot0P=%s", format_value_4(shown_time(w.xAxis, x)).GetString(),
                     label.GetString(), format_status_value(shown(w.yAxis, y)).GetString(),
                     format_status_value(shown(w.yAxis, totalRms)).GetString(),
                     format_status_value(shown(w.yAxis, totalPeak)).GetString());
}

void CGraph::ReadoutBinary() {
    m_memDC.SetTextColor(graph_colors().cursor);
    // A binary input's state is its buffer's state byte (the one its processor sets).
    const auto* binary = dynamic_cast<const k2210::DataBufferBinary*>(buffer_);
    readout2_ = binary != nullptr && binary->GetState() != 0 ? L"1" : L"0";
}

namespace {

// Overload of channel 1, channel 2, channel 3 in the status word.
constexpr std::uint32_t kOverload1 = 1u << 0, kOverload2 = 1u << 1, kOverload3 = 1u << 4;

// A value and its unit, or a dash and the unit when the value is not valid.
CString value_with_unit(bool valid, double v, const CString& unit) {
    return (valid && !missing(v) ? format_status_value(v) : CString(L"-")) + L" " + unit;
}

// Value i of the buffer's current reading; none without one.
double reading_value(k2210::DataBuffer* b, std::uint32_t i) {
    const double* v = b != nullptr && b->HasValue() ? b->GetData() : nullptr;
    return v != nullptr && i < b->GetScalarCount() ? v[i] : DBL_MAX;
}

}  // namespace

void CGraph::ReadoutOrderTrend(SignalWindowDynamic& w, const CString& unit, const GraphAxis* phaseAxis) {
    m_memDC.SetTextColor(channelColours_.empty() ? graph_colors().cursor : channelColours_.front()->colour);
    const std::uint32_t status = buffer_ != nullptr ? buffer_->GetHeader().GetStatus() : 0;
    if ((status & (kOverload1 | kOverload2 | kOverload3)) != 0) {
        readout2_ = L"- " + unit + L";  -" + PhaseUnitText();
        return;
    }
    const double amplitude = reading_value(buffer_, 0), phase = reading_value(buffer_, 1);
    const double shownPhase = phaseAxis != nullptr ? shown(*phaseAxis, phase) : phase;
    readout2_ = format_status_value(shown(w.yAxis, amplitude)) + L" " + unit + L";  " +
                (missing(shownPhase) ? CString(L"-") : format_phase(shownPhase)) + PhaseUnitText();
}

void CGraph::ReadoutGaps(const CString& unit) {
    m_memDC.SetTextColor(graph_colors().signalGeneral.colour);
    const std::uint32_t status = buffer_ != nullptr ? buffer_->GetHeader().GetStatus() : 0;
    // Gap A and B are the reading's first two values, X and Y the centre line's position.
    const auto* gaps = dynamic_cast<const k2210::DataBufferGaps*>(buffer_);
    const bool has = gaps != nullptr && gaps->HasValue();
    const double a = reading_value(buffer_, 0), b = reading_value(buffer_, 1);
    const double x = has ? gaps->GetCentreX() : DBL_MAX, y = has ? gaps->GetCentreY() : DBL_MAX;
    const bool okA = (status & kOverload1) == 0, okB = (status & kOverload2) == 0;
    readout2_.Format(L"A: %s; B: %s; X: %s; Y: %s", value_with_unit(okA, a, unit).GetString(),
                     value_with_unit(okB, b, unit).GetString(), value_with_unit(okA && okB, x, unit).GetString(),
                     value_with_unit(okA && okB, y, unit).GetString());
}

void CGraph::ReadoutPhaseShift() {
    m_memDC.SetTextColor(graph_colors().signalGeneral.colour);
    // The phase-shift reading keeps the ratio B/A first, the phase second, the coherence third.
    const double ratio = reading_value(buffer_, 0), phase = reading_value(buffer_, 1);
    const double coherence = reading_value(buffer_, 2);
    readout2_.Format(L"%s: %s%s; %s: %s; coh: %s", L"\u03a6B-\u03a6A",
                     (missing(phase) ? CString(L"-") : format_phase(phase)).GetString(), PhaseUnitText().GetString(),
                     L"B/A", format_graph_value(ratio, false).GetString(),
                     (missing(coherence) ? CString(L"-") : format_fixed_2(coherence)).GetString());
}

void CGraph::DrawCursorText(SignalWindow& w) {
    if (!showCursorText) return;
    CFont* old = m_memDC.SelectObject(textFont_);
    w.DrawLabelRight(m_memDC, readout1_, 0);
    m_memDC.SelectObject(old);
}
