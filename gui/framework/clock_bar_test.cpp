#include "gui/framework/clock_bar.h"

#include <gtest/gtest.h>

#include "gui/framework/instrument_keys_test_util.h"
#include "platform/format/date_format.h"

namespace {

using host::ui::testing::advance;
using host::ui::testing::run_until_idle;

class ClockBarTest : public instrument_keys_testing::KeysTest {
protected:
    void TearDown() override {
        clock_.reset();
        host::set_wall_clock({});
        KeysTest::TearDown();
    }
    // The wall clock runs with the virtual clock from the given local time.
    void StartAt(const SYSTEMTIME& local) {
        FILETIME lft{}, utc{};
        SystemTimeToFileTime(&local, &lft);
        LocalFileTimeToFileTime(&lft, &utc);
        const std::uint64_t base = host::filetime_to_u64(utc);
        const std::uint64_t startMs = host::ui::testing::now();
        host::set_wall_clock([base, startMs] {
            return host::u64_to_filetime(base + (host::ui::testing::now() - startMs) * 10000);
        });
    }
    void StartClock(int type, int w, int h, bool panel) {
        Start(type, w, h, panel);
        clock_ = std::make_unique<ClockBar>();
        ASSERT_TRUE(clock_->Create(main_.get()));
        run_until_idle();
    }
    std::unique_ptr<ClockBar> clock_;
};

TEST_F(ClockBarTest, RepaintsOncePerMinuteAndChangesTheDateAtMidnight) {
    Start(0, 800, 600, false);
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 31;
    t.wHour = 23;
    t.wMinute = 58;
    t.wSecond = 30;
    StartAt(t);
    clock_ = std::make_unique<ClockBar>();
    ASSERT_TRUE(clock_->Create(main_.get()));
    run_until_idle();
    EXPECT_EQ(clock_->time_text(), format_hour_minute(23, 58));
    EXPECT_EQ(clock_->date_text(), format_date(2026, 12, 31));
    const int first = clock_->paints();
    const auto drawn = host::ui::testing::texts(clock_.get());
    const auto* date = host::ui::testing::find_text(drawn, clock_->date_text().GetString());
    const auto* time = host::ui::testing::find_text(drawn, clock_->time_text().GetString());
    ASSERT_NE(date, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_LT(time->rect.bottom, date->rect.bottom);  // the time above the date

    for (int i = 0; i < 6; ++i) advance(5000);  // 23:59:00
    EXPECT_EQ(clock_->paints(), first + 1);
    EXPECT_EQ(clock_->time_text(), format_hour_minute(23, 59));
    EXPECT_EQ(clock_->date_text(), format_date(2026, 12, 31));
    for (int i = 0; i < 11; ++i) advance(5000);  // 23:59:55
    EXPECT_EQ(clock_->paints(), first + 1);
    advance(5000);  // 00:00:00
    EXPECT_EQ(clock_->paints(), first + 2);
    EXPECT_EQ(clock_->time_text(), format_hour_minute(0, 0));
    EXPECT_EQ(clock_->date_text(), format_date(2027, 1, 1));
    EXPECT_NE(host::ui::testing::find_text(host::ui::testing::texts(clock_.get()), clock_->date_text().GetString()),
              nullptr);
}

TEST_F(ClockBarTest, SitsBesideTheBottomKeysInEveryLayout) {
    struct Case {
        int type, w, h;
        bool panel;
    };
    for (const Case& c : {Case{0, 800, 600, false}, Case{1, 1140, 800, false}, Case{2, 1125, 800, true}}) {
        clock_.reset();
        remove_instrument_keys();
        main_.reset();
        ui_.reset();
        StartClock(c.type, c.w, c.h, c.panel);
        CRect client, rect;
        main_->GetClientRect(&client);
        clock_->GetWindowRect(&rect);
        main_->ScreenToClient(&rect);
        EXPECT_GT(rect.Width(), 20) << c.type;
        EXPECT_GT(rect.Height(), 10) << c.type;
        EXPECT_LE(rect.bottom, client.bottom) << c.type;
        EXPECT_GE(rect.left, client.left) << c.type;
        const auto drawn = host::ui::testing::texts(clock_.get());
        const auto* time = host::ui::testing::find_text(drawn, clock_->time_text().GetString());
        ASSERT_NE(time, nullptr) << c.type;
        const auto* date = host::ui::testing::find_text(drawn, clock_->date_text().GetString());
        ASSERT_NE(date, nullptr) << c.type;
        for (const auto* text : {time, date}) {  // nothing cut
            EXPECT_GE(text->rect.top, 0) << c.type;
            EXPECT_GE(text->rect.left, 0) << c.type;
            EXPECT_LE(text->rect.right, rect.Width()) << c.type;
            EXPECT_LE(text->rect.bottom, rect.Height()) << c.type;
        }
        EXPECT_LE(time->rect.bottom, date->rect.top) << c.type;
    }
}

}  // namespace
