#include "modules/shape/qrb_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/defs/definition_builders.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "platform/format/enum_text.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
using Dlg = qrb::QrbDialog;
using Steps = std::vector<pt::Script<Dlg>::Step>;

namespace {

class QrbDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        table_.Save();
        instrument().InitCnt(1, 1);
        Start(2, 1280, 800, false);
    }
    void TearDown() override {
        set_param_text_entry(nullptr);
        app_settings().ResetForTests();
        table_.Restore();
        KeysTest::TearDown();
    }
    static k2210::MeasRecord Of(std::int32_t type) {
        k2210::MeasRecord r;
        r.definition = k2210::make_definition(type);
        return r;
    }
    static CString TypeName(std::int32_t code) {
        CString s;
        format_data_type_name_into(s, &code);
        return s;
    }
    bool Run(Dlg& dlg, const QrbHeader& h, const k2210::MeasRecord& r, Steps steps) {
        dlg.Init(h, r, &k2210::meas_limits(), true);
        script_ = std::make_unique<pt::Script<Dlg>>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }

    pt::TypedTexts typed;
    std::unique_ptr<pt::Script<Dlg>> script_;

private:
    board_table_testing::SavedBoardTable table_;
};

bool has(const std::vector<unsigned>& rows, unsigned id) { return std::find(rows.begin(), rows.end(), id) != rows.end(); }

TEST_F(QrbDialogTest, TheTypeListOffersTheThreeAnimatedKindsAndTypeElevenAddsItsRows) {
    Dlg dlg;
    std::vector<CString> offered;
    std::vector<unsigned> before, after;
    EXPECT_TRUE(Run(dlg, QrbHeader(), Of(10),
                    {pt::look<Dlg>([&](Dlg& d) { before = pt::row_ids(d); }), pt::open<Dlg>(1),
                     pt::look<Dlg>([&](Dlg& d) {
                         ASSERT_NE(d.submenu, nullptr);
                         for (int i = 0; i < d.submenu->GetCount(); ++i) offered.push_back(d.submenu->GetCellText(i));
                     }),
                     pt::pick<Dlg>(TypeName(11).GetString()), pt::look<Dlg>([&](Dlg& d) { after = pt::row_ids(d); }),
                     pt::save<Dlg>()}));
    EXPECT_EQ(offered, (std::vector<CString>{TypeName(10), TypeName(9), TypeName(11)}));
    EXPECT_FALSE(has(before, Dlg::kReferenceRow));
    EXPECT_FALSE(has(before, Dlg::kFrequencyRow));
    EXPECT_TRUE(has(before, Dlg::kVibrationScaleRow));
    EXPECT_TRUE(has(after, Dlg::kReferenceRow));
    EXPECT_TRUE(has(after, Dlg::kFrequencyRow));
    EXPECT_TRUE(has(after, Dlg::kVibrationScaleRow));
    EXPECT_EQ(dlg.Committed().definition.type, 11);
    // The header rows come last, before "Save".
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[after.size() - 2], Dlg::kVibrationScaleRow);
    EXPECT_EQ(Dlg::Title(), CString(L"QRB\nSettings"));
}

TEST_F(QrbDialogTest, FrequencyShowsAndStoresInTheSpeedUnit) {
    instrument_globals().speedUnit = 14;  // RPM: 60 per Hz
    QrbHeader h;
    h.frequency = 50.0;
    h.referenceDirection = 3;
    Dlg dlg;
    CString caption, shown, reference;
    typed.Next({L"1200"});
    EXPECT_TRUE(Run(dlg, h, Of(11),
                    {pt::look<Dlg>([&](Dlg& d) {
                         caption = pt::caption_of(d, Dlg::kFrequencyRow);
                         shown = pt::value_of(d, Dlg::kFrequencyRow);
                         reference = pt::value_of(d, Dlg::kReferenceRow);
                     }),
                     pt::open<Dlg>(Dlg::kFrequencyRow), pt::save<Dlg>()}));
    EXPECT_EQ(caption, CString(L"Frequency for Animation [RPM]"));
    EXPECT_EQ(shown, CString(L"3000"));
    EXPECT_EQ(reference, CString(L"3"));
    EXPECT_DOUBLE_EQ(dlg.Header().frequency, 20.0);
    EXPECT_EQ(pt::caption_of(dlg, Dlg::kReferenceRow), CString(L"Reference Direction"));
    EXPECT_EQ(pt::caption_of(dlg, Dlg::kVibrationScaleRow), CString(L"Vibration Scale"));
}

TEST_F(QrbDialogTest, TypedHeaderValues) {
    struct Case {
        const char* name;
        unsigned row;
        const wchar_t* text;
        std::function<void(const QrbHeader&)> check;
    };
    const std::vector<Case> cases = {
        {"scale above 1 is kept until the rows are built again", Dlg::kVibrationScaleRow, L"1.5",
         [](const QrbHeader& h) { EXPECT_DOUBLE_EQ(h.vibrationScale, 1.0); }},
        {"scale followed by letters", Dlg::kVibrationScaleRow, L"0.75abc",
         [](const QrbHeader& h) { EXPECT_DOUBLE_EQ(h.vibrationScale, 0.75); }},
        {"scale as letters", Dlg::kVibrationScaleRow, L"  abc",
         [](const QrbHeader& h) { EXPECT_DOUBLE_EQ(h.vibrationScale, 0.4); }},
        {"empty scale", Dlg::kVibrationScaleRow, L"", [](const QrbHeader& h) { EXPECT_DOUBLE_EQ(h.vibrationScale, 0.4); }},
        {"negative reference", Dlg::kReferenceRow, L"-3",
         [](const QrbHeader& h) { EXPECT_EQ(h.referenceDirection, 0u); }},
        {"reference", Dlg::kReferenceRow, L"12", [](const QrbHeader& h) { EXPECT_EQ(h.referenceDirection, 12u); }},
        {"frequency as letters", Dlg::kFrequencyRow, L"x", [](const QrbHeader& h) { EXPECT_DOUBLE_EQ(h.frequency, 50.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QrbHeader h;
        h.vibrationScale = 0.4;
        typed.Next({c.text});
        Dlg dlg;
        EXPECT_TRUE(Run(dlg, h, Of(11), {pt::open<Dlg>(c.row), pt::save<Dlg>()}));
        c.check(dlg.Header());
    }
}

TEST_F(QrbDialogTest, TheScaleIsClampedWhenTheRowsAreBuilt) {
    Dlg dlg;
    QrbHeader h;
    h.vibrationScale = 0.4;
    dlg.Init(h, Of(9), &k2210::meas_limits(), true);
    dlg.ApplyEditedValue(L"1.5", Dlg::kVibrationScaleRow);
    EXPECT_DOUBLE_EQ(dlg.Header().vibrationScale, 1.5);
    dlg.BuildRows();
    EXPECT_DOUBLE_EQ(dlg.Header().vibrationScale, 1.0);
    EXPECT_EQ(pt::value_of(dlg, Dlg::kVibrationScaleRow), CString(L"1"));
    EXPECT_FALSE(pt::has_row(dlg, Dlg::kReferenceRow));
    dlg.header.vibrationScale = -2.0;
    dlg.BuildRows();
    EXPECT_DOUBLE_EQ(dlg.Header().vibrationScale, 0.0);
}

}  // namespace
