// The cursor read-out lines of a graph: each builder reads its values once,
// formats every field with its formatter and replaces the whole line.
#include <cfloat>

#include "core/defs/data_type.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"

namespace {

bool missing(double v) { return v >= DBL_MAX || v == FLT_MAX || v <= -DBL_MAX; }

// A value through an axis' display chain; a missing value stays missing.
double shown(const GraphAxis& axis, double v) { return missing(v) ? DBL_MAX : axis.DisplayChain().Apply(v); }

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
    readout1_.Format(L"t=%s; %s=%s", format_value_4(shown(w.xAxis, x)).GetString(), label.GetString(),
                     format_status_value(shown(w.yAxis, y)).GetString());
}

void CGraph::ReadoutTimeTotals(SignalWindowDynamic& w, double x, double y, double totalRms, double totalPeak,
                               const CString& label) {
    readout1_.Format(L"t=%s; %s=%s; totRMS=%s; tot0P=%s", format_value_4(shown(w.xAxis, x)).GetString(),
                     label.GetString(), format_status_value(shown(w.yAxis, y)).GetString(),
                     format_status_value(shown(w.yAxis, totalRms)).GetString(),
                     format_status_value(shown(w.yAxis, totalPeak)).GetString());
}

void CGraph::ReadoutBinary(bool value) {
    m_memDC.SetTextColor(graph_colors().cursor);
    readout2_ = value ? L"1" : L"0";
}

void CGraph::DrawCursorText(SignalWindow& w) {
    if (!showCursorText) return;
    CFont* old = m_memDC.SelectObject(textFont_);
    w.DrawLabelRight(m_memDC, readout1_, 0);
    m_memDC.SelectObject(old);
}
