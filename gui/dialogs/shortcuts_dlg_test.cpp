#include "gui/dialogs/shortcuts_dlg.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "platform/format/module_text.h"
#include "platform/settings/instrument_globals.h"

namespace pt = param_dialog_testing;
using Dlg = ShortcutsDlg;

namespace {

class ShortcutsDlgTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Start(0, 800, 600, false);
    }
    // Every type offered, the given ones not available.
    static std::vector<Dlg::Offer> Offers(const std::set<int>& missing) {
        std::vector<Dlg::Offer> out;
        for (std::int32_t t : Dlg::OfferOrder()) out.push_back({t, missing.count(t) == 0});
        return out;
    }
    static std::vector<CString> ListTexts(const Dlg& d) {
        std::vector<CString> out;
        for (int i = 0; d.submenu && i < d.submenu->GetCount(); ++i) out.push_back(d.submenu->GetCellText(i));
        return out;
    }
};

TEST_F(ShortcutsDlgTest, OfferOrderHoldsEveryTypeOnce) {
    const std::vector<std::int32_t>& order = Dlg::OfferOrder();
    EXPECT_EQ(order.size(), 32u);
    EXPECT_EQ(std::set<std::int32_t>(order.begin(), order.end()).size(), 32u);
    EXPECT_EQ(order[3], 5);
    EXPECT_EQ(order[17], 30);
}

TEST_F(ShortcutsDlgTest, EntryFourShowsOneRowFiveAndOffersOnlyAvailableItems) {
    const std::vector<std::int32_t> entries = {1, 2, 3, 4, 0, 6, 7, 8, 9};
    Dlg d;
    d.SetData(entries, Offers({2, 3, 4, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                               28, 29, 30, 31}),
              4);
    std::vector<CString> captions, list;
    const CString dateTime = settings_item_name_single_line(9);
    pt::Script<Dlg> script({pt::look<Dlg>([&](Dlg& dd) {
                                captions.push_back(dd.GetCellText(0));
                                list = ListTexts(dd);
                            }),
                            pt::pick<Dlg>(dateTime.GetString()), pt::save<Dlg>()});
    // The one row opens its list at once.
    ASSERT_TRUE(d.RunModal());
    EXPECT_EQ(captions, (std::vector<CString>{L"5"}));
    EXPECT_EQ(list, (std::vector<CString>{settings_item_name_single_line(0), settings_item_name_single_line(1),
                                          settings_item_name_single_line(6), settings_item_name_single_line(9)}));
    std::vector<std::int32_t> expected = entries;
    expected[4] = 9;
    EXPECT_EQ(d.GetData(), expected);
}

TEST_F(ShortcutsDlgTest, AllEntriesShowNineRowsAndTheOwnerStoresTheList) {
    instrument_globals().shortcuts = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<CString> captions;
    CString third;
    const CString notUsed = settings_item_name_single_line(0);
    pt::Script<Dlg> script({pt::look<Dlg>([&](Dlg& dd) {
                                for (int i = 0; i + 1 < dd.GetCount(); ++i) captions.push_back(dd.GetCellText(i));
                                dd.Select(2, true);
                                host::ui::testing::key(VK_RETURN);
                            }),
                            pt::pick<Dlg>(notUsed.GetString()),
                            pt::look<Dlg>([&](Dlg& dd) { third = dd.GetRowValueText(2); }), pt::save<Dlg>()});
    EXPECT_TRUE(run_shortcuts_settings(Offers({}), -1));
    EXPECT_EQ(captions, (std::vector<CString>{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"}));
    EXPECT_EQ(third, settings_item_name_single_line(0));
    EXPECT_EQ(instrument_globals().shortcuts, (std::vector<std::int32_t>{1, 2, 0, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
