#include "platform/base/bounded_log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string stamp(int i) {
    char b[32];
    std::snprintf(b, sizeof b, "2024/01/01 00:00:%02d.%03d", i / 1000 % 60, i % 1000);
    return b;
}

void fill(BoundedLog& log, int from, int to) {
    for (int i = from; i < to; ++i) log.Add("M", stamp(i) + ";line\n");
}

std::string take(BoundedLog& log) {
    std::vector<std::uint8_t> out;
    log.TakeAll(out);
    return std::string(out.begin(), out.end());
}

TEST(BoundedLog, TrimsAt1500ToAThousandWithANoticeInFront) {
    BoundedLog log;
    fill(log, 0, 1499);
    log.Add("M", stamp(1499) + ";x\n");
    EXPECT_EQ(log.LineCount(), 1500u);
    log.Add("M", stamp(1500) + ";y\n", stamp(1500) + ";extra\n");
    EXPECT_EQ(log.LineCount(), 1003u);

    fill(log, 1501, 1998);  // 1500 lines again
    log.Add("M", stamp(1998) + ";z\n");
    EXPECT_EQ(log.LineCount(), 1002u);
    const std::string all = take(log);
    // 500 dropped by the first trim, 500 - 1 (the first notice) by the second;
    // the time stamp stays that of the first dropped line.
    EXPECT_EQ(all.rfind("Q;removed 999 log lines since " + stamp(0) + "\n", 0), 0u) << all.substr(0, 80);
    EXPECT_EQ(log.LineCount(), 0u);

    take(log);  // empty store: nothing, and the notice state is cleared
    fill(log, 0, 1501);
    EXPECT_EQ(take(log).rfind("Q;removed 500 log lines since " + stamp(0) + "\n", 0), 0u);
}

}  // namespace
