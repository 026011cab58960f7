#include "gui/dialogs/ultrasound_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/dialogs/settings_dialog_test_util.h"

namespace pt = param_dialog_testing;
namespace st = settings_dialog_testing;
using Dlg = UltrasoundDlg;

namespace {

class UltrasoundDlgTest : public st::DialogTest {};

TEST_F(UltrasoundDlgTest, BothLimitsOpenTheEntryAndAreTakenAsTypedLettersGivingZero) {
    UltrasoundSettings s;
    s.dbMin = 10;
    s.dbMax = 90;
    typed.Next({L" 130dB", L"abc"});
    std::vector<std::wstring> drawn;
    Dlg dlg;
    dlg.SetData(s);
    ASSERT_TRUE(Run(dlg, {pt::look<Dlg>([&](Dlg& d) { drawn = st::drawn_texts(d); }), pt::open<Dlg>(Dlg::kScaleMinRow),
                          pt::open<Dlg>(Dlg::kScaleMaxRow), pt::save<Dlg>()}));
    EXPECT_TRUE(st::has_text(drawn, L"Scale - minimum:"));
    EXPECT_TRUE(st::has_text(drawn, L"90"));
    ASSERT_EQ(typed.entries.size(), 2u);
    EXPECT_EQ(typed.entries[0].text, CString(L"10"));  // the entry starts from the value
    EXPECT_EQ(dlg.GetData().dbMin, 130);  // above the maximum: accepted
    EXPECT_EQ(dlg.GetData().dbMax, 0);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
