#include "modules/bearings/dlg_find_bear.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/dialogs/find_dialog_test_util.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "host/ui/testing.h"
#include "modules/bearings/bear_dtb_reader.h"
#include "modules/bearings/bearing_database.h"

namespace ht = host::ui::testing;
using find_dialog_testing::Steps;

namespace {

BearingEntry named(const wchar_t* name, std::int32_t ident) {
    BearingEntry e;
    e.SetType(name);
    e.ident = ident;
    e.Nb = 9.0;
    return e;
}

class DlgFindBearTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Start(2, 1280, 800, true);
    }
    std::wstring Database() {
        BearingDatabase db;
        db.Append(named(L"6205ZZ", 1));
        db.Append(named(L"6206", 2));
        db.Append(named(L"NU210", 3));
        const std::wstring path = P(L"bdx01.qm7");
        EXPECT_TRUE(db.Save(path));
        return path;
    }
};

TEST_F(DlgFindBearTest, ListsTheDesignationsStartsAtTheRecordsAndGivesTheChosenEntry) {
    BearDtbReader reader(Database());
    k2210::BearingGeometry start;
    start.SetFromData(nullptr);
    wcscpy(start.data.type, L"6206");
    start.rotOut = 1;
    DlgFindBear dlg(start, &reader);
    std::vector<CString> rows;
    int first = -1;
    CString caption;
    Steps steps({[&] {
                     for (int i = 0; i < dlg.list.GetCount(); ++i) rows.push_back(dlg.list.GetCellText(i));
                     first = dlg.list.GetSelectedIndex();
                     caption = dlg.captionLabel.text();
                     dlg.edit.SetWindowText(L"nu");
                 },
                 [&] { ht::key(VK_RETURN); }});
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_TRUE(steps.boxes.empty());
    EXPECT_EQ(rows, (std::vector<CString>{L"6205ZZ", L"6206", L"NU210"}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(caption, CString(L"Bearing Designation"));
    k2210::BearingGeometry chosen;
    dlg.GetBearing(chosen);
    EXPECT_EQ(chosen.source, k2210::BearingByType);
    EXPECT_STREQ(chosen.data.type, L"NU210");
    EXPECT_EQ(chosen.data.ident, 3);
    EXPECT_EQ(chosen.rotOut, 1);  // the record's own
}

TEST_F(DlgFindBearTest, AMissingDatabaseShowsItsErrorAndAnEmptyEnterGivesNoBearing) {
    BearDtbReader reader(P(L"missing.qm7"));
    k2210::BearingGeometry start;
    DlgFindBear dlg(start, &reader);
    int count = -1;
    Steps steps({[&] { count = dlg.list.GetCount(); }, [&] { ht::key(VK_RETURN); }});
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(steps.boxes, (std::vector<CString>{L"Bearing database error (1)|Bearing database could not be found"}));
    k2210::BearingGeometry chosen;
    chosen.source = k2210::BearingByType;
    dlg.GetBearing(chosen);
    EXPECT_EQ(chosen.source, k2210::BearingNone);
}

TEST_F(DlgFindBearTest, TheSearchRunGivesTheChosenEntryAfterOkAndLeavesTheRecordAfterEscape) {
    BearDtbReader reader(Database());
    k2210::BearingGeometry bearing;
    bearing.SetFromData(nullptr);
    wcscpy(bearing.data.type, L"6206");
    {
        Steps steps({[&] { ht::key(VK_ESCAPE); }});
        EXPECT_FALSE(run_bearing_search_dialog(bearing, &reader));
    }
    EXPECT_STREQ(bearing.data.type, L"6206");
    {
        Steps steps({[&] { ht::key(VK_DOWN); }, [&] { ht::key(VK_RETURN); }});
        EXPECT_TRUE(run_bearing_search_dialog(bearing, &reader));
        EXPECT_TRUE(steps.boxes.empty());
    }
    EXPECT_EQ(bearing.source, k2210::BearingByType);
    EXPECT_STREQ(bearing.data.type, L"NU210");
    EXPECT_EQ(bearing.data.ident, 3);
}

}  // namespace
