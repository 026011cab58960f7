#include "core/sensors/sensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/io/stream.h"
#include "core/text/translatable_text.h"

using namespace k2210;

namespace {

template <class R>
std::vector<std::uint8_t> save(R& record) {
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    EXPECT_TRUE(record.Save(s));
    return bytes;
}

// Reads a record back and keeps the stream for its position and error.
struct Loaded {
    std::vector<std::uint8_t> bytes;
    StreamMem stream;
    bool ok = false;
    template <class R>
    Loaded(std::vector<std::uint8_t> b, R& record) : bytes(std::move(b)) {
        stream.AttachVector(&bytes);
        ok = record.Load(stream);
    }
};

std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Sensor wired_sensor() {
    Sensor s;
    s.reserved = 5;
    s.icp = 0;
    s.sensitivity = 10.2f;
    s.angle = 45.0f;
    s.unit = units::MmPerS;
    s.gapChannel = 2;
    s.SetName("Pump DE");
    s.part = PartB;
    return s;
}

}  // namespace

TEST(Sensor, DefaultBlockIs74BytesAndRoundTrips) {
    Sensor s;
    const auto bytes = save(s);
    ASSERT_EQ(bytes.size(), 74u);
    EXPECT_EQ(get32(bytes, 0), 74u);
    EXPECT_EQ(bytes[8], 1);                 // icp
    EXPECT_EQ(get32(bytes, 17), 36u);       // nested unit block
    EXPECT_EQ(get32(bytes, 21), 8u);        // g
    EXPECT_EQ(bytes[53], 255);              // no gap channel
    Sensor back;
    back.SetName("x");
    EXPECT_TRUE(Loaded(bytes, back).ok);
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.angle, FLT_MAX);

    const Sensor w = wired_sensor();
    const auto named = save(w);
    EXPECT_EQ(named.size(), 74u + 7u);
    EXPECT_TRUE(Loaded(named, back).ok);
    EXPECT_EQ(back, w);
    EXPECT_EQ(back.reserved, 5u);
}

TEST(Sensor, WirelessBlockCarriesAPlaceholderAndTheTrailingUnit) {
    Sensor w = wired_sensor();
    w.sourceType = SourceWireless;
    w.sourceSn = 1234;
    w.sourceChannel = 1;
    const auto bytes = save(w);
    ASSERT_EQ(bytes.size(), 74u + 7u + 36u);
    EXPECT_EQ(static_cast<std::int32_t>(get32(bytes, 21)), -1);  // first slot: placeholder
    EXPECT_EQ(get32(bytes, 25), 4u);
    EXPECT_EQ(get32(bytes, 81 + 4), 5u);  // trailing unit: m/s with prefix m
    Sensor back;
    ASSERT_TRUE(Loaded(bytes, back).ok);
    EXPECT_EQ(back, w);
    EXPECT_EQ(back.unit, units::MmPerS);

    // An older writer's block ends after sourceChannel: the first slot's unit stays.
    auto older = bytes;
    older.resize(81);
    put32(older, 0, 81);
    ASSERT_TRUE(Loaded(older, back).ok);
    EXPECT_EQ(back.unit.id, -1);
    EXPECT_EQ(back.sourceChannel, 1);
}

TEST(Sensor, OverlongStoredNameIsCutAndTheRestStillReads) {
    Sensor s = wired_sensor();
    auto bytes = save(s);
    // Rebuild the name field with 200 bytes.
    const std::string longName(200, 'n');
    std::vector<std::uint8_t> b(bytes.begin(), bytes.begin() + 54);
    std::vector<std::uint8_t> count(4);
    put32(count, 0, 200);
    b.insert(b.end(), count.begin(), count.end());
    b.insert(b.end(), longName.begin(), longName.end());
    b.insert(b.end(), bytes.begin() + 58 + 7, bytes.end());
    put32(b, 0, static_cast<std::uint32_t>(b.size()));
    Sensor back;
    Loaded l(b, back);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(std::strlen(back.name), 127u);
    EXPECT_EQ(back.part, PartB);
    EXPECT_EQ(l.stream.GetPosition(), static_cast<std::int64_t>(b.size()));
}

TEST(Sensor, TruncatedAndCorruptBlocks) {
    const Sensor s = wired_sensor();
    const auto bytes = save(s);
    // A block cut after the sensitivity keeps the defaults of the rest.
    auto shortBlock = bytes;
    put32(shortBlock, 0, 13);
    Sensor back;
    Loaded l(shortBlock, back);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(back.sensitivity, 10.2f);
    EXPECT_EQ(back.angle, FLT_MAX);
    EXPECT_EQ(back.unit, units::G);
    EXPECT_EQ(l.stream.GetPosition(), 13);

    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        std::size_t cut;
    } cases[] = {
        {"name count beyond the block", 54, 1000, 0},
        {"name count beyond the data", 54, 0xFFFFFFF0u, 0},
        {"unit block length 0", 17, 0, 0},
        {"unit block far too long", 17, 0x7FFFFFFF, 0},
        {"data ends inside the block", 0, 81, 40},
    };
    for (const Case& c : cases) {
        auto bad = bytes;
        put32(bad, c.at, c.value);
        if (c.cut) bad.resize(c.cut);
        Sensor r;
        Loaded lr(bad, r);
        EXPECT_FALSE(lr.ok) << c.what;
        EXPECT_NE(lr.stream.error, NoError) << c.what;
    }
    Sensor empty;
    EXPECT_FALSE(Loaded(std::vector<std::uint8_t>{}, empty).ok);
}

TEST(Sensor, WirelessFixedProperties) {
    Sensor s;
    s.sourceType = SourceWireless;
    s.sourceSn = 77;
    s.icp = 1;
    s.angle = 10.0f;
    s.gapChannel = 1;
    EXPECT_EQ(s.GetIcpFlag(), 0);
    EXPECT_EQ(s.GetAngle(), FLT_MAX);
    EXPECT_EQ(s.GetGapChannel(), 255);
    EXPECT_EQ(s.GetWirelessSource(), std::make_pair(true, 77));

    struct Case {
        std::int32_t channel;
        Unit unit;
        float mv;       // python3: 9.80665 * 13584.3766 / range
        double scale;
        double full;
        const wchar_t* text;
    } cases[] = {
        {0, units::G, 272.42786663474436f, 13584.3766 / 489, 489, L"wireless 77 / Z"},
        {1, units::G, 865.0469271713636f, 13584.3766 / 154, 154, L"wireless 77 / Y"},
        {2, units::G, 865.0469271713636f, 13584.3766 / 154, 154, L"wireless 77 / X"},
        {3, units::Pa, 1.0f, 1.0, 13584.3766, L"wireless 77 / ???"},
        {4, units::T, 1.0f, 1.0, 13584.3766, L"wireless 77 / ???"},
        {5, units::Hz, 1.0f, 1.0, 13584.3766, L"wireless 77 / ???"},
        {9, Unit(), 1.0f, 1.0, 13584.3766, L"wireless 77 / ???"},
    };
    for (const Case& c : cases) {
        s.sourceChannel = c.channel;
        EXPECT_EQ(s.GetWirelessChannel(), c.channel);
        EXPECT_EQ(s.GetUnit(), c.unit) << c.channel;
        EXPECT_FLOAT_EQ(s.GetSensitivityMv(), c.mv) << c.channel;
        EXPECT_DOUBLE_EQ(s.GetWirelessScale(), c.scale) << c.channel;
        EXPECT_DOUBLE_EQ(s.GetFullScale(), c.full) << c.channel;
        EXPECT_EQ(s.GetText(), c.text) << c.channel;
    }
    const Sensor wired = wired_sensor();
    EXPECT_EQ(wired.GetWirelessChannel(), -1);
    EXPECT_EQ(wired.GetSensitivityMv(), 10.2f);
    EXPECT_EQ(wired.GetWirelessScale(), 1.0);
    EXPECT_EQ(wired.GetText(), L"10.2 mV / mm/s");
    EXPECT_EQ(wired.Describe(), "Pump DE (10.2 mV / mm/s)");
    Sensor odd;
    odd.sourceType = 7;
    EXPECT_EQ(odd.GetText(), L"");
}

TEST(Sensor, EqualitySimilarityAndCopies) {
    Sensor a = wired_sensor(), b = wired_sensor();
    b.reserved = 99;
    EXPECT_EQ(a, b);
    b.angle = std::nanf("");
    a.angle = std::nanf("");
    EXPECT_NE(a, b);

    Sensor route = wired_sensor(), instrument = wired_sensor();
    instrument.sensitivity = 10.2f * 1.09f;
    EXPECT_TRUE(route.IsSimilar(instrument));
    instrument.sensitivity = 10.2f * 1.11f;
    EXPECT_FALSE(route.IsSimilar(instrument));
    instrument.sensitivity = std::nanf("");
    EXPECT_TRUE(route.IsSimilar(instrument));
    instrument.sourceType = SourceWireless;
    EXPECT_FALSE(route.IsSimilar(instrument));
    route.sourceType = SourceWireless;  // wireless: serial, channel, name and part only
    EXPECT_TRUE(route.IsSimilar(instrument));

    Sensor keep = wired_sensor();
    keep.sourceSn = 55;
    Sensor fresh;
    keep.AssignKeepSerial(fresh);
    EXPECT_EQ(keep.sourceSn, 55);
    fresh.sourceSn = 66;
    keep.AssignKeepSerial(fresh);
    EXPECT_EQ(keep.sourceSn, 66);

    SensorView view;
    view.FromSensor(wired_sensor());
    EXPECT_EQ(view.offset, 0.0f);
    Sensor target;
    target.angle = 12.0f;
    target.part = PartZ;
    target.FromView(view);
    EXPECT_EQ(target.angle, 12.0f);
    EXPECT_EQ(target.part, PartZ);
    EXPECT_TRUE(target.HasSameName(wired_sensor()));
    EXPECT_FALSE(target.IsSameNameAndPart(wired_sensor()));
}

TEST(Sensor, JsonForms) {
    const Sensor s = wired_sensor();
    Json::Value j;
    s.ToJson(j);
    EXPECT_EQ(j["name"].asString(), "Pump DE");
    EXPECT_FALSE(j["icp"].asBool());
    EXPECT_EQ(j["unit"]["prefix"].asInt(), 5);
    EXPECT_TRUE(j.isMember("source type"));
    EXPECT_FALSE(j.isMember("angle"));
    Sensor back;
    back.FromJson(j);
    EXPECT_EQ(back.sensitivity, s.sensitivity);
    EXPECT_EQ(back.unit, s.unit);
    EXPECT_STREQ(back.name, "Pump DE");
    EXPECT_EQ(back.angle, FLT_MAX);  // not carried

    Json::Value odd;
    odd["name"] = 5;
    odd["icp"] = 0;
    odd["sensitivity"] = "Infinity";
    odd["source_sn"] = -1;
    odd["name"] = std::string(300, 'q');
    Sensor o;
    o.sourceSn = 3;
    o.FromJson(odd);
    EXPECT_EQ(std::strlen(o.name), 127u);
    EXPECT_EQ(o.icp, 0);
    EXPECT_TRUE(std::isinf(o.sensitivity));
    EXPECT_EQ(o.sourceSn, 3);

    TachoSensor t;
    t.trigThreshold = 0.25f;
    t.pulsesPerRotation = 2.5;
    t.trigEdge = 1;
    Json::Value tj;
    t.ToJson(tj);
    EXPECT_EQ(tj["ppr"].asDouble(), 2.5);
    TachoSensor tb;
    tb.FromJson(tj);
    EXPECT_EQ(tb, t);
}

TEST(DcSensor, BlockTextAndSimilarity) {
    DcSensor d;
    EXPECT_EQ(d.unit, units::MV);
    const auto empty = save(d);
    EXPECT_EQ(empty.size(), 60u);
    d.SetName("Gap");
    d.sensitivity = 7.87f;
    d.offset = -2.5f;
    d.part = PartA;
    const auto bytes = save(d);
    ASSERT_EQ(bytes.size(), 63u);
    DcSensor back;
    ASSERT_TRUE(Loaded(bytes, back).ok);
    EXPECT_EQ(back, d);

    EXPECT_EQ(d.GetText(), L"7.87 mV / mV, -2.5 mV");
    d.offset = 0.0f;
    EXPECT_EQ(d.GetText(), L"7.87 mV / mV");
    EXPECT_EQ(d.Describe(), "Gap (7.87 mV / mV)");

    DcSensor r = back, x = back;
    x.offset = -2.6f;
    EXPECT_TRUE(r.IsSimilar(x));
    x.offset = -3.0f;
    EXPECT_FALSE(r.IsSimilar(x));

    SensorView v;
    v.sourceSn = 4;
    v.FromDcSensor(back);
    EXPECT_EQ(v.icp, 0);
    EXPECT_EQ(v.offset, -2.5f);
    EXPECT_EQ(v.sourceSn, 4);
}

TEST(TachoSensor, BlockAndOlderIntegerPulses) {
    TachoSensor t;
    t.pulsesPerRotationInt = 9;
    t.pulsesPerRotation = 3.5;
    auto bytes = save(t);
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(t.pulsesPerRotationInt, 1);
    EXPECT_EQ(get32(bytes, 8), 1u);
    TachoSensor back;
    ASSERT_TRUE(Loaded(bytes, back).ok);
    EXPECT_EQ(back, t);

    // Older files: the double says 1.0, the integer carries the count.
    TachoSensor old;
    auto oldBytes = save(old);
    put32(oldBytes, 8, 4);
    ASSERT_TRUE(Loaded(oldBytes, back).ok);
    EXPECT_EQ(back.pulsesPerRotation, 4.0);

    TachoSensor a, b;
    a.minSpeedHz = b.minSpeedHz = std::nan("");
    EXPECT_EQ(a, b);
    b.pulsesPerRotationInt = 7;  // stored, not compared
    EXPECT_EQ(a, b);
    b.trigEdge = 1;
    EXPECT_NE(a, b);
}

// The comparisons walk the stored fields: a name counts up to its
// terminator, every other field by value.
TEST(Sensor, ComparisonsFollowTheStoredFields) {
    Sensor a = wired_sensor(), b = wired_sensor();
    a.name[30] = 'x';  // past the terminator
    EXPECT_EQ(a, b);
    b.unit = Unit{12, 5};
    EXPECT_NE(a, b);
    b = wired_sensor();
    b.gapChannel = 3;
    EXPECT_NE(a, b);

    DcSensor c, d;
    c.SetName("gap");
    d.SetName("gap");
    EXPECT_EQ(c, d);
    d.offset = 1.0f;
    EXPECT_NE(c, d);
    d.offset = 0.0f;
    d.part = PartB;
    EXPECT_NE(c, d);
}

TEST(SensorList, JsonKeepsTheLaterViewAndDropsNameless) {
    SensorList list;
    SensorView kept;
    kept.SetName("old");
    list.views["old"] = kept;
    Json::Value j;
    j["sensors"][0]["name"] = "B";
    j["sensors"][0]["sensitivity"] = 1.0;
    j["sensors"][1]["name"] = "A";
    j["sensors"][2]["name"] = "B";
    j["sensors"][2]["sensitivity"] = 2.0;
    j["sensors"][3]["sensitivity"] = 3.0;
    list.FromJson(j);
    ASSERT_EQ(list.views.size(), 3u);
    EXPECT_EQ(list.views["B"].sensitivity, 2.0f);
    Json::Value out;
    list.ToJson(out);
    ASSERT_EQ(out["sensors"].size(), 3u);
    EXPECT_EQ(out["sensors"][0]["name"].asString(), "A");
    EXPECT_EQ(out["sensors"][2]["name"].asString(), "old");

    SensorView v;
    v.SetName("Accel 1");
    v.icp = 1;
    v.offset = -1.5f;
    v.unit = units::G;
    v.sourceType = SourceWireless;
    v.sourceSn = 12;
    v.sourceChannel = 2;
    Json::Value vj;
    v.ToJson(vj);
    SensorView vb;
    vb.FromJson(vj);
    EXPECT_EQ(vb, v);
    EXPECT_FALSE(vb.IsDifferent(v));

    SerialList sns;
    sns.serials = {9};
    Json::Value sj;
    sj["sns"][0] = 5;
    sj["sns"][1] = -2;
    sj["sns"][2] = "x";
    sns.FromJson(sj);
    EXPECT_EQ(sns.serials, (std::vector<std::uint32_t>{5, 0, 0}));
    Json::Value so;
    sns.ToJson(so);
    EXPECT_EQ(so["sns"].size(), 3u);
}
