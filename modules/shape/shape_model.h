// The wire model of a machine that the shape animation draws: vertices with
// text ids and coordinates in metres, the edges between them, and the
// measurement directions (arrows at vertices, numbered as the records stored
// under them), with an optional stored view; and its JSON file form
// (".model" files, and the "mesh" file of a shape-animation project).
//
// Nothing is validated: ids may repeat and edges or directions may name
// vertices that do not exist; the users of the model skip what they do not find.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

struct ModelVertex {
    std::string id;  // UTF-8, as in the file
    double x = 0.0;  // metres
    double y = 0.0;
    double z = 0.0;
    bool operator==(const ModelVertex&) const = default;
};

struct ModelEdge {
    std::string a;  // vertex ids
    std::string b;
    bool operator==(const ModelEdge&) const = default;
};

struct ModelDirection {
    std::int32_t id = 0;  // the direction number
    std::string vert_id;  // the vertex the arrow starts at
    double azim = 0.0;    // radians
    double elev = 0.0;
    bool operator==(const ModelDirection&) const = default;
};

// Kept exactly as read; the model view gives the values their meaning.
struct ModelCamera {
    double azimuth = 0.0;
    double elevation = 0.0;
    double scale = 0.0;
    double shift_x = 0.0;
    double shift_y = 0.0;
    bool operator==(const ModelCamera&) const = default;
};

struct ShapeModel {
    std::vector<ModelVertex> vertices;
    std::vector<ModelEdge> edges;
    std::vector<ModelDirection> dirs;
    bool hasCamera = false;
    ModelCamera camera;  // all zero without a camera

    // A model without vertices.
    bool IsEmpty() const { return vertices.empty(); }
    void Clear();
    // Texts and numbers compared exactly.
    bool operator==(const ShapeModel&) const = default;
};

// Clears the model and fills it from a parsed file. A member of the wrong JSON
// kind (a number for an array, a text for a coordinate, an integer out of
// range) throws: a JSON library exception or std::runtime_error.
void ParseModelJson(ShapeModel& model, const Json::Value& root);
// Reads the file (it must exist). Every failure is a utils::UtilsError whose
// first line is "Error while loading model" followed by the reason's lines;
// a user abort passes unchanged.
ShapeModel LoadModel(const std::wstring& path);
// The model of the file, or the empty model when it cannot be read or parsed.
ShapeModel LoadModelOrEmpty(const std::wstring& path);

// A plain number (metres, radians), or {"u": unit, "v": number}; an unknown
// unit text (compared case-sensitively) leaves "v" as it is.
double ParseLengthValue(const Json::Value& value);
double ParseAngleValue(const Json::Value& value);
// A text is read as a signed decimal integer (its leading digits, 0 without
// any); any other value by the JSON integer conversion. Out of range throws.
int ParseIntValue(const Json::Value& value);
// {"u": "m", "v": metres} and {"u": "deg", "v": degrees}.
Json::Value MakeLengthValue(double metres);
Json::Value MakeAngleValue(double radians);
// An empty vector gives no member; the camera only when the model has one.
Json::Value WriteModelJson(const ShapeModel& model);
// A member in its text form ("" when absent; a number as the library writes it).
std::string JsonMemberText(const Json::Value& object, const char* name);
