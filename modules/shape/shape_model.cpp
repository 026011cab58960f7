#include "modules/shape/shape_model.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include <json/json.h>

#include "core/json/json_helpers.h"
#include "host/codepage.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"

namespace {

struct UnitFactor {
    const char* unit;
    double factor;
};

constexpr UnitFactor kLengthUnits[] = {
    {"m", 1.0}, {"mm", 0.001}, {"um", 1e-6}, {"yd", 0.9144}, {"ft", 0.3048}, {"in", 0.0254}, {"mils", 2.54e-5},
};
constexpr UnitFactor kAngleUnits[] = {
    {"rad", 1.0}, {"deg", 0.017453292519943295}, {"grad", 0.015707963267948967},
};
constexpr double kDegree = 0.017453292519943295;

bool is_number(const Json::Value& v) {
    return v.type() == Json::intValue || v.type() == Json::uintValue || v.type() == Json::realValue;
}

template <std::size_t N>
double parse_unit_value(const Json::Value& value, const UnitFactor (&table)[N]) {
    if (is_number(value)) return value.asDouble();
    // A value of another kind (a text, an array) throws here, as a parse error.
    const std::string unit = value["u"].asString();
    const double v = value["v"].asDouble();
    for (const UnitFactor& u : table)
        if (unit == u.unit) return v * u.factor;
    return v;
}

// The array member, or null when absent; anything else present is refused,
// so a number in place of an array does not read as an empty list.
const Json::Value* array_member(const Json::Value& root, const char* name) {
    const Json::Value& m = root[name];
    if (m.isNull()) return nullptr;
    if (!m.isArray()) throw std::runtime_error(std::string("member \"") + name + "\" is not an array");
    return &m;
}

}  // namespace

void ShapeModel::Clear() { *this = ShapeModel(); }

std::string JsonMemberText(const Json::Value& object, const char* name) { return object[name].asString(); }

double ParseLengthValue(const Json::Value& value) { return parse_unit_value(value, kLengthUnits); }
double ParseAngleValue(const Json::Value& value) { return parse_unit_value(value, kAngleUnits); }

int ParseIntValue(const Json::Value& value) {
    if (!value.isString()) return value.asInt();
    const std::string text = value.asString();
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(begin, &end, 10);
    if (end == begin) return 0;
    if (errno == ERANGE || n < INT_MIN || n > INT_MAX) throw std::runtime_error("integer out of range: " + text);
    return static_cast<int>(n);
}

Json::Value MakeLengthValue(double metres) {
    Json::Value v(Json::objectValue);
    v["u"] = "m";
    v["v"] = metres;
    return v;
}

Json::Value MakeAngleValue(double radians) {
    Json::Value v(Json::objectValue);
    v["u"] = "deg";
    v["v"] = radians / kDegree;
    return v;
}

void ParseModelJson(ShapeModel& model, const Json::Value& root) {
    model.Clear();
    if (!root.isObject() && !root.isNull()) throw std::runtime_error("the model is not an object");
    if (const Json::Value* vertices = array_member(root, "vertices")) {
        for (Json::ArrayIndex i = 0; i < vertices->size(); ++i) {
            const Json::Value& e = (*vertices)[i];
            ModelVertex v;
            v.id = JsonMemberText(e, "id");
            v.x = ParseLengthValue(e["x"]);
            v.y = ParseLengthValue(e["y"]);
            v.z = ParseLengthValue(e["z"]);
            model.vertices.push_back(std::move(v));
        }
    }
    if (const Json::Value* edges = array_member(root, "edges")) {
        for (Json::ArrayIndex i = 0; i < edges->size(); ++i) {
            const Json::Value& e = (*edges)[i];
            model.edges.push_back({JsonMemberText(e, "a"), JsonMemberText(e, "b")});
        }
    }
    if (const Json::Value* dirs = array_member(root, "dirs")) {
        for (Json::ArrayIndex i = 0; i < dirs->size(); ++i) {
            const Json::Value& e = (*dirs)[i];
            ModelDirection d;
            d.vert_id = JsonMemberText(e, "vert_id");
            d.id = ParseIntValue(e["id"]);
            d.azim = ParseAngleValue(e["azim"]);
            d.elev = ParseAngleValue(e["elev"]);
            model.dirs.push_back(std::move(d));
        }
    }
    const Json::Value& camera = root["camera"];
    if (!camera.isNull()) {
        model.hasCamera = true;
        model.camera.azimuth = camera["azimuth"].asDouble();
        model.camera.elevation = camera["elevation"].asDouble();
        model.camera.scale = camera["scale"].asDouble();
        model.camera.shift_x = camera["shift_x"].asDouble();
        model.camera.shift_y = camera["shift_y"].asDouble();
    }
}

Json::Value WriteModelJson(const ShapeModel& model) {
    Json::Value root(Json::objectValue);
    for (const ModelVertex& v : model.vertices) {
        Json::Value e(Json::objectValue);
        e["id"] = v.id;
        e["x"] = MakeLengthValue(v.x);
        e["y"] = MakeLengthValue(v.y);
        e["z"] = MakeLengthValue(v.z);
        root["vertices"].append(e);
    }
    for (const ModelEdge& edge : model.edges) {
        Json::Value e(Json::objectValue);
        e["a"] = edge.a;
        e["b"] = edge.b;
        root["edges"].append(e);
    }
    for (const ModelDirection& d : model.dirs) {
        Json::Value e(Json::objectValue);
        e["azim"] = MakeAngleValue(d.azim);
        e["elev"] = MakeAngleValue(d.elev);
        e["id"] = d.id;
        e["vert_id"] = d.vert_id;
        root["dirs"].append(e);
    }
    if (model.hasCamera) {
        Json::Value& c = root["camera"];
        c["azimuth"] = model.camera.azimuth;
        c["elevation"] = model.camera.elevation;
        c["scale"] = model.camera.scale;
        c["shift_x"] = model.camera.shift_x;
        c["shift_y"] = model.camera.shift_y;
    }
    return root;
}

namespace {

// Reads and fills; a JSON kind error becomes a UtilsError like a parse error.
ShapeModel read_model(const std::wstring& path) {
    std::string messages;
    Json::Value root;
    const k2210::Ret r = k2210::read_json_file(messages, path, root, true);
    if (r == k2210::CompatibilityError) throw utils::UtilsError(CString(host::from_utf8(messages).c_str()), CString());
    utils::check_ret(r);
    ShapeModel model;
    try {
        ParseModelJson(model, root);
    } catch (const Json::Exception& e) {
        throw utils::UtilsError(CString(host::from_utf8(e.what()).c_str()), CString());
    } catch (const std::runtime_error& e) {
        throw utils::UtilsError(CString(host::from_utf8(e.what()).c_str()), CString());
    } catch (const std::logic_error& e) {
        throw utils::UtilsError(CString(host::from_utf8(e.what()).c_str()), CString());
    }
    return model;
}

}  // namespace

ShapeModel LoadModel(const std::wstring& path) {
    try {
        return read_model(path);
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        CString detail;
        detail.Format(L"Error while loading model %s", path.c_str());
        throw utils::UtilsError(k2210::wav_animation_texts().ErrLoadingModel, detail, e);
    }
}

ShapeModel LoadModelOrEmpty(const std::wstring& path) {
    std::string messages;
    Json::Value root;
    if (k2210::read_json_file(messages, path, root, true) != k2210::NoError) return ShapeModel();
    ShapeModel model;
    try {
        ParseModelJson(model, root);
    } catch (const Json::Exception&) {
        return ShapeModel();
    } catch (const std::runtime_error&) {
        return ShapeModel();
    } catch (const std::logic_error&) {
        return ShapeModel();
    }
    return model;
}
