#include "modules/shape/shape_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testsupport/byte_mutator.h"
#include "core/json/json_helpers.h"
#include "modules/shape/qrb_test_util.h"
#include "platform/base/utils_error.h"
#include "testsupport/temp_dir_test.h"

namespace {

class ShapeModelTest : public testsupport::TempDirTest {
protected:
    ShapeModel Parse(const std::string& text) {
        Put("m.model", text);
        return LoadModel(P(L"m.model"));
    }
    // LoadModel's error lines, or none when it loaded.
    std::vector<CString> LoadError(const std::string& text) {
        Put("m.model", text);
        try {
            LoadModel(P(L"m.model"));
        } catch (const utils::UtilsError& e) {
            return {e.Lines().begin(), e.Lines().end()};
        }
        return {};
    }
};

TEST_F(ShapeModelTest, LengthsAnglesAndIdsReadByTheirForms) {
    const ShapeModel m = Parse(R"({
        "vertices": [{"id": 7, "x": {"u": "mm", "v": 1500}, "y": {"u": "MM", "v": 1500}, "z": 2},
                     {"id": "b", "x": {"u": "in", "v": 10}, "y": {"u": "mils", "v": 1000}}],
        "edges": [{"a": "7", "b": "missing"}],
        "dirs": [{"id": "12", "vert_id": "7", "azim": 90, "elev": {"u": "deg", "v": 90}},
                 {"id": "x1", "vert_id": "b", "azim": {"u": "grad", "v": 200}},
                 {"id": 3.0}],
        "camera": {"azimuth": 1, "elevation": -0.5, "shift_x": 3}
    })");
    ASSERT_EQ(m.vertices.size(), 2u);
    EXPECT_EQ(m.vertices[0].id, "7");
    EXPECT_DOUBLE_EQ(m.vertices[0].x, 1.5);
    EXPECT_EQ(m.vertices[0].y, 1500.0);  // unit texts are compared exactly
    EXPECT_EQ(m.vertices[0].z, 2.0);
    EXPECT_DOUBLE_EQ(m.vertices[1].x, 0.254);
    EXPECT_DOUBLE_EQ(m.vertices[1].y, 0.0254);
    EXPECT_EQ(m.vertices[1].z, 0.0);  // absent
    ASSERT_EQ(m.edges.size(), 1u);
    EXPECT_EQ(m.edges[0].b, "missing");
    ASSERT_EQ(m.dirs.size(), 3u);
    EXPECT_EQ(m.dirs[0].id, 12);
    EXPECT_EQ(m.dirs[0].azim, 90.0);
    EXPECT_DOUBLE_EQ(m.dirs[0].elev, M_PI / 2);
    EXPECT_EQ(m.dirs[1].id, 0);  // no leading digits
    EXPECT_DOUBLE_EQ(m.dirs[1].azim, M_PI);
    EXPECT_EQ(m.dirs[2].id, 3);
    EXPECT_EQ(m.dirs[2].vert_id, "");
    EXPECT_TRUE(m.hasCamera);
    EXPECT_EQ(m.camera.azimuth, 1.0);
    EXPECT_EQ(m.camera.scale, 0.0);
    EXPECT_EQ(m.camera.shift_x, 3.0);
    EXPECT_FALSE(m.IsEmpty());
}

TEST_F(ShapeModelTest, WrittenModelsUseMetresAndDegreesAndReadBack) {
    std::string why;
    if (!qrb_testing::PythonTool::Available(false, why)) GTEST_SKIP() << why;
    ShapeModel m;
    m.vertices = {{"a", 1.25, -2.0, 0.0}, {"b", 0.0, 0.0, 3.0}};
    m.dirs = {{4, "a", M_PI / 4, -M_PI / 2}};
    ASSERT_EQ(k2210::write_json_file(P(L"w.model"), WriteModelJson(m)), k2210::NoError);
    Json::Value out;
    ASSERT_TRUE(qrb_testing::PythonTool::Run("json '" + N("w.model").string() + "'", out));
    EXPECT_FALSE(out.isMember("edges"));
    EXPECT_FALSE(out.isMember("camera"));
    const Json::Value& azim = out["dirs"][0]["azim"];
    EXPECT_EQ(azim["u"].asString(), "deg");
    EXPECT_NEAR(azim["v"].asDouble(), 45.0, 1e-12);
    EXPECT_EQ(out["dirs"][0]["id"].asInt(), 4);
    EXPECT_EQ(out["vertices"][0]["x"]["u"].asString(), "m");
    EXPECT_EQ(out["vertices"][0]["x"]["v"].asDouble(), 1.25);

    const ShapeModel back = LoadModel(P(L"w.model"));
    EXPECT_TRUE(back.edges.empty());
    EXPECT_FALSE(back.hasCamera);
    ASSERT_EQ(back.dirs.size(), 1u);
    EXPECT_NEAR(back.dirs[0].azim, M_PI / 4, 1e-15);
    EXPECT_EQ(back.vertices, m.vertices);
    m.hasCamera = true;
    m.camera.scale = 2.0;
    m.edges = {{"a", "b"}};
    ShapeModel again;
    ParseModelJson(again, WriteModelJson(m));
    EXPECT_EQ(again.camera, m.camera);
    EXPECT_EQ(again.edges, m.edges);
    EXPECT_FALSE(again == ShapeModel());
}

TEST_F(ShapeModelTest, ACameraThatIsNullOrAbsentIsNone) {
    EXPECT_FALSE(Parse(R"({"camera": null})").hasCamera);
    EXPECT_FALSE(Parse(R"({})").hasCamera);
    EXPECT_TRUE(Parse(R"({})").IsEmpty());
}

TEST_F(ShapeModelTest, MembersOfTheWrongKindFailLikeParseErrors) {
    const char* cases[] = {
        R"({"vertices": [1]})",
        R"({"vertices": 5})",
        R"({"edges": "ab"})",
        R"({"vertices": [{"x": "abc"}]})",
        R"({"vertices": [{"x": {"u": "m", "v": "1"}}]})",
        R"({"vertices": [{"id": [1]}]})",
        R"({"dirs": [{"id": 1e12}]})",
        R"({"dirs": [{"id": "99999999999"}]})",
        R"({"dirs": [{"azim": true}]})",
        R"({"camera": 5})",
        R"({"camera": {"scale": "big"}})",
        R"([1, 2])",
        R"({"vertices": [)",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::vector<CString> lines = LoadError(text);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], L"Error while loading model");
        EXPECT_TRUE(LoadModelOrEmpty(P(L"m.model")) == ShapeModel());
    }
}

TEST_F(ShapeModelTest, AMissingFileIsReportedByTheStrictLoaderOnly) {
    EXPECT_TRUE(LoadModelOrEmpty(P(L"none.model")) == ShapeModel());
    try {
        LoadModel(P(L"none.model"));
        ADD_FAILURE() << "no error";
    } catch (const utils::UtilsError& e) {
        ASSERT_GE(e.Lines().size(), 2u);
        EXPECT_EQ(e.Lines()[0], L"Error while loading model");
    }
}

TEST_F(ShapeModelTest, DamagedModelFilesLoadOrFailCleanly) {
    const std::string seed = R"({"vertices":[{"id":"a","x":{"u":"mm","v":1},"y":2,"z":3}],"edges":[{"a":"a","b":"b"}],)"
                             R"("dirs":[{"id":"5","vert_id":"a","azim":{"u":"deg","v":45},"elev":0}],"camera":{"scale":1}})";
    const long runs = k2210::fuzzing::run_mutations({k2210::fuzzing::Bytes(seed.begin(), seed.end())},
                                                    [&](const k2210::fuzzing::Bytes& input) {
        Put("f.model", std::string(input.begin(), input.end()));
        LoadModelOrEmpty(P(L"f.model"));
        try {
            LoadModel(P(L"f.model"));
        } catch (const utils::UtilsError&) {
        }
        return true;
    });
    EXPECT_GT(runs, 0);
}

}  // namespace
