#include "dsp/talon/long_term_average.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/io/stream.h"
#include "host/codepage.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;

namespace {

constexpr std::uint64_t kSecond = 10000000ULL;
constexpr std::uint64_t kMinute = 60 * kSecond;
constexpr std::uint64_t kHour = 60 * kMinute;
// 2026-01-05 00:00, a whole hour (FILETIME units since 1601).
constexpr std::uint64_t kStart = 134120448000000000ULL;

class LongTermAverageTest : public testsupport::TempDirTest {
protected:
    std::unique_ptr<LongTermAverage> Make(TalonValueRecord& r, const std::wstring& path,
                                          LongTermSettings s = LongTermSettings()) {
        return std::make_unique<LongTermAverage>(&r, path, true, 0, 3600 * kSecond, 82800 * kSecond,
                                                 518400 * kSecond, 1814400 * kSecond, s);
    }
    std::wstring Path(const char* name) { return host::from_utf8((root_ / name).string()); }
    static std::vector<std::uint8_t> FileBytes(const std::wstring& path) {
        std::ifstream f(host::to_utf8(path), std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
    }
};

}  // namespace

TEST_F(LongTermAverageTest, HourlyWindowsAndTheFirstLevel) {
    TalonValueRecord r;
    auto a = Make(r, L"");
    EXPECT_EQ(r.used, 1);
    // Values every 10 minutes: 1..6 in the first hour, 10 in the second.
    for (int i = 0; i < 6; ++i) a->Add(kStart + i * 10 * kMinute, kStart + i * 10 * kMinute, 1.0 + i, 0, true);
    EXPECT_EQ(r.avg[0].completed, 0);
    EXPECT_EQ(r.avg[0].num_samples, 0u);
    EXPECT_EQ(r.live.live, 6.0);
    EXPECT_EQ(r.live.minimum, 1.0);
    a->Add(kStart + kHour, kStart + kHour, 10.0, 0, true);  // closes the first hour
    EXPECT_EQ(r.avg[0].completed, 1);
    EXPECT_EQ(r.avg[0].cnt, 6u);
    EXPECT_DOUBLE_EQ(r.avg[0].avg, 3.5);
    EXPECT_EQ(host::filetime_to_u64(r.avg[0].begin), kStart);
    EXPECT_EQ(host::filetime_to_u64(r.avg[0].end), kStart + kHour);
    EXPECT_EQ(r.avg[1].num_samples, 0u);
    for (int i = 1; i < 6; ++i) a->Add(kStart + kHour + i * 10 * kMinute, 0, 10.0, 0, true);  // end before begin
    a->Add(kStart + 2 * kHour, kStart + 2 * kHour, 20.0, 0, true);
    // Level 1 holds the first hour; avg1 the second.
    EXPECT_DOUBLE_EQ(r.avg[0].avg, 10.0);
    ASSERT_EQ(a->GetLevel(0).samples.size(), 1u);
    EXPECT_DOUBLE_EQ(r.avg[1].avg, 3.5);
    EXPECT_EQ(r.avg[1].cnt, 6u);
    EXPECT_EQ(r.avg[1].completed, 0);
    EXPECT_EQ(host::filetime_to_u64(r.avg[1].begin), kStart);
    EXPECT_EQ(host::filetime_to_u64(r.avg[1].end), kStart + 23 * kHour);
    EXPECT_EQ(r.avg[0].completed, 1);  // avg2 has samples
}

TEST_F(LongTermAverageTest, GapsZerosAndSliding) {
    TalonValueRecord r;
    auto a = Make(r, L"");
    a->Add(kStart, kStart, 0.0, 0, true);
    a->Add(kStart + 10 * kMinute, kStart + 10 * kMinute, -2.0, 0, true);
    // A gap of 30 hours: the old period closes, the new one is the hour that
    // holds the value, and level 1 slides to end where it begins.
    const std::uint64_t later = kStart + 30 * kHour + 25 * kMinute;
    a->Add(later, later, 4.0, 0, true);
    EXPECT_EQ(r.avg[0].num_samples, 2u);
    EXPECT_EQ(r.avg[0].cnt, 0u);
    EXPECT_EQ(r.avg[0].avg, 0.0);  // only zeros: avg 0 with cnt 0
    EXPECT_EQ(a->GetLevel0().begin, kStart + 30 * kHour);
    EXPECT_EQ(a->GetLevel(0).end, kStart + 30 * kHour);
    EXPECT_EQ(a->GetLevel(0).begin, kStart + 7 * kHour);
    EXPECT_TRUE(a->GetLevel(0).completed);
}

// The backup: 4 + 354 + 54 + 4 + sum(25 + 57 n) bytes; a restart restores an
// equal average; damage resets it.
TEST_F(LongTermAverageTest, BackupRestoresAndDamageResets) {
    const std::wstring path = Path("p_id1_ch1_machine.bck");
    TalonValueRecord r;
    {
        auto a = Make(r, path);
        for (int i = 0; i <= 14; ++i) a->Add(kStart + i * 10 * kMinute, kStart + i * 10 * kMinute, 2.0 + i, 0, true);
        // Completions saved the backup; the destructor saves again.
    }
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    ASSERT_EQ(bytes.size(), 4u + 354 + 54 + 4 + (25 + 57 * 1) + 25 + 25);
    TalonValueRecord r2;
    auto b = Make(r2, path);
    TalonValueRecord r3 = r;
    LongTermAverage* restored = b.get();
    {
        // Compare against the state written: a fresh copy loaded from the same file.
        TalonValueRecord r4;
        auto c = Make(r4, path);
        EXPECT_TRUE(*restored == *c);
    }
    EXPECT_EQ(r2, r3);
    EXPECT_EQ(restored->GetLevel(0).samples.size(), 1u);
    b.reset();

    // The window count of level 1 set to 0xFFFFFFFF: reset at once, no windows.
    std::vector<std::uint8_t> damaged = FileBytes(path);
    const std::size_t nAt = 4 + 354 + 54 + 4 + 4 + 8 + 8;
    for (int i = 0; i < 4; ++i) damaged[nAt + i] = 0xFF;
    const std::wstring bad = Path("bad_id1_ch1_machine.bck");
    {
        std::ofstream f(host::to_utf8(bad), std::ios::binary);
        f.write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    }
    TalonValueRecord r5;
    r5.point_id = 8;
    auto d = Make(r5, bad);
    EXPECT_EQ(d->GetLevel(0).samples.size(), 0u);
    EXPECT_EQ(r5.avg[0].cnt, 0u);
    EXPECT_EQ(r5.live.live, DBL_MAX);
    EXPECT_EQ(r5.point_id, 8);
    EXPECT_EQ(r5.used, 1);
}

TEST_F(LongTermAverageTest, JsonRoundTrip) {
    TalonValueRecord r;
    auto a = Make(r, L"");
    for (int i = 0; i <= 13; ++i) a->Add(kStart + i * 10 * kMinute, kStart + i * 10 * kMinute, 1.0 + i, 0, true);
    Json::Value j;
    a->ToJson(j);
    TalonValueRecord r2;
    auto b = Make(r2, L"");
    b->FromJson(j);
    // The JSON form has no "started" flag of level 0: compare the rest.
    EXPECT_EQ(a->GetRecord(), b->GetRecord());
    for (int i = 0; i < LongTermAverage::kLevels; ++i) EXPECT_TRUE(a->GetLevel(i) == b->GetLevel(i)) << i;
    EXPECT_EQ(a->GetLevel0().sum, b->GetLevel0().sum);
    EXPECT_EQ(a->GetLevel0().end, b->GetLevel0().end);
}

TEST_F(LongTermAverageTest, TrendBackfillOnFirstStart) {
    bool createTrend = true;
    LongTermSettings s;
    s.createTrend = &createTrend;
    TalonValueRecord r;
    auto a = Make(r, Path("t_id1_ch1_machine.bck"), s);
    a->Add(kStart, kStart, 10.0, 0, true);
    // 6720 synthetic values over 28 days (step 360 s) rising from 7.0 by
    // 3/6720: the levels keep 28 days less the hour the real value opens.
    std::uint64_t kept = a->GetLevel0().num_samples + r.avg[0].num_samples;
    for (int i = 0; i < 3; ++i)
        for (const auto& w : a->GetLevel(i).samples) kept += w->num_samples;
    EXPECT_EQ(kept, 6720u - 10u + 1u);
    EXPECT_EQ(a->GetLevel(2).samples.size(), 21u * 24u);
    EXPECT_NEAR(r.avg[3].minimum, 7.0, 1e-9);
    EXPECT_NEAR(r.avg[0].maximum, 7.0 + 6719 * 3.0 / 6720, 1e-9);
    EXPECT_EQ(r.live.live, 10.0);
    EXPECT_NEAR(r.avg[3].minimum, 7.0, 1e-9);
    EXPECT_TRUE(createTrend);  // no backup existed
    a.reset();
    TalonValueRecord r2;
    auto b = Make(r2, Path("t_id1_ch1_machine.bck"), s);
    EXPECT_FALSE(createTrend);  // a backup exists: cleared for the run
}
