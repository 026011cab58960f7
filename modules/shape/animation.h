// The data side of an animated deflection shape: a named wire model, the
// vibration scale and the playback speed, and a motion source that a subclass
// supplies (the signed deflection of each direction at a time, and its
// largest magnitude for the scaling). qrb::AnimationWnd draws it.
#pragma once

#include <cstdint>

#include <json/value.h>

#include "host/cstring.h"
#include "modules/shape/qrb_scene.h"
#include "modules/shape/shape_model.h"

namespace qrb {
class AnimationWnd;
}

// Vibration scale (percent of the model radius) first, playback speed
// (percent of real time) second: the pair travels together.
struct AnimationParameters {
    double vibrationScale = 50.0;
    double playbackSpeed = 10.0;
    bool operator==(const AnimationParameters&) const = default;
};

class Animation {
public:
    Animation() = default;
    virtual ~Animation() = default;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // The deflection of the direction at the time, in the source's units; the
    // source may snap the time to its own grid and writes back what it used.
    virtual double Value(std::int32_t direction, double& time) = 0;
    // The largest magnitude Value can give for the direction; 0 without data.
    virtual double MaxAmplitude(std::int32_t direction) = 0;
    // Forget the motion data; the old model is still in place.
    virtual void ClearData() = 0;
    // A new model or motion data has been taken over.
    virtual void DataChanged() = 0;

    // Set by the window that shows this animation (null when it goes).
    void SetWindow(qrb::AnimationWnd* wnd) { window = wnd; }
    qrb::AnimationWnd* Window() const { return window; }

    // "model name", "model", "parameters"; members of the wrong JSON kind throw.
    void LoadJson(const Json::Value& object);
    void SaveJson(Json::Value& object) const;
    // Defaults, then the two members as far as present and numeric.
    static AnimationParameters ReadParameters(const Json::Value& object);
    static Json::Value ParametersToJson(const AnimationParameters& parameters);

    // Stops the window's timer, ClearData, takes everything over, DataChanged,
    // then resets and fits the window.
    void SetContent(const CString& name, const ShapeModel& newModel, const AnimationParameters& parameters);
    // Refits the window only when the vibration scale changed.
    void SetNameAndParameters(const CString& name, const AnimationParameters& parameters);
    void Refresh();
    void Reset();

    ShapeModel& Model() { return model; }
    const ShapeModel& Model() const { return model; }
    const CString& ModelName() const { return modelName; }
    AnimationParameters& Parameters() { return parameters; }
    const AnimationParameters& Parameters() const { return parameters; }

    // The mean of the vertices; the origin without any.
    qrb::Vec3 Centroid() const;
    // The largest distance of a vertex from the centre; 1 when none or 0.
    double Radius(const qrb::Vec3& centre) const;
    double VibrationFactor() const { return parameters.vibrationScale / 100.0; }
    double PlaybackRate() const { return parameters.playbackSpeed / 100.0; }
    double MaxAmplitudeOverDirections();
    // Value times this is the drawn deflection: the largest one is the
    // vibration scale in percent of the radius; 0 without any amplitude.
    double AmplitudeScale();

    // Each changes only its field; the caller redraws.
    void IncreaseVibrationScale();
    void DecreaseVibrationScale();
    void IncreasePlaybackSpeed();
    void DecreasePlaybackSpeed();
    static double VibrationScaleStep(double x);
    static double PlaybackSpeedStep(double x);

private:
    qrb::AnimationWnd* window = nullptr;
    CString modelName;
    ShapeModel model;
    AnimationParameters parameters;
};
