#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/defs/definition.h"
#include "core/defs/definition_log.h"
#include "core/json/json_helpers.h"

namespace k2210 {
namespace {

Json::Value parse(const std::string& text) {
    Json::Value v;
    parse_json_text(text, v);
    return v;
}

TEST(TalonJson, MissingMembersKeepDefaults) {
    TalonPointParams p;
    p.machine_id = 99;  // reset by the reader
    p.FromJson(parse(R"({"machine_id": 5, "channel": 2, "unknown": 1, "vel_th": "x"})"));
    EXPECT_EQ(p.machine_id, 5u);
    EXPECT_EQ(p.channel, 2);
    EXPECT_EQ(p.vel_th, 0.0f);
    EXPECT_EQ(p.vel_spec.fmin, 10.0f);
    EXPECT_EQ(p.vel_spec.fmax, 1600.0f);
    EXPECT_EQ(p.vel_spec.lines, 1600u);
    EXPECT_EQ(p.vel_spec.unit, units::MmPerS);
    EXPECT_EQ(p.acc_spec.lines, 6400u);
}

TEST(TalonJson, SpectrumMembers) {
    SpecParams s;
    s.old_avgnum = 9;
    EXPECT_FALSE(s.FromJson(parse(R"({"channel": [2, 3], "lines": 800, "window": [{"type": 2}, {"type": 4}],
                                      "full": true, "unit": {"id": 8, "prefix": 4}, "avgnum": 4})")));
    EXPECT_EQ(s.channel, 2);
    EXPECT_EQ(s.channel2, 3);
    EXPECT_EQ(s.lines, 800u);
    EXPECT_EQ(s.window.type, 2);
    EXPECT_EQ(s.window2.type, 4);
    EXPECT_TRUE(s.full);
    EXPECT_EQ(s.unit, units::G);
    EXPECT_EQ(s.old_avgnum, 1);
    EXPECT_TRUE(s.FromJson(parse(R"({"channel": [2, 3], "channel2": 5, "fs": 8192, "fcenter": "Infinity"})")));
    EXPECT_EQ(s.channel2, 5);
    EXPECT_EQ(s.fs, 8192.0f);
    EXPECT_TRUE(std::isinf(s.fcenter));
    s.FromJson(parse(R"({"lines": "many", "fmin": "low", "lines": -5})"));
    EXPECT_EQ(s.lines, 800u);
    EXPECT_EQ(s.fmin, 10.0f);
}

TEST(TalonJson, OutOfRangeBytesKeepTheFieldAndAreLogged) {
    std::vector<CString> lines;
    set_definition_log_hook([&](const CString& line) { lines.push_back(line); });
    TalonPointParams p;
    p.FromJson(parse(R"({"channel": 260, "vel_spec": {"overlap": 300, "channel": 7}})"));
    set_definition_log_hook(nullptr);
    EXPECT_EQ(p.channel, 0);  // not 4, the low byte
    EXPECT_EQ(p.vel_spec.overlap, 0);
    EXPECT_EQ(p.vel_spec.channel, 7);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].Find(L"260"), -1);
}

TEST(TalonJson, WriterAndReaderAgree) {
    DataCellTypeParam d;
    d.ChangeType(52, 0, true);
    TalonPointParams& p = *d.GetTalonPointParams();
    p.machine_id = 3;
    p.direction = 2;
    p.bearing_severity.danger = 4.5;
    p.vel_spec.full = true;
    p.vel_spec.channel2 = 6;
    p.vel_spec.window2.type = 1;
    p.acc_spec.truezoom = true;
    p.acc_spec.fcenter = 3000;
    p.acc_th = 0.75f;
    Json::Value out(Json::objectValue);
    d.WriteTalonJson(out);
    EXPECT_TRUE(out["vel_spec"].isMember("channel1"));
    EXPECT_FALSE(out["vel_spec"].isMember("channel"));
    EXPECT_TRUE(out["acc_spec"].isMember("fcenter"));
    EXPECT_FALSE(out["vel_spec"].isMember("fcenter"));
    TalonPointParams back;
    back.FromJson(out);
    DataCellTypeParam e;
    e.ChangeType(52, 0, true);
    *e.GetTalonPointParams() = back;
    EXPECT_TRUE(d.IsSameSettings(e));
}

}  // namespace
}  // namespace k2210
