#include "modules/shape/animation.h"

#include <algorithm>
#include <cmath>

#include <json/value.h>

#include "core/json/json_helpers.h"
#include "core/text/encoding.h"
#include "host/codepage.h"
#include "modules/shape/animation_wnd.h"

void Animation::LoadJson(const Json::Value& object) {
    const CString name(host::from_utf8(object["model name"].asString()).c_str());
    ShapeModel loaded;
    ParseModelJson(loaded, object["model"]);
    SetContent(name, loaded, ReadParameters(object["parameters"]));
}

void Animation::SaveJson(Json::Value& object) const {
    object["model name"] = k2210::to_utf8(modelName);
    object["model"] = WriteModelJson(model);
    object["parameters"] = ParametersToJson(parameters);
}

AnimationParameters Animation::ReadParameters(const Json::Value& object) {
    AnimationParameters result;
    if (!object.isObject()) return result;
    double value = 0.0;
    if (k2210::json_to_double(object["vibration scale"], value)) result.vibrationScale = value;
    if (k2210::json_to_double(object["playback speed"], value)) result.playbackSpeed = value;
    return result;
}

Json::Value Animation::ParametersToJson(const AnimationParameters& p) {
    Json::Value object(Json::objectValue);
    object["vibration scale"] = p.vibrationScale;
    object["playback speed"] = p.playbackSpeed;
    return object;
}

void Animation::SetContent(const CString& name, const ShapeModel& newModel, const AnimationParameters& p) {
    // The window never draws a half-replaced model: its timer stops first, and
    // the subclass sees ClearData with the old model, DataChanged with the new.
    if (window) window->PauseAnimation();
    ClearData();
    modelName = name;
    model = newModel;
    parameters = p;
    DataChanged();
    if (window) {
        window->ResetView();
        window->FitView();
    }
}

void Animation::SetNameAndParameters(const CString& name, const AnimationParameters& p) {
    const bool scaleChanged = p.vibrationScale != parameters.vibrationScale;
    modelName = name;
    parameters = p;
    if (scaleChanged && window) window->FitView();
}

void Animation::Refresh() {
    DataChanged();
    if (window) {
        window->ResetView();
        window->FitView();
    }
}

void Animation::Reset() {
    if (window) window->PauseAnimation();
    ClearData();
}

qrb::Vec3 Animation::Centroid() const { return qrb::ModelCentroid(model.vertices); }

double Animation::Radius(const qrb::Vec3& centre) const {
    const double r = qrb::ModelRadius(model.vertices, centre);
    return r == 0.0 ? 1.0 : r;
}

double Animation::MaxAmplitudeOverDirections() {
    double a = 0.0;
    for (const ModelDirection& d : model.dirs) a = std::max(a, MaxAmplitude(d.id));
    return a;
}

double Animation::AmplitudeScale() {
    const double a = MaxAmplitudeOverDirections();
    if (a == 0.0) return 0.0;
    return VibrationFactor() * Radius(Centroid()) / a;
}

double Animation::VibrationScaleStep(double x) { return std::max(1.0, std::fabs(x / 10.0)); }
double Animation::PlaybackSpeedStep(double x) { return std::max(0.001, std::fabs(x / 10.0)); }

void Animation::IncreaseVibrationScale() {
    double& v = parameters.vibrationScale;
    v = std::min(1000.0, v + VibrationScaleStep(v));
}

void Animation::DecreaseVibrationScale() {
    double& v = parameters.vibrationScale;
    v = std::max(0.0, v - VibrationScaleStep(v));
}

void Animation::IncreasePlaybackSpeed() {
    double& s = parameters.playbackSpeed;
    double m = std::fabs(s);
    m = std::min(1000.0, m + PlaybackSpeedStep(m));
    s = std::copysign(m, s);
}

void Animation::DecreasePlaybackSpeed() {
    double& s = parameters.playbackSpeed;
    double m = std::fabs(s);
    m = std::max(0.0, m - PlaybackSpeedStep(m));
    s = std::copysign(m, s);
}
