#include "gui/dialogs/date_time_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/ui/testing.h"
#include "platform/base/error_texts.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/process/machine_backend.h"

namespace pt = param_dialog_testing;
using Dlg = CDateTimeDialog;

namespace {

SYSTEMTIME make_time(int year, int month, int day, int hour, int minute) {
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    return t;
}

// Row indexes on the old styles (no date-format row first).
enum { kYear, kMonth, kDay, kHour, kMinute, kSecond };

class DateTimeDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        recorder_ = std::make_shared<RecordingMachineBackend>();
        oldMachine_ = set_machine_backend(recorder_);
    }
    void TearDown() override {
        host::set_wall_clock({});
        set_machine_backend(oldMachine_);
        KeysTest::TearDown();
    }
    // The local clock reads `t`.
    static void SetClock(const SYSTEMTIME& t) {
        FILETIME local{}, utc{};
        SystemTimeToFileTime(&t, &local);
        LocalFileTimeToFileTime(&local, &utc);
        host::set_wall_clock([utc] { return utc; });
    }
    // Runs the dialog on the globals with the steps; true after OK.
    bool Run(Dlg& d, std::vector<pt::Script<Dlg>::Step> steps) {
        d.SetData(instrument_globals());
        pt::Script<Dlg> script(std::move(steps));
        const bool ok = d.RunModal();
        boxes = script.boxes;
        EXPECT_TRUE(script.Finished());
        return ok;
    }
    static pt::Script<Dlg>::Step type_at(int index) {
        return [index](Dlg& d) {
            d.Select(index, true);
            host::ui::testing::key(VK_RETURN);
        };
    }
    std::vector<std::string> SetTimeTargets() const {
        std::vector<std::string> out;
        for (const auto& r : recorder_->Requests())
            if (r.kind == "set-time") out.push_back(r.target);
        return out;
    }
    std::shared_ptr<RecordingMachineBackend> recorder_;
    std::shared_ptr<MachineBackend> oldMachine_;
    std::vector<CString> boxes;
};

TEST_F(DateTimeDialogTest, MonthFirstFormatShowsTwelveHoursAndAppliesTheSameTimeTwice) {
    Start(0, 800, 600, false);
    instrument_globals().dateFormat = 2;
    struct Case {
        int hour;
        const wchar_t* shown;
        const wchar_t* half;
        const char* applied;
    };
    for (const Case& c : {Case{0, L"12", L"a.m.", "2026-12-19 00:30:00"}, Case{12, L"12", L"p.m.", "2026-12-19 12:30:00"},
                          Case{17, L"05", L"p.m.", "2026-12-19 17:30:00"}}) {
        SetClock(make_time(2026, 12, 19, c.hour, 30));
        const std::size_t before = SetTimeTargets().size();
        pt::TypedTexts typed;
        typed.Next({L"30"});
        Dlg d;
        CString hour, half;
        const bool ok = Run(d, {pt::look<Dlg>([&](Dlg& dd) {
                                    hour = dd.GetRowValueText(kHour);
                                    half = pt::value_of(dd, Dlg::kAmPmRow);
                                    EXPECT_FALSE(pt::has_row(dd, Dlg::kDateFormatRow));
                                }),
                                type_at(kMinute), pt::save<Dlg>()});
        ASSERT_TRUE(ok);
        EXPECT_EQ(hour, c.shown);
        EXPECT_EQ(half, c.half);
        EXPECT_TRUE(d.Apply());
        const std::vector<std::string> set = SetTimeTargets();
        ASSERT_EQ(set.size(), before + 2) << c.hour;
        EXPECT_EQ(set[before].substr(0, 16), std::string(c.applied).substr(0, 16));
        EXPECT_EQ(set[before + 1].substr(0, 16), std::string(c.applied).substr(0, 16));
    }
}

TEST_F(DateTimeDialogTest, TypedFieldsAreCorrected) {
    Start(0, 800, 600, false);
    struct Case {
        int year, month, day, hour, format;
        int row;
        const wchar_t* typed;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {2026, 4, 10, 9, 0, kDay, L"31", L"30"},     {2100, 2, 10, 9, 0, kDay, L"29", L"28"},
        {2000, 2, 10, 9, 0, kDay, L"29", L"29"},     {2026, 4, 10, 9, 0, kMonth, L"13", L"04"},
        {2026, 4, 10, 9, 0, kMonth, L"0", L"04"},    {2026, 4, 10, 9, 0, kHour, L"24", L"23"},
        {2026, 4, 10, 9, 2, kHour, L"0", L"01"},     {2026, 4, 10, 9, 2, kHour, L"13", L"12"},
        {2026, 4, 10, 9, 0, kMinute, L"75", L"59"},  {2026, 4, 10, 9, 0, kDay, L"0", L"01"},
        {2026, 4, 10, 9, 0, kYear, L"2031", L"2031"}, {2026, 4, 10, 9, 0, kYear, L"-1", L"2026"},
    };
    for (const Case& c : cases) {
        instrument_globals().dateFormat = c.format;
        SetClock(make_time(c.year, c.month, c.day, c.hour, 0));
        pt::TypedTexts typed;
        typed.Next({c.typed});
        Dlg d;
        CString shown;
        ASSERT_TRUE(Run(d, {type_at(c.row), pt::look<Dlg>([&](Dlg& dd) { shown = dd.GetRowValueText(c.row); }),
                            pt::save<Dlg>()}));
        EXPECT_EQ(shown, c.shown) << c.typed << " in row " << c.row;
        ASSERT_EQ(typed.entries.size(), 1u);
    }
}

TEST_F(DateTimeDialogTest, DateFormatRowOnTheNewStyleSwitchesTheClockForm) {
    Start(2, 1125, 800, true);
    instrument_globals().dateFormat = 0;
    SetClock(make_time(2026, 12, 19, 15, 20));
    Dlg d;
    CString twelve, half, back;
    ASSERT_TRUE(Run(d, {pt::open<Dlg>(Dlg::kDateFormatRow), pt::pick<Dlg>(L"mm/dd/yyyy"),
                        pt::look<Dlg>([&](Dlg& dd) {
                            twelve = dd.GetRowValueText(1 + kHour);
                            half = pt::value_of(dd, Dlg::kAmPmRow);
                        }),
                        pt::open<Dlg>(Dlg::kDateFormatRow), pt::pick<Dlg>(L"yyyy/mm/dd"),
                        pt::look<Dlg>([&](Dlg& dd) {
                            back = dd.GetRowValueText(1 + kHour);
                            EXPECT_FALSE(pt::has_row(dd, Dlg::kAmPmRow));
                        }),
                        pt::open<Dlg>(Dlg::kDateFormatRow), pt::pick<Dlg>(L"mm/dd/yyyy"), pt::save<Dlg>()}));
    EXPECT_EQ(twelve, L"03");
    EXPECT_EQ(half, L"p.m.");
    EXPECT_EQ(back, L"15");
    EXPECT_EQ(instrument_globals().dateFormat, 0);
    EXPECT_TRUE(d.Apply());
    EXPECT_EQ(instrument_globals().dateFormat, 2);
    // The format alone leaves the clock alone: the time read at the opening is behind it by now.
    EXPECT_TRUE(SetTimeTargets().empty());
}

TEST_F(DateTimeDialogTest, RefusedClockChangeShowsTheSystemsReason) {
    Start(0, 800, 600, false);
    SetClock(make_time(2026, 12, 19, 8, 0));
    recorder_->set_time_result = false;
    recorder_->set_time_error = ERROR_ACCESS_DENIED;
    pt::TypedTexts typed;
    typed.Next({L"9"});
    Dlg d;
    ASSERT_TRUE(Run(d, {type_at(kHour), pt::save<Dlg>()}));
    pt::Script<Dlg> closer({});
    EXPECT_FALSE(d.Apply());
    ASSERT_EQ(closer.boxes.size(), 1u);
    const CString reason = win32_error_text(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(reason.IsEmpty());
    EXPECT_EQ(closer.boxes[0], L"Error|" + reason);
    // Both requests were made; the second one's refusal is what is shown.
    EXPECT_EQ(SetTimeTargets().size(), 2u);
}

TEST_F(DateTimeDialogTest, OwnerAppliesAfterOkOnlyAndRedrawsTheClock) {
    Start(0, 800, 600, false);
    SetClock(make_time(2026, 12, 19, 8, 0));
    int redraws = 0;
    {
        pt::Script<Dlg> script({pt::cancel<Dlg>()});
        EXPECT_FALSE(run_date_time_settings([&] { ++redraws; }));
    }
    EXPECT_TRUE(recorder_->Requests().empty());
    {
        pt::Script<Dlg> script({pt::save<Dlg>()});
        EXPECT_TRUE(run_date_time_settings([&] { ++redraws; }));
    }
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(SetTimeTargets().empty());
    {
        pt::TypedTexts typed;
        typed.Next({L"9"});
        pt::Script<Dlg> script({type_at(kHour), pt::save<Dlg>()});
        EXPECT_TRUE(run_date_time_settings([&] { ++redraws; }));
    }
    EXPECT_EQ(redraws, 2);
    ASSERT_EQ(SetTimeTargets().size(), 2u);
    EXPECT_EQ(SetTimeTargets()[0].substr(11, 5), "09:00");
}

}  // namespace
