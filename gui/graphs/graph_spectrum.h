// CGraphSpectrum: the plot of one spectrum measurement (spectrum, g-demod,
// order and Vorn spectra, the vfd bearing spectrum). By the graph setting
// "View" it shows the amplitude spectrum, the phase spectrum or the time
// block the spectrum came from, with a cursor of one of four types (single,
// harmonic, sideband, delta; mirrored on a full spectrum), its read-out line,
// bearing fault markers, a list of the five highest peaks and a table of
// synchronous and non-synchronous energy. Until the user first moves the
// cursor, every new spectrum puts it on the highest line.
//
// It keeps display-line caches; the peaks come from find_spectrum_peaks, listed
// with leader lines; the time view has its own navigation.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/spectrum_energy.h"
#include "gui/graphs/graph_dynamic.h"
#include "gui/graphs/legend_box.h"

namespace k2210 {
class DataBufferSpec;
class ReferenceSpectrum;
struct GraphProperties;
}  // namespace k2210

struct SpectrumPeak {
    std::int32_t line = 0;
    double value = 0.0;
    bool operator==(const SpectrumPeak&) const = default;
};

// The k strongest local maxima of v[0..n-1], largest first (missing ones stay (0, 0.0)):
// line 0 when it is not below line 1, every interior line not below either neighbour
// (replacing the weakest held one only when strictly larger), the last line when not below
// its left neighbour nor the weakest held value.
void find_spectrum_peaks(const double* v, int n, int k, std::vector<SpectrumPeak>& peaks);

// The y predicates of an axis: zoom out while zoomable with a limit beyond the visible range;
// shift up (down) while the upper (lower) limit lies beyond the visible range.
bool axis_can_zoom_out(const GraphAxis& a);
bool axis_can_shift_up(const GraphAxis& a);
bool axis_can_shift_down(const GraphAxis& a);

class CGraphSpectrum : public CGraphDynamic {
public:
    enum CursorKind { CursorSingle = 0, CursorHarmonic = 1, CursorSideband = 2, CursorDelta = 3 };

    CGraphSpectrum();
    ~CGraphSpectrum() override;

    // The kind's own operations (the views graph overrides them).
    virtual bool IsSpectrumView() const { return true; }
    virtual bool IsTimeView() const;
    virtual bool IsPhaseView() const;

    // --- the base's operations
    void SetPending() override { autoPeakPending_ = true; }
    void ResetPending(bool linkedToo) override;
    bool IsPending() const override { return autoPeakPending_; }
    bool CanBandNarrow() override;
    bool CanBandWiden() override;
    bool CanCursorRight() override;
    bool CanCursorLeft() override;
    bool CanZoomXIn() override;
    bool CanZoomXOut() override;
    bool CanZoomYIn() override;
    bool CanZoomYOut() override;
    bool CanShiftYUp() override;
    bool CanShiftYDown() override;
    bool CanScrollLeft() override;
    bool CanScrollRight() override;
    const double* GetCurveValues() override;
    SignalWindowDynamic* GetSignalWindow() override { return &amplitudeWindow_; }
    std::int32_t* GetSecondCursorAddress() override;
    int GetSecondCursorMin() const override;
    int GetSecondCursorMax() const override;
    const wchar_t* GetSecondCursorText() const override { return timeUnitText_.GetString(); }
    SignalWindowDynamic* GetSecondSignalWindow() override { return &timeWindow_; }
    k2210::ViewBuffer* GetZoomBand() override;
    void ClampSecondCursor() override;
    void CursorLeft(int level) override;
    void CursorRight(int level) override;
    void BandNarrow(int level) override;
    void BandWiden(int level) override;
    void ZoomXOut() override;
    void ZoomXIn() override;
    void ZoomYIn() override;
    void ZoomYOut() override;
    void ScrollLeft(int level) override;
    void ScrollRight(int level) override;
    void ShiftYUp(int level) override;
    void ShiftYDown(int level) override;
    void RefreshAxes() override;
    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateKindState() override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override;
    void DrawCurves() override;

    // --- what tests and the benchmark read
    SignalWindowProporcional& AmplitudeWindow() { return amplitudeWindow_; }
    SignalWindowProporcional& PhaseWindow() { return phaseWindow_; }
    SignalWindowProporcional& TimeWindow() { return timeWindow_; }
    const std::vector<SpectrumPeak>& PeakList() const { return peakList_; }
    const LegendBox& PeakListBox() const { return peakListBox_; }
    const LegendBox& SynchTableBox() const { return synchTableBox_; }
    const SynchStats& GetSynchStats() const { return synchStats_; }
    double OverallValue() const { return overallValue_; }
    double TimeRms() const { return timeRms_; }
    double TimePeak() const { return timePeak_; }
    int MirrorIndex() const { return mirrorIndex_; }
    double LineResolution() const { return lineResolution_; }
    // The line indexes of the markers the last drawing put up (harmonics, sidebands, the
    // delta's second cursor; the mirror's too), and the bearing markers' names.
    const std::vector<int>& DrawnMarkers() const { return drawnMarkers_; }
    const std::vector<CString>& DrawnBearingMarkers() const { return drawnBearing_; }
    // The key of the bearing fault frequencies in the buffer's labelled marks.
    static constexpr int kBearingMarks = 0;
    // The leader lines of the peak list: (box edge point, peak point) pairs.
    const std::vector<std::pair<POINT, POINT>>& LeaderLines() const { return leaders_; }

    // The ultrasound module screen's reduced display: no peak list, bearing markers or table.
    bool reducedDisplay = false;

protected:
    // What the views graph shares: the amplitude display line with its maximum, the
    // amplitude y axis configuration and the x conversion of the amplitude window.
    void PrepareAmplitudeLines();
    const DisplayLineCache& AmplitudeLine() const { return amplitudeLine_; }
    double AmplitudeDataMax() const { return spectrumMax_; }
    int FirstUsableLine() const { return firstUsableLine_; }
    const CString& AmplitudeUnitText() const { return amplitudeUnitText_; }
    const CString& AmplitudeLabelText() const { return amplitudeLabelText_; }
    // The axis properties the amplitude y axis is configured from.
    AxisProperties AmplitudeAxisProperties() const;
    // The x scale kind (0 for a full spectrum) and the x step of one line in display units.
    int XScaleKind() const;
    double XUnitStep() const;
    // The abscissa offset of the definition in lines.
    double XLineOffset() const;
    AxeFeedbackAbscissa& SpectrumAbscissaFeedback() { return spectrumAbscissaFeedback_; }
    AxeFeedbackOrdinate& AmplitudeOrdinateFeedback() { return amplitudeOrdinateFeedback_; }
    // The read-out of one display line in window w without mirror or band part:
    // "f=..; ord=..; Y=..; tot=..".
    void PlainReadout(SignalWindowDynamic& w, const double* values, int count);

private:
    k2210::DataBufferSpec* Spec() const;
    const k2210::GraphProperties& Props() const;
    int CursorType() const;
    bool HasTimeBlock() const;
    void DrawAmplitudeView();
    void DrawPhaseView();
    void DrawTimeView();
    void DrawGrids(SignalWindowDynamic& w, bool minor);
    // The cursor of the cursor type with its markers and the read-out line.
    void DrawCursorAndReadout(SignalWindowDynamic& w, const double* values, int count, const CString& name,
                              bool amplitude);
    void DrawMarkerSeries(SignalWindowDynamic& w, CPen* pen, int cursor, int kind, int lo, int hi);
    void DrawBearingMarkers();
    void DrawPeakList();
    void ComputeSynchTable();
    void DrawSynchTable();
    CRect BoxRect() const;
    double SpeedHz() const { return BufferSpeed(); }
    CString AbscissaText(SignalWindowDynamic& w, int index) const;
    CString OrderText(SignalWindowDynamic& w, int index) const;
    CString ValueText(SignalWindowDynamic& w, double value) const;
    void SetTimeWindowRange();
    // The time record's window moved to [first, last] inside the data, the width kept where possible.
    void MoveTimeWindow(int first, int last);
    void CursorIntoTimeWindow();

    SignalWindowProporcional amplitudeWindow_, phaseWindow_, timeWindow_;
    AxeFeedbackAbscissa spectrumAbscissaFeedback_, timeAbscissaFeedback_;
    AxeFeedbackOrdinate amplitudeOrdinateFeedback_, phaseOrdinateFeedback_, timeOrdinateFeedback_;
    CString abscissaSymbol_ = L"f";
    bool isOrderSpectrum_ = false;
    double lineResolution_ = 0.0;
    int firstUsableLine_ = 0;
    int mirrorBase_ = 0;
    int mirrorIndex_ = 0;
    bool autoPeakPending_ = false;
    DisplayLineCache amplitudeLine_, minimumLine_, maximumLine_, referenceLine_;
    PhaseLineCache phaseLine_;
    double spectrumMax_ = 0.0, referenceMax_ = 0.0;
    int spectrumMaxLine_ = -1;
    double overallValue_ = -DBL_MAX;
    double timeRms_ = -DBL_MAX, timePeak_ = -DBL_MAX;
    LegendBox peakListBox_;
    std::vector<SpectrumPeak> peakList_;
    LegendBox synchTableBox_;
    SynchStats synchStats_;
    CString timeUnitText_;
    CString amplitudeUnitText_;
    // The amplitude axis's label: the unit, or "dB (unit / reference)" on a decibel scale.
    CString amplitudeLabelText_;
    CString secondUnitText_;
    const k2210::ReferenceSpectrum* referenceSpectrum_ = nullptr;
    std::vector<int> drawnMarkers_;
    std::vector<CString> drawnBearing_;
    std::vector<std::pair<POINT, POINT>> leaders_;
};
