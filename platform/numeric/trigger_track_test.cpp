#include "platform/numeric/trigger_track.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<BYTE> bytes(const BYTE* p, int n) { return std::vector<BYTE>(p, p + n); }

TEST(SystemTriggerTrack, WindowKeepsTheNewestBytesOldestFirst) {
    BYTE source[4] = {1, 2, 3, 4};
    TriggerTrackWindow w;
    ASSERT_TRUE(w.Init(source, 4, 2));
    EXPECT_EQ(bytes(w.Data(), w.Size()), (std::vector<BYTE>{0, 0, 0, 0, 0, 0}));
    w.Advance();
    EXPECT_EQ(bytes(w.Data(), w.Size()), (std::vector<BYTE>{0, 0, 1, 2, 3, 4}));
    const BYTE next[4] = {5, 6, 7, 8};
    std::copy(next, next + 4, source);
    w.Advance();
    EXPECT_EQ(bytes(w.Data(), w.Size()), (std::vector<BYTE>{3, 4, 5, 6, 7, 8}));
    // A window that keeps more than it adds moves overlapping bytes correctly.
    BYTE one[1] = {9};
    ASSERT_TRUE(w.Init(one, 1, 3));
    for (BYTE b = 1; b <= 4; ++b) {
        one[0] = b;
        w.Advance();
    }
    EXPECT_EQ(bytes(w.Data(), w.Size()), (std::vector<BYTE>{1, 2, 3, 4}));
    EXPECT_FALSE(w.Init(one, -1, 3));
    EXPECT_EQ(w.Size(), 0);
    w.Advance();  // nothing to do, nothing touched
}

TEST(SystemTriggerTrack, DecimatorKeepsFirstEventAndFlagsCollisions) {
    BYTE source[9] = {0, 5, 0, 0, 0, 0, 7, 0, 9};
    TriggerTrackDecimator d;
    ASSERT_TRUE(d.Init(source, 9, 3));
    EXPECT_EQ(d.Factor(), 3);
    d.Run();
    EXPECT_EQ(bytes(d.Output(), 3), (std::vector<BYTE>{5, 0, 7}));
    EXPECT_EQ(d.CollisionNow(), 1);
    EXPECT_EQ(d.CollisionSeen(), 1);
    std::fill(source, source + 9, 0);
    source[4] = 1;
    d.Run();
    EXPECT_EQ(bytes(d.Output(), 3), (std::vector<BYTE>{0, 1, 0}));
    EXPECT_EQ(d.CollisionNow(), 0);
    EXPECT_EQ(d.CollisionSeen(), 1);  // until the next Init
}

TEST(SystemTriggerTrack, DecimatorIgnoresTheRemainderAndRefusesBadSizes) {
    BYTE source[7] = {0, 0, 1, 0, 0, 0, 4};  // factor 3: the seventh byte is never read
    TriggerTrackDecimator d;
    ASSERT_TRUE(d.Init(source, 7, 2));
    d.Run();
    EXPECT_EQ(bytes(d.Output(), 2), (std::vector<BYTE>{1, 0}));
    EXPECT_EQ(d.CollisionSeen(), 0);
    EXPECT_FALSE(d.Init(source, 7, 0));
    EXPECT_FALSE(d.Init(source, 2, 3));
    d.Run();  // no buffer: nothing written
    EXPECT_EQ(d.OutputLength(), 0);
}

TEST(SystemTriggerTrack, DeleteListsSkipNullsAndKeepStorage) {
    std::vector<TriggerTrackDecimator*> decimators{new TriggerTrackDecimator, nullptr, new TriggerTrackDecimator};
    std::vector<TriggerTrackWindow*> windows{nullptr, new TriggerTrackWindow};
    BYTE src[4] = {};
    windows[1]->Init(src, 4, 4);
    const auto capacity = decimators.capacity();
    delete_trigger_decimators(decimators);
    delete_trigger_windows(windows);
    EXPECT_TRUE(decimators.empty());
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(decimators.capacity(), capacity);
}

}  // namespace
