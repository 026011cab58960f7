// Damaged waveform-animation parts of a project's data: the part loads what
// it can (a member of the wrong kind throws, as documented, and nothing else
// happens) without a crash or an overrun (the sanitizers watch); whatever it
// then holds animates and saves to a part that loads back the same.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include <json/json.h>

#include "core/json/json_helpers.h"
#include "modules/wav_animation_screen/wav_animation.h"
#include "modules/wav_animation_screen/wav_animation_test_util.h"
#include "testsupport/byte_mutator.h"

namespace {

namespace wt = wav_animation_testing;
using k2210::fuzzing::Bytes;

TEST(WavAnimationFuzz, DamagedPartsLoadAnimateAndSaveStable) {
    k2210::DataBufferHolder a, b;
    wt::FillWaveform(a, 11, 100, [](std::uint32_t i) { return static_cast<double>(i); });
    wt::FillWaveform(b, 12, 50, [](std::uint32_t i) { return i % 2 == 0 ? 2.0 : -2.0; }, 1);
    const WavAnimation::Cells cells = {a.Get(), b.Get()};
    WavAnimation source;
    source.SetContent(L"tripod", wt::TripodModel(), AnimationParameters{});
    source.Bind(1, a.Get());
    source.Bind(2, b.Get());
    source.Bind(3, nullptr);
    const std::string seed = k2210::json_file_text(source.SaveToJson());
    const long runs = k2210::fuzzing::run_mutations({Bytes(seed.begin(), seed.end())}, [&](const Bytes& input) {
        Json::Value part;
        std::string messages;
        if (!k2210::parse_json_buffer(messages, reinterpret_cast<const char*>(input.data()),
                                      reinterpret_cast<const char*>(input.data()) + input.size(), part))
            return true;
        WavAnimation anim;
        anim.SetContent(L"tripod", wt::TripodModel(), AnimationParameters{});
        try {
            anim.LoadFromJson(part, cells);
        } catch (const std::exception&) {
            return true;
        }
        EXPECT_LE(anim.Buffers().size(), input.size());
        for (const auto& [direction, buffer] : anim.Buffers()) {
            EXPECT_TRUE(buffer == nullptr || buffer == a.Get() || buffer == b.Get());
            double t = 0.37;
            (void)anim.Value(direction, t);
            (void)anim.MaxAmplitude(direction);
        }
        const Json::Value saved = anim.SaveToJson();
        WavAnimation again;
        again.SetContent(L"tripod", wt::TripodModel(), AnimationParameters{});
        again.LoadFromJson(saved, cells);
        EXPECT_EQ(again.BufferIds(), anim.BufferIds());
        EXPECT_EQ(k2210::json_file_text(again.SaveToJson()), k2210::json_file_text(saved));
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
