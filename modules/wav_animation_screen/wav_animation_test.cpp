#include "modules/wav_animation_screen/wav_animation.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include "core/defs/definition_builders.h"
#include "modules/wav_animation_screen/wav_animation_test_util.h"

namespace wt = wav_animation_testing;

namespace {

class WavAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cell 11: a ramp of 100 samples; 12: a sine-like table of 50; 13: an empty waveform;
        // 14: a spectrum (no time waveform).
        wt::FillWaveform(a_, 11, 100, [](std::uint32_t i) { return static_cast<double>(i); });
        wt::FillWaveform(b_, 12, 50, [](std::uint32_t i) { return i % 2 == 0 ? 2.0 : -2.0; }, 1);
        empty_.Create(k2210::make_waveform_definition(64, 1000.0f, 2), 13);
        spectrum_.Create(k2210::make_spectrum_definition(400, 1000.0f, 0), 14);
        cells_ = {a_.Get(), b_.Get(), empty_.Get(), spectrum_.Get()};
        dt_ = a_.Get()->GetDefinition().GetAbscissaStep();
        anim_.SetContent(L"tripod", wt::TripodModel(), AnimationParameters{});
    }

    k2210::DataBufferHolder a_, b_, empty_, spectrum_;
    WavAnimation::Cells cells_;
    WavAnimation anim_;
    double dt_ = 0.0;
};

TEST_F(WavAnimationTest, TheSampleAtATimeSnapsAndWrapsIntoTheBuffer) {
    ASSERT_GT(dt_, 0.0);
    anim_.Bind(1, a_.Get());
    struct Case {
        const char* name;
        double time;
        double value;
        double snapped;
    };
    const Case cases[] = {
        {"start", 0.0, 0.0, 0.0},
        {"rounded to the nearest sample", 7.4 * dt_, 7.0, 7.0 * dt_},
        {"rounded up", 7.6 * dt_, 8.0, 8.0 * dt_},
        {"last sample", 99.0 * dt_, 99.0, 99.0 * dt_},
        {"one past the end wraps to the first", 100.0 * dt_, 0.0, 0.0},
        {"negative maps to the end", -1.0 * dt_, 99.0, 99.0 * dt_},
        {"far negative", -250.0 * dt_, 50.0, 50.0 * dt_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double t = c.time;
        EXPECT_DOUBLE_EQ(anim_.Value(1, t), c.value);
        EXPECT_NEAR(t, c.snapped, 1e-12);
    }
    EXPECT_DOUBLE_EQ(anim_.MaxAmplitude(1), 99.0);
}

TEST_F(WavAnimationTest, UnboundEmptyAndOtherKindsGiveNothing) {
    anim_.Bind(1, empty_.Get());
    anim_.Bind(2, nullptr);
    for (std::int32_t d : {1, 2, 3}) {
        double t = 5.0 * dt_;
        EXPECT_EQ(anim_.Value(d, t), 0.0) << d;
        EXPECT_EQ(t, 5.0 * dt_) << "an unused time stays as it was";
        EXPECT_EQ(anim_.MaxAmplitude(d), 0.0) << d;
    }
    // With all buffers empty the model stands still.
    EXPECT_EQ(anim_.AmplitudeScale(), 0.0);
    // A spectrum stored under a direction resolves to no buffer.
    Json::Value stored = anim_.SaveToJson();
    stored["dirs to buffers"] = Json::Value(Json::arrayValue);
    Json::Value entry;
    entry["dir id"] = 3;
    entry["buf id"] = 14;
    stored["dirs to buffers"].append(entry);
    anim_.LoadFromJson(stored, cells_);
    EXPECT_EQ(anim_.Buffers().at(3), nullptr);
    EXPECT_EQ(anim_.BufferIds().at(3), 14u);
}

TEST_F(WavAnimationTest, TheStoredBindingRoundTripsAndReadsIdsGivenAsText) {
    anim_.Bind(2, b_.Get());
    anim_.Bind(1, a_.Get());
    anim_.Parameters().vibrationScale = 75.0;
    const Json::Value saved = anim_.SaveToJson();
    ASSERT_TRUE(saved["dirs to buffers"].isArray());
    ASSERT_EQ(saved["dirs to buffers"].size(), 2u);
    EXPECT_EQ(saved["dirs to buffers"][0]["dir id"].asInt(), 1);
    EXPECT_EQ(saved["dirs to buffers"][0]["buf id"].asUInt(), 11u);
    EXPECT_EQ(saved["dirs to buffers"][1]["dir id"].asInt(), 2);
    EXPECT_EQ(saved["dirs to buffers"][1]["buf id"].asUInt(), 12u);
    EXPECT_EQ(saved["model name"].asString(), "tripod");
    EXPECT_DOUBLE_EQ(saved["parameters"]["vibration scale"].asDouble(), 75.0);

    Json::Value edited = saved;
    edited["dirs to buffers"][1]["buf id"] = "12";
    edited["dirs to buffers"][0]["dir id"] = "1";
    // Unreadable elements are skipped, an unknown cell keeps its id unresolved.
    Json::Value bad;
    bad["dir id"] = "x";
    bad["buf id"] = 11;
    edited["dirs to buffers"].append(bad);
    edited["dirs to buffers"].append(Json::Value(5));
    Json::Value gone;
    gone["dir id"] = 3;
    gone["buf id"] = 99;
    edited["dirs to buffers"].append(gone);

    WavAnimation loaded;
    loaded.LoadFromJson(edited, cells_);
    EXPECT_EQ(loaded.ModelName(), CString(L"tripod"));
    EXPECT_EQ(loaded.Model(), wt::TripodModel());
    EXPECT_DOUBLE_EQ(loaded.Parameters().vibrationScale, 75.0);
    ASSERT_EQ(loaded.Buffers().size(), 3u);
    EXPECT_EQ(loaded.Buffers().at(1), a_.Get());
    EXPECT_EQ(loaded.Buffers().at(2), b_.Get());
    EXPECT_EQ(loaded.Buffers().at(3), nullptr);
    EXPECT_EQ(loaded.BufferIds().at(3), 99u);
    // A direction whose cell is gone animates with 0 and adds no amplitude.
    double t = 3.0 * dt_;
    EXPECT_EQ(loaded.Value(3, t), 0.0);
    EXPECT_DOUBLE_EQ(loaded.MaxAmplitudeOverDirections(), 99.0);
    // Saved again, it keeps the id it could not resolve.
    EXPECT_EQ(loaded.SaveToJson()["dirs to buffers"][2]["buf id"].asUInt(), 99u);
}

TEST_F(WavAnimationTest, RebindFollowsTheCellIdsAndClearDataKeepsThem) {
    anim_.Bind(1, a_.Get());
    anim_.Bind(2, b_.Get());
    anim_.ClearData();
    EXPECT_TRUE(anim_.Buffers().empty());
    EXPECT_EQ(anim_.BufferIds().size(), 2u);
    // Another set (the trend) with its own buffers under the same ids.
    k2210::DataBufferHolder a2, b2;
    wt::FillWaveform(a2, 11, 10, [](std::uint32_t) { return 1.0; });
    b2.Create(k2210::make_spectrum_definition(100, 100.0f), 12);
    anim_.Rebind({b2.Get(), a2.Get()});
    EXPECT_EQ(anim_.Buffers().at(1), a2.Get());
    EXPECT_EQ(anim_.Buffers().at(2), nullptr);
    anim_.Rebind({});
    EXPECT_EQ(anim_.Buffers().size(), 2u);
    EXPECT_EQ(anim_.Buffers().at(1), nullptr);
    EXPECT_EQ(anim_.BufferIds().at(1), 11u);
    anim_.Clear();
    EXPECT_TRUE(anim_.Buffers().empty());
    EXPECT_TRUE(anim_.BufferIds().empty());
}

TEST_F(WavAnimationTest, SameChannelsComparesEveryBoundDirectionsFirstChannel) {
    anim_.Bind(1, a_.Get());  // channel 0
    anim_.Bind(2, b_.Get());  // channel 1
    using M = std::map<std::int32_t, std::uint8_t>;
    EXPECT_TRUE(anim_.SameChannels(M{{1, 0}, {2, 1}}));
    EXPECT_FALSE(anim_.SameChannels(M{{1, 0}, {2, 2}}));
    EXPECT_FALSE(anim_.SameChannels(M{{1, 0}}));
    EXPECT_FALSE(anim_.SameChannels(M{{1, 0}, {3, 1}}));
    anim_.Bind(2, nullptr);
    EXPECT_FALSE(anim_.SameChannels(M{{1, 0}, {2, 1}}));
}

}  // namespace
