#include "measure/generator/generator_factory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "host/codepage.h"
#include "measure/generator/generator_composite.h"
#include "measure/generator/generator_files.h"
#include "measure/generator/generator_test_util.h"
#include "platform/base/utils_error.h"
#include "platform/paths/app_paths.h"
#include "testsupport/fuzz_rounds.h"

using namespace generator_testing;

namespace {

// A work folder whose data folder holds the generator templates.
class GeneratorTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = std::filesystem::path(::testing::TempDir()) / ("k2_generator_templates_" + std::to_string(::getpid()));
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        init_paths(work_.wstring());
        std::filesystem::create_directories(std::filesystem::path(generator_templates_dir()));
    }
    void TearDown() override { std::filesystem::remove_all(work_); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(std::filesystem::path(generator_templates_dir()) / name) << text;
    }
    std::filesystem::path work_;
};

std::string first_line(const utils::UtilsError& e) { return host::to_utf8(e.Front().GetString()); }

}  // namespace

TEST(GeneratorFactory, TypesAreComparedExactly) {
    EXPECT_TRUE(make(R"({"type":"Sine","ampl":1})")->IsNul());
    EXPECT_TRUE(make(R"({"type":"sine "})")->IsNul());
    EXPECT_TRUE(make(R"({"ampl":1})")->IsNul());
    EXPECT_TRUE(make(R"({"type":5})")->IsNul());
    EXPECT_TRUE(make("42")->IsNul());
    EXPECT_TRUE(make("null")->IsNul());
    EXPECT_TRUE(make(R"(["sine"])")->IsNul());
    EXPECT_NE(dynamic_cast<GeneratorSine*>(make(R"({"type":"sine"})").get()), nullptr);
    EXPECT_NE(dynamic_cast<GeneratorSinesFft*>(make(R"({"type":"sines fft"})").get()), nullptr);
    // A child that is no description is a silent child.
    auto sum = std::dynamic_pointer_cast<GeneratorSum>(make(R"({"type":"sum","generators":[3,"dc",{"type":"dc"}]})"));
    ASSERT_NE(sum, nullptr);
    ASSERT_EQ(sum->children.size(), 3u);
    EXPECT_TRUE(sum->children[0]->IsNul());
    EXPECT_TRUE(sum->children[1]->IsNul());
    EXPECT_FALSE(sum->children[2]->IsNul());
}

TEST(GeneratorFactory, MembersOfTheWrongTypeKeepTheirDefaults) {
    auto s = std::dynamic_pointer_cast<GeneratorSine>(make(R"({"type":"sine"})"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->amplitude, 0.0);
    EXPECT_EQ(s->frequency, 0.0);
    EXPECT_EQ(s->phase, 0.0);
    EXPECT_EQ(s->offset, 0.0);
    EXPECT_EQ(s->integrations, 0);
    EXPECT_EQ(s->coefficient, 1.0);
    s = std::dynamic_pointer_cast<GeneratorSine>(
        make(R"({"type":"sine","ampl":"12","freq":true,"integrations":1.5,"coef":null,"phase":"Infinity","offset":"-Infinity"})"));
    EXPECT_EQ(s->amplitude, 0.0);
    EXPECT_EQ(s->frequency, 0.0);
    EXPECT_EQ(s->integrations, 0);
    EXPECT_EQ(s->coefficient, 1.0);
    EXPECT_EQ(s->phase, INFINITY);
    EXPECT_EQ(s->offset, -INFINITY);
    auto r = std::dynamic_pointer_cast<GeneratorFromRecord>(
        make(R"({"type":"from record","name":7,"sample1":-1,"sample2":20,"delay":1.0})"));
    EXPECT_EQ(r->name, L"");
    EXPECT_EQ(r->sample1, 0u);
    EXPECT_EQ(r->sample2, 20u);
    EXPECT_EQ(r->delay, 0u);
    auto c = std::dynamic_pointer_cast<GeneratorCascade>(make(R"({"type":"cascade","lengths":[1,"2",3.5,-4]})"));
    EXPECT_EQ(c->lengths, (std::vector<std::int32_t>{1, 0, 0, -4}));
}

// Every kind writes what it read, and reads what it wrote.
TEST(GeneratorFactory, SaveLoadSaveGivesTheSameDescription) {
    const char* descriptions[] = {
        R"({"type":"nul"})",
        R"({"type":"dc","value":-2.5})",
        R"({"type":"sine","ampl":1.25,"freq":50,"phase":-30,"offset":0.5,"integrations":-2,"coef":9.81})",
        R"({"type":"cosine","ampl":2,"freq":3,"phase":4})",
        R"({"type":"shocks","ampl":1,"freq":2,"phase":3,"tau":0.01,"inner freq":400})",
        R"({"type":"square","ampl":1,"freq":2,"phase":3,"duty":12.5})",
        R"({"type":"pulse","low":-1,"high":1,"freq":2,"rising":10,"rised":20,"falling":30,"falled":40})",
        R"({"type":"needle","ampl":1,"freq":2,"phase":3})",
        R"({"type":"variable sine","ampl":1,"freq":2,"phase":3,"integrations":1,"coef":2,
            "ampl variability generator":{"type":"sine","ampl":0.1,"freq":1},
            "freq variability generator":{"type":"steps","steps":[{"length":1,"end value":5}]}})",
        R"({"type":"uniform","ampl":1,"fmin":2,"fmax":300})",
        R"({"type":"normal","ampl":1,"fmin":2,"fmax":300,"ampl variability generator":{"type":"dc","value":1}})",
        R"({"type":"steps","steps":[{"length":1,"end value":2},{"length":0.5,"end value":-1}]})",
        R"({"type":"from record","name":"Motor \u00e9","sample1":100,"sample2":200,"delay":50})",
        R"({"type":"from file","path":"/tmp/x.json"})",
        R"({"type":"sines","path":"s.txt"})",
        R"({"type":"sines fft","path":"s.txt"})",
        R"({"type":"sum","generators":[{"type":"dc","value":1},{"type":"mul","generators":[]}]})",
        R"({"type":"mul","generators":[{"type":"dc","value":1}]})",
        R"({"type":"cascade","generators":[{"type":"dc","value":1}],"lengths":[3,4]})",
    };
    for (const char* d : descriptions) {
        const Json::Value in = json(d);
        ASSERT_TRUE(in.isObject()) << d;
        Json::Value first, second;
        make(d)->Save(first);
        CreateGenerator(first)->Save(second);
        EXPECT_EQ(first, second) << d;
        EXPECT_EQ(first["type"], in["type"]) << d;
        // Every member given is written back with its value.
        for (const std::string& key : in.getMemberNames()) {
            if (in[key].isNumeric()) {
                EXPECT_EQ(first[key].asDouble(), in[key].asDouble()) << d << " " << key;
            } else if (in[key].isString()) {
                EXPECT_EQ(first[key].asString(), in[key].asString()) << d << " " << key;
            }
        }
    }
    Json::Value s;
    make(R"({"type":"sine"})")->Save(s);
    EXPECT_TRUE(s["integrations"].isInt());
    EXPECT_EQ(s["integrations"].type(), Json::intValue);
    EXPECT_EQ(s["coef"].type(), Json::realValue);
    EXPECT_EQ(s["coef"].asDouble(), 1.0);
}

TEST_F(GeneratorTemplates, TemplatesBuildTheKindTheyDescribe) {
    Write("cos.json", R"({"type":"cosine","ampl":2,"freq":5})");
    Write("outer.json", R"({"type":"from template","file":"cos.json"})");
    for (const char* name : {"cos.json", "outer.json"}) {
        const GeneratorPtr g = make(std::string(R"({"type":"from template","file":")") + name + "\"}");
        ASSERT_NE(dynamic_cast<GeneratorCosine*>(g.get()), nullptr) << name;
        Json::Value saved;
        g->Save(saved);
        EXPECT_EQ(saved["type"].asString(), "cosine");
        EXPECT_EQ(saved["ampl"].asDouble(), 2.0);
    }
    // A template inside a composite.
    Write("cosines.json", R"({"type":"sum","generators":[{"type":"from template","file":"cos.json"},{"type":"from template","file":"cos.json"}]})");
    const GeneratorPtr sum = make(R"({"type":"from template","file":"cosines.json"})");
    EXPECT_EQ(run(*sum, 1000, 1)[0], 4.0);
}

TEST_F(GeneratorTemplates, BrokenAndCircularTemplatesThrow) {
    const std::wstring missing = k2210::join_path(generator_templates_dir(), L"none.json");
    try {
        make(R"({"type":"from template","file":"none.json"})");
        FAIL() << "no error";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(first_line(e), "Create Generator from template: Error while loading generator file " + host::to_utf8(missing));
        EXPECT_GE(e.Lines().size(), 2u);
    }
    Write("bad.json", "{\"type\":");
    EXPECT_THROW(make(R"({"type":"from template","file":"bad.json"})"), utils::UtilsError);
    EXPECT_THROW(make(R"({"type":"from template"})"), utils::UtilsError);  // the folder itself
    // A name that leaves the templates folder is refused before anything is read.
    std::ofstream(std::filesystem::path(generator_templates_dir()).parent_path() / "outside.json")
        << R"({"type":"dc","value":1})";
    for (const char* name : {"../outside.json", "sub/../../outside.json", "."}) {
        try {
            make(std::string(R"({"type":"from template","file":")") + name + "\"}");
            FAIL() << name;
        } catch (const utils::UtilsError& e) {
            // Refused by its name: no path was built and nothing read.
            EXPECT_EQ(first_line(e), std::string("Create Generator from template: Error while loading generator file ") + name);
        }
    }
    // Templates that lead back to themselves, directly or through another.
    Write("self.json", R"({"type":"sum","generators":[{"type":"from template","file":"self.json"}]})");
    Write("a.json", R"({"type":"variable sine","ampl variability generator":{"type":"from template","file":"b.json"}})");
    Write("b.json", R"({"type":"mul","generators":[{"type":"from template","file":"./a.json"}]})");
    for (const char* name : {"self.json", "a.json", "b.json"}) {
        try {
            make(std::string(R"({"type":"from template","file":")") + name + "\"}");
            FAIL() << name;
        } catch (const utils::UtilsError& e) {
            EXPECT_EQ(first_line(e).rfind("Create Generator from template: Error while loading generator file ", 0), 0u) << name;
        }
    }
    // The same template twice side by side is no loop.
    Write("cos.json", R"({"type":"cosine","ampl":1})");
    Write("twice.json", R"({"type":"sum","generators":[{"type":"from template","file":"cos.json"},{"type":"from template","file":"cos.json"}]})");
    EXPECT_NO_THROW(make(R"({"type":"from template","file":"twice.json"})"));
}

namespace {

// A random description: mostly known kinds with members of random types.
Json::Value random_description(std::mt19937& rng, int depth) {
    static const char* types[] = {"sum", "mul", "cascade", "dc", "sine", "cosine", "shocks", "square", "pulse",
                                  "needle", "variable sine", "uniform", "normal", "steps", "from record",
                                  "from file", "sines", "sines fft", "from template", "nul", "Sine", ""};
    static const char* keys[] = {"ampl", "freq", "phase", "offset", "integrations", "coef", "value", "duty",
                                 "inner freq", "tau", "high", "low", "rising", "rised", "falling", "falled",
                                 "fmin", "fmax", "length", "end value", "lengths", "path", "name", "delay",
                                 "sample1", "sample2", "file", "generators", "steps", "ampl variability generator",
                                 "freq variability generator"};
    auto value = [&](auto&& self, int d) -> Json::Value {
        switch (rng() % 9) {
            case 0: return Json::Value(static_cast<double>(static_cast<std::int32_t>(rng())) / (1 + rng() % 1000));
            case 1: return Json::Value(static_cast<Json::Int>(rng() % 7) - 3);
            case 2: return Json::Value(rng() % 2 ? "Infinity" : "x");
            case 3: return Json::Value(std::nan(""));
            case 4: return Json::Value(rng() % 2 == 0);
            case 5: return Json::Value();
            case 6: {
                Json::Value a(Json::arrayValue);
                const int n = d > 0 ? static_cast<int>(rng() % 4) : 0;
                for (int i = 0; i < n; ++i) a.append(rng() % 2 ? random_description(rng, d - 1) : self(self, d - 1));
                return a;
            }
            case 7: return d > 0 ? random_description(rng, d - 1) : Json::Value(1.0e308);
            default: return Json::Value(static_cast<double>(rng() % 2000) - 1000.0);
        }
    };
    Json::Value d(Json::objectValue);
    d["type"] = types[rng() % (sizeof types / sizeof *types)];
    const int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) d[keys[rng() % (sizeof keys / sizeof *keys)]] = value(value, depth);
    return d;
}

}  // namespace

// Random descriptions build, prepare, run and save without a fault.
TEST_F(GeneratorTemplates, RandomDescriptionsNeverFault) {
    std::mt19937 rng(20261218);
    const int rounds = testsupport::fuzz_rounds(400);
    for (int i = 0; i < rounds; ++i) {
        const Json::Value d = random_description(rng, 3);
        try {
            const GeneratorPtr g = CreateGenerator(d);
            ASSERT_NE(g, nullptr);
            const double rates[] = {1000.0, 8.0, 0.0, -1.0, 65536.0};
            g->Prepare(rates[rng() % 5], nullptr);
            for (int k = 0; k < 64; ++k) g->Next();
            Json::Value saved, again;
            g->Save(saved);
            CreateGenerator(saved)->Save(again);
            ASSERT_EQ(saved.toStyledString(), again.toStyledString());
        } catch (const utils::UtilsError&) {
            // Only templates may throw: the random ones do not exist.
        }
    }
}
