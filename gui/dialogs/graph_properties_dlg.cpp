#include "gui/dialogs/graph_properties_dlg.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/buffers/data_buffer.h"
#include "core/buffers/frequency_response_buffers.h"
#include "core/defs/data_type.h"
#include "core/records/bearing.h"
#include "core/units/amplitude.h"
#include "core/units/unit_conversion.h"
#include "core/params/meas_limits.h"
#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/framework/msg_dlg.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_label.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

using Choice = GraphPropertiesDlg::Choice;

const k2210::GraphPropertiesDlgTexts& G() { return k2210::graph_properties_dlg_texts(); }
const k2210::MeasDlgTexts& M() { return k2210::meas_dlg_texts(); }
const k2210::CommonTexts& C() { return k2210::common_texts(); }

constexpr std::int32_t kRms = 3;

int round_index(double x) {
    const double r = x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
    return static_cast<int>(std::clamp(r, -2147483647.0, 2147483647.0));
}

CString number_text(double x) { return format_value(x, format_settings::precision_params(), true, true, false, false); }

// The detection code a conversion uses: 0 (the instrument default) counts as RMS.
std::int32_t detection_or_rms(const std::int32_t* detection) {
    return detection == nullptr || *detection == 0 ? kRms : *detection;
}

std::vector<Choice> codes(std::initializer_list<std::pair<std::int32_t, CString>> list) {
    std::vector<Choice> out;
    for (const auto& [code, text] : list) out.push_back(Choice{code, text, true, true});
    return out;
}

std::vector<Choice> on_off() { return codes({{1, C().on}, {0, C().off}}); }

// The data type whose rows a definition shows: the base type of the min/max wrapper.
std::int32_t row_kind(const k2210::DataCellTypeParam& d) { return d.EffectiveType(); }

bool one_of(std::int32_t v, std::initializer_list<std::int32_t> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

GraphPropertiesDlg::GraphPropertiesDlg() = default;
GraphPropertiesDlg::~GraphPropertiesDlg() = default;

void GraphPropertiesDlg::Init(const GraphPropertiesData& d) {
    buffer_ = d.buffer;
    props_ = d.measurement.graphProperties;
    if (buffer_ != nullptr) definition_ = buffer_->GetDefinition();
    else definition_ = d.measurement.definition;
    kind_ = definition_.type == k2210::DataTypeDensity ? k2210::DataTypeDensity : row_kind(definition_);
    const std::uint8_t* ch = definition_.GetChannel(0);
    channel_ = ch != nullptr ? *ch : 0;
    k2210::Unit unit;
    yUnit_ = definition_.CopyUnit(unit) ? unit : k2210::Unit();
    const k2210::Unit* second = definition_.GetDensityUnit();
    xUnit_ = second != nullptr ? *second : k2210::Unit();
    historyTrend_ = d.propertyFlag;
    cursor_ = d.cursor;
    firstIndex_ = d.dataStart;
    lastIndex_ = d.dataEnd;
    deltaX_ = std::max(0, d.bandWidth);
    visibleLength_ = d.dataLength;
    xUnitText_ = d.xUnitText;
    xAxis_ = d.xAxis;
    secondCursor_ = d.secondCursor;
    secondFirst_ = d.secondCursorMin;
    secondLast_ = d.secondCursorMax;
    secondUnitText_ = d.secondCursorText;
    secondAxis_ = d.hasSecondCursor ? d.secondXAxis : nullptr;
    historyMode_ = d.historyMode;
    curve_ = d.hasCurve;
    runupContext_ = d.analyserWorkspace;
    rebuildPending_ = d.pending;
    cursorEdited_ = !rebuildPending_;
    if (!curve_ && props_.scaleMode == 0) props_.scaleMode = 1;
}

void GraphPropertiesDlg::SetBandTables(const std::vector<double>* positions, const std::vector<CString>* labels) {
    xPositions_ = positions != nullptr && !positions->empty() ? positions : nullptr;
    xLabels_ = labels != nullptr && !labels->empty() ? labels : nullptr;
}

void GraphPropertiesDlg::GetResult(GraphPropertiesData& d) const {
    d.cursor = cursor_;
    d.cursorChanged = cursorEdited_;
    d.bandWidth = deltaX_;
    d.secondCursor = secondCursor_;
    d.measurement.graphProperties = props_;
}

// --- lists

std::vector<Choice> GraphPropertiesDlg::ChoicesFor(unsigned rowId) const {
    const k2210::GraphPropertiesDlgTexts& t = G();
    switch (rowId) {
        case kFrfViewRow: {
            std::vector<Choice> c = codes({{0, t.FrespViewAmplPhase}, {1, t.FrespViewRealImag}, {2, t.FrespViewNyquist},
                                           {3, t.FrespViewAmpl}, {4, t.FrespViewPhase}, {5, t.FrespViewCoh},
                                           {6, t.FrespViewTime}, {7, t.FrespViewAmplitudes}});
            if (historyMode_) c[6].enabled = c[7].enabled = false;
            return c;
        }
        case kOrbitViewRow:
            return codes({{0, kind_ == k2210::DataTypeCenterline ? t.CenterLineViewCenterline : t.OrbitViewOrbit},
                          {1, t.OrbitViewAB},
                          {2, t.OrbitViewXY}});
        case kOrdersViewRow: {
            std::vector<Choice> c = codes({{0, t.ApsViewSingle}, {1, t.ApsViewAps_t}, {2, t.ApsViewAp_s},
                                           {3, t.ApsViewAd_s}, {4, t.ApsViewPolar}, {5, t.ApsView3D}});
            c[0].offered = definition_.GetValueCount() != 1;
            return c;
        }
        case kFilteredOrbitViewRow: return codes({{0, t.OrbitViewOrbit}, {1, M().DataTypeOrders}});
        case kPhaseShiftViewRow: return codes({{0, t.PhaseShiftViewLinear}, {1, t.PhaseShiftViewPolar}});
        case kSpectrumHistoryViewRow:
            return codes({{0, t.SpecViewAmplitude}, {1, t.SpecViewWaterfall}, {2, t.SpecViewFlat}, {3, t.SpecViewPhase}});
        case kSpectrumViewRow: {
            std::vector<Choice> c = codes({{0, t.SpecViewAmplitude}, {1, t.SpecViewTime}, {2, t.SpecViewPhase}});
            c[1].offered = (!historyMode_ && props_.signalView == 1) ||
                           (!definition_.IsFullSpectrum() && !definition_.IsOrderSpectrum());
            return c;
        }
        case kTimeViewRow: return codes({{0, t.TimeViewLinear}, {1, t.TimeViewCircular}});
        case kScaleRow:
        case kSpectrumScaleRow:
        case kXMinRow:
        case kXMaxRow: {
            std::vector<Choice> c = codes({{0, t.ScaleMax}, {1, t.ScaleAuto}, {2, t.ScaleFix}});
            c[0].offered = curve_;
            return c;
        }
        case kAxisXRow: return codes({{0, t.AxisLinear}, {1, t.AxisLogaritmic}});
        case kAxisYRow: return codes({{0, t.AxisLinear}, {1, t.AxisLogaritmic}, {2, t.AxisDb}});
        case kAxisZRow: return codes({{0, t.AxisZTime}, {1, t.AxisZSpeed}, {2, t.AxisZRegular}});
        case kOrderZRow: return codes({{0, t.OrderZFirstInFront}, {1, t.OrderZLastInFront}});
        case kPrimaryCursorRow:
            if (kind_ == k2210::DataTypeFresp) {
                const bool realImag = props_.frfView == 1;
                return codes({{0, realImag ? t.PrimaryCursorReal : t.PrimaryCursorAmpl},
                              {1, realImag ? t.PrimaryCursorImag : t.PrimaryCursorPhase},
                              {2, t.PrimaryCursorCoh}});
            }
            if (kind_ == k2210::DataTypeOrbit)
                return codes({{0, props_.orbitView == 1 ? t.PrimaryCursorA : t.PrimaryCursorX},
                              {1, props_.orbitView == 1 ? t.PrimaryCursorB : t.PrimaryCursorY}});
            return {};
        case kSpectrumCursorRow: {
            std::vector<Choice> c = codes({{0, t.CursorTypeSingle}, {1, t.CursorTypeHarm}, {2, t.CursorTypeSideband},
                                           {3, t.CursorTypeDelta}});
            c[3].offered = !definition_.IsFullSpectrum();
            return c;
        }
        case kTimeCursorRow: {
            std::vector<Choice> c = codes({{0, t.CursorTypeSingle}, {1, t.CursorTypePeriodic}, {2, t.CursorTypeDelta}});
            c[2].offered = kind_ != k2210::DataTypeVorn;
            return c;
        }
        case kDetectionRow: return codes({{3, M().DetectRMS}, {1, M().Detect0P}, {2, M().DetectPP}});
        case kDisplayRow: return codes({{0, t.DisplayValue}, {1, t.DisplayTrend}});
        case kGraphLinesRow: return codes({{0, t.GraphLinesContinuous}, {1, t.GraphLinesDiscrete}});
        case kFrfLinesRow:
            return codes({{0, t.GraphLinesContinuous}, {1, t.GraphLinesDiscrete}, {2, t.GraphLinesBoth}});
        case kFftOutputRow: {
            std::vector<Choice> c = codes({{0, t.AmplitudeSpectrum}, {1, t.PowerSpectrum}, {2, t.AmplitudeSpectralDensity},
                                           {3, t.PowerSpectralDensity}, {4, t.EnergySpectralDensity}});
            if (definition_.IsOrderSpectrum())
                for (std::size_t i = 2; i < c.size(); ++i) c[i].offered = false;
            return c;
        }
        case kFrfFormatRow: {
            // Each format with the pair of units it shows (response over excitation).
            std::vector<Choice> c;
            k2210::Unit in, out;
            const bool pair = FrfSensorUnits(in, out);
            const k2210::FrfUnitSource source = k2210::frf_unit_source(instrument_globals());
            for (int i = 0; i < 7; ++i) {
                CString text = t.frfFormats[i];
                if (pair) {
                    const auto [first, second] = k2210::frf_unit_pair(i, in, out, source);
                    CString units;
                    units.Format(L" [%s / %s]", format_unit_name(second).GetString(), format_unit_name(first).GetString());
                    text += units;
                }
                c.push_back(Choice{i, text, true, true});
            }
            return c;
        }
        case kTimeAxisUnitRow: return codes({{0, t.timeunit}, {1, t.degrees}});
        case kOrdersTableRow:
        case kBearingFaultsRow:
        case kPeaksListRow:
        case kSynchTableRow:
        case kStatisticsTableRow:
        case kOrderShownRow: return on_off();
        default:
            if (rowId >= kSpeedPeriodRow && rowId <= kBpfiPeriodRow) return on_off();
            return {};
    }
}

CString GraphPropertiesDlg::CodeText(unsigned rowId, std::int32_t code) const {
    if (rowId == kDetectionRow && code == 0) return format_detector(0);
    // The row shows the format's name; its list adds the units.
    if (rowId == kFrfFormatRow) return code >= 0 && code < 7 ? G().frfFormats[code] : CString(kUnknownValueText);
    for (const Choice& c : ChoicesFor(rowId))
        if (c.code == code) return c.text;
    return kUnknownValueText;
}

// --- row builders

void GraphPropertiesDlg::AddCodeRow(const CString& caption, unsigned id, std::int32_t* field, bool enabled) {
    AddRow(caption, CodeText(id, *field), id, field, field, static_cast<int>(sizeof(*field)), L"", L"", 0, enabled, L"",
           L"", {});
}

void GraphPropertiesDlg::AddFlagRow(const CString& caption, unsigned id, std::uint8_t* field, bool enabled) {
    AddRow(caption, *field != 0 ? C().on : C().off, id, field, field, static_cast<int>(sizeof(*field)), L"", L"", 0,
           enabled, L"", L"", {});
}

CString GraphPropertiesDlg::ScaleCaption(bool xFlag, bool minimum, const std::int32_t* detection,
                                         const std::int32_t* yAxis) const {
    const k2210::GraphPropertiesDlgTexts& t = G();
    CString caption = !xFlag ? t.Scale : minimum ? t.XScaleMinimum : t.XScaleMaximum;
    const k2210::Unit& unit = xFlag ? xUnit_ : yUnit_;
    const CString unitText =
        unit.IsEmpty() ? CString() : format_quantity_label(&unit, detection, yAxis, false, false, true, nullptr);
    if (!unitText.IsEmpty()) caption += L" [" + unitText + L"]";
    return caption;
}

CString GraphPropertiesDlg::ScaleValueText(std::int32_t mode, double value, const std::int32_t* detection,
                                           const std::int32_t* yAxis, const k2210::Unit& unit) const {
    if (mode != 2) return CodeText(kScaleRow, mode);
    if (yAxis != nullptr && *yAxis == 2) {
        const double reference = unit.GetScale();
        const double db = value > 0.0 && reference > 0.0 ? 20.0 * std::log10(value / reference) : 0.0;
        return format_value(db, 3, true, true, false, false);
    }
    return number_text(value * k2210::detection_factor(kRms, detection_or_rms(detection)));
}

void GraphPropertiesDlg::AddScaleRows(bool historyOnly, const std::int32_t* detection, const std::int32_t* yAxis,
                                      bool xFlag) {
    if (historyOnly && !historyMode_) return;
    if (xFlag) {
        scaleDetection_[1] = scaleDetection_[2] = detection;
        scaleAxis_[1] = scaleAxis_[2] = yAxis;
        AddRow(ScaleCaption(true, true, detection, yAxis),
               ScaleValueText(props_.xMinMode, props_.xMinValue, detection, yAxis, xUnit_), kXMinRow, &props_.xMinMode,
               &props_.xMinMode, static_cast<int>(sizeof(std::int32_t)), L"", L"", 0, true, L"", L"", {});
        AddRow(ScaleCaption(true, false, detection, yAxis),
               ScaleValueText(props_.xMaxMode, props_.xMaxValue, detection, yAxis, xUnit_), kXMaxRow, &props_.xMaxMode,
               &props_.xMaxMode, static_cast<int>(sizeof(std::int32_t)), L"", L"", 0, true, L"", L"", {});
        return;
    }
    scaleDetection_[0] = detection;
    scaleAxis_[0] = yAxis;
    AddRow(ScaleCaption(false, false, detection, yAxis),
           ScaleValueText(props_.scaleMode, props_.scaleValue, detection, yAxis, yUnit_), kScaleRow, &props_.scaleMode,
           &props_.scaleMode, static_cast<int>(sizeof(std::int32_t)), L"", L"", 0, true, L"", L"", {});
}

CString GraphPropertiesDlg::XValueText(const GraphAxis* axis, int index) const {
    return number_text(axis->DisplayChain().Apply(static_cast<double>(index)));
}

void GraphPropertiesDlg::AddCursorRow() {
    CString value;
    if (xLabels_ != nullptr) {
        if (cursor_ >= 0 && static_cast<std::size_t>(cursor_) < xLabels_->size())
            value = (*xLabels_)[static_cast<std::size_t>(cursor_)];
    } else if (xAxis_ != nullptr) {
        value = XValueText(xAxis_, cursor_);
    }
    CString caption;
    caption.Format(L"%s [%s]", G().CursorPosition.GetString(), xUnitText_.GetString());
    AddValueRow(caption, value, kCursorRow, &cursor_);
}

void GraphPropertiesDlg::AddDeltaRow(bool enabled) {
    if (xAxis_ == nullptr) return;
    const Transform& chain = xAxis_->DisplayChain();
    const double step = chain.Apply(1.0) - chain.Apply(0.0);
    CString caption;
    caption.Format(L"%s [%s]", k2210::graph_texts().DeltaX.GetString(), xUnitText_.GetString());
    AddRow(caption, number_text(deltaX_ * step), kDeltaRow, &deltaX_, &deltaX_, static_cast<int>(sizeof(deltaX_)), L"",
           L"", 0, enabled, L"", L"", {});
}

void GraphPropertiesDlg::AddSecondCursorRow() {
    if (secondAxis_ == nullptr) return;
    CString caption;
    caption.Format(L"%s [%s]", G().CursorPosition.GetString(), secondUnitText_.GetString());
    AddValueRow(caption, XValueText(secondAxis_, secondCursor_), kSecondCursorRow, &secondCursor_);
}

void GraphPropertiesDlg::PrepareTimeCursor(bool twoCursors, bool delta) {
    if (twoCursors && deltaX_ <= 0 && buffer_ != nullptr) {
        // The reading's speed may change under the measuring threads.
        std::lock_guard g(buffer_->GetLock());
        deltaX_ = std::max(0, buffer_->GetSpeedCorrectedCount());
    }
    const std::int32_t limit = delta ? lastIndex_ - deltaX_ : lastIndex_;
    if (cursor_ > limit) cursor_ = limit;
}

void GraphPropertiesDlg::AddDisplayRow() {
    if (!historyMode_) AddCodeRow(G().Display, kDisplayRow, &props_.display);
}

void GraphPropertiesDlg::AddDetectionRow() { AddCodeRow(M().Detect, kDetectionRow, &props_.detection); }

void GraphPropertiesDlg::AddStatisticsRow() {
    if (!historyMode_ || !one_of(kind_, {1, 6, 12, 15, 17, 53})) return;
    AddFlagRow(G().StatisticsTable, kStatisticsTableRow, &props_.statisticsTable, historyTrend_);
}

void GraphPropertiesDlg::AddGraphUnitRow() {
    const bool same = props_.graphUnit.IsEmpty();
    const CString value = same ? G().sameAsMeas : format_unit_name(props_.graphUnit);
    const CString measured = same || yUnit_.IsEmpty() ? CString() : format_unit_name(yUnit_);
    AddRow(G().GraphUnit, value, kGraphUnitRow, &props_.graphUnit, &props_.graphUnit,
           static_cast<int>(sizeof(props_.graphUnit)), L"", measured, 0, true, L"", L"", {});
}

bool GraphPropertiesDlg::ChannelHasBearing() const {
    const k2210::BearingGeometry* b = instrument().ChannelItem(channel_);
    return b != nullptr && b->GetState() != 2;
}

void GraphPropertiesDlg::AddPeriodRows(bool speed, bool bearing) {
    const k2210::GraphPropertiesDlgTexts& t = G();
    if (speed) AddFlagRow(t.SpeedPeriod, kSpeedPeriodRow, &props_.periodLines[0]);
    if (!bearing) return;
    const bool hasBearing = ChannelHasBearing();
    const CString* captions[4] = {&t.FTFPeriod, &t.BSF2Period, &t.BPFOPeriod, &t.BPFIPeriod};
    for (int i = 1; i <= 4; ++i)
        AddFlagRow(*captions[i - 1], kSpeedPeriodRow + static_cast<unsigned>(i), &props_.periodLines[i],
                   hasBearing || props_.periodLines[i] != 0);
}

CString GraphPropertiesDlg::DbUnitText(const k2210::Unit& unit, double reference) const {
    CString s;
    s.Format(L"%s / %s", format_unit_name(unit).GetString(),
             format_value(reference, 3, true, true, false, false).GetString());
    return s;
}

void GraphPropertiesDlg::AddAxisYRow(const CString& dbUnitText) {
    AddCodeRow(G().AxisY, kAxisYRow, &props_.axisY);
    if (props_.axisY == 2 && !dbUnitText.IsEmpty()) Row(GetCount() - 1)->note = dbUnitText;
}

void GraphPropertiesDlg::AddRangeDbRow() {
    AddRow(G().RangeDb, number_text(props_.rangeDb), kRangeDbRow, &props_.rangeDb, &props_.rangeDb,
           static_cast<int>(sizeof(props_.rangeDb)), L"", L"", 0, true, L"", L"", {});
}

// --- the spectrum scale

void GraphPropertiesDlg::PrepareSpectrumView() {
    if (!views_) views_ = std::make_unique<GraphAxis>();
    AxisProperties p;
    p.definition = definition_;
    p.amplitudeKind = detection_or_rms(&props_.detection);
    p.displayUnit = props_.graphUnit;
    p.axisMode = GraphAxis::ModeDefault;
    p.scaleKind = props_.axisY == 2 ? GraphAxis::ScaleDecibel : props_.axisY == 1 ? GraphAxis::ScaleLogarithmic
                                                                                    : GraphAxis::ScaleLinear;
    p.dynamicRange = props_.rangeDb;
    p.densityKind = props_.IsSpectrumOutput() || props_.fftOutput < 0 || props_.fftOutput > 4 ? 0 : props_.fftOutput;
    if (props_.fftOutput == 1) p.densityKind = 1;
    p.unitScale = definition_.GetUnitScale();
    views_->ApplyPropertiesSpectrum(p);
}

CString GraphPropertiesDlg::SpectrumScaleCaption() const {
    CString caption = G().Scale;
    // The axis's label: in dB mode the value is typed and shown in dB over the reference.
    if (views_) caption += L" [" + views_->GetLabelText() + L"]";
    return caption;
}

CString GraphPropertiesDlg::SpectrumScaleValueText() const {
    if (props_.scaleMode != 2 || !views_) return CodeText(kSpectrumScaleRow, props_.scaleMode);
    return number_text(views_->DisplayChain().Apply(props_.scaleValue));
}

// --- groups

void GraphPropertiesDlg::BuildRows() {
    std::fill(std::begin(scaleDetection_), std::end(scaleDetection_), nullptr);
    std::fill(std::begin(scaleAxis_), std::end(scaleAxis_), nullptr);
    if (definition_.type == k2210::DataTypeDensity) {
        AddScaleRows(false, nullptr, nullptr, false);
        AddScaleRows(false, nullptr, nullptr, true);
        return;
    }
    switch (kind_) {
        case 1: case 53: BuildOverallGroup(); break;
        case 6: case 12: case 15: case 17: case 26: case 27: case 50: case 51: BuildOneValueGroup(); break;
        case 2: case 7: case 14: case 47:
            BuildTimeGroup(true, true);
            AddPeriodRows(true, true);
            break;
        case 22:
            BuildCepstrumGroup();
            AddPeriodRows(true, true);
            break;
        case 3: BuildOrbitGroup(); break;
        case 4: case 13: case 29: case 48: case 49: case 54: BuildSpectrumGroup(); break;
        case 9: BuildOrdersGroup(); break;
        case 10: BuildAmpPhaseGroup(true); break;
        case 33: BuildAmpPhaseGroup(false); break;
        case 11: BuildFrfGroup(); break;
        case 16: BuildCenterLineGroup(); break;
        case 19: BuildOctaveGroup(); break;
        case 20: case 21: BuildSoundLevelGroup(); break;
        case 24: BuildPhaseShiftGroup(); break;
        case 28: BuildFilteredOrbitGroup(); break;
        default: break;
    }
}

void GraphPropertiesDlg::BuildOverallGroup() {
    if (historyMode_) {
        AddScaleRows(true, nullptr, &props_.axisY, false);
        AddStatisticsRow();
    } else if (runupContext_) {
        AddDisplayRow();
        if (props_.display == 1) AddScaleRows(false, nullptr, &props_.axisY, false);
    }
    AddAxisYRow(DbUnitText(yUnit_, yUnit_.GetScale()));
    if (historyMode_ && props_.axisY != 0) AddRangeDbRow();
}

void GraphPropertiesDlg::BuildOneValueGroup() {
    if (historyMode_) {
        AddScaleRows(true, nullptr, nullptr, false);
        AddStatisticsRow();
        return;
    }
    AddDisplayRow();
    if (props_.display == 1) AddScaleRows(false, nullptr, nullptr, false);
}

void GraphPropertiesDlg::BuildTimeGroup(bool viewRow, bool unitRow) {
    PrepareTimeCursor(props_.IsPairedTimeCursor(), props_.timeCursorType == 2);
    AddCursorRow();
    AddDeltaRow(props_.IsPairedTimeCursor());
    AddScaleRows(false, nullptr, nullptr, false);
    AddCodeRow(G().CursorType, kTimeCursorRow, &props_.timeCursorType);
    if (viewRow) AddCodeRow(G().View, kTimeViewRow, &props_.timeView);
    if (unitRow) AddCodeRow(G().TimeAxisUnit, kTimeAxisUnitRow, &props_.timeAxisUnit);
}

void GraphPropertiesDlg::BuildCepstrumGroup() { BuildTimeGroup(false, false); }

void GraphPropertiesDlg::BuildOrbitGroup() {
    BuildTimeGroup(false, true);
    AddCodeRow(G().View, kOrbitViewRow, &props_.orbitView);
    AddRow(G().PrimaryCursor, CodeText(kPrimaryCursorRow, props_.primaryCursor), kPrimaryCursorRow, &props_.primaryCursor,
           &props_.primaryCursor, static_cast<int>(sizeof(props_.primaryCursor)), L"", L"", 0, true, L"", L"", {});
    AddPeriodRows(true, false);
}

void GraphPropertiesDlg::BuildSpectrumGroup() {
    const k2210::GraphPropertiesDlgTexts& t = G();
    PrepareSpectrumView();
    bool timeView = false;
    if (historyMode_) {
        if (props_.spectrumView == 0) props_.signalView = 0;
        else if (props_.spectrumView == 3) props_.signalView = 2;
    } else {
        if (props_.signalView == 0) props_.spectrumView = 0;
        else if (props_.signalView == 2) props_.spectrumView = 3;
        timeView = props_.signalView == 1;
    }
    if (timeView) {
        AddSecondCursorRow();
    } else {
        PrepareTimeCursor(props_.IsPairedSpectrumCursor(), props_.spectrumCursorType == 3);
        AddCursorRow();
        AddDeltaRow(props_.IsPairedSpectrumCursor());
    }
    AddRow(SpectrumScaleCaption(), SpectrumScaleValueText(), kSpectrumScaleRow, &props_.scaleMode, &props_.scaleMode,
           static_cast<int>(sizeof(props_.scaleMode)), L"", L"", 0, true, L"", L"", {});
    if (historyMode_) AddCodeRow(t.View, kSpectrumHistoryViewRow, &props_.spectrumView);
    else AddCodeRow(t.View, kSpectrumViewRow, &props_.signalView);
    if (historyMode_ || !timeView) AddGraphUnitRow();
    const bool amplitudeRows = historyMode_ ? props_.spectrumView != 3 : props_.signalView == 0;
    const bool full = definition_.IsFullSpectrum();
    if (amplitudeRows) {
        if (kind_ == k2210::DataTypeOrdSpec && props_.fftOutput > 1) props_.fftOutput = 0;
        AddCodeRow(t.FftOutput, kFftOutputRow, &props_.fftOutput);
        if (!full) AddCodeRow(t.AxisX, kAxisXRow, &props_.axisX);
        if (props_.spectrumView != 2) {
            const CString dbText = views_ ? views_->GetUnitText() + L" / " +
                                                format_value(views_->GetReference(), 3, true, true, false, false)
                                          : CString();
            AddAxisYRow(dbText);
        }
        if (props_.axisY != 0 || props_.spectrumView == 2) AddRangeDbRow();
    }
    if (historyMode_ || props_.signalView != 1) AddCodeRow(t.CursorType, kSpectrumCursorRow, &props_.spectrumCursorType);
    if (historyMode_) {
        if (props_.spectrumView == 1 || props_.spectrumView == 2) AddCodeRow(t.AxisZ, kAxisZRow, &props_.axisZ);
        if (props_.spectrumView == 1) AddCodeRow(t.OrderZ, kOrderZRow, &props_.orderZ);
    }
    if (amplitudeRows) {
        AddDetectionRow();
        AddFlagRow(k2210::global_dlg_texts().PeakList, kPeaksListRow, &props_.peaksList);
        if (!full) {
            if (!definition_.IsDemod() && definition_.VornFsField() == nullptr)
                AddFlagRow(t.SynchTable, kSynchTableRow, &props_.synchTable);
            AddFlagRow(k2210::bearing_settings_dlg_texts().BearingFaults, kBearingFaultsRow, &props_.bearingFaults,
                       ChannelHasBearing() || props_.bearingFaults != 0);
            AddCodeRow(t.GraphLines, kGraphLinesRow, &props_.graphLines);
        }
    }
}

void GraphPropertiesDlg::BuildOrdersGroup() {
    AddScaleRows(false, &props_.detection, nullptr, false);
    if (historyMode_ || runupContext_) AddCodeRow(G().View, kOrdersViewRow, &props_.apsView);
    AddDetectionRow();
    AddFlagRow(G().OrdaTable, kOrdersTableRow, &props_.ordersTable, !historyMode_ || props_.apsView == 0);
}

void GraphPropertiesDlg::BuildAmpPhaseGroup(bool detection) {
    if (props_.apsView == 0) props_.apsView = 1;
    if (historyMode_) {
        AddScaleRows(true, nullptr, nullptr, false);
        AddCodeRow(G().View, kOrdersViewRow, &props_.apsView);
    } else if (runupContext_) {
        AddDisplayRow();
        if (props_.display == 1) {
            AddScaleRows(false, nullptr, nullptr, false);
            AddCodeRow(G().View, kOrdersViewRow, &props_.apsView);
        }
    }
    if (detection) AddDetectionRow();
}

bool GraphPropertiesDlg::FrfSensors(k2210::Sensor& input, k2210::Sensor& output) const {
    const auto* frf = dynamic_cast<const k2210::DataBufferFrf*>(buffer_);
    if (frf == nullptr) return false;
    {
        // The sensors stored with the reading.
        std::lock_guard g(buffer_->GetLock());
        if (buffer_->HasValue()) {
            input = buffer_->GetSensor(0);
            output = buffer_->GetSensor(1);
            return true;
        }
    }
    // No reading yet: what the definition's two channels measure now; a stored
    // history has no present channels.
    if (historyMode_) return false;
    const std::uint8_t* a = definition_.GetChannel(0);
    const std::uint8_t* b = definition_.GetChannel(1);
    if (a == nullptr || b == nullptr) return false;
    const k2210::Sensor* sa = instrument().ChannelSettings(*a);
    const k2210::Sensor* sb = instrument().ChannelSettings(*b);
    if (sa == nullptr || sb == nullptr) return false;
    input = *sa;
    output = *sb;
    return true;
}

bool GraphPropertiesDlg::FrfSensorUnits(k2210::Unit& input, k2210::Unit& output) const {
    k2210::Sensor a, b;
    if (!FrfSensors(a, b)) return false;
    input = a.GetUnit();
    output = b.GetUnit();
    return true;
}

bool GraphPropertiesDlg::ShowsFrfFormat() const {
    k2210::Sensor a, b;
    return FrfSensors(a, b) && k2210::is_force_sensor_pair(a, b);
}

void GraphPropertiesDlg::BuildFrfGroup() {
    const k2210::GraphPropertiesDlgTexts& t = G();
    const bool timeView = props_.frfView == 6;
    if (timeView) AddSecondCursorRow();
    AddCursorRow();
    AddScaleRows(false, nullptr, &props_.axisY, false);
    AddCodeRow(t.View, kFrfViewRow, &props_.frfView);
    if (!timeView) {
        AddCodeRow(t.AxisX, kAxisXRow, &props_.axisX);
        AddCodeRow(t.AxisY, kAxisYRow, &props_.axisY);
        if (props_.axisY != 0) AddRangeDbRow();
        AddRow(t.PrimaryCursor, CodeText(kPrimaryCursorRow, props_.primaryCursor), kPrimaryCursorRow,
               &props_.primaryCursor, &props_.primaryCursor, static_cast<int>(sizeof(props_.primaryCursor)), L"", L"",
               0, true, L"", L"", {});
    }
    if (props_.frfView == 7) AddDetectionRow();
    if (ShowsFrfFormat()) AddCodeRow(t.FrfFormat, kFrfFormatRow, &props_.frfFormat);
    if (props_.frfView == 7) AddCodeRow(t.GraphLines, kGraphLinesRow, &props_.graphLines);
    if (props_.frfView == 0 || props_.frfView == 3) AddCodeRow(t.GraphLines, kFrfLinesRow, &props_.lineStyle);
    const std::size_t n = props_.tablePositions.size();
    for (std::size_t i = 0; i <= n; ++i) {
        CString caption;
        caption.Format(L"Table %d [%s]", static_cast<int>(i) + 1, xUnitText_.GetString());
        const unsigned id = kTableRow + static_cast<unsigned>(i);
        if (i < n) {
            std::int32_t* field = &props_.tablePositions[i];
            const CString value = xAxis_ != nullptr ? XValueText(xAxis_, *field) : CString();
            AddValueRow(caption, value, id, field);
        } else {
            AddRow(caption, C().off, id, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
        }
    }
}

void GraphPropertiesDlg::BuildCenterLineGroup() {
    if (historyMode_) {
        AddScaleRows(true, nullptr, nullptr, false);
        AddCodeRow(G().View, kOrbitViewRow, &props_.orbitView);
        return;
    }
    AddDisplayRow();
    if (props_.display == 1) {
        AddScaleRows(false, nullptr, nullptr, false);
        AddCodeRow(G().View, kOrbitViewRow, &props_.orbitView);
    }
}

void GraphPropertiesDlg::BuildOctaveGroup() {
    AddCursorRow();
    AddScaleRows(false, &props_.detection, &props_.axisY, false);
    AddAxisYRow(DbUnitText(yUnit_, yUnit_.GetScale()));
    if (props_.axisY != 0) AddRangeDbRow();
    if (props_.axisY != 2) AddDetectionRow();
}

void GraphPropertiesDlg::BuildSoundLevelGroup() {
    const CString dbText = DbUnitText(yUnit_, yUnit_.GetScale());
    if (historyMode_) {
        AddScaleRows(false, &props_.detection, &props_.axisY, false);
        AddAxisYRow(dbText);
        if (props_.axisY != 0) AddRangeDbRow();
        if (props_.axisY != 2) AddDetectionRow();
        AddStatisticsRow();
        return;
    }
    if (runupContext_) AddDisplayRow();
    if (runupContext_ && props_.display == 1) {
        AddScaleRows(false, &props_.detection, &props_.axisY, false);
        AddAxisYRow(dbText);
        if (props_.axisY != 0) AddRangeDbRow();
    } else {
        AddAxisYRow(dbText);
    }
    if (props_.axisY != 2) AddDetectionRow();
}

void GraphPropertiesDlg::BuildPhaseShiftGroup() {
    if (historyMode_) {
        AddScaleRows(true, nullptr, nullptr, false);
        AddCodeRow(G().View, kPhaseShiftViewRow, &props_.phaseShiftView);
    } else if (runupContext_) {
        AddDisplayRow();
        if (props_.display == 1) {
            AddScaleRows(false, nullptr, nullptr, false);
            AddCodeRow(G().View, kPhaseShiftViewRow, &props_.phaseShiftView);
        }
    }
}

void GraphPropertiesDlg::BuildFilteredOrbitGroup() {
    const bool orders = props_.orderView == 1;
    AddScaleRows(false, orders ? &props_.detection : nullptr, nullptr, false);
    AddCodeRow(G().View, kFilteredOrbitViewRow, &props_.orderView);
    if (orders) {
        AddDetectionRow();
        return;
    }
    if (props_.orderView != 0) return;
    const k2210::OrdersParam* o = definition_.GetOrdersParam();
    for (int n = 0; n <= 10; ++n) {
        if (o == nullptr) break;
        if (n == 0 ? o->halfOrder == 0 : n > o->highestOrder) continue;
        CString name, caption;
        if (n == 0) name = L"1/2";
        else name.Format(L"%d", n);
        caption.Format(L"%s %s", G().Order.GetString(), name.GetString());
        AddFlagRow(caption, kOrderShownRow, &props_.orderVisible[n]);
    }
}

// --- choices

void GraphPropertiesDlg::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    if (rowId == kCursorRow || rowId == kSecondCursorRow || rowId == kDeltaRow) return;
    if (rowId == kRangeDbRow) {
        for (double db : {120.0, 100.0, 80.0, 60.0, 40.0, 20.0}) AddSubmenuValue(number_text(db), db);
        submenu->AddItem(M().user, kTypeEntry);
        return;
    }
    if (rowId >= kTableRow) {
        AddSubmenuValue(C().off, std::int32_t{-1});
        submenu->AddItem(M().user, kTypeEntry);
        return;
    }
    if (rowId == kGraphUnitRow) {
        std::vector<k2210::Unit> units = GraphUnitChoices();
        for (const k2210::Unit& u : units)
            AddSubmenuUnit(u.IsEmpty() ? G().sameAsMeas : format_unit_name(u), u);
        return;
    }
    const bool scale = rowId == kScaleRow || rowId == kSpectrumScaleRow || rowId == kXMinRow || rowId == kXMaxRow;
    const bool byte = rowId == kPrimaryCursorRow || rowId == kOrdersTableRow || rowId == kBearingFaultsRow ||
                      rowId == kPeaksListRow || rowId == kSynchTableRow || rowId == kStatisticsTableRow ||
                      rowId == kOrderShownRow || (rowId >= kSpeedPeriodRow && rowId <= kBpfiPeriodRow);
    for (const Choice& c : ChoicesFor(rowId)) {
        if (!c.offered) continue;
        if (scale && c.code == 2) {
            submenu->AddItem(c.text, kTypeEntry);
            continue;
        }
        if (byte) {
            const std::uint8_t v = static_cast<std::uint8_t>(c.code);
            submenu->AddRow(c.text, L"", 2, nullptr, &v, 1, L"", L"", 0, c.enabled, L"", L"", {});
        } else {
            const std::int32_t v = c.code;
            submenu->AddRow(c.text, L"", 2, nullptr, &v, static_cast<int>(sizeof(v)), L"", L"", 0, c.enabled, L"", L"",
                            {});
        }
    }
}

std::vector<k2210::Unit> GraphPropertiesDlg::GraphUnitChoices() const {
    namespace u = k2210::units;
    if (definition_.base_type == k2210::DataTypeIrCamera || definition_.type == k2210::DataTypeIrCamera)
        return {u::DegC, u::DegF, u::K};
    std::vector<k2210::Unit> out{k2210::Unit()};
    // Types with frequency lines may show their result integrated or derived.
    const bool integrating = k2210::allows_unit_integration(kind_);
    const int system = format_settings::units_type();
    for (const k2210::Unit& c : {u::RPM, u::Hz, u::CPM, u::CPS, u::G, u::MPerS2, u::MmPerS, u::MPerS, u::Ips, u::Um,
                                 u::Mm, u::Mil, u::DegC, u::DegF, u::K, u::N, u::Pa, u::W, u::T, u::Percent, u::MA,
                                 u::A, u::MV, u::V}) {
        if (!c.IsInSystem(system)) continue;
        if (!k2210::units_compatible(&yUnit_, &c, integrating, integrating)) continue;
        out.push_back(c);
    }
    return out;
}

void GraphPropertiesDlg::SelectCurrentInSubmenu(unsigned rowId) {
    if (rowId == kGraphUnitRow) {
        SelectSubmenuUnit(props_.graphUnit);
        return;
    }
    ModalParamDlg::SelectCurrentInSubmenu(rowId);
}

void GraphPropertiesDlg::ApplySubmenuChoice() {
    const unsigned rowId = GetSelectedId();
    if (rowId >= kTableRow) {
        const std::size_t n = rowId - kTableRow;
        if (n < props_.tablePositions.size()) props_.tablePositions.resize(n);
        return;
    }
    SyncSubmenuData();
    if (rowId == kPeaksListRow && props_.peaksList != 0) props_.synchTable = 0;
    if (rowId == kSynchTableRow && props_.synchTable != 0) props_.peaksList = 0;
    if (rowId >= kSpeedPeriodRow && rowId <= kBpfiPeriodRow) {
        const std::size_t chosen = rowId - kSpeedPeriodRow;
        if (props_.periodLines[chosen] != 0) {
            std::fill(std::begin(props_.periodLines), std::end(props_.periodLines), std::uint8_t{0});
            props_.periodLines[chosen] = 1;
        }
    }
}

// --- typed values

std::int32_t GraphPropertiesDlg::RowDetection(unsigned rowId) const {
    const int slot = rowId == kScaleRow ? 0 : rowId == kXMinRow ? 1 : 2;
    return detection_or_rms(scaleDetection_[slot]);
}

bool GraphPropertiesDlg::IndexOfValue(double value, const GraphAxis* axis, bool usePositions, int& index) const {
    if (usePositions && xPositions_ != nullptr) {
        const std::vector<double>& p = *xPositions_;
        const auto it = std::lower_bound(p.begin(), p.end(), value);
        std::size_t i = static_cast<std::size_t>(it - p.begin());
        if (i == p.size()) i = p.size() - 1;
        else if (i > 0 && value - p[i - 1] <= p[i] - value) i -= 1;
        index = static_cast<int>(i);
        return true;
    }
    if (axis == nullptr) return false;
    const double physical = axis->DisplayChain().ToPhysical(value);
    if (!std::isfinite(physical)) return false;
    index = round_index(physical);
    return true;
}

void GraphPropertiesDlg::ShowInvalidValue(const CString& caption) const {
    CString text;
    text.Format(L"%s: %s", caption.GetString(), k2210::messages_texts().InvalidValue.GetString());
    message_box(k2210::messages_texts().Error, text);
}

void GraphPropertiesDlg::ApplyEditedValue(const CString& text, unsigned rowId) {
    double v = 0.0;
    if (!dialog_numbers::read_typed_number(text, v)) {
        CString caption;
        GetEditCaption(caption);
        ShowInvalidValue(caption);
        return;
    }
    int index = 0;
    switch (rowId) {
        case kCursorRow:
            cursorEdited_ = true;
            if (IndexOfValue(v, xAxis_, true, index)) cursor_ = std::clamp(index, firstIndex_, std::max(firstIndex_, lastIndex_));
            return;
        case kSecondCursorRow:
            if (secondAxis_ != nullptr && IndexOfValue(v, secondAxis_, false, index))
                secondCursor_ = std::clamp(index, secondFirst_, std::max(secondFirst_, secondLast_));
            return;
        case kDeltaRow: {
            if (xAxis_ == nullptr) return;
            const Transform& chain = xAxis_->DisplayChain();
            const double step = std::fabs(chain.Apply(1.0) - chain.Apply(0.0));
            if (!(step > 0.0)) return;
            deltaX_ = std::max(1, std::min(round_index(std::fabs(v) / step), std::max(1, visibleLength_)));
            return;
        }
        case kScaleRow:
        case kXMinRow:
        case kXMaxRow: {
            const int slot = rowId == kScaleRow ? 0 : rowId == kXMinRow ? 1 : 2;
            const bool db = scaleAxis_[slot] != nullptr && *scaleAxis_[slot] == 2;
            const k2210::Unit& unit = rowId == kScaleRow ? yUnit_ : xUnit_;
            const double stored =
                db ? std::pow(10.0, v / 20.0) * unit.GetScale() : std::fabs(v) * k2210::detection_factor(RowDetection(rowId), kRms);
            std::int32_t& mode = rowId == kScaleRow ? props_.scaleMode : rowId == kXMinRow ? props_.xMinMode : props_.xMaxMode;
            double& value = rowId == kScaleRow ? props_.scaleValue : rowId == kXMinRow ? props_.xMinValue : props_.xMaxValue;
            if (stored != 0.0 && std::isfinite(stored)) {
                value = stored;
                mode = 2;
            } else {
                mode = 0;
            }
            return;
        }
        case kSpectrumScaleRow: {
            const double stored = views_ ? views_->DisplayChain().ToPhysical(v) : v;
            if (v != 0.0 && stored != 0.0 && std::isfinite(stored)) {
                props_.scaleValue = stored;
                props_.scaleMode = 2;
            } else {
                props_.scaleMode = 0;
            }
            return;
        }
        case kRangeDbRow:
            if (v == 0.0) ShowInvalidValue(G().RangeDb);
            else props_.rangeDb = std::fabs(v);
            return;
        default:
            break;
    }
    if (rowId >= kTableRow) {
        // A position beyond the list grows it; the entries between hold 0.
        const std::size_t n = rowId - kTableRow;
        if (n >= props_.tablePositions.size()) props_.tablePositions.resize(n + 1, 0);
        if (IndexOfValue(v, xAxis_, true, index)) props_.tablePositions[n] = index;
    }
}

// --- editor texts

void GraphPropertiesDlg::GetEditCaption(CString& out) {
    const unsigned rowId = GetSelectedId();
    switch (rowId) {
        case kScaleRow: out = ScaleCaption(false, false, scaleDetection_[0], scaleAxis_[0]); return;
        case kXMinRow: out = ScaleCaption(true, true, scaleDetection_[1], scaleAxis_[1]); return;
        case kXMaxRow: out = ScaleCaption(true, false, scaleDetection_[2], scaleAxis_[2]); return;
        case kSpectrumScaleRow: out = SpectrumScaleCaption(); return;
        default: ModalParamDlg::GetEditCaption(out); return;
    }
}

void GraphPropertiesDlg::GetEditText(CString& out) {
    const unsigned rowId = GetSelectedId();
    if (rowId == kScaleRow) {
        out = ScaleValueText(2, props_.scaleValue, scaleDetection_[0], scaleAxis_[0], yUnit_);
        return;
    }
    if (rowId == kSpectrumScaleRow) {
        out = views_ ? number_text(views_->DisplayChain().Apply(props_.scaleValue)) : number_text(props_.scaleValue);
        return;
    }
    ModalParamDlg::GetEditText(out);
}

// --- the graph's hand-over

int run_graph_properties_dialog(GraphPropertiesData& data) {
    GraphPropertiesDlg dlg;
    if (data.buffer != nullptr) {
        std::lock_guard g(data.buffer->GetLock());
        dlg.Init(data);
    } else {
        dlg.Init(data);
    }
    if (!dlg.RunModal(false)) return 0;
    dlg.GetResult(data);
    return 1;
}

void install_graph_properties_dialog() { graph_properties_runner() = run_graph_properties_dialog; }
