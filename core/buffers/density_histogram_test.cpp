#include "core/buffers/density_histogram.h"

#include <cmath>

#include <json/json.h>

#include <gtest/gtest.h>

#include "core/buffers/result_record_test_util.h"
#include "testsupport/byte_mutator.h"
#include "core/io/stream.h"
#include "core/records/record_test_util.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;
using k2210::record_testing::Bytes;

namespace {

using Map = std::map<std::int32_t, std::int32_t>;

// The histogram read from the bytes; `error` gets the stream's code.
bool load(Bytes bytes, DensityHistogram& h, Ret* error = nullptr) {
    StreamMem s;
    s.AttachVector(&bytes);
    const bool ok = h.Load(s);
    if (error != nullptr) *error = s.error;
    return ok;
}

DensityHistogram counted(std::initializer_list<double> values, std::int32_t interval = 2) {
    DensityHistogram h;
    h.interval = interval;
    OctaveBands bands;
    bands.Init(h);
    for (double x : values) bands.Count(x);
    return h;
}

}  // namespace

TEST(DensityHistogram, ValuesFallIntoTheirBands) {
    const DensityHistogram h = counted({1.0, 1.5, 3.0, -1.5, 1e-33, -1e-33, 1e-32});
    EXPECT_EQ(h.positiveCounts, (Map{{-532, 1}, {0, 1}, {2, 1}, {7, 1}}));  // 1e-32 is no zero
    EXPECT_EQ(h.negativeCounts, (Map{{2, 1}}));
    EXPECT_EQ(h.zeroCount, 2);
    EXPECT_EQ(h.Total(), 7);
    // Interval 0 is interval 2.
    const DensityHistogram z = counted({1.0, 1.5, 3.0, -1.5}, 0);
    EXPECT_EQ(z.positiveCounts, (Map{{0, 1}, {2, 1}, {7, 1}}));
    // A value without a number counts nowhere.
    EXPECT_EQ(counted({std::nan("")}).Total(), 0);

    OctaveBands bands;
    bands.SetStep(2, 5);
    EXPECT_DOUBLE_EQ(bands.GetStep(), std::log10(2.0) / 5);
    EXPECT_EQ(bands.BandEdge(0), 1.0);
    EXPECT_NEAR(bands.BandEdge(5), 2.0, 1e-12);
    EXPECT_NEAR(bands.BandEdge(6), 2.2974, 1e-4);  // band 5 covers 2 to about 2.297
    bands.SetStep(std::pair<std::int32_t, std::int32_t>{10, 1});
    EXPECT_EQ(bands.BandIndex(999.0), 2);
    EXPECT_NEAR(bands.BandEdge(-3), 1e-3, 1e-18);
    // Settings a damaged record may bring never make the step 0 or endless.
    bands.SetStep(1, 0);
    EXPECT_DOUBLE_EQ(bands.GetStep(), std::log10(2.0));
    bands.SetStep(2, INT32_MAX);
    EXPECT_EQ(bands.BandIndex(1e300), INT32_MAX);
    EXPECT_EQ(bands.BandIndex(1e-300), INT32_MIN);

    DensityHistogram c = h;
    c.interval = 10;
    c.bandsPerInterval = 3;
    c.Clear();
    EXPECT_EQ(c.Total(), 0);
    EXPECT_TRUE(c.positiveCounts.empty() && c.negativeCounts.empty());
    EXPECT_EQ(c.interval, 10);
    EXPECT_EQ(c.bandsPerInterval, 3);
    EXPECT_EQ(DensityHistogram::EstimateSize(5), 4024u);
    EXPECT_EQ(DensityHistogram::EstimateSize(UINT32_MAX), UINT32_MAX);
}

TEST(DensityHistogram, StoredBlocksAndShortOrDamagedOnes) {
    using namespace k2210::record_testing;
    EXPECT_EQ(to_bytes(DensityHistogram{}).size(), 24u);
    EXPECT_EQ(DensityHistogram{}.GetStoredSize(), 24u);
    const DensityHistogram h = counted({1.0, 1.5, 3.0, -1.5, 1e-33});
    bool ok = false;
    const Bytes b = to_bytes(h, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(b.size(), 56u);
    EXPECT_EQ(get_u32(b, 0), 56u);
    EXPECT_EQ(get_u32(b, 16), 3u);
    EXPECT_EQ(get_u32(b, 20 + 8 * 2), 7u);  // bands ascending
    EXPECT_EQ(get_u32(b, 44), 1u);
    DensityHistogram back;
    ASSERT_TRUE(load(b, back));
    EXPECT_EQ(back.positiveCounts, h.positiveCounts);
    EXPECT_EQ(back.negativeCounts, h.negativeCounts);
    EXPECT_EQ(back.zeroCount, 1);

    // A block that ends after the bands per interval keeps the defaults behind.
    DensityHistogram shortOne = h;
    Bytes cut = cut_block(b, 12);
    put_u32(cut, 8, 12);
    ASSERT_TRUE(load(cut, shortOne));
    EXPECT_EQ(shortOne.bandsPerInterval, 12);
    EXPECT_EQ(shortOne.zeroCount, 0);
    EXPECT_TRUE(shortOne.positiveCounts.empty() && shortOne.negativeCounts.empty());

    // An entry count the block cannot hold is damage (20), found before any
    // entry is read; so is a block that runs past the data.
    for (const auto& [at, value] :
         {std::pair<std::size_t, std::uint32_t>{16, 4}, {16, 0x7fffffff}, {16, 0xffffffff}, {44, 2}}) {
        Bytes bad = b;
        put_u32(bad, at, value);
        DensityHistogram x;
        Ret error = NoError;
        EXPECT_FALSE(load(bad, x, &error)) << at << " " << value;
        EXPECT_EQ(error, StructSizeError) << at << " " << value;
    }
    Bytes truncated = b;
    truncated.resize(40);
    DensityHistogram x;
    Ret error = NoError;
    EXPECT_FALSE(load(truncated, x, &error));
    EXPECT_EQ(error, StructSizeError);
}

TEST(DensityHistogram, FuzzedBlocksFailCleanly) {
    const Bytes seed = record_testing::to_bytes(counted({1.0, 2.5, 1e6, -3.0, -1e-6, 0.0}));
    const long runs = fuzzing::run_mutations({seed}, [](const fuzzing::Bytes& input) {
        DensityHistogram h;
        // Every entry came from the bytes (a block may end before the second
        // map's count, 4 bytes short of the stored size).
        if (load(input, h)) {
            EXPECT_LE(h.GetStoredSize(), std::max<std::size_t>(input.size() + 4, 24));
        }
        return true;
    });
    EXPECT_GT(runs, 0);
}

class DensityFiles : public testsupport::TempDirTest {};

// The empty block and the block of 3 + 1 bands as the decoder from the layout reads them.
TEST_F(DensityFiles, BlocksMatchTheIndependentDecoder) {
    result_record_testing::BlockDecoder structs(false);
    if (!structs.Available()) GTEST_SKIP() << "no python3";
    const DensityHistogram full = counted({1.0, 1.5, 3.0, -1.5, 1e-33});
    for (const DensityHistogram& h : {DensityHistogram{}, full}) {
        const Bytes b = record_testing::to_bytes(h);
        Put("h.bin", std::string(b.begin(), b.end()));
        std::string text;
        ASSERT_TRUE(structs.Run("histogram '" + N("h.bin").string() + "'", text)) << text;
        Json::Value j;
        ASSERT_TRUE(Json::Reader().parse(text, j)) << text;
        EXPECT_EQ(j["length"].asUInt(), h.GetStoredSize());
        EXPECT_EQ(j["interval"].asInt(), 2);
        EXPECT_EQ(j["bandsPerInterval"].asInt(), 5);
        EXPECT_EQ(j["zeroCount"].asInt(), h.zeroCount);
        Map positive, negative;
        for (const auto& e : j["positive"]) positive[e[0].asInt()] = e[1].asInt();
        for (const auto& e : j["negative"]) negative[e[0].asInt()] = e[1].asInt();
        EXPECT_EQ(positive, h.positiveCounts);
        EXPECT_EQ(negative, h.negativeCounts);
    }
    EXPECT_EQ(full.GetStoredSize(), 56u);
}
