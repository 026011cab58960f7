// GraphPropertiesDlg: the property list of one graph, on the parameter-list
// screen. The graph hands over a copy of its buffer's display settings
// (`k2210::GraphProperties`) with its cursor state; which rows are offered
// follows the measurement's data type and the graph's conditions (history
// mode, run-up context, curve, history trend, pending rebuild). Rows are
// rebuilt after every choice and every typed value, so rows that depend on a
// view or a mode come and go at once. Nothing reaches the graph before OK:
// the graph reads the results back (`GetResult`) and stores them itself.
//
// Typed values are converted into the stored units. Its pictures:
// app/shots/graph_properties_shots.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/defs/definition.h"
#include "core/records/graph_properties.h"
#include "core/sensors/sensor.h"
#include "core/units/unit.h"
#include "gui/framework/param_list_screen.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_axis.h"

namespace k2210 {
class DataBuffer;
}

class GraphPropertiesDlg : public ModalParamDlg {
public:
    // Row identifiers.
    enum : unsigned {
        kCursorRow = 148,
        kSecondCursorRow = 149,
        kDeltaRow = 150,
        kFrfViewRow = 151,
        kOrbitViewRow = 152,
        kOrdersViewRow = 153,
        kFilteredOrbitViewRow = 154,
        kPhaseShiftViewRow = 155,
        kSpectrumHistoryViewRow = 157,
        kSpectrumViewRow = 158,
        kTimeViewRow = 159,
        kScaleRow = 160,
        kSpectrumScaleRow = 161,
        kAxisXRow = 162,
        kAxisYRow = 163,
        kAxisZRow = 164,
        kOrderZRow = 165,
        kRangeDbRow = 166,
        kOrdersTableRow = 167,
        kPrimaryCursorRow = 168,
        kSpectrumCursorRow = 169,
        kTimeCursorRow = 170,
        kBearingFaultsRow = 171,
        kDetectionRow = 172,
        kPeaksListRow = 173,
        kSynchTableRow = 174,
        kStatisticsTableRow = 175,
        kSpeedPeriodRow = 177,  // to 181: speed, FTF, BSF2, BPFO, BPFI
        kBpfiPeriodRow = 181,
        kDisplayRow = 182,
        kGraphLinesRow = 183,
        kFrfLinesRow = 184,
        kFftOutputRow = 185,
        kOrderShownRow = 186,
        kGraphUnitRow = 187,
        kXMinRow = 192,
        kXMaxRow = 193,
        kFrfFormatRow = 194,
        kTimeAxisUnitRow = 195,
        kTableRow = 1000,  // + n
    };

    GraphPropertiesDlg();
    ~GraphPropertiesDlg() override;

    // Takes the graph's hand-over (under the buffer's lock): a copy of the
    // buffer's display settings, its definition and the cursor state.
    void Init(const GraphPropertiesData& data);
    // The band centres (sorted) and names of a graph whose samples are bands;
    // both optional, both must outlive the run.
    void SetBandTables(const std::vector<double>* positions, const std::vector<CString>* labels);

    // --- results after an OK run
    int GetCursor() const { return cursor_; }
    bool IsCursorEdited() const { return cursorEdited_; }
    int GetDeltaX() const { return deltaX_; }
    int GetSecondCursor() const { return secondCursor_; }
    const k2210::GraphProperties& GetProperties() const { return props_; }
    // The results written into the hand-over the graph applies.
    void GetResult(GraphPropertiesData& data) const;

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override;
    void GetEditCaption(CString& out) override;
    void GetEditText(CString& out) override;
    bool HasDirectEdit(unsigned /*rowId*/) override { return true; }
    void SelectCurrentInSubmenu(unsigned rowId) override;

    // One entry of a row's list: the code it stores, its text, whether it is
    // offered and whether it can be chosen.
    struct Choice {
        std::int32_t code = 0;
        CString text;
        bool offered = true;
        bool enabled = true;
    };

private:
    // --- row builders
    void AddCodeRow(const CString& caption, unsigned id, std::int32_t* field, bool enabled = true);
    void AddFlagRow(const CString& caption, unsigned id, std::uint8_t* field, bool enabled = true);
    void AddScaleRows(bool historyOnly, const std::int32_t* detection, const std::int32_t* yAxis, bool xFlag);
    void AddCursorRow();
    void AddDeltaRow(bool enabled);
    void AddSecondCursorRow();
    void PrepareTimeCursor(bool twoCursors, bool delta);
    void AddDisplayRow();
    void AddDetectionRow();
    void AddStatisticsRow();
    void AddGraphUnitRow();
    void AddPeriodRows(bool speed, bool bearing);
    void AddAxisYRow(const CString& dbUnitText);
    void AddRangeDbRow();

    // --- row groups
    void BuildOverallGroup();
    void BuildOneValueGroup();
    void BuildTimeGroup(bool viewRow, bool unitRow);
    void BuildCepstrumGroup();
    void BuildOrbitGroup();
    void BuildSpectrumGroup();
    void BuildOrdersGroup();
    void BuildAmpPhaseGroup(bool detection);
    void BuildFrfGroup();
    void BuildCenterLineGroup();
    void BuildOctaveGroup();
    void BuildSoundLevelGroup();
    void BuildPhaseShiftGroup();
    void BuildFilteredOrbitGroup();

    // --- lists, captions and conversions
    std::vector<Choice> ChoicesFor(unsigned rowId) const;
    CString CodeText(unsigned rowId, std::int32_t code) const;
    CString ScaleCaption(bool xFlag, bool minimum, const std::int32_t* detection, const std::int32_t* yAxis) const;
    CString ScaleValueText(std::int32_t mode, double value, const std::int32_t* detection,
                           const std::int32_t* yAxis, const k2210::Unit& unit) const;
    CString SpectrumScaleCaption() const;
    CString SpectrumScaleValueText() const;
    CString XValueText(const GraphAxis* axis, int index) const;
    CString DbUnitText(const k2210::Unit& unit, double reference) const;
    void PrepareSpectrumView();
    std::int32_t RowDetection(unsigned rowId) const;
    bool IndexOfValue(double value, const GraphAxis* axis, bool usePositions, int& index) const;
    bool ChannelHasBearing() const;
    // The two sensors of a frequency response: those stored with its reading,
    // else (outside history mode) the present ones of the definition's channels.
    bool FrfSensors(k2210::Sensor& input, k2210::Sensor& output) const;
    bool FrfSensorUnits(k2210::Unit& input, k2210::Unit& output) const;
    bool ShowsFrfFormat() const;
    std::vector<k2210::Unit> GraphUnitChoices() const;
    void ShowInvalidValue(const CString& caption) const;

    k2210::GraphProperties props_;
    k2210::DataBuffer* buffer_ = nullptr;
    k2210::DataCellTypeParam definition_;
    std::int32_t kind_ = 0;
    std::uint8_t channel_ = 0;
    k2210::Unit xUnit_, yUnit_;
    bool historyMode_ = false, runupContext_ = false, curve_ = false, historyTrend_ = false,
         rebuildPending_ = false, cursorEdited_ = true;
    std::int32_t cursor_ = 0, firstIndex_ = 0, lastIndex_ = 0, deltaX_ = 0, visibleLength_ = 0;
    CString xUnitText_;
    const GraphAxis* xAxis_ = nullptr;
    const std::vector<double>* xPositions_ = nullptr;
    const std::vector<CString>* xLabels_ = nullptr;
    std::int32_t secondCursor_ = 0, secondFirst_ = 0, secondLast_ = 0;
    const GraphAxis* secondAxis_ = nullptr;
    CString secondUnitText_;
    // The spectrum scale: the y axis the spectrum kinds build from the same settings.
    std::unique_ptr<GraphAxis> views_;
    // The detection and y-axis fields the shown scale rows were built with (by row).
    const std::int32_t* scaleDetection_[4] = {nullptr, nullptr, nullptr, nullptr};
    const std::int32_t* scaleAxis_[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Runs the dialog on a graph's hand-over; 1 after OK with the results in
// `data`, else 0 and `data` as it was.
int run_graph_properties_dialog(GraphPropertiesData& data);
// Makes a graph's properties key open the dialog (`graph_properties_runner`).
void install_graph_properties_dialog();
