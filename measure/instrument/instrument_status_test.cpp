#include "measure/instrument/instrument_status.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/base/log_test_util.h"
#include "platform/settings/shared_memory_block.h"

TEST(InstrumentStatus, FirstErrorIsKeptUntilOk) {
    log_testing::MainLogCapture log;
    InstrumentStatus st;
    st.Reset(true, 1, L"Board B", L"Board_1");
    st.ReportError(17, false, CString());
    st.ReportError(9, true, L"later");
    EXPECT_EQ(st.ErrorCode(), 17);
    st.ReportOk();
    st.ReportError(9, true, L"again");
    EXPECT_EQ(st.ErrorCode(), 9);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Board_1: error (17)", "Board_1: ok", "Board_1: error (9)"}));
}

TEST(InstrumentStatus, ChannelReportsLogOnlyChanges) {
    log_testing::MainLogCapture log;
    InstrumentStatus st;
    st.Reset(true, 0, L"", L"B");
    st.TakeChanged();
    st.ReportIcp(2, true);
    st.ReportIcp(2, true);
    EXPECT_TRUE(st.TakeChanged());
    EXPECT_TRUE(st.HasIcpError());
    st.ReportIcp(2, false);
    st.ReportAcOverload(0, true);
    st.ReportDcOverload(3, true);
    st.ReportDcOverload(3, false);
    st.ReportRealTime(true);
    st.ReportRealTime(true);
    st.ReportRealTime(false);
    st.ReportIcp(7, true);  // no such channel: ignored
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"B: icp err 2", "B: icp ok 2", "B: overload ac 0",
                                                     "B: overload dc 3", "B: overload dc ok 3", "B: error nonRT",
                                                     "B: RT"}));
}

// The module thread reports channel states while the display reads them
// and takes the change mark under the lock (a race the thread sanitizer
// build finds when the report does not take the lock).
TEST(InstrumentStatus, ChannelReportsFromTheModuleThreadMeetTheDisplayUnderTheLock) {
    log_testing::MainLogCapture log;
    InstrumentStatus s;
    s.Reset(true, 0, L"1", L"board");
    std::thread module([&] {
        for (int i = 0; i < 2000; ++i) {
            s.ReportIcp(i % 4, i % 2 == 0);
            s.ReportAcOverload(i % 4, i % 3 == 0);
            s.ReportDcOverload(i % 4, i % 5 == 0);
        }
        s.ReportIcp(1, true);
    });
    int changes = 0;
    for (int i = 0; i < 2000; ++i) {
        CSingleLock guard(&s.Lock(), true);
        changes += s.TakeChanged() ? 1 : 0;
        (void)s.HasIcpError();
        (void)s.HasAcOverload();
        (void)s.HasDcOverload();
    }
    module.join();
    CSingleLock guard(&s.Lock(), true);
    EXPECT_TRUE(s.HasIcpError());
    EXPECT_GT(changes + (s.TakeChanged() ? 1 : 0), 0);
}

TEST(InstrumentStatus, StatesAndProgress) {
    InstrumentStatus st;
    st.Reset(false, 0, L"", L"B");
    std::int32_t state = 0;
    std::int64_t cur = 0, init = 0, cd = 0;
    st.GetProgress(state, cur, init, cd);
    EXPECT_EQ(state, InstrumentStatus::kMeasuring);
    const std::int64_t values[] = {5000, 7000, 3000};
    const std::int64_t shown[] = {5000, 5000, 3000};
    for (int i = 0; i < 3; ++i) {
        st.SetFilling(values[i]);
        st.GetProgress(state, cur, init, cd);
        EXPECT_EQ(init, 5000);
        EXPECT_EQ(cur, shown[i]);
    }
    st.StartCountdown(100);
    st.AdvanceCountdown(30);
    st.GetProgress(state, cur, init, cd);
    EXPECT_EQ(cd, 70);
    st.SetStopping();
    st.TakeChanged();
    st.AdvanceCountdown(30);
    st.GetProgress(state, cur, init, cd);
    EXPECT_EQ(state, InstrumentStatus::kStopping);
    EXPECT_EQ(cd, 70);
    EXPECT_FALSE(st.TakeChanged());
    st.SetWaiting();  // kept while stopping
    EXPECT_FALSE(st.IsWaiting());
    st.SetIdle();
    EXPECT_TRUE(st.Stopped());
}

TEST(InstrumentStatus, PublishesTheStatusRecord) {
    const std::string id = "k2status" + std::to_string(::getpid());
    SharedMemoryBlock owner(id);
    ASSERT_TRUE(owner.Create(InstrumentStatus::kRecordSize));
    InstrumentStatus st;
    st.Reset(true, 0, L"", L"B");
    st.AttachBlock(std::make_unique<SharedMemoryBlock>(id));
    st.ReportError(17, false, CString());
    st.ReportAcOverload(1, true);
    st.ReportOk();  // publishes the overload too
    std::uint8_t bytes[InstrumentStatus::kRecordSize] = {};
    std::int32_t size = sizeof bytes;
    ASSERT_TRUE(owner.Read(bytes, size));
    ASSERT_EQ(size, InstrumentStatus::kRecordSize);
    EXPECT_EQ(bytes[0], 33);
    EXPECT_EQ(bytes[12], 0);  // error cleared
    EXPECT_EQ(bytes[25], 1);  // AC overload of channel 1
    EXPECT_NE(bytes[11] | bytes[10] | bytes[9], 0);  // publication time
    owner.Invalidate();
}
