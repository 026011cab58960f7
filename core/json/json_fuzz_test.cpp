// Bounded random damage to JSON texts of the kinds the instrument reads: every
// damaged text parses or fails with a message, never throws or crashes (the
// sanitizers watch), and whatever parses survives the typed reads and a write
// and read back. Fixed seed; K2_FUZZ_ITERATIONS sets more rounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/json/json_helpers.h"
#include "testsupport/fuzz_rounds.h"

namespace k2210 {
namespace {

using testsupport::fuzz_rounds;

const char* const kSeeds[] = {
    R"({"speed source": [1, 2.5, -3e-7, "rpm"], "name": "Pump \u00e9 A", "on": true, "none": null})",
    R"({"0": {"low": 4294967295, "high": 12, "text": "2024-01-02"}, "1": {"colour": "#12ab9F"}})",
    R"([NaN, Infinity, -Infinity, 1e308, -0.0, 0, 18446744073709551615, -9223372036854775808])",
    "// settings\n{\"a\": [[[[\"x\\\"y\\\\z\\n\"]]]], /* block */ \"b\": {\"c\": {\"d\": {}}}}\n",
    R"({"points": [{"lines": 400, "unit": 3, "factor": 1.25}, {"lines": -1, "unit": 300}]})",
};

const char* const kTokens[] = {"[", "]", "{", "}", "\"", "\\u", "\\ud800", ",", ":", "NaN", "-Infinity",
                               "1e999", "-", "0x1", "/*", "//", "\xff", "\xc3", "null", "truex"};

std::string mutate(const std::string& seed, std::mt19937& rng) {
    std::string t = seed;
    const int edits = 1 + static_cast<int>(rng() % 5);
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = t.empty() ? 0 : rng() % (t.size() + 1);
        switch (rng() % 7) {
            case 0:
                if (at < t.size()) t[at] = static_cast<char>(t[at] ^ (1 << (rng() % 8)));
                break;
            case 1:
                if (at < t.size()) t[at] = static_cast<char>(rng());
                break;
            case 2: t.insert(at, kTokens[rng() % std::size(kTokens)]); break;
            case 3: t.resize(at); break;
            case 4:
                if (at < t.size()) t.erase(at, 1 + rng() % 8);
                break;
            case 5: {  // nest the text once more, now and then far deeper than allowed
                const std::size_t depth = rng() % 4 == 0 ? 300 + rng() % 2000 : 1;
                t = std::string(depth, '[') + t + std::string(depth, ']');
                break;
            }
            default: {  // a piece of the text once more
                if (t.empty()) break;
                const std::size_t from = rng() % t.size();
                t.insert(at, t.substr(from, 1 + rng() % 32));
                break;
            }
        }
    }
    return t;
}

// Every typed read on every value of the tree.
void read_all(const Json::Value& v) {
    std::int32_t i = 0;
    std::uint32_t u = 0;
    std::uint8_t c = 0;
    float f = 0;
    double d = 0;
    std::string s;
    FILETIME ft{};
    json_to_int(v, i);
    json_to_uint(v, u);
    json_to_uchar(v, c);
    json_to_float(v, f);
    json_to_double(v, d);
    json_to_string(v, s);
    json_to_bool(v, c);
    json_to_color(v, 0);
    json_get_filetime(v, ft);
    json_get_uint(v, "lines", u);
    (void)json_find(v, "points");
    (void)json_member_by_index(v, 0);
    if (v.isArray() || v.isObject())
        for (const Json::Value& m : v) read_all(m);
}

class JsonFuzz : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / ("json_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(JsonFuzz, DamagedTextsParseOrFailCleanly) {
    std::mt19937 rng(1907);
    const int rounds = fuzz_rounds(4000);
    const std::wstring file = (dir_ / "t.json").wstring();
    const std::wstring back = (dir_ / "back.json").wstring();
    int parsed = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string text = mutate(kSeeds[rng() % std::size(kSeeds)], rng);
        SCOPED_TRACE(round);
        Json::Value quiet;
        ASSERT_NO_THROW(parse_json_text(text, quiet));
        std::string messages;
        Json::Value value;
        bool ok = false;
        ASSERT_NO_THROW(ok = parse_json_buffer(messages, text.data(), text.data() + text.size(), value));
        if (!ok) {
            EXPECT_FALSE(messages.empty()) << "a failed parse says why";
            continue;
        }
        ++parsed;
        ASSERT_NO_THROW(read_all(value));
        std::string compact;
        ASSERT_NO_THROW(json_to_text(value, compact));
        if (round % 16 != 0) continue;
        // Through a file: read as parsed (a file refuses the byte 0xFF, which
        // UTF-8 never holds), written, and the written text reads back and
        // writes again unchanged.
        std::ofstream(dir_ / "t.json", std::ios::binary) << text;
        Json::Value fromFile;
        const Ret r = read_json_file(messages, file, fromFile, true);
        if (text.find('\xff') != std::string::npos) {
            EXPECT_EQ(r, CompatibilityError);
            continue;
        }
        ASSERT_EQ(r, NoError) << messages;
        ASSERT_EQ(write_json_file(back, fromFile), NoError);
        const auto read_bytes = [&] {
            std::ifstream in(dir_ / "back.json", std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            return ss.str();
        };
        const std::string first = read_bytes();
        Json::Value again;
        ASSERT_EQ(read_json_file(messages, back, again, true), NoError) << messages;
        ASSERT_EQ(write_json_file(back, again), NoError);
        EXPECT_EQ(read_bytes(), first);
    }
    std::printf("%d damaged texts, %d parsed\n", rounds, parsed);
}

}  // namespace
}  // namespace k2210
