#include "platform/base/stop_watch.h"

#include <gtest/gtest.h>

#include "host/time.h"
#include "platform/base/log_test_util.h"
#include "platform/base/logger.h"

namespace {

TEST(StopWatch, TimesAndLogsTheSpan) {
    log_testing::MainLogCapture log;
    main_log().SetLevel(1);
    StopWatch w;
    w.Start();
    Sleep(20);
    w.Stop();
    EXPECT_GE(w.Elapsed(), 15);
    w.Log(L"load");
    ASSERT_FALSE(log.Texts().empty());
    EXPECT_EQ(log.Texts().back().rfind("load = ", 0), 0u);
    EXPECT_EQ(log.Texts().back().substr(log.Texts().back().size() - 2), "ms");
}

}  // namespace
