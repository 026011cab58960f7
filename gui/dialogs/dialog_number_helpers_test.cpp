#include "gui/dialogs/dialog_number_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "core/units/unit.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/msg_dlg.h"
#include "host/ui/testing.h"
#include "platform/format/format_settings.h"

namespace dn = dialog_numbers;

namespace {

// Every 100 ms: a message box with the focus is noted and closed with Enter.
class BoxWatch : public CWnd {
public:
    struct Box {
        CString caption, text;
    };
    BoxWatch() {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 100);
    }
    std::vector<Box> boxes;

protected:
    void OnTimer(UINT_PTR) override {
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) {
            boxes.push_back({box->caption_label().text(), box->text_label().text()});
            host::ui::testing::key(VK_RETURN);
        }
    }
};

class DialogNumbersTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override { Start(0, 1280, 800, false); }
    void TearDown() override {
        format_settings::set_speed_unit_id(13);
        KeysTest::TearDown();
    }
    static CString only_text(const BoxWatch& w) { return w.boxes.size() == 1 ? w.boxes[0].text : CString(L"?"); }
};

TEST(DialogNumbers, SettingFilesAreNamesCutAtTheFirstDotWithoutFolders) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "setting_files";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "x");
    for (const char* f : {"DEU.txt", "ENG_old.txt", ".hidden"}) std::ofstream(dir / f) << "x";
    std::vector<CString> names{L"stale"};
    dn::list_setting_files(names, CString(dir.wstring().c_str()), true);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<CString>{L".hidden", L"DEU"}));
    dn::list_setting_files(names, CString(dir.wstring().c_str()), false);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_NE(std::find(names.begin(), names.end(), CString(L"ENG_old")), names.end());
    dn::list_setting_files(names, CString((dir / "missing").wstring().c_str()), false);
    EXPECT_TRUE(names.empty());
}

TEST(DialogNumbers, TextSettersKeepTheTargetOnUnreadableOrNonFiniteText) {
    float f = 7.0f;
    dn::set_float_from_text(&f, L"2.5 mm");
    EXPECT_FLOAT_EQ(f, 2.5f);
    for (const wchar_t* bad : {L"abc", L"inf", L"nan", L"1e999", L"1e300", L""}) {
        dn::set_float_from_text(&f, bad);
        EXPECT_FLOAT_EQ(f, 2.5f) << CString(bad).GetString();
    }
    dn::set_float_from_text(nullptr, L"1");  // no target, no action
    dn::set_float_from_text_scaled(&f, 60.0, L"3000");
    EXPECT_FLOAT_EQ(f, 50.0f);
    dn::set_float_from_text_scaled(&f, 0.0, L"3");  // a zero factor gives infinity: refused
    EXPECT_FLOAT_EQ(f, 50.0f);

    short s = 4;
    dn::set_short_from_text(&s, dn::parse_half_short, L"12");
    EXPECT_EQ(s, 6);  // 12 poles are 6 pole pairs
    dn::set_short_from_text(&s, dn::parse_plain_short, L"28");
    EXPECT_EQ(s, 28);
    for (const wchar_t* bad : {L"x", L"40000", L"nan"}) dn::set_short_from_text(&s, dn::parse_plain_short, bad);
    EXPECT_EQ(s, 28);
    EXPECT_EQ(dn::format_uint(4294967295u), CString(L"4294967295"));
}

TEST(DialogNumbers, LeadingWholeNumbersAndNumbersOrZero) {
    const std::pair<const wchar_t*, std::int32_t> ints[] = {
        {L"  -512", -512}, {L"+7x", 7}, {L"12.9", 12}, {L"abc", 0}, {L"", 0}, {L"- 3", 0},
        {L"99999999999", 2147483647}, {L"-99999999999", -2147483647 - 1}};
    for (const auto& [text, expected] : ints) EXPECT_EQ(dn::read_leading_int(text), expected) << CString(text).GetString();
    EXPECT_EQ(dn::read_number_or_zero(L" -12.5 Hz"), -12.5);
    for (const wchar_t* bad : {L"abc", L"inf", L"nan", L"1e999", L""}) EXPECT_EQ(dn::read_number_or_zero(bad), 0.0);
}

TEST_F(DialogNumbersTest, BoundedDoubleShowsTheBoundAndKeepsTheValue) {
    struct Case {
        const wchar_t* text;
        double expected;
        const wchar_t* box;
    };
    const Case cases[] = {
        {L"150", 5.0, L"Gain: must be less than 100"},
        {L"abc", 5.0, L"Gain: invalid value"},
        {L"0.5", 5.0, L"Gain: must be greater than 1"},
        {L"inf", 5.0, L"Gain: invalid value"},
        {L"100", 100.0, nullptr},
        {L"1", 1.0, nullptr},
    };
    for (const Case& c : cases) {
        double v = 5.0;
        BoxWatch watch;
        const bool stored = dn::parse_bounded_double(v, L"Gain", c.text, 1.0, 100.0);
        host::ui::testing::run_until_idle();
        EXPECT_EQ(stored, c.box == nullptr) << CString(c.text).GetString();
        EXPECT_DOUBLE_EQ(v, c.expected) << CString(c.text).GetString();
        if (c.box != nullptr) EXPECT_EQ(only_text(watch), CString(c.box)) << CString(c.text).GetString();
        else EXPECT_TRUE(watch.boxes.empty());
    }
}

TEST_F(DialogNumbersTest, RangeReadersOfWholeNumbersDoublesAndSpeeds) {
    unsigned u = 3;
    {
        BoxWatch watch;
        EXPECT_FALSE(dn::parse_unsigned_in_range(u, L"Hits", L"-5", 1, 255));  // not 4294967291
        EXPECT_EQ(only_text(watch), CString(L"Hits: must be greater than 1"));
    }
    {
        BoxWatch watch;
        EXPECT_FALSE(dn::parse_unsigned_in_range(u, L"Hits", L"300", 1, 255));
        EXPECT_EQ(only_text(watch), CString(L"Hits: must be less than 255"));
    }
    EXPECT_TRUE(dn::parse_unsigned_in_range(u, L"Hits", L"12abc", 1, 255));
    EXPECT_EQ(u, 12u);
    {
        BoxWatch watch;
        EXPECT_FALSE(dn::parse_unsigned_in_range(u, L"Hits", L"abc", 1, 255));
        EXPECT_EQ(only_text(watch), CString(L"Hits: invalid value"));
        EXPECT_EQ(u, 12u);
    }

    // One inch typed, millimetres stored.
    double mm = 0.0;
    const k2210::Unit inch(3, k2210::kPrefixNone), millimetre(2, 5);  // table rows "in" and "m", prefix milli
    EXPECT_TRUE(dn::parse_double_in_range(mm, L"Ball", L"1", 0.0, 1000.0, {&inch, &millimetre}));
    EXPECT_NEAR(mm, 25.4, 1e-9);
    {
        BoxWatch watch;
        float range = 1.0f;
        EXPECT_FALSE(dn::parse_double_in_range(range, L"Range", L"100000", 0.1, 12345.0));
        EXPECT_EQ(only_text(watch), CString(L"Range: must be less than 12300"));
        EXPECT_FLOAT_EQ(range, 1.0f);
    }

    format_settings::set_speed_unit_id(14);  // RPM
    float hz = 1.0f;
    EXPECT_TRUE(dn::parse_speed_in_range(hz, L"Speed", L"1500", 0.01, 1000.0));
    EXPECT_FLOAT_EQ(hz, 25.0f);
    {
        BoxWatch watch;
        EXPECT_FALSE(dn::parse_speed_in_range(hz, L"Speed", L"0.3", 0.01, 1000.0));
        EXPECT_EQ(only_text(watch), CString(L"Speed: must be greater or equal to 0.6"));
    }
    {
        BoxWatch watch;
        EXPECT_FALSE(dn::parse_speed_in_range(hz, L"Speed", L"70000", 0.01, 1000.0));
        EXPECT_EQ(only_text(watch), CString(L"Speed: must be less or equal to 60000"));
    }
    EXPECT_FLOAT_EQ(hz, 25.0f);
}

}  // namespace
