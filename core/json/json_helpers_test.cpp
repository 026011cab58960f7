#include "core/json/json_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/systemtime_builder.h"

namespace k2210 {
namespace {

namespace fs = std::filesystem;

class JsonFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("json_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::wstring path(const char* name) const { return (dir_ / name).wstring(); }
    void write_bytes(const char* name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string read_bytes(const char* name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

TEST_F(JsonFileTest, WrittenFileReadsBackWithSpecialFloats) {
    Json::Value v;
    json_assign_double(v["nan"], std::numeric_limits<double>::quiet_NaN());
    json_assign_double(v["inf"], std::numeric_limits<double>::infinity());
    json_assign_double(v["ninf"], -std::numeric_limits<double>::infinity());
    json_assign_int(v["nested"]["i"], -5);
    json_assign_string(v["s"], "\xC3\xA4 quote\" line\nbreak");
    ASSERT_EQ(write_json_file(path("a.json"), v), NoError);

    const std::string bytes = read_bytes("a.json");
    EXPECT_NE(bytes.find("\t\"nan\""), std::string::npos);  // tab indentation
    EXPECT_NE(bytes.find("NaN"), std::string::npos);
    EXPECT_NE(bytes.find("-Infinity"), std::string::npos);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_EQ(bytes[i - 1], '\r') << "at " << i;
        }
    }

    Json::Value back;
    std::string messages;
    ASSERT_EQ(read_json_file(messages, path("a.json"), back, true), NoError) << messages;
    double d = 0;
    ASSERT_TRUE(json_to_double(back["nan"], d));
    EXPECT_TRUE(std::isnan(d));
    ASSERT_TRUE(json_to_double(back["inf"], d));
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
    ASSERT_TRUE(json_to_double(back["ninf"], d));
    EXPECT_EQ(d, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(back["nested"]["i"].asInt(), -5);
    EXPECT_EQ(back["s"].asString(), v["s"].asString());

    std::string compact;
    json_to_text(back["nested"], compact);
    EXPECT_EQ(compact, "{\"i\":-5}");
}

TEST_F(JsonFileTest, ReadFailuresGiveTheirCodes) {
    Json::Value v(7);
    std::string messages;
    EXPECT_EQ(read_json_file(messages, path("missing.json"), v, false), NoError);
    EXPECT_EQ(v.asInt(), 7);  // untouched
    EXPECT_EQ(read_json_file(messages, path("missing.json"), v, true), FileDescriptor);

    struct Case {
        const char* name;
        std::string bytes;
    } const cases[] = {
        {"empty.json", ""},
        {"broken.json", "{\"a\": [1, 2,"},
        {"utf16le.json", std::string("\xFF\xFE{\0}\0", 6)},
        {"utf16be.json", std::string("\xFE\xFF\0{\0}", 6)},
        {"ff_tail.json", "{\"a\": 1}\xFF junk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(c.name, c.bytes);
        Json::Value out;
        messages.clear();
        EXPECT_EQ(read_json_file(messages, path(c.name), out, true), CompatibilityError);
        EXPECT_FALSE(messages.empty());
    }
    // A folder cannot be opened for writing.
    EXPECT_EQ(write_json_file(dir_.wstring(), Json::Value(1)), FileDescriptor);
}

// Nesting deeper than the parser allows is a format error at every entry
// point, never an exception out of the parser.
TEST_F(JsonFileTest, DeepNestingIsAFormatError) {
    const std::string cases[] = {
        std::string(1000, '['),                                // unclosed
        std::string(1000, '[') + std::string(1000, ']'),       // closed
        "{\"speed source\": " + std::string(1000, '[') + "}",  // inside a member
        [] {
            std::string t;
            for (int i = 0; i < 1000; ++i) t += "{\"a\":";
            return t + "1" + std::string(1000, '}');
        }(),
        std::string(100000, '['),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        Json::Value out;
        EXPECT_NO_THROW(parse_json_text(text, out));
        std::string messages;
        bool ok = true;
        EXPECT_NO_THROW(ok = parse_json_buffer(messages, text.data(), text.data() + text.size(), out));
        EXPECT_FALSE(ok);
        EXPECT_FALSE(messages.empty());
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        EXPECT_NO_THROW(ok = parse_json_buffer(messages, buffer, out));
        EXPECT_FALSE(ok);
        write_bytes("deep.json", text);
        Ret r = NoError;
        EXPECT_NO_THROW(r = read_json_file(messages, path("deep.json"), out, true));
        EXPECT_EQ(r, CompatibilityError);
    }
    // Ordinary nesting still reads.
    Json::Value out;
    std::string messages;
    const std::string fine = std::string(50, '[') + "1" + std::string(50, ']');
    ASSERT_TRUE(parse_json_buffer(messages, fine.data(), fine.data() + fine.size(), out));
}

TEST_F(JsonFileTest, RootCommentGetsALeadingLineBreak) {
    Json::Value v(Json::objectValue);
    v["a"] = 1;
    v.setComment(std::string("// note"), Json::commentBefore);
    ASSERT_EQ(write_json_file(path("c.json"), v), NoError);
    const std::string bytes = read_bytes("c.json");
    EXPECT_EQ(bytes.rfind("\r\n// note", 0), 0u);
}

TEST(JsonHelpers, TypedReadsTakeOnlyFittingValues) {
    Json::Value v;
    parse_json_text(R"({"sens":"Infinity","nsens":"-Infinity","snan":"NaN","tnan":NaN,"m1":-1,"b300":300,
                        "two":2,"real0":0.0,"t":true,"big":5000000000,"s":"x"})",
                    v);
    float f = 0;
    EXPECT_TRUE(json_to_float(v["sens"], f));
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(json_to_float(v["nsens"], f));
    EXPECT_EQ(f, -std::numeric_limits<float>::infinity());
    f = 1;
    EXPECT_FALSE(json_to_float(v["snan"], f));
    EXPECT_EQ(f, 1);
    EXPECT_TRUE(json_to_float(v["tnan"], f));
    EXPECT_TRUE(std::isnan(f));

    std::uint32_t u = 9;
    std::uint8_t b = 9;
    std::int32_t i = 9;
    EXPECT_FALSE(json_to_uint(v["m1"], u));
    EXPECT_FALSE(json_to_uchar(v["m1"], b));
    EXPECT_EQ(u, 9u);
    EXPECT_EQ(b, 9);
    EXPECT_TRUE(json_to_int(v["m1"], i));
    EXPECT_EQ(i, -1);
    EXPECT_TRUE(json_to_uchar(v["b300"], b));
    EXPECT_EQ(b, 44);
    EXPECT_FALSE(json_to_int(v["big"], i));
    EXPECT_FALSE(json_to_uint(v["big"], u));
    EXPECT_FALSE(json_to_int(v["s"], i));
    EXPECT_FALSE(json_to_int(v["real0"], i));

    b = 7;
    EXPECT_TRUE(json_to_bool(v["two"], b));
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(json_to_bool(v["real0"], b));
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(json_to_bool(v["t"], b));
    EXPECT_FALSE(json_to_bool(Json::Value(), b));

    std::string s;
    EXPECT_TRUE(json_to_string(v["s"], s));
    EXPECT_EQ(s, "x");
    EXPECT_FALSE(json_to_string(v["two"], s));

    u = 0;
    json_get_uint(v, "b300", u);
    EXPECT_EQ(u, 300u);
    json_get_uint(v, "m1", u);
    EXPECT_EQ(u, 300u);
}

TEST(JsonHelpers, MemberLookups) {
    Json::Value obj;
    obj["a"] = 1;
    obj["3"] = "three";
    EXPECT_NE(json_find_cstr(obj, "a"), nullptr);
    EXPECT_EQ(json_find_cstr(obj, "b"), nullptr);
    EXPECT_EQ(json_find(obj, std::string("a"))->asInt(), 1);
    EXPECT_EQ(json_find_cstr(Json::Value(Json::arrayValue), "a"), nullptr);
    EXPECT_EQ(json_find_cstr(Json::Value(), "a"), nullptr);
    EXPECT_EQ(json_find_cstr(Json::Value(5), "a"), nullptr);
    EXPECT_TRUE(json_member_copy(Json::Value(5), "a").isNull());
    EXPECT_EQ(json_member_copy(obj, std::string("a")).asInt(), 1);
    EXPECT_EQ(json_member_by_index(obj, 3).asString(), "three");
    EXPECT_TRUE(json_member_by_index(obj, 4).isNull());
    json_member_ref_by_index(obj, 0) = 10;
    EXPECT_EQ(obj["0"].asInt(), 10);
}

TEST(JsonHelpers, Colours) {
    EXPECT_EQ(json_to_color(Json::Value("#FF8000"), 1), 0xFF8000u);
    EXPECT_EQ(json_to_color(Json::Value("FF8000"), 1), 1u);
    EXPECT_EQ(json_to_color(Json::Value("#"), 1), 1u);
    EXPECT_EQ(json_to_color(Json::Value("#12zz"), 1), 0x12u);
    EXPECT_EQ(json_to_color(Json::Value("#FFFFFFFFFF"), 1), 0xFFFFFFFFu);
    EXPECT_EQ(json_to_color(Json::Value(5), 1), 1u);
}

TEST(JsonHelpers, FileTimeObject) {
    const FILETIME t = testsupport::make_filetime(2020, 1, 1);
    Json::Value v;
    json_assign_filetime(v["when"], t);
    EXPECT_EQ(v["when"]["text"].asString(), "2020-01-01 00:00:00");
    FILETIME back{1, 2};
    EXPECT_TRUE(json_get_filetime(v["when"], back));
    EXPECT_EQ(back.dwLowDateTime, t.dwLowDateTime);
    EXPECT_EQ(back.dwHighDateTime, t.dwHighDateTime);
    Json::Value only_low;
    only_low["low"] = 5u;
    EXPECT_TRUE(json_get_filetime(only_low, back));
    EXPECT_EQ(back.dwLowDateTime, 5u);
    EXPECT_EQ(back.dwHighDateTime, t.dwHighDateTime);
}

TEST(JsonHelpers, ParseBuffers) {
    std::string messages;
    Json::Value v;
    const std::vector<char> text = {'[', '1', ']', '\0'};
    EXPECT_TRUE(parse_json_buffer(messages, text, v));
    EXPECT_EQ(v[0].asInt(), 1);
    EXPECT_FALSE(parse_json_buffer(messages, std::vector<char>{}, v));
    const char bad[] = "{x";
    EXPECT_FALSE(parse_json_buffer(messages, bad, bad + 2, v));
    EXPECT_FALSE(messages.empty());
    Json::Value keep(3);
    parse_json_text("", keep);
    EXPECT_EQ(keep.asInt(), 3);
}

TEST(JsonHelpers, TextBinding) {
    char buf[6] = "old";
    std::uint32_t cap = sizeof buf;
    std::int32_t cp = 1252;
    JsonTextBinding bind(buf, &cap, &cp);
    EXPECT_FALSE(bind.Read(Json::Value(5)));
    EXPECT_EQ(cp, 1252);
    EXPECT_TRUE(bind.Read(Json::Value("longer than six")));
    EXPECT_STREQ(buf, "longe");
    EXPECT_EQ(cp, 65001);

    Json::Value out;
    cp = 1252;
    std::strcpy(buf, "caf\xE9");  // é in code page 1252
    bind.Write(out);
    EXPECT_EQ(out.asString(), "caf\xC3\xA9");
    cp = 65001;
    bind.Write(out);
    EXPECT_EQ(out.asString(), "caf\xE9");

    std::uint32_t zero = 0;
    JsonTextBinding none(buf, &zero, nullptr);
    EXPECT_TRUE(none.Read(Json::Value("z")));
    EXPECT_STREQ(buf, "caf\xE9");
    // A buffer without its terminator is read no further than its capacity.
    char full[3] = {'a', 'b', 'c'};
    std::uint32_t cap3 = 3;
    JsonTextBinding unterminated(full, &cap3, nullptr);
    unterminated.Write(out);
    EXPECT_EQ(out.asString(), "abc");
}

}  // namespace
}  // namespace k2210
