// Bounded random damage to the stored recording setup and recorder header,
// and random bytes for the older header layouts: every damaged block loads or
// fails with an error code, never crashes or reads past its bytes (the
// sanitizers watch), and whatever loads saves and loads again to the same
// bytes. Fixed seed; K2_FUZZ_ITERATIONS sets more rounds.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/datafile/raw_record.h"
#include "core/io/stream.h"
#include "testsupport/fuzz_rounds.h"

using namespace k2210;
using namespace k2210::raw;

namespace {

using Bytes = std::vector<std::uint8_t>;

using testsupport::fuzz_rounds;

template <class T>
Bytes saved(T& record) {
    Bytes b;
    StreamMem s;
    s.AttachVector(&b);
    EXPECT_TRUE(record.Save(s));
    return b;
}

Bytes mutate(const Bytes& seed, std::mt19937& rng) {
    Bytes b = seed;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !b.empty(); ++e) {
        const std::size_t at = rng() % b.size();
        switch (rng() % 6) {
            case 0: b[at] = static_cast<std::uint8_t>(b[at] ^ (1u << (rng() % 8))); break;
            case 1: b[at] = static_cast<std::uint8_t>(rng()); break;
            case 2:  // a length or count word: huge, small or random
                if (at + 4 <= b.size()) {
                    const std::uint32_t words[] = {0u, 1u, 4u, 0x7fffffffu, 0xffffffffu,
                                                   static_cast<std::uint32_t>(rng())};
                    const std::uint32_t w = words[rng() % std::size(words)];
                    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(w >> (8 * k));
                }
                break;
            case 3: b.resize(at); break;
            case 4: b.insert(b.begin() + static_cast<long>(at), static_cast<std::uint8_t>(rng())); break;
            default: b.erase(b.begin() + static_cast<long>(at)); break;
        }
    }
    return b;
}

// Loads a damaged block: a failure leaves a code; a success saves, and what
// it saved loads and saves again to the same bytes.
template <class T>
bool check_load(const Bytes& input, int round) {
    Bytes bytes = input;
    StreamMem s;
    if (bytes.empty()) {
        s.AttachVector(&bytes);
    } else {
        s.Attach(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    T record;
    if (!record.Load(s)) {
        EXPECT_NE(s.error, NoError) << "round " << round << ": a failed load leaves a code";
        return false;
    }
    const Bytes first = saved(record);
    StreamMem again;
    Bytes copy = first;
    again.Attach(copy.data(), static_cast<std::uint32_t>(copy.size()));
    T back;
    EXPECT_TRUE(back.Load(again)) << "round " << round;
    EXPECT_EQ(saved(back), first) << "round " << round;
    return true;
}

void use_setup(const RecordingSetup& s) {
    (void)s.GetBitsPerFrame();
    (void)s.GetBlockBytes();
    (void)s.GetBlockDurationTicks();
    (void)s.GetBlockCountFor(3600);
    (void)s.GetPreviewRecordBytes();
    (void)s.format.EstimateBytesPerSecond();
}

}  // namespace

TEST(DatafileRawRecordFuzz, DamagedSetupsAndHeadersLoadOrFailCleanly) {
    RecordingSetup setup = default_recording_setup();
    setup.format.acChannels[2] = 1;
    setup.format.dcChannels[1] = 1;
    setup.sensors[1].sensitivity = 100.0f;
    setup.sensors[3].sourceType = 2;  // stores a second unit
    setup.dcSensors[0].offset = -1.5f;
    setup.tachoSensor.trigThreshold = 0.5f;
    setup.timeZoneBias = 120;
    RecorderHeader header;
    header.setup = setup;
    header.settings.recordLength = 5.0f;
    const Bytes setupBytes = saved(setup);
    const Bytes headerBytes = saved(header);
    ASSERT_EQ(setupBytes.size(), setup.GetStoredSize());

    std::mt19937 rng(8117);
    const int rounds = fuzz_rounds(6000);
    int loaded = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool ok = round % 2 == 0 ? check_load<RecordingSetup>(mutate(setupBytes, rng), round)
                                       : check_load<RecorderHeader>(mutate(headerBytes, rng), round);
        loaded += ok ? 1 : 0;
        if (::testing::Test::HasFailure()) return;
    }
    std::printf("%d damaged blocks, %d loaded\n", rounds, loaded);
    // A loaded setup's derived sizes with damaged geometry words.
    for (int round = 0; round < 200; ++round) {
        Bytes bytes = mutate(setupBytes, rng);
        StreamMem s;
        if (bytes.empty()) continue;
        s.Attach(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        RecordingSetup loaded;
        if (loaded.Load(s)) use_setup(loaded);
    }
}

TEST(DatafileRawRecordFuzz, OlderHeaderLayoutsTakeAnyBytes) {
    std::mt19937 rng(2048);
    const int rounds = fuzz_rounds(3000);
    for (int round = 0; round < rounds; ++round) {
        Bytes bytes(rng() % 2200);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0);
        RecorderHeader h;
        const bool v2 = recorder_header_from_v2(bytes.data(), bytes.size(), h);
        const bool v3 = recorder_header_from_v3(bytes.data(), bytes.size(), h);
        const bool v4 = recorder_header_from_v4(bytes.data(), bytes.size(), h);
        EXPECT_EQ(v2, bytes.size() >= 220u) << round;
        EXPECT_EQ(v3, bytes.size() >= 520u) << round;
        EXPECT_EQ(v4, bytes.size() >= 1120u) << round;
        use_setup(h.setup);
        // What a layout gave saves as a current header.
        Bytes out;
        StreamMem s;
        s.AttachVector(&out);
        EXPECT_TRUE(h.Save(s)) << round;
    }
}
