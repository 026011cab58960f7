#include "modules/shape/animation.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <limits>

#include "modules/shape/animation_test_util.h"

using animation_testing::SineAnimation;

namespace {

ShapeModel two_point_model() {
    ShapeModel m;
    m.vertices = {{"a", 0.0, 0.0, 0.0}, {"b", 2.0, 0.0, 0.0}};
    m.edges = {{"a", "b"}};
    m.dirs = {{1, "a", 0.0, 0.0}, {2, "b", 0.0, 1.5}};
    m.hasCamera = true;
    m.camera = {0.5, 1.0, 30.0, 4.0, -6.0};
    return m;
}

TEST(Animation, StartsEmptyWithTheDefaultParameters) {
    SineAnimation a;
    EXPECT_EQ(a.Window(), nullptr);
    EXPECT_TRUE(a.ModelName().IsEmpty());
    EXPECT_TRUE(a.Model().IsEmpty());
    EXPECT_EQ(a.Parameters(), (AnimationParameters{50.0, 10.0}));
    EXPECT_DOUBLE_EQ(a.VibrationFactor(), 0.5);
    EXPECT_DOUBLE_EQ(a.PlaybackRate(), 0.1);
}

TEST(Animation, CentroidRadiusAndAmplitudeScale) {
    SineAnimation a;
    // No vertices: the centroid is the origin, never 0/0, and the radius 1.
    EXPECT_EQ(a.Centroid().x, 0.0);
    EXPECT_DOUBLE_EQ(a.Radius(a.Centroid()), 1.0);
    EXPECT_EQ(a.AmplitudeScale(), 0.0);

    ShapeModel same;
    same.vertices = {{"a", 3.0, 3.0, 3.0}, {"b", 3.0, 3.0, 3.0}};
    same.dirs = {{1, "a", 0.0, 0.0}};
    a.SetContent(L"same", same, {});
    EXPECT_DOUBLE_EQ(a.Centroid().y, 3.0);
    EXPECT_DOUBLE_EQ(a.Radius(a.Centroid()), 1.0);
    // Every direction without data: no scale.
    EXPECT_EQ(a.AmplitudeScale(), 0.0);

    a.SetContent(L"m", two_point_model(), {20.0, 10.0});
    a.motion[1] = {4.0, 10.0};
    a.motion[2] = {-8.0, 10.0};
    EXPECT_DOUBLE_EQ(a.Centroid().x, 1.0);
    EXPECT_DOUBLE_EQ(a.Radius(a.Centroid()), 1.0);
    EXPECT_DOUBLE_EQ(a.MaxAmplitudeOverDirections(), 8.0);
    // The largest drawn deflection is 20 % of the radius.
    EXPECT_DOUBLE_EQ(a.AmplitudeScale() * 8.0, 0.2);
}

TEST(Animation, ParameterSteps) {
    struct Case {
        double start;
        void (Animation::*step)();
        bool speed;
        double expected;
    };
    const Case cases[] = {
        {5.0, &Animation::DecreaseVibrationScale, false, 4.0},
        {50.0, &Animation::DecreaseVibrationScale, false, 45.0},
        {0.5, &Animation::DecreaseVibrationScale, false, 0.0},
        {990.0, &Animation::IncreaseVibrationScale, false, 1000.0},
        {5.0, &Animation::IncreaseVibrationScale, false, 6.0},
        {-10.0, &Animation::IncreasePlaybackSpeed, true, -11.0},
        {0.005, &Animation::DecreasePlaybackSpeed, true, 0.004},
        {0.0005, &Animation::DecreasePlaybackSpeed, true, 0.0},
        {-0.0005, &Animation::DecreasePlaybackSpeed, true, -0.0},
        {999.0, &Animation::IncreasePlaybackSpeed, true, 1000.0},
        {-999.0, &Animation::IncreasePlaybackSpeed, true, -1000.0},
        {0.0, &Animation::IncreasePlaybackSpeed, true, 0.001},
    };
    for (const Case& c : cases) {
        SineAnimation a;
        (c.speed ? a.Parameters().playbackSpeed : a.Parameters().vibrationScale) = c.start;
        (a.*c.step)();
        const double got = c.speed ? a.Parameters().playbackSpeed : a.Parameters().vibrationScale;
        EXPECT_NEAR(got, c.expected, 1e-12) << "from " << c.start;
        EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << "from " << c.start;
    }
    EXPECT_DOUBLE_EQ(Animation::VibrationScaleStep(-300.0), 30.0);
    EXPECT_DOUBLE_EQ(Animation::PlaybackSpeedStep(0.002), 0.001);
}

TEST(Animation, SetContentClearsWithTheOldModelAndAnnouncesTheNew) {
    SineAnimation a;
    a.SetContent(L"first", two_point_model(), {30.0, -5.0});
    ShapeModel three;
    three.vertices = {{"x", 0, 0, 0}, {"y", 1, 0, 0}, {"z", 0, 1, 0}};
    a.SetContent(L"second", three, {1.0, 2.0});
    EXPECT_EQ(a.clearCalls, 2);
    EXPECT_EQ(a.changedCalls, 2);
    EXPECT_EQ(a.verticesAtClear, 2u);
    EXPECT_EQ(a.verticesAtChange, 3u);
    EXPECT_EQ(a.ModelName(), CString(L"second"));
    EXPECT_EQ(a.Model(), three);
    EXPECT_EQ(a.Parameters(), (AnimationParameters{1.0, 2.0}));

    a.Reset();
    EXPECT_EQ(a.clearCalls, 3);
    a.Refresh();
    EXPECT_EQ(a.changedCalls, 3);
    a.SetNameAndParameters(L"renamed", {7.0, 8.0});
    EXPECT_EQ(a.ModelName(), CString(L"renamed"));
    EXPECT_EQ(a.Parameters(), (AnimationParameters{7.0, 8.0}));
    EXPECT_EQ(a.Model(), three);
}

TEST(Animation, JsonRoundTripAndDefaults) {
    SineAnimation a;
    a.SetContent(L"Motor \u010derpadla", two_point_model(), {12.5, -3.0});
    Json::Value saved(Json::objectValue);
    saved["own member"] = 5;  // a subclass's member stays
    a.SaveJson(saved);
    EXPECT_EQ(saved["own member"].asInt(), 5);
    EXPECT_EQ(saved["model name"].asString(), "Motor \xc4\x8d" "erpadla");
    EXPECT_DOUBLE_EQ(saved["parameters"]["vibration scale"].asDouble(), 12.5);
    EXPECT_DOUBLE_EQ(saved["parameters"]["playback speed"].asDouble(), -3.0);

    SineAnimation b;
    b.LoadJson(saved);
    EXPECT_EQ(b.ModelName(), a.ModelName());
    EXPECT_EQ(b.Model(), a.Model());
    EXPECT_EQ(b.Parameters(), a.Parameters());
    EXPECT_EQ(b.clearCalls, 1);
    EXPECT_EQ(b.changedCalls, 1);

    // Missing members: empty name and model, the default parameters.
    SineAnimation c;
    c.LoadJson(Json::Value(Json::objectValue));
    EXPECT_TRUE(c.ModelName().IsEmpty());
    EXPECT_TRUE(c.Model().IsEmpty());
    EXPECT_EQ(c.Parameters(), (AnimationParameters{50.0, 10.0}));
}

TEST(Animation, ReadParametersKeepsTheDefaultsForWhatIsNotANumber) {
    Json::Value p(Json::objectValue);
    p["vibration scale"] = "big";
    p["playback speed"] = 25;
    EXPECT_EQ(Animation::ReadParameters(p), (AnimationParameters{50.0, 25.0}));
    p["vibration scale"] = "Infinity";
    p["playback speed"] = "-Infinity";
    const AnimationParameters inf = Animation::ReadParameters(p);
    EXPECT_EQ(inf.vibrationScale, std::numeric_limits<double>::infinity());
    EXPECT_EQ(inf.playbackSpeed, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Animation::ReadParameters(Json::Value("text")), (AnimationParameters{}));
    const Json::Value back = Animation::ParametersToJson({3.0, 4.0});
    EXPECT_EQ(Animation::ReadParameters(back), (AnimationParameters{3.0, 4.0}));
}

TEST(Animation, AMemberOfTheWrongKindThrows) {
    Json::Value bad(Json::objectValue);
    bad["model name"] = Json::Value(Json::arrayValue);
    SineAnimation a;
    EXPECT_ANY_THROW(a.LoadJson(bad));
    Json::Value badModel(Json::objectValue);
    badModel["model"]["vertices"] = 5;
    EXPECT_ANY_THROW(a.LoadJson(badModel));
    EXPECT_EQ(a.clearCalls, 0);
}

}  // namespace
