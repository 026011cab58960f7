#include "gui/dialogs/graph_properties_dlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/msg_dlg.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_frf_demo.h"
#include "gui/graphs/graph_plain.h"
#include "host/ui/testing.h"
#include "platform/settings/board_table.h"
#include "project/analyser/analyser_project_test_util.h"

namespace ht = host::ui::testing;
using Dlg = GraphPropertiesDlg;

namespace {

// The dialog that has the focus, also while its list of values is open.
GraphPropertiesDlg* focused_dialog() {
    CWnd* f = CWnd::GetFocus();
    if (auto* d = dynamic_cast<GraphPropertiesDlg*>(f)) return d;
    if (auto* s = dynamic_cast<ModalParamSubmenu*>(f)) return dynamic_cast<GraphPropertiesDlg*>(s->GetOwner());
    return nullptr;
}

// Steps run one after another on a timer while a modal run goes on; a step that finds no
// dialog with the focus waits for it. Message boxes that take the focus are noted and closed.
class Script : public CWnd {
public:
    using Step = std::function<void(GraphPropertiesDlg&)>;
    explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    std::vector<CString> boxes;
    bool Finished() const { return next_ >= steps_.size(); }

protected:
    void OnTimer(UINT_PTR) override {
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) {
            boxes.push_back(box->caption_label().text() + L"|" + box->text_label().text());
            ht::key(VK_RETURN);
            return;
        }
        GraphPropertiesDlg* d = focused_dialog();
        if (d == nullptr || next_ >= steps_.size()) return;
        steps_[next_++](*d);
    }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

// Opens the row's list (or its number entry).
Script::Step open(unsigned id) {
    return [id](Dlg& d) {
        d.Select(d.IndexOfId(id), true);
        ht::key(VK_RETURN);
    };
}
// Takes the entry of the open list with that text.
Script::Step pick(const wchar_t* text) {
    return [text](Dlg& d) {
        ASSERT_NE(d.submenu, nullptr) << "no list open for " << CString(text).GetString();
        const int i = d.submenu->IndexOfText(text);
        ASSERT_GE(i, 0) << CString(text).GetString();
        d.submenu->Select(i, true);
        ht::key(VK_RETURN);
    };
}
Script::Step look(std::function<void(Dlg&)> f) { return [f = std::move(f)](Dlg& d) { f(d); }; }
Script::Step save() { return [](Dlg&) { ht::key(VK_LEFT); }; }
Script::Step cancel() { return [](Dlg&) { ht::key(VK_ESCAPE); }; }

bool has_row(const Dlg& d, unsigned id) { return d.IndexOfId(id) >= 0; }
CString value_of(const Dlg& d, unsigned id) { return d.GetRowValueText(d.IndexOfId(id)); }
CString caption_of(const Dlg& d, unsigned id) { return d.GetCellText(d.IndexOfId(id)); }
std::vector<unsigned> row_ids(const Dlg& d) {
    std::vector<unsigned> out;
    for (int i = 0; i < d.GetCount(); ++i) out.push_back(d.GetCellId(i));
    return out;
}

class GraphPropertiesTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override { Start(0, 1280, 800, false); }
    void TearDown() override {
        set_param_text_entry(nullptr);
        graph_properties_runner() = nullptr;
        instrument().boards = savedBoards_;
        instrument().boardCount = savedBoardCount_;
        KeysTest::TearDown();
    }
    // The next typed values, one per number entry.
    void TypeNext(std::vector<CString> texts) {
        typed_ = std::move(texts);
        set_param_text_entry([this](const ParamTextEntry& r, CString& out) {
            entries.push_back(r);
            if (typed_.empty()) return false;
            out = typed_.front();
            typed_.erase(typed_.begin());
            return true;
        });
    }
    // A hand-over of a buffer of the demo signal (spectrum or time) with an x axis in its unit.
    GraphPropertiesData HandOver(std::int32_t type, const std::function<void(k2210::GraphProperties&)>& edit = {}) {
        DemoBufferSpec s;
        s.type = type;
        buffers_.push_back(make_demo_buffer(s));
        k2210::DataBuffer* b = buffers_.back().get();
        GraphPropertiesData d;
        d.buffer = b;
        d.measurement = b->GetMeasRecord();
        if (edit) edit(d.measurement.graphProperties);
        d.hasCursor = true;
        d.cursor = 100;
        d.dataStart = b->GetView().minimum;
        d.dataEnd = b->GetView().maximum;
        d.dataLength = d.dataEnd - d.dataStart;
        d.bandWidth = 10;
        d.xUnitText = type == 2 ? L"ms" : L"Hz";
        axes_.push_back(std::make_unique<GraphAxis>());
        axes_.back()->SetUnitFactor(b->GetView().step * (type == 2 ? 1000.0 : 1.0));
        d.xAxis = axes_.back().get();
        d.hasCurve = true;
        return d;
    }
    // A hand-over of a definition with no buffer.
    static GraphPropertiesData OfType(std::int32_t type, const std::function<void(k2210::GraphProperties&)>& edit = {}) {
        GraphPropertiesData d;
        d.measurement.definition = k2210::make_definition(type);
        if (edit) edit(d.measurement.graphProperties);
        d.hasCurve = !d.measurement.definition.IsScalarType() && !d.measurement.definition.IsBinary();
        return d;
    }
    // Runs the dialog over the hand-over with the steps; true after OK.
    bool Run(Dlg& dlg, const GraphPropertiesData& d, std::vector<Script::Step> steps) {
        dlg.Init(d);
        script_ = std::make_unique<Script>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }
    void GiveChannelABearing() {
        savedBoards_ = instrument().boards;
        instrument().boards.resize(1);
        instrument().boardCount = 1;
        k2210::BearingGeometry g;
        g.source = k2210::BearingByGeometry;
        g.data.Nb = 9;
        instrument().SetChannelBearing(0, &g);
    }

    std::vector<ParamTextEntry> entries;
    std::unique_ptr<Script> script_;
    std::vector<BoardEntry> savedBoards_ = instrument().boards;
    int savedBoardCount_ = instrument().boardCount;

private:
    std::vector<CString> typed_;
    std::vector<std::unique_ptr<k2210::DataBuffer>> buffers_;
    std::vector<std::unique_ptr<GraphAxis>> axes_;
};

// --- spectrum

TEST_F(GraphPropertiesTest, ASpectrumInTheTimeViewShowsTheTimeCursorAndNoDeltaUntilAmplitudeIsChosen) {
    GraphPropertiesData d = HandOver(4, [](k2210::GraphProperties& p) { p.signalView = 1; });
    GraphAxis timeAxis;
    timeAxis.SetUnitFactor(0.5);
    d.hasSecondCursor = true;
    d.secondXAxis = &timeAxis;
    d.secondCursor = 40;
    d.secondCursorMax = 8191;
    d.secondCursorText = L"ms";
    std::vector<unsigned> timeRows, amplitudeRows;
    CString secondValue;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, d,
                    {look([&](Dlg& g) {
                         timeRows = row_ids(g);
                         secondValue = value_of(g, Dlg::kSecondCursorRow);
                     }),
                     open(Dlg::kSpectrumViewRow), pick(L"amplitude"),
                     look([&](Dlg& g) { amplitudeRows = row_ids(g); }), save()}));
    auto has = [](const std::vector<unsigned>& rows, unsigned id) {
        return std::find(rows.begin(), rows.end(), id) != rows.end();
    };
    EXPECT_TRUE(has(timeRows, Dlg::kSecondCursorRow));
    EXPECT_EQ(secondValue, CString(L"20"));
    for (unsigned id : {Dlg::kCursorRow, Dlg::kDeltaRow, Dlg::kFftOutputRow, Dlg::kAxisYRow, Dlg::kDetectionRow,
                        Dlg::kSpectrumCursorRow, Dlg::kGraphUnitRow})
        EXPECT_FALSE(has(timeRows, id)) << id;
    EXPECT_FALSE(has(amplitudeRows, Dlg::kSecondCursorRow));
    for (unsigned id : {Dlg::kCursorRow, Dlg::kDeltaRow, Dlg::kFftOutputRow, Dlg::kAxisXRow, Dlg::kAxisYRow,
                        Dlg::kDetectionRow, Dlg::kPeaksListRow, Dlg::kSynchTableRow, Dlg::kBearingFaultsRow,
                        Dlg::kSpectrumCursorRow, Dlg::kGraphUnitRow})
        EXPECT_TRUE(has(amplitudeRows, id)) << id;
    EXPECT_EQ(dlg.GetProperties().signalView, 0);
}

TEST_F(GraphPropertiesTest, SynchTableAndPeaksListSwitchEachOtherOff) {
    GraphPropertiesData d = HandOver(4, [](k2210::GraphProperties& p) { p.peaksList = 1; });
    CString peaksAfterSynch, synchAfterPeaks;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, d,
                    {open(Dlg::kSynchTableRow), pick(L"on"),
                     look([&](Dlg& g) { peaksAfterSynch = value_of(g, Dlg::kPeaksListRow); }),
                     open(Dlg::kPeaksListRow), pick(L"on"),
                     look([&](Dlg& g) { synchAfterPeaks = value_of(g, Dlg::kSynchTableRow); }), save()}));
    EXPECT_EQ(peaksAfterSynch, CString(L"off"));
    EXPECT_EQ(synchAfterPeaks, CString(L"off"));
    EXPECT_EQ(dlg.GetProperties().peaksList, 1);
    EXPECT_EQ(dlg.GetProperties().synchTable, 0);
}

TEST_F(GraphPropertiesTest, AZeroScaleSelectsMaxAndAValueIsKeptInTheStoredUnit) {
    GraphPropertiesData d = HandOver(4, [](k2210::GraphProperties& p) { p.scaleMode = 1; });
    TypeNext({L"2.5", L"0"});
    CString typedValue, zeroValue;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, d,
                    {open(Dlg::kSpectrumScaleRow), pick(L"user"),
                     look([&](Dlg& g) { typedValue = value_of(g, Dlg::kSpectrumScaleRow); }),
                     open(Dlg::kSpectrumScaleRow), pick(L"user"),
                     look([&](Dlg& g) { zeroValue = value_of(g, Dlg::kSpectrumScaleRow); }), save()}));
    EXPECT_EQ(typedValue, CString(L"2.5"));
    EXPECT_EQ(zeroValue, CString(L"max"));
    EXPECT_EQ(dlg.GetProperties().scaleMode, 0);
    // The second entry started from the value typed first.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].text, CString(L"2.5"));
    EXPECT_EQ(entries[1].caption.Find(L"Scale ["), 0) << entries[1].caption.GetString();
}

TEST_F(GraphPropertiesTest, AScalarMeasurementIsNeverOnMaxAndOffersNoMax) {
    GraphPropertiesData d = OfType(1, [](k2210::GraphProperties& p) {
        p.scaleMode = 0;
        p.display = 1;
    });
    d.analyserWorkspace = true;  // a run-up: the value may be shown as a trend
    std::vector<CString> offered;
    Dlg dlg;
    EXPECT_FALSE(Run(dlg, d,
                     {open(Dlg::kScaleRow),
                      look([&](Dlg& g) {
                          for (int i = 0; i < g.submenu->GetCount(); ++i) offered.push_back(g.submenu->GetCellText(i));
                          ht::key(VK_ESCAPE);
                      }),
                      cancel()}));
    EXPECT_EQ(dlg.GetProperties().scaleMode, 1);
    EXPECT_EQ(offered, (std::vector<CString>{L"auto", L"user"}));
}

TEST_F(GraphPropertiesTest, DisplayTrendAddsTheScaleRowOfAnOverallValueAndValueRemovesIt) {
    GraphPropertiesData d = OfType(1);
    d.analyserWorkspace = true;
    bool before = true, asTrend = false, asValue = true;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, d,
                    {look([&](Dlg& g) { before = has_row(g, Dlg::kScaleRow); }), open(Dlg::kDisplayRow), pick(L"trend"),
                     look([&](Dlg& g) { asTrend = has_row(g, Dlg::kScaleRow); }), open(Dlg::kDisplayRow),
                     pick(L"value"), look([&](Dlg& g) { asValue = has_row(g, Dlg::kScaleRow); }), save()}));
    EXPECT_FALSE(before);
    EXPECT_TRUE(asTrend);
    EXPECT_FALSE(asValue);
}

TEST_F(GraphPropertiesTest, AZeroDecibelRangeIsRefusedWithTheErrorBox) {
    GraphPropertiesData d = HandOver(4, [](k2210::GraphProperties& p) {
        p.axisY = 2;
        p.rangeDb = 80.0;
    });
    TypeNext({L"0", L"abc", L"-5"});
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, d,
                    {open(Dlg::kRangeDbRow), pick(L"user"), open(Dlg::kRangeDbRow), pick(L"user"),
                     look([](Dlg& g) { EXPECT_DOUBLE_EQ(g.GetProperties().rangeDb, 80.0); }), open(Dlg::kRangeDbRow),
                     pick(L"user"), save()}));
    EXPECT_DOUBLE_EQ(dlg.GetProperties().rangeDb, 5.0);
    ASSERT_EQ(script_->boxes.size(), 2u);
    EXPECT_EQ(script_->boxes[0], CString(L"Error|Range [dB]: invalid value"));
}

TEST_F(GraphPropertiesTest, ASpectrumScaleTypedInDecibelsShowsAgainInDecibels) {
    GraphPropertiesData d = HandOver(4, [](k2210::GraphProperties& p) { p.axisY = 2; });
    TypeNext({L"20"});
    CString shown, caption;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, d,
                    {open(Dlg::kSpectrumScaleRow), pick(L"user"),
                     look([&](Dlg& g) {
                         shown = value_of(g, Dlg::kSpectrumScaleRow);
                         caption = caption_of(g, Dlg::kSpectrumScaleRow);
                     }),
                     save()}));
    EXPECT_EQ(shown, CString(L"20"));
    EXPECT_EQ(caption, CString(L"Scale [dB (mm/s RMS / 1e-06)]"));
    EXPECT_EQ(dlg.GetProperties().scaleMode, 2);
    // 20 dB over the reference of 1e-6 mm/s.
    EXPECT_NEAR(dlg.GetProperties().scaleValue, 1e-5, 1e-12);
}

TEST_F(GraphPropertiesTest, TheGraphUnitListHoldsTheUnitsOfTheMeasuredQuantityAcrossIntegration) {
    GraphPropertiesData d = HandOver(4);
    std::vector<CString> offered;
    CString shown, note;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, d,
                    {open(Dlg::kGraphUnitRow),
                     look([&](Dlg& g) {
                         for (int i = 0; i < g.submenu->GetCount(); ++i) offered.push_back(g.submenu->GetCellText(i));
                     }),
                     pick(L"g"),
                     look([&](Dlg& g) {
                         shown = value_of(g, Dlg::kGraphUnitRow);
                         note = g.Row(g.IndexOfId(Dlg::kGraphUnitRow))->note;
                     }),
                     save()}));
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), CString(L"same as meas"));
    auto has = [&](const wchar_t* t) { return std::find(offered.begin(), offered.end(), CString(t)) != offered.end(); };
    for (const wchar_t* u : {L"g", L"mm/s", L"\u00b5m"}) EXPECT_TRUE(has(u)) << CString(u).GetString();
    for (const wchar_t* u : {L"Hz", L"V", L"\u00b0C"}) EXPECT_FALSE(has(u)) << CString(u).GetString();
    EXPECT_EQ(shown, CString(L"g"));
    EXPECT_EQ(note, CString(L"mm/s"));
    EXPECT_TRUE(dlg.GetProperties().graphUnit == k2210::units::G);
}

// --- time signal

TEST_F(GraphPropertiesTest, BpfoPeriodOnSwitchesTheOtherPeriodLinesOff) {
    GiveChannelABearing();
    GraphPropertiesData d = HandOver(2, [](k2210::GraphProperties& p) {
        p.periodLines[0] = 1;
        p.periodLines[1] = 1;
        p.periodLines[4] = 1;
    });
    bool enabled = false;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, d,
                    {look([&](Dlg& g) { enabled = g.IsCellSelectable(g.IndexOfId(Dlg::kSpeedPeriodRow + 3)); }),
                     open(Dlg::kSpeedPeriodRow + 3), pick(L"on"), save()}));
    EXPECT_TRUE(enabled);
    const std::uint8_t* lines = dlg.GetProperties().periodLines;
    EXPECT_EQ((std::vector<int>{lines[0], lines[1], lines[2], lines[3], lines[4]}), (std::vector<int>{0, 0, 0, 1, 0}));
}

TEST_F(GraphPropertiesTest, BearingPeriodRowsWithoutABearingAreDisabledUnlessOn) {
    GraphPropertiesData d = HandOver(2, [](k2210::GraphProperties& p) { p.periodLines[2] = 1; });
    std::vector<bool> selectable;
    Dlg dlg;
    EXPECT_FALSE(Run(dlg, d,
                     {look([&](Dlg& g) {
                          for (unsigned id = Dlg::kSpeedPeriodRow; id <= Dlg::kBpfiPeriodRow; ++id)
                              selectable.push_back(g.IsCellSelectable(g.IndexOfId(id)));
                      }),
                      cancel()}));
    EXPECT_EQ(selectable, (std::vector<bool>{true, false, true, false, false}));
}

TEST_F(GraphPropertiesTest, ATypedCursorIsClampedToTheDataLessTheDeltaDistance) {
    struct Case {
        std::int32_t cursorType;
        double index;  // typed as the x value of this sample index
        int expected;  // -1: the last index, -2: the last less the delta distance
    };
    // Delta distance 10 samples; the x axis in ms.
    for (const Case& c : {Case{0, 1e6, -1}, Case{2, 1e6, -2}, Case{0, -5, 0}, Case{0, 1000.4, 1000}}) {
        GraphPropertiesData d = HandOver(2, [&](k2210::GraphProperties& p) { p.timeCursorType = c.cursorType; });
        CString typed;
        typed.Format(L"%.9g", c.index * d.xAxis->GetUnitFactor());
        TypeNext({typed});
        Dlg dlg;
        EXPECT_TRUE(Run(dlg, d, {open(Dlg::kCursorRow), save()}));
        const int expected = c.expected == -1 ? d.dataEnd : c.expected == -2 ? d.dataEnd - 10 : c.expected;
        EXPECT_EQ(dlg.GetCursor(), expected) << typed.GetString();
        EXPECT_TRUE(dlg.IsCursorEdited());
    }
}

TEST_F(GraphPropertiesTest, TheTimeGroupShowsItsViewAndAxisUnitRowsAndNoDeltaForASingleCursor) {
    GraphPropertiesData d = HandOver(2);
    std::vector<unsigned> rows;
    bool deltaSelectable = true;
    Dlg dlg;
    EXPECT_FALSE(Run(dlg, d,
                     {look([&](Dlg& g) {
                          rows = row_ids(g);
                          deltaSelectable = g.IsCellSelectable(g.IndexOfId(Dlg::kDeltaRow));
                      }),
                      cancel()}));
    EXPECT_EQ(rows, (std::vector<unsigned>{Dlg::kCursorRow, Dlg::kDeltaRow, Dlg::kScaleRow, Dlg::kTimeCursorRow,
                                           Dlg::kTimeViewRow, Dlg::kTimeAxisUnitRow, 177, 178, 179, 180, 181,
                                           ModalParamDlg::kSaveRow}));
    EXPECT_FALSE(deltaSelectable);
}

// --- frequency response tables

TEST_F(GraphPropertiesTest, SettingTheThirdOfThreeTablesOffLeavesTwo) {
    GraphPropertiesData d = OfType(11, [](k2210::GraphProperties& p) { p.tablePositions = {10, 20, 30}; });
    GraphAxis x;
    x.SetUnitFactor(0.5);
    d.xAxis = &x;
    d.xUnitText = L"Hz";
    CString thirdCaption, thirdValue, extra;
    TypeNext({L"7.6"});
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, d,
                    {look([&](Dlg& g) {
                         thirdCaption = caption_of(g, Dlg::kTableRow + 2);
                         thirdValue = value_of(g, Dlg::kTableRow + 2);
                         extra = value_of(g, Dlg::kTableRow + 3);
                     }),
                     open(Dlg::kTableRow + 2), pick(L"off"), open(Dlg::kTableRow + 2), pick(L"user"), save()}));
    EXPECT_EQ(thirdCaption, CString(L"Table 3 [Hz]"));
    EXPECT_EQ(thirdValue, CString(L"15"));
    EXPECT_EQ(extra, CString(L"off"));
    // Off truncated to two, then a typed position on the new extra row added a third again.
    EXPECT_EQ(dlg.GetProperties().tablePositions, (std::vector<std::int32_t>{10, 20, 15}));
}

TEST_F(GraphPropertiesTest, APositionForASynchronousEntryBeyondTheListGrowsIt) {
    GraphPropertiesData d = OfType(11, [](k2210::GraphProperties& p) { p.tablePositions = {10}; });
    GraphAxis x;
    x.SetUnitFactor(0.5);
    d.xAxis = &x;
    d.xUnitText = L"Hz";
    std::vector<unsigned> tableRows;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, d,
                    {look([&](Dlg& g) {
                         g.ApplyEditedValue(L"7.6", Dlg::kTableRow + 3);
                         g.Refresh(false);
                         for (unsigned id : row_ids(g))
                             if (id >= Dlg::kTableRow) tableRows.push_back(id - Dlg::kTableRow);
                     }),
                     save()}));
    EXPECT_EQ(dlg.GetProperties().tablePositions, (std::vector<std::int32_t>{10, 0, 0, 15}));
    EXPECT_EQ(tableRows, (std::vector<unsigned>{0, 1, 2, 3, 4}));
}

// A frequency response of a force and an acceleration sensor offers its formats with their units;
// before the first reading the present channels decide, in history mode nothing does.
TEST_F(GraphPropertiesTest, TheFrfFormatFollowsTheStoredSensorsElseThePresentChannels) {
    instrument().boards.assign(1, BoardEntry());
    instrument().boardCount = 1;
    instrument().boards[0].measPlace.sensors[0].unit = k2210::units::N;
    instrument().boards[0].measPlace.sensors[1].unit = k2210::units::G;

    auto frf_without_reading = [] {
        k2210::CellRecord node;
        k2210::MakeDefaultMeasCell(node);
        node.id = 1;
        node.payload.measurement.definition = k2210::make_definition(k2210::DataTypeFresp);
        return k2210::create_cell_buffer(&node, nullptr);
    };
    struct Case {
        bool reading, forceStored, history;
        bool shown;
    };
    for (const Case& c : {Case{true, true, false, true}, Case{true, false, false, false}, Case{false, false, false, true},
                          Case{false, false, true, false}}) {
        std::unique_ptr<k2210::DataBuffer> b = c.reading ? make_frf_demo_buffer() : frf_without_reading();
        ASSERT_TRUE(b);
        k2210::Sensor force;
        force.unit = k2210::units::N;
        if (c.forceStored) b->SetSensor(0, force);
        GraphPropertiesData d;
        d.buffer = b.get();
        d.measurement = b->GetMeasRecord();
        d.measurement.graphProperties.frfView = 3;
        d.historyMode = c.history;
        d.hasCurve = true;
        std::vector<CString> formats;
        bool shown = false;
        Dlg dlg;
        EXPECT_FALSE(Run(dlg, d,
                         {look([&](Dlg& g) {
                              shown = has_row(g, Dlg::kFrfFormatRow);
                              if (shown) {
                                  EXPECT_EQ(value_of(g, Dlg::kFrfFormatRow), CString(L"default"));
                                  g.Select(g.IndexOfId(Dlg::kFrfFormatRow), true);
                                  ht::key(VK_RETURN);
                              }
                          }),
                          look([&](Dlg& g) {
                              for (int i = 0; g.submenu != nullptr && i < g.submenu->GetCount(); ++i)
                                  formats.push_back(g.submenu->GetCellText(i));
                              if (g.submenu != nullptr) ht::key(VK_ESCAPE);
                          }),
                          cancel()}));
        EXPECT_EQ(shown, c.shown) << c.reading << c.forceStored << c.history;
        if (c.shown) {
            ASSERT_EQ(formats.size(), 7u);
            EXPECT_EQ(formats[0], CString(L"default [g / N]")) << formats[0].GetString();
            EXPECT_EQ(formats[1].Find(L"accelerance ["), 0) << formats[1].GetString();
        }
    }
}

// --- the graph's hand-over

TEST_F(GraphPropertiesTest, CancelLeavesTheGraphAsItWas) {
    install_graph_properties_dialog();
    std::unique_ptr<k2210::DataBuffer> b = make_demo_buffer(DemoBufferSpec{});
    CGraphPlain g;
    g.AttachBuffer(main_.get(), b.get());
    g.SetGraphNumber(0, CRect(0, 0, 1000, 400));
    Script s({open(Dlg::kSpectrumCursorRow), pick(L"delta"), cancel()});
    EXPECT_FALSE(g.ShowProperties());
    EXPECT_EQ(b->GetMeasRecord().graphProperties.spectrumCursorType, 0);
}

TEST_F(GraphPropertiesTest, AfterOkSavingAndReopeningTheProjectTheGraphOpensWithTheChosenViewAndCursor) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("k2props_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::wstring parent = dir.wstring();
    std::uint32_t id = 0;
    {
        k2210::ProjectAnalyser p;
        const analyser_project_testing::SmallTree tree = analyser_project_testing::build_small_tree(p, parent, L"P");
        id = tree.m1;
        k2210::CellRecord copy(*p.Find(id));
        copy.payload.measurement.definition = k2210::make_definition(k2210::DataTypeSpec);
        p.UpdateItem(copy, true);
        k2210::create_dir_tree(p.ProjectFolder());
        ASSERT_EQ(p.SaveTo(parent, L"P"), 0);

        std::unique_ptr<k2210::DataBuffer> b = k2210::create_cell_buffer(p.Find(id), &p);
        ASSERT_TRUE(b);
        install_graph_properties_dialog();
        CGraphPlain g;
        g.AttachBuffer(main_.get(), b.get());
        g.SetGraphNumber(0, CRect(0, 0, 1000, 400));
        Script s({open(Dlg::kSpectrumViewRow), pick(L"phase"), open(Dlg::kSpectrumCursorRow), pick(L"harmonic"),
                  save()});
        EXPECT_TRUE(g.ShowProperties());
        EXPECT_EQ(b->GetMeasRecord().graphProperties.signalView, 2);
        EXPECT_EQ(p.Find(id)->payload.measurement.graphProperties.signalView, 2);
        ASSERT_EQ(p.Save(), 0);
    }
    k2210::ProjectAnalyser reopened;
    ASSERT_EQ(reopened.Open(parent, L"P", true), 0);
    std::unique_ptr<k2210::DataBuffer> b = k2210::create_cell_buffer(reopened.Find(id), &reopened);
    ASSERT_TRUE(b);
    CGraphPlain g;
    g.AttachBuffer(main_.get(), b.get());
    const k2210::GraphProperties& shown = g.GetBuffer()->GetMeasRecord().graphProperties;
    EXPECT_EQ(shown.signalView, 2);
    EXPECT_EQ(shown.spectrumView, 3);  // the history view follows the phase view
    EXPECT_EQ(shown.spectrumCursorType, 1);
    reopened.Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
