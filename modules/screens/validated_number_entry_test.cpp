// The validated entry on a value display: refusals name the value and the
// broken limit and open the dialog again, Cancel leaves the display alone,
// and only a value every validator takes is written back.
#include "modules/screens/validated_number_entry.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/widgets/display3.h"
#include "modules/screens/dialog_script_test_util.h"
#include "services/ui/window_ops.h"

namespace ds = dialog_script_testing;

namespace {

class ValidatedEntryTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Start(2, 1280, 800, false);
        parent.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 200), nullptr, 0);
        ASSERT_TRUE(display.Create(nullptr, &parent, font_from_table(theme::fontTable, 20),
                                   font_from_table(theme::fontTable, 20), RGB(0, 0, 0), &brush, &brush, L"Mass:"));
        display.PlaceBelow(10, 500, 10, 40);
        display.SetAll(L"Mass:", L"5", L"g");
    }
    CString Value() const { return utils::window_text(&display.value); }

    CWnd parent;
    CBrush brush{RGB(230, 230, 230)};
    Display3 display;
};

TEST_F(ValidatedEntryTest, RefusalsNameTheValueAndTheLimitAndTheDialogComesBack) {
    const k2210::BoundList positive = {std::make_shared<k2210::StrongMin<double>>(0.0),
                                       std::make_shared<k2210::WeakMax<double>>(1000.0)};
    ds::DialogScript script({ds::type(L"0"), ds::box(msg_flags::kOk), ds::type(L""), ds::box(msg_flags::kOk),
                             ds::type(L"12abc"), ds::box(msg_flags::kOk), ds::type(L"1e999"),
                             ds::box(msg_flags::kOk), ds::type(L"1234.5678"), ds::box(msg_flags::kOk),
                             ds::type(L" 12.5 ")});
    EXPECT_TRUE(edit_display_double(display, positive, L"Point A", L"Trial mass"));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(script.seen, (std::vector<CString>{
                               L"> Trial mass|Point A: Mass [g]|5",
                               L"Point A: must be greater than 0|",
                               L"> Trial mass|Point A: Mass [g]|0",
                               L"Point A: Mass [g]: invalid value|",
                               L"> Trial mass|Point A: Mass [g]|",
                               L"Point A: Mass [g]: invalid value|",
                               L"> Trial mass|Point A: Mass [g]|12abc",
                               L"Point A: Mass [g]: invalid value|",
                               L"> Trial mass|Point A: Mass [g]|1e999",
                               L"Point A: must be less or equal to 1e+03|",
                               L"> Trial mass|Point A: Mass [g]|1234.5678",
                           }));
    EXPECT_EQ(Value(), L"12.5");
}

TEST_F(ValidatedEntryTest, CancelLeavesTheDisplayAndAnEmptyListTakesAnyNumber) {
    {
        ds::DialogScript script({ds::cancel()});
        EXPECT_FALSE(edit_display_double(display, {std::make_shared<k2210::StrongMin<double>>(0.0)}, L"", L"Mass"));
        EXPECT_EQ(script.seen, std::vector<CString>{L"> Mass|Mass [g]|5"});
    }
    EXPECT_EQ(Value(), L"5");
    {
        ds::DialogScript script({ds::type(L"-7.25")});
        EXPECT_TRUE(edit_display_double(display, {}, L"", L"Mass"));
        EXPECT_TRUE(script.Boxes().empty());
    }
    EXPECT_EQ(Value(), L"-7.25");
}

TEST_F(ValidatedEntryTest, WholeNumbersRefuseFractionsAndTheirLimitsShowAsIntegers) {
    display.SetAll(L"Position:", L"1", L"");
    const IntValidatorList range = {std::make_shared<k2210::WeakMin<int>>(1),
                                    std::make_shared<k2210::StrongMax<int>>(9)};
    ds::DialogScript script({ds::type(L"2.5"), ds::box(msg_flags::kOk), ds::type(L"9"), ds::box(msg_flags::kOk),
                             ds::type(L"99999999999"), ds::box(msg_flags::kOk), ds::type(L"0"),
                             ds::box(msg_flags::kOk), ds::type(L"8")});
    EXPECT_TRUE(edit_display_int(display, range, L"", L"Component"));
    EXPECT_EQ(script.Boxes(), (std::vector<CString>{L"Position: invalid value|", L"Position: must be less than 9|",
                                                    L"Position: invalid value|",
                                                    L"Position: must be greater or equal to 1|"}));
    EXPECT_EQ(Value(), L"8");
}

TEST(ValidatedEntryTexts, ReasonCodesAndReading) {
    EXPECT_EQ(limit_refusal_text(1, L"Speed", L"0"), L"Speed: must be greater than 0");
    EXPECT_EQ(limit_refusal_text(2, L"Speed", L"0"), L"Speed: must be greater or equal to 0");
    EXPECT_EQ(limit_refusal_text(3, L"Speed", L"5e+03"), L"Speed: must be less than 5e+03");
    EXPECT_EQ(limit_refusal_text(4, L"", L"1"), L"must be less or equal to 1");
    EXPECT_EQ(limit_refusal_text(7, L"Speed", L"1"), L"Speed: invalid value");

    double d = 3.0;
    for (const wchar_t* bad : {L"", L"  ", L"abc", L"1,5", L"inf", L"nan", L"1e400", L"0x10", L"1 2"})
        EXPECT_FALSE(read_entry_double(bad, d)) << CString(bad).GetString();
    EXPECT_EQ(d, 3.0);
    EXPECT_TRUE(read_entry_double(L"-1.5e3", d));
    EXPECT_EQ(d, -1500.0);
    int i = 4;
    for (const wchar_t* bad : {L"", L"1.0", L"2147483648", L"x1"}) EXPECT_FALSE(read_entry_int(bad, i));
    EXPECT_EQ(i, 4);
    EXPECT_TRUE(read_entry_int(L" -12 ", i));
    EXPECT_EQ(i, -12);
}

}  // namespace
