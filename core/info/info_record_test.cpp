#include "core/info/info_record.h"
#include "testsupport/kill_test.h"
#include "testsupport/temp_dir_test.h"

#include <chrono>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>


namespace k2210 {
namespace {

InfoRecord sample() {
    InfoRecord r;
    r.type = "K2210";
    r.serialNumber = "SN-1";
    r.firmware = "1.2.3";
    r.acChannelsOnBoard = 4;
    r.dcChannelsOnBoard = 4;
    r.boards = 2;
    r.mpx = 8;
    r.cpu = "Atom";
    r.hwVersion = "B";
    r.charger = "12V 2A";
    r.modules = {"analyser", "balancer"};
    return r;
}

class InfoFile : public testsupport::TempDirTest {
protected:
    using clock = std::filesystem::file_time_type::clock;
    // Dates the file back, so that a rewrite shows in its time.
    void Age(const std::string& rel) { std::filesystem::last_write_time(N(rel), clock::now() - std::chrono::hours(5)); }
    std::filesystem::file_time_type Time(const std::string& rel) { return std::filesystem::last_write_time(N(rel)); }
};

TEST_F(InfoFile, WrittenOnlyWhenChanged) {
    const InfoRecord r = sample();
    ASSERT_EQ(write_info_file(P(), r), NoError);
    const std::string text = Read("info");
    for (const char* member : {"\"About\"", "\"FW\"", "\"SN\"", "\"Type\"", "\"Hardware\"", "\"AcChannelsOnBoard\"",
                               "\"Mpx\"", "\"Charger\"", "\"Modules\""})
        EXPECT_NE(text.find(member), std::string::npos) << member;
    InfoRecord back;
    ASSERT_EQ(back.LoadFile(P(L"info")), NoError);
    EXPECT_EQ(back, r);

    Age("info");
    const auto old = Time("info");
    ASSERT_EQ(write_info_file(P(), r), NoError);
    EXPECT_EQ(Time("info"), old);

    InfoRecord c = r;
    c.charger = "24V";
    EXPECT_TRUE(c.AboutEquals(r));
    EXPECT_FALSE(c.HardwareEquals(r));
    ASSERT_EQ(write_info_file(P(), c), NoError);
    EXPECT_NE(Time("info"), old);
    ASSERT_EQ(back.LoadFile(P(L"info")), NoError);
    EXPECT_EQ(back.charger, "24V");

    // A damaged file is rewritten.
    Put("info", "{ not json");
    EXPECT_EQ(back.LoadFile(P(L"info")), CompatibilityError);
    ASSERT_EQ(write_info_file(P(), c), NoError);
    ASSERT_EQ(back.LoadFile(P(L"info")), NoError);
    EXPECT_EQ(back, c);

    EXPECT_EQ(back.LoadFile(P(L"missing")), FileDescriptor);
    EXPECT_EQ(back, InfoRecord());
    EXPECT_EQ(write_info_file(P(L"no/folder"), c), FileDescriptor);
}

// A writer killed at random moments: the file always reads back whole, as
// the record before the write or the one written, and the next write clears
// what the kill left beside it.
TEST_F(InfoFile, KilledWritesLeaveAWholeRecord) {
    InfoRecord a = sample();
    InfoRecord b = sample();
    for (int i = 0; i < 3000; ++i) {  // long enough for a kill to land inside a write
        a.modules.push_back("module a " + std::to_string(i));
        b.modules.push_back("module b " + std::to_string(i));
    }
    const std::wstring path = P(L"info");
    ASSERT_EQ(a.WriteFile(path), NoError);
    std::mt19937 rng(53);
    const int rounds = testsupport::kill_rounds(100);
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(testsupport::run_and_kill(
            [&](const std::function<void()>& started) {
                for (int k = 0;; ++k) {
                    if (k == 1) started();  // the delay counts from the end of a whole write
                    (k % 2 ? a : b).WriteFile(path);
                }
            },
            rng, 20000))
            << round;
        InfoRecord back;
        ASSERT_EQ(back.LoadFile(path), NoError) << "round " << round;
        ASSERT_TRUE(back == a || back == b) << round;
    }
    ASSERT_EQ(a.WriteFile(path), NoError);
    EXPECT_FALSE(Exists("info.tmp"));
}

TEST_F(InfoFile, MembersOfOtherTypes) {
    InfoRecord empty;
    ASSERT_EQ(empty.WriteFile(P(L"info")), NoError);
    EXPECT_NE(Read("info").find("\"Modules\" : null"), std::string::npos);
    InfoRecord back = sample();
    ASSERT_EQ(back.LoadFile(P(L"info")), NoError);
    EXPECT_EQ(back, empty);

    Put("info", R"({"About": {"Type": 5, "SN": "x"}, "Modules": ["a", 3, null, "b"]})");
    ASSERT_EQ(back.LoadFile(P(L"info")), NoError);
    EXPECT_EQ(back.type, "");
    EXPECT_EQ(back.serialNumber, "x");
    EXPECT_EQ(back.boards, 0);
    EXPECT_EQ(back.cpu, "");
    EXPECT_EQ(back.modules, (std::vector<std::string>{"a", "", "", "b"}));

    InfoRecord kept = sample();
    Json::Value root;
    root["Hardware"]["Boards"] = "two";
    root["Hardware"]["Mpx"] = 3;
    root["Modules"] = "not a list";
    kept.FromJson(root);
    EXPECT_EQ(kept.boards, 2);
    EXPECT_EQ(kept.mpx, 3);
    EXPECT_EQ(kept.modules, sample().modules);
    root["Modules"] = Json::Value(Json::nullValue);
    kept.FromJson(root);
    EXPECT_EQ(kept.modules, sample().modules);
}

}  // namespace
}  // namespace k2210
