#include "gui/dialogs/mavel_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/dialogs/settings_dialog_test_util.h"

namespace pt = param_dialog_testing;
namespace st = settings_dialog_testing;
using Dlg = MavelDialog;

namespace {

class MavelDialogTest : public st::DialogTest {};

// The one row's list opens at once.
TEST_F(MavelDialogTest, TwoBoardsOfFourChannelsOfferEightChannels) {
    std::vector<CString> channels;
    CString before;
    Dlg dlg;
    dlg.SetData(2, 8);
    ASSERT_TRUE(Run(dlg, {pt::look<Dlg>([&](Dlg& d) { before = pt::value_of(d, Dlg::kChannelRow); }),
                          pt::look<Dlg>([&](Dlg& d) { channels = st::choices(d); }),
                          pt::pick<Dlg>(L"7"), pt::save<Dlg>()}));
    EXPECT_EQ(before, CString(L"3"));
    EXPECT_EQ(channels, (std::vector<CString>{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"}));
    EXPECT_EQ(dlg.GetData(), 6);
}

TEST_F(MavelDialogTest, EscapeInTheOpenListLeavesTheDialogWithTheChannelKept) {
    Dlg dlg;
    dlg.SetData(1, 4);
    EXPECT_FALSE(Run(dlg, {pt::cancel<Dlg>()}));
    EXPECT_EQ(dlg.GetData(), 1);
}

}  // namespace
