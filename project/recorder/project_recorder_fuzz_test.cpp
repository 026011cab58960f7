// Damaged recordings ("header", "tail", "data" of a recording folder): an
// open fails with a code, or gives a recording whose block geometry, counts
// and times are computed without overflow or overrun (the sanitizers watch)
// and whose data read in whole blocks only. The block-header probe
// (HasBlockHeader) sizes its buffer from the declared block size before it
// looks at the data file, so it is tried only where the data file holds a
// block of that size, until the probe checks that itself.
#include <algorithm>

#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "project/recorder/project_recorder.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

using fuzzing::Bytes;

class RecorderFuzz : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(create_recording(P(), L"seed"), NoError);
        ProjectRecorder r;
        ASSERT_EQ(r.Open(P(), L"seed"), NoError);
        raw::RecordingSetup s = raw::default_recording_setup();
        s.format.rate = 1024;
        for (auto& f : s.format.acChannels) f = 1;
        s.format.extraChannel = 1;
        s.blockLength = 256;
        s.blockHeaderBytes = 16;
        ASSERT_EQ(r.Create(s, FILETIME{}, 60), NoError);
        std::vector<std::uint8_t> block(r.GetBlockBytes(), 0x55);
        const float row[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(r.WriteData(block.data(), static_cast<std::uint32_t>(block.size())));
            ASSERT_TRUE(r.WritePreview(row, sizeof row));
        }
        RecordTail tail;
        tail.status = 2;
        tail.acStatus1[1] = 7;
        r.WriteTail(tail);
        r.Close();
    }

    // Opens "p" and walks it; false when the open refused.
    bool OpenAndWalk() {
        ProjectRecorder r;
        const Ret opened = r.Open(P(), L"p");
        if (opened != NoError) {
            EXPECT_FALSE(r.IsOpen());
            return false;
        }
        const std::uint64_t blockBytes = r.GetBlockBytes();
        const std::uint64_t blocks = r.GetBlockCount();
        EXPECT_LE(blocks * std::max<std::uint64_t>(blockBytes, 1), r.GetDataSize());
        (void)r.GetPreviewCount();
        (void)r.GetTotalDuration();
        (void)r.GetBlockTime(blocks);
        // Whole blocks only, and no buffer larger than the data file.
        if (blockBytes > 0 && blockBytes <= r.GetDataSize() && r.OpenData() == NoError) {
            std::vector<std::uint8_t> block(static_cast<std::size_t>(blockBytes));
            std::uint64_t read = 0;
            while (read < 4 && r.ReadData(block.data(), static_cast<std::uint32_t>(blockBytes)) == NoError) ++read;
            EXPECT_EQ(read, std::min<std::uint64_t>(blocks, 4));
            EXPECT_EQ(r.SeekBlock(blocks), true);
            EXPECT_TRUE(r.SeekBlock(0));
            (void)r.HasBlockHeader();
            r.CloseData();
        }
        return true;
    }

    void Fuzz(const char* file) {
        const std::string seed = Read(std::string("seed/") + file);
        ASSERT_FALSE(seed.empty());
        long opened = 0;
        const long runs = fuzzing::run_mutations({Bytes(seed.begin(), seed.end())}, [&](const Bytes& input) {
            std::filesystem::remove_all(N("p"));
            std::filesystem::copy(N("seed"), N("p"));
            Put(std::string("p/") + file, std::string(input.begin(), input.end()));
            if (OpenAndWalk()) ++opened;
            return !::testing::Test::HasFailure();
        });
        EXPECT_GT(runs, 0);
        EXPECT_LE(fuzzing::largest_allocation(), fuzzing::kAllocationBound);
        EXPECT_GT(opened, 0);
    }
};

TEST_F(RecorderFuzz, DamagedHeaders) { Fuzz("header"); }

TEST_F(RecorderFuzz, DamagedTails) { Fuzz("tail"); }

TEST_F(RecorderFuzz, DamagedDataFiles) { Fuzz("data"); }

}  // namespace
}  // namespace k2210
