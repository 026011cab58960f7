#include "gui/dialogs/graph_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/defs/definition_builders.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "gui/framework/text_entry_dialog.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "platform/format/format_settings.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
using Dlg = CGraphDialog;
using Steps = std::vector<pt::Script<Dlg>::Step>;

namespace {

class GraphDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        table_.Save();
        recent_ = instrument().phaseShiftFrequencies;
        instrument().InitCnt(1, 1);
        instrument().phaseShiftFrequencies.clear();
        Start(0, 1280, 800, false);
    }
    void TearDown() override {
        set_param_text_entry(nullptr);
        app_settings().ResetForTests();
        instrument().phaseShiftFrequencies = recent_;
        table_.Restore();
        KeysTest::TearDown();
    }
    static k2210::MeasRecord Of(std::int32_t type, const std::function<void(k2210::DataCellTypeParam&)>& edit = {}) {
        k2210::MeasRecord r;
        r.definition = k2210::make_definition(type);
        if (edit) edit(r.definition);
        return r;
    }
    // Runs the dialog over the record with the steps; true after OK.
    bool Run(Dlg& dlg, const k2210::MeasRecord& r, Steps steps, const std::function<void(Dlg&)>& setUp = {}) {
        dlg.Init(r, &k2210::meas_limits(), false, false, false, true);
        if (setUp) setUp(dlg);
        script_ = std::make_unique<pt::Script<Dlg>>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }
    std::vector<CString> Boxes() const { return script_ ? script_->boxes : std::vector<CString>{}; }

    pt::TypedTexts typed;
    std::unique_ptr<pt::Script<Dlg>> script_;

private:
    board_table_testing::SavedBoardTable table_;
    std::vector<double> recent_;
};

bool contains(const std::vector<unsigned>& rows, unsigned id) {
    return std::find(rows.begin(), rows.end(), id) != rows.end();
}

CString note_of(const Dlg& d, unsigned id) {
    const MyListBoxCell* c = d.Row(d.IndexOfId(id));
    return c != nullptr ? c->note : CString(L"(no row)");
}

}  // namespace

// --- rows

TEST_F(GraphDialogTest, RowsFollowTheDataType) {
    struct Case {
        const char* name;
        k2210::MeasRecord record;
        std::function<void(const Dlg&)> check;
    };
    const std::vector<Case> cases = {
        {"manual-entry overall", Of(1, [](auto& d) { d.subtype = k2210::kSubtypeManualEntry; }),
         [](const Dlg& d) {
             EXPECT_EQ(pt::row_ids(d), (std::vector<unsigned>{1, Dlg::kManualEntryRow, 28, ModalParamDlg::kSaveRow}));
             EXPECT_EQ(pt::value_of(d, Dlg::kManualEntryRow), CString(L"yes"));
         }},
        {"dc, not entered by hand", Of(15),
         [](const Dlg& d) { EXPECT_EQ(pt::value_of(d, Dlg::kManualEntryRow), CString(L"no")); }},
        {"zoomed spectrum",
         Of(4,
            [](auto& d) {
                d.params.spec.truezoom = true;
                d.params.spec.full = false;
            }),
         [](const Dlg& d) {
             EXPECT_EQ(pt::value_of(d, 18), CString(L"yes"));
             EXPECT_TRUE(pt::has_row(d, 19));
             EXPECT_FALSE(pt::has_row(d, 11));
             EXPECT_FALSE(pt::has_row(d, 62));
             EXPECT_EQ(pt::caption_of(d, 19), CString(L"Center Freq [Hz]"));
         }},
        {"full spectrum", Of(4, [](auto& d) { d.params.spec.full = true; }),
         [](const Dlg& d) {
             EXPECT_EQ(pt::caption_of(d, 7), CString(L"Channel A"));
             EXPECT_TRUE(pt::has_row(d, 8));
             EXPECT_TRUE(pt::has_row(d, 37));
             EXPECT_EQ(pt::value_of(d, 48), CString(L"yes"));
             EXPECT_FALSE(pt::has_row(d, 18));
         }},
        {"density of 5 400 s",
         Of(34, [](auto& d) { d.duration = 5400; }),
         [](const Dlg& d) {
             EXPECT_EQ(pt::caption_of(d, 3), CString(L"Duration [hh:mm]"));
             EXPECT_EQ(pt::caption_of(d, 61), CString(L"Bands per Octave"));
             const std::vector<unsigned> rows = pt::row_ids(d);
             ASSERT_GE(rows.size(), 5u);
             EXPECT_EQ((std::vector<unsigned>(rows.begin(), rows.begin() + 5)),
                       (std::vector<unsigned>{1, 3, 60, 61, 2}));
         }},
        {"density of 5 430 s", Of(34, [](auto& d) { d.duration = 5430; }),
         [](const Dlg& d) { EXPECT_EQ(pt::caption_of(d, 3), CString(L"Duration [hh:mm:ss]")); }},
        {"min/max", Of(35, [](auto& d) { d.base_type = k2210::DataTypeSpec; }),
         [](const Dlg& d) {
             for (unsigned id : {23u, 24u, 25u, 26u, 27u}) EXPECT_FALSE(pt::has_row(d, id)) << id;
         }},
        {"order spectrum of 1 600 lines to order 10",
         Of(29,
            [](auto& d) {
                d.params.ord_spec.lines = 1600;
                d.params.ord_spec.orders_max = 10.0f;
            }),
         [](const Dlg& d) {
             EXPECT_EQ(pt::value_of(d, 30), CString(L"10"));
             EXPECT_EQ(note_of(d, 30), CString(L"t = 128 revs"));
         }},
        {"motor current without a line frequency", Of(32),
         [](const Dlg& d) {
             EXPECT_EQ(pt::value_of(d, 53), CString(L"detect"));
             EXPECT_FALSE(note_of(d, 53).IsEmpty());
         }},
        {"predefined spectrum", Of(4, [](auto& d) { d.subtype = 7; }),
         [](const Dlg& d) {
             EXPECT_FALSE(d.IsCellSelectable(d.IndexOfId(22)));
             EXPECT_TRUE(d.IsCellSelectable(d.IndexOfId(48)));
             EXPECT_TRUE(d.IsCellSelectable(d.IndexOfId(7)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dlg dlg;
        EXPECT_FALSE(Run(dlg, c.record, {pt::look<Dlg>(c.check), pt::cancel<Dlg>()}));
    }
}

TEST_F(GraphDialogTest, SettingManualEntryReducesTheRowsAndClearingItRestoresThem) {
    std::vector<unsigned> manual, measured;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, Of(15),
                    {pt::open<Dlg>(Dlg::kManualEntryRow), pt::pick<Dlg>(L"yes"),
                     pt::look<Dlg>([&](Dlg& d) { manual = pt::row_ids(d); }), pt::open<Dlg>(Dlg::kManualEntryRow),
                     pt::pick<Dlg>(L"no"), pt::look<Dlg>([&](Dlg& d) { measured = pt::row_ids(d); }),
                     pt::save<Dlg>()}));
    EXPECT_EQ(manual, (std::vector<unsigned>{1, Dlg::kManualEntryRow, 28, ModalParamDlg::kSaveRow}));
    EXPECT_TRUE(contains(measured, 7));
    k2210::MeasRecord out;
    dlg.GetResult(out);
    EXPECT_EQ(out.definition.subtype, 0);
}

// --- couplings

TEST_F(GraphDialogTest, ChoosingTheOtherChannelMovesTheSecondChannelAway) {
    Dlg dlg;
    CString second;
    EXPECT_TRUE(Run(dlg, Of(3, [](auto& d) {
                        d.params.orbit.channel = 0;
                        d.params.orbit.channel2 = 1;
                    }),
                    {pt::open<Dlg>(7), pt::pick<Dlg>(L"2"), pt::look<Dlg>([&](Dlg& d) { second = pt::value_of(d, 8); }),
                     pt::save<Dlg>()}));
    k2210::MeasRecord out;
    dlg.GetResult(out);
    EXPECT_EQ(out.definition.params.orbit.channel, 1);
    EXPECT_EQ(out.definition.params.orbit.channel2, 0);
    EXPECT_EQ(second, CString(L"1"));
}

TEST_F(GraphDialogTest, ThreePhaseChannelsStayDistinct) {
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, Of(32, [](auto& d) {
                        d.params.mcsa.three_phase = true;
                        d.params.mcsa.channel = 0;
                        d.params.mcsa.channel2 = 1;
                        d.params.mcsa.channel3 = 2;
                    }),
                    {pt::open<Dlg>(9), pt::pick<Dlg>(L"2"), pt::save<Dlg>()},
                    [](Dlg& d) { d.hideTypeRow = true; }));  // as the motor-current screen runs it
    const k2210::McsaParams& m = dlg.Committed().definition.params.mcsa;
    EXPECT_EQ(m.channel, 0);
    EXPECT_EQ(m.channel2, 2);
    EXPECT_EQ(m.channel3, 1);
}

TEST_F(GraphDialogTest, OrderSpectrumLinesAndHighestOrderFollowEachOther) {
    Dlg dlg;
    CString orderAfterLines, linesAfterOrder;
    EXPECT_TRUE(Run(dlg, Of(29, [](auto& d) {
                        d.params.ord_spec.lines = 800;
                        d.params.ord_spec.orders_max = 100.0f;
                    }),
                    {pt::open<Dlg>(22), pt::pick<Dlg>(L"200"),
                     pt::look<Dlg>([&](Dlg& d) { orderAfterLines = pt::value_of(d, 30); }), pt::open<Dlg>(22),
                     pt::pick<Dlg>(L"800"), pt::open<Dlg>(30), pt::pick<Dlg>(L"400"),
                     pt::look<Dlg>([&](Dlg& d) { linesAfterOrder = pt::value_of(d, 22); }), pt::open<Dlg>(22),
                     pt::pick<Dlg>(L"3200"), pt::save<Dlg>()}));
    EXPECT_EQ(orderAfterLines, CString(L"50"));
    // Order 400 needs 1 600 lines; more lines than needed leave the order.
    EXPECT_EQ(linesAfterOrder, CString(L"1600"));
    EXPECT_EQ(dlg.Committed().definition.params.ord_spec.orders_max, 400.0f);
    EXPECT_EQ(dlg.Committed().definition.params.ord_spec.lines, 3200u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(GraphDialogTest, SamplingFrequencyAndFmaxCouple) {
    // A time signal: Fs 2 048 lowers fmax 1 000 Hz to 800 Hz.
    {
        Dlg dlg;
        EXPECT_TRUE(Run(dlg, Of(2, [](auto& d) {
                            d.params.time.fmax = 1000.0f;
                            d.params.time.fs = 0.0f;
                        }),
                        {pt::open<Dlg>(62), pt::pick<Dlg>(L"2048"), pt::save<Dlg>()}));
        EXPECT_EQ(dlg.Committed().definition.params.time.fs, 2048.0f);
        EXPECT_EQ(dlg.Committed().definition.params.time.fmax, 800.0f);
    }
    // An overall value with Fs 2 048: fmax 200 Hz makes the rate "by fmax".
    {
        Dlg dlg;
        CString shown;
        EXPECT_TRUE(Run(dlg, Of(1, [](auto& d) {
                            d.params.stat.fs = 2048.0f;
                            d.params.stat.fmax = 1000.0f;
                        }),
                        {pt::open<Dlg>(15), pt::pick<Dlg>(L"200"),
                         pt::look<Dlg>([&](Dlg& d) { shown = note_of(d, 62); }), pt::save<Dlg>()}));
        EXPECT_EQ(dlg.Committed().definition.params.stat.fs, 0.0f);
        EXPECT_EQ(dlg.Committed().definition.params.stat.fmax, 200.0f);
        EXPECT_EQ(shown, CString(L"by fmax"));
    }
}

TEST_F(GraphDialogTest, ARefusedChangeShowsTheFirstProblemAndKeepsTheRow) {
    typed.Next({L"5"});
    Dlg dlg;
    CString fmax;
    EXPECT_TRUE(Run(dlg, Of(1, [](auto& d) {
                        d.params.stat.fmin = 10.0f;
                        d.params.stat.fmax = 1000.0f;
                    }),
                    {pt::open<Dlg>(15), pt::pick<Dlg>(L"user"), pt::look<Dlg>([&](Dlg& d) { fmax = pt::value_of(d, 15); }),
                     pt::save<Dlg>()}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Find(L"Error|"), 0) << Boxes()[0].GetString();
    EXPECT_EQ(fmax, CString(L"1000"));
    EXPECT_EQ(dlg.Committed().definition.params.stat.fmax, 1000.0f);
}

TEST_F(GraphDialogTest, EscapeHandsNothingBack) {
    const k2210::MeasRecord r = Of(4);
    Dlg dlg;
    EXPECT_FALSE(Run(dlg, r, {pt::open<Dlg>(22), pt::pick<Dlg>(L"400"), pt::cancel<Dlg>()}));
    // The owner keeps its own record after Escape; only the dialog's copy was edited.
    EXPECT_EQ(r.definition.params.spec.lines, 1600u);
    EXPECT_EQ(dlg.Committed().definition.params.spec.lines, 400u);
}

// --- typed values

TEST_F(GraphDialogTest, TypedValuesAreReadInTheirUnitsAndLimited) {
    struct Case {
        const char* name;
        k2210::MeasRecord record;
        unsigned row;
        const wchar_t* text;
        std::function<void(const k2210::DataCellTypeParam&)> check;
        const wchar_t* box;
    };
    const std::vector<Case> cases = {
        {"equivalent-level time above the limit", Of(21), 46, L"250000",
         [](const auto& d) { EXPECT_EQ(d.params.octave.time, 99999u); },
         L"Error|Time [seconds]: must be less than 100000"},
        {"equivalent-level time 0", Of(21), 46, L"0", [](const auto& d) { EXPECT_EQ(d.params.octave.time, 1u); }, nullptr},
        {"five poles", Of(32), 51, L"5", [](const auto& d) { EXPECT_EQ(d.params.mcsa.word_a, 2); }, nullptr},
        {"poles as letters", Of(32, [](auto& d) { d.params.mcsa.word_a = 3; }), 51, L"abc",
         [](const auto& d) { EXPECT_EQ(d.params.mcsa.word_a, 3); }, L"Error|Poles: invalid value"},
        {"rotor bars at the limit", Of(32), 52, L"500", [](const auto& d) { EXPECT_EQ(d.params.mcsa.word_b, 500); },
         nullptr},
        {"rotor bars above the limit", Of(32, [](auto& d) { d.params.mcsa.word_b = 28; }), 52, L"600",
         [](const auto& d) { EXPECT_EQ(d.params.mcsa.word_b, 28); },
         L"Error|Rotor Bars: must be less or equal to 500"},
        {"poles above the limit", Of(32, [](auto& d) { d.params.mcsa.word_a = 2; }), 51, L"300",
         [](const auto& d) { EXPECT_EQ(d.params.mcsa.word_a, 2); }, L"Error|Poles: must be less or equal to 200"},
        {"line frequency above the limit", Of(32, [](auto& d) { d.params.mcsa.value_a = 50.0f; }), 53, L"1500",
         [](const auto& d) { EXPECT_FLOAT_EQ(d.params.mcsa.value_a, 50.0f); },
         L"Error|Line Frequency [Hz]: must be less or equal to 1000"},
        {"line frequency in the frequency unit", Of(32), 53, L"50",
         [](const auto& d) { EXPECT_FLOAT_EQ(d.params.mcsa.value_a, 50.0f); }, nullptr},
        {"fmax that is not finite", Of(1, [](auto& d) { d.params.stat.fmax = 1000.0f; }), 15, L"inf",
         [](const auto& d) { EXPECT_EQ(d.params.stat.fmax, 1000.0f); }, L"Error|Band fmax [Hz]: invalid value"},
        {"fmax that overflows", Of(1, [](auto& d) { d.params.stat.fmax = 1000.0f; }), 15, L"1e999",
         [](const auto& d) { EXPECT_EQ(d.params.stat.fmax, 1000.0f); }, L"Error|Band fmax [Hz]: invalid value"},
        {"fmax as letters", Of(1, [](auto& d) { d.params.stat.fmax = 1000.0f; }), 15, L"abc",
         [](const auto& d) { EXPECT_EQ(d.params.stat.fmax, 1000.0f); }, L"Error|Band fmax [Hz]: invalid value"},
        {"equivalent-level time not finite", Of(21, [](auto& d) { d.params.octave.time = 60; }), 46, L"nan",
         [](const auto& d) { EXPECT_EQ(d.params.octave.time, 60u); }, L"Error|Time [seconds]: invalid value"},
        {"averages below one", Of(4), 26, L"-3", [](const auto& d) { EXPECT_EQ(d.params.spec.avgnum, 1u); }, nullptr},
        {"window shift in ms", Of(4, [](auto& d) { d.params.spec.window.type = 2; }), 35, L"12",
         [](const auto& d) { EXPECT_EQ(d.params.spec.window.shift_ms, 12.0f); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typed.Next({c.text});
        Dlg dlg;
        // Rows with a list take the typed value through "user"; the others open the entry at once.
        Steps steps{pt::open<Dlg>(c.row)};
        const bool direct = c.row == 46 || c.row == 35;
        if (!direct) steps.push_back(pt::pick<Dlg>(L"user"));
        steps.push_back(pt::save<Dlg>());
        EXPECT_TRUE(Run(dlg, c.record, steps, [&c](Dlg& d) { d.hideTypeRow = c.record.definition.type == 32; }));
        c.check(dlg.Committed().definition);
        if (c.box != nullptr) {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0], CString(c.box)) << host::to_utf8(Boxes()[0].str());
        } else {
            EXPECT_TRUE(Boxes().empty()) << Boxes()[0].GetString();
        }
    }
}

// "1e12" is read as the largest count (2147483647), not wrapped into a small one; the
// instrument's check then refuses a count it cannot take and the old one stays.
TEST_F(GraphDialogTest, SamplesTypedAsAHugeNumberAreCappedAndThenChecked) {
    typed.Next({L"1e12", L"16384"});
    Dlg dlg;
    CString afterHuge;
    EXPECT_TRUE(Run(dlg, Of(2),
                    {pt::open<Dlg>(21), pt::pick<Dlg>(L"user"),
                     pt::look<Dlg>([&](Dlg& d) { afterHuge = pt::value_of(d, 21); }), pt::open<Dlg>(21),
                     pt::pick<Dlg>(L"user"), pt::save<Dlg>()}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], CString(L"Error|Samples: invalid value"));
    EXPECT_EQ(afterHuge, CString(L"4096"));
    EXPECT_EQ(dlg.Committed().definition.params.time.samples, 16384u);
}

TEST_F(GraphDialogTest, FixedFrequenciesKeepTheLastFiveInTheSettingsFile) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "graph_dialog_recent";
    std::filesystem::create_directories(dir / "Profiles");
    const std::wstring main = host::from_utf8((dir / "QM7.cfg").string());
    app_settings().SetPaths(main, host::from_utf8((dir / "Profiles").string()));
    typed.Next({L"10", L"20", L"30", L"40", L"50", L"60"});
    Steps steps;
    for (int i = 0; i < 6; ++i) {
        steps.push_back(pt::open<Dlg>(47));
        steps.push_back(pt::pick<Dlg>(L"user"));
    }
    std::vector<CString> offered;
    steps.push_back(pt::open<Dlg>(47));
    steps.push_back(pt::look<Dlg>([&](Dlg& d) {
        for (int i = 0; i < d.submenu->GetCount(); ++i) offered.push_back(d.submenu->GetCellText(i));
        ht::key(VK_ESCAPE);
    }));
    steps.push_back(pt::save<Dlg>());
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, Of(24), steps));
    EXPECT_EQ(instrument().phaseShiftFrequencies, (std::vector<double>{20, 30, 40, 50, 60}));
    ASSERT_GE(offered.size(), 7u);
    EXPECT_EQ(offered[1], CString(L"60"));
    EXPECT_EQ(offered[5], CString(L"20"));

    std::ifstream in(dir / "QM7.cfg", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u);
    const std::wstring text = host::from_utf16le_bytes(std::string_view(bytes).substr(2));
    const std::size_t at = text.find(L"[PHASE SHIFT FREQUENCIES]");
    ASSERT_NE(at, std::wstring::npos);
    const std::wstring section = text.substr(at, text.find(L"[", at + 1) - at);
    EXPECT_NE(section.find(L"1=20"), std::wstring::npos) << std::string(section.begin(), section.end());
    EXPECT_NE(section.find(L"5=60"), std::wstring::npos);
    EXPECT_EQ(section.find(L"=10."), std::wstring::npos);
}

TEST_F(GraphDialogTest, ARecordingTimeTheBoardCannotRecordIsRefused) {
    typed.Next({L"-5", L"30"});
    Dlg dlg;
    CString shown;
    EXPECT_TRUE(Run(dlg, Of(25, [](auto& d) { d.params.record.tacho.recordLength = 10.0f; }),
                    {pt::open<Dlg>(Dlg::kRecTimeRow), pt::pick<Dlg>(L"user"),
                     pt::look<Dlg>([&](Dlg& d) { shown = pt::value_of(d, Dlg::kRecTimeRow); }),
                     pt::open<Dlg>(Dlg::kRecTimeRow), pt::pick<Dlg>(L"user"), pt::save<Dlg>()}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Find(L"Record Error|"), 0) << Boxes()[0].GetString();
    EXPECT_EQ(shown, CString(L"10"));
    EXPECT_EQ(dlg.Committed().definition.params.record.tacho.recordLength, 30.0f);
}

// --- keys and touch

TEST_F(GraphDialogTest, ASpectrumIsEditedWithArrowsEnterAndTouch) {
    Dlg dlg;
    std::vector<CString> fmaxList;
    EXPECT_TRUE(Run(dlg, Of(4),
                    {pt::look<Dlg>([](Dlg& d) {
                         d.Select(d.IndexOfId(15), true);
                         ht::key(VK_RIGHT);
                     }),
                     pt::look<Dlg>([&](Dlg& d) {
                         ASSERT_NE(d.submenu, nullptr);
                         for (int i = 0; i < d.submenu->GetCount(); ++i) fmaxList.push_back(d.submenu->GetCellText(i));
                         d.submenu->Select(d.submenu->IndexOfText(L"800"), true);
                         ht::key(VK_RETURN);
                     }),
                     pt::look<Dlg>([](Dlg& d) {
                         // A touch on the lines row opens its list; Escape closes it.
                         ht::click(&d, d.CellRect(d.IndexOfId(22)).CenterPoint());
                     }),
                     pt::look<Dlg>([](Dlg&) { ht::key(VK_ESCAPE); }), pt::save<Dlg>()}));
    ASSERT_FALSE(fmaxList.empty());
    EXPECT_EQ(fmaxList.front(), CString(L"90000"));
    EXPECT_EQ(std::find(fmaxList.begin(), fmaxList.end(), CString(L"user")), fmaxList.end());
    k2210::MeasRecord out;
    dlg.GetResult(out);
    EXPECT_EQ(out.definition.params.spec.fmax, 800.0f);
}

TEST_F(GraphDialogTest, ATypeChangeCarriesTheLinesAndPassesTheChecks) {
    k2210::MeasRecord r = Of(4, [](auto& d) { d.params.spec.lines = 3200; });
    Dlg dlg;
    CString cepstrumLines;
    EXPECT_TRUE(Run(dlg, r,
                    {pt::open<Dlg>(1), pt::pick<Dlg>(L"cepstrum"),
                     pt::look<Dlg>([&](Dlg& d) { cepstrumLines = pt::value_of(d, 22); }), pt::open<Dlg>(1),
                     pt::pick<Dlg>(L"spectrum"), pt::save<Dlg>()}));
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().GetString();
    EXPECT_EQ(cepstrumLines, CString(L"3200"));
    k2210::MeasRecord out;
    dlg.GetResult(out);
    EXPECT_EQ(out.definition.type, k2210::DataTypeSpec);
    EXPECT_EQ(out.definition.params.spec.lines, 3200u);
}

TEST_F(GraphDialogTest, TheTypeListInOctaveModeHoldsTheSoundLevelsAndByFmaxNeedsAnFmax) {
    Dlg dlg;
    dlg.Init(Of(19), &k2210::meas_limits(), false, false, true, true);
    std::vector<CString> types;
    for (const Dlg::Choice& c : dlg.ChoicesFor(1)) types.push_back(c.text);
    EXPECT_EQ(types, (std::vector<CString>{L"octave spectrum", L"sound level", L"equivalent sound level"}));
    bool byFmaxEnabled = true;
    EXPECT_FALSE(Run(dlg, Of(1, [](auto& d) { d.params.stat.fmax = 0.0f; }),
                     {pt::look<Dlg>([&](Dlg& d) {
                          const std::vector<Dlg::Choice> c = d.ChoicesFor(62);
                          ASSERT_FALSE(c.empty());
                          byFmaxEnabled = c.back().enabled;
                      }),
                      pt::cancel<Dlg>()}));
    EXPECT_FALSE(byFmaxEnabled);
}

// Types the text into the keypad entry once it has the focus, then confirms it.
class KeypadTyping : public CWnd {
public:
    explicit KeypadTyping(const wchar_t* text) : text_(text) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    bool typed = false;

protected:
    void OnTimer(UINT_PTR) override {
        if (typed) return;
        for (CWnd* w = CWnd::GetFocus(); w != nullptr; w = w->GetParent()) {
            if (dynamic_cast<CTextEditDlg*>(w) == nullptr) continue;
            typed = true;
            ht::chars(text_);
            ht::key(VK_RETURN);
            return;
        }
    }

private:
    const wchar_t* text_;
};

// "user" opens the keypad entry: the digits typed there become the band's upper edge.
TEST_F(GraphDialogTest, UserOpensTheKeypadEntryWhoseNumberIsTaken) {
    set_param_text_entry([](const ParamTextEntry& request, CString& entered) {
        CTextEditDlg entry(request.caption, request.text, request.mode, nullptr, request.option);
        if (entry.RunModal() != 1) return false;
        entered = entry.GetText();
        return true;
    });
    KeypadTyping keypad(L"2000");
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, Of(1, [](auto& d) { d.params.stat.fmax = 1000.0f; }),
                    {pt::open<Dlg>(15), pt::pick<Dlg>(L"user"), pt::save<Dlg>()}));
    EXPECT_TRUE(keypad.typed);
    EXPECT_EQ(dlg.Committed().definition.params.stat.fmax, 2000.0f);
}

// Frequencies are typed and shown in the frequency unit, the motor's speed in the speed unit.
TEST_F(GraphDialogTest, ValuesAreTypedInTheUnitOfTheirQuantity) {
    const InstrumentGlobals saved = instrument_globals();
    const int savedFrequency = format_settings::frequency_unit_id();
    const int savedSpeed = format_settings::speed_unit_id();
    instrument_globals().frequencyUnit = k2210::units::CPM.id;
    instrument_globals().speedUnit = k2210::units::RPM.id;
    format_settings::set_frequency_unit_id(k2210::units::CPM.id);
    format_settings::set_speed_unit_id(k2210::units::RPM.id);
    typed.Next({L"60000", L"3000", L"1500"});
    CString fmaxCaption;
    {
        Dlg dlg;
        EXPECT_TRUE(Run(dlg, Of(1, [](auto& d) { d.params.stat.fmax = 1000.0f; }),
                        {pt::look<Dlg>([&](Dlg& d) { fmaxCaption = pt::caption_of(d, 15); }), pt::open<Dlg>(15),
                         pt::pick<Dlg>(L"user"), pt::save<Dlg>()}));
        EXPECT_FLOAT_EQ(dlg.Committed().definition.params.stat.fmax, 1000.0f);
    }
    {
        Dlg dlg;
        EXPECT_TRUE(Run(dlg, Of(32),
                        {pt::open<Dlg>(53), pt::pick<Dlg>(L"user"), pt::open<Dlg>(54), pt::pick<Dlg>(L"user"),
                         pt::save<Dlg>()},
                        [](Dlg& d) { d.hideTypeRow = true; }));
        EXPECT_FLOAT_EQ(dlg.Committed().definition.params.mcsa.value_a, 50.0f);
        EXPECT_FLOAT_EQ(dlg.Committed().definition.params.mcsa.value_b, 25.0f);
    }
    EXPECT_NE(fmaxCaption.Find(L"[CPM]"), -1) << fmaxCaption.GetString();
    EXPECT_TRUE(Boxes().empty());
    format_settings::set_frequency_unit_id(savedFrequency);
    format_settings::set_speed_unit_id(savedSpeed);
    instrument_globals() = saved;
}

TEST_F(GraphDialogTest, InitRefreshesTheBoardsUnlessTheOwnerSkipsIt) {
    instrument().boards[0].runMode = BoardEntry::kRunTime;
    Dlg dlg;
    dlg.Init(Of(4), &k2210::meas_limits(), false, false, false, true);
    EXPECT_EQ(instrument().boards[0].runMode, BoardEntry::kRunTime);
    dlg.Init(Of(4), &k2210::meas_limits(), false, false, false, false);
    EXPECT_EQ(instrument().boards[0].runMode, 0);
}
