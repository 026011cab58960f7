#include "core/sensors/speed_source.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <typeinfo>

#include "core/io/block.h"
#include "core/io/stream.h"

using namespace k2210;

namespace {

// An owner record holding one speed-source field and a trailing marker.
std::vector<std::uint8_t> owner_block(const SpeedSourceParam* p) {
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    BlockWriter w;
    EXPECT_TRUE(w.Begin(s, 4 + speed_source_field_size(p) + 4));
    EXPECT_TRUE(write_speed_source_field(w, p));
    EXPECT_TRUE(w.Write4(std::uint32_t{0xC0FFEE}));
    EXPECT_TRUE(w.End());
    return bytes;
}

struct OwnerRead {
    std::vector<std::uint8_t> bytes;
    StreamMem stream;
    SpeedSourcePtr slot = create_speed_source_param(SpeedSourceDc);  // something to replace
    std::uint32_t marker = 0;
    bool ok = false;
    explicit OwnerRead(std::vector<std::uint8_t> b) : bytes(std::move(b)) {
        stream.AttachVector(&bytes);
        BlockReader r;
        ok = r.Begin(stream) && read_speed_source_field(r, slot) && r.Read4(marker) && r.End();
    }
};

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

SpeedSourcePtr line_freq_with_dc() {
    auto p = std::make_unique<SpeedSourceSpectrumWithLineFreqParam>();
    p->channel = 3;
    p->minimumPeakRms = 0.2;
    auto dc = std::make_unique<SpeedSourceDcParam>();
    dc->channel = 2;
    p->lineFreqSource = std::move(dc);
    p->lineFreqCoef = 50.0;
    return p;
}

}  // namespace

TEST(SpeedSource, FactoryKindsNamesAndSizes) {
    struct Case {
        std::int32_t kind;
        const char* name;
        std::int32_t size;
    } cases[] = {{0, "common", 0},  {1, "no speed", 0}, {2, "dc", 4},   {3, "value", 8},
                 {4, "ac signal", 4}, {5, "spectrum", 28}, {6, "spectrum with line freq", 24},
                 {7, "tacho", 4},   {8, "server", 4}};
    for (const Case& c : cases) {
        const SpeedSourcePtr p = create_speed_source_param(c.kind);
        EXPECT_EQ(p->GetKind(), c.kind);
        EXPECT_STREQ(speed_source_kind_name(c.kind), c.name);
        EXPECT_EQ(p->GetStoredSize(), c.size) << c.kind;
    }
    EXPECT_EQ(create_speed_source_param(9)->GetKind(), 0);
    EXPECT_EQ(create_speed_source_param(-1)->GetKind(), 0);
    EXPECT_EQ(speed_source_kind_name(9), nullptr);
    EXPECT_EQ(line_freq_with_dc()->GetStoredSize(), 32);
    EXPECT_EQ(static_cast<SpeedSourceSpectrumParam&>(*create_speed_source_param(5)).maximumSpeed, DBL_MAX);
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    static const char* const kDigits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}

// The stored bytes of every kind with its fields set, as records hold them.
TEST(SpeedSource, GoldenStoredBytes) {
    auto spectrum = std::make_unique<SpeedSourceSpectrumParam>();
    spectrum->channel = 2;
    spectrum->minimumSpeed = 5.0;
    spectrum->maximumSpeed = 100.0;
    spectrum->minimumPeakRms = 0.25;
    auto value = std::make_unique<SpeedSourceValueParam>();
    value->value = -1.5;
    auto tacho = std::make_unique<SpeedSourceTachoParam>();
    tacho->board = 7;
    auto server = std::make_unique<SpeedSourceServerParam>();
    server->id = -2;
    auto lineNone = std::make_unique<SpeedSourceSpectrumWithLineFreqParam>();
    lineNone->channel = 1;
    lineNone->lineFreqCoef = 2.0;
    const SpeedSourcePtr none = create_speed_source_param(SpeedSourceNoSpeed);
    const SpeedSourcePtr lineDc = line_freq_with_dc();
    const struct {
        const SpeedSourceParam* param;
        const char* bytes;
    } cases[] = {
        {nullptr, "0c00000004000000eeffc000"},
        {none.get(),
         "1000000008000000"
         "01000000"
         "eeffc000"},
        {spectrum.get(),
         "2c000000"
         "24000000050000000200000000000000000014400000000000005940000000000000d03f"
         "eeffc000"},
        {value.get(),
         "18000000"
         "1000000003000000000000000000f8bf"
         "eeffc000"},
        {tacho.get(),
         "14000000"
         "0c0000000700000007000000"
         "eeffc000"},
        {server.get(),
         "14000000"
         "0c00000008000000feffffff"
         "eeffc000"},
        {lineNone.get(),
         "28000000"
         "200000000600000001000000000000000000000004000000"
         "0000000000000040"
         "eeffc000"},
        {lineDc.get(),
         "30000000"
         "2800000006000000030000009a999999"
         "9999c93f"
         "0c0000000200000002000000"
         "0000000000004940"
         "eeffc000"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(owner_block(c.param)), c.bytes);
}

TEST(SpeedSource, StoredFieldsRoundTrip) {
    std::vector<SpeedSourcePtr> params;
    for (std::int32_t kind = 0; kind < 9; ++kind) params.push_back(create_speed_source_param(kind));
    static_cast<SpeedSourceValueParam&>(*params[3]).value = 1480.5;
    auto& spectrum = static_cast<SpeedSourceSpectrumParam&>(*params[5]);
    spectrum.channel = 2;
    spectrum.minimumSpeed = 5.0;
    spectrum.minimumPeakRms = 0.01;
    static_cast<SpeedSourceTachoParam&>(*params[7]).board = 1;
    static_cast<SpeedSourceServerParam&>(*params[8]).id = 44;
    params.push_back(line_freq_with_dc());

    for (const SpeedSourcePtr& p : params) {
        const auto bytes = owner_block(p.get());
        EXPECT_EQ(bytes.size(), 4 + 8 + p->GetStoredSize() + 4u) << p->GetKind();
        OwnerRead r(bytes);
        ASSERT_TRUE(r.ok) << p->GetKind();
        ASSERT_TRUE(r.slot) << p->GetKind();
        EXPECT_TRUE(r.slot->IsSame(*p)) << p->GetKind();
        EXPECT_EQ(typeid(*r.slot), typeid(*p));
        EXPECT_EQ(r.marker, 0xC0FFEEu);
    }
    // The nested kind-2 block inside kind 6 is 12 bytes long.
    const auto bytes = owner_block(params.back().get());
    EXPECT_EQ(bytes[4 + 8 + 12], 12);
}

TEST(SpeedSource, EmptyMissingUnknownAndCorruptFields) {
    OwnerRead none(owner_block(nullptr));
    EXPECT_TRUE(none.ok);
    EXPECT_FALSE(none.slot);
    EXPECT_EQ(none.marker, 0xC0FFEEu);

    // The owner's block ends before the field.
    std::vector<std::uint8_t> ended = {4, 0, 0, 0};
    StreamMem s;
    s.AttachVector(&ended);
    BlockReader r;
    SpeedSourcePtr slot = create_speed_source_param(3);
    ASSERT_TRUE(r.Begin(s));
    EXPECT_TRUE(read_speed_source_field(r, slot));
    EXPECT_FALSE(slot);

    // An unknown kind reads as a common parameter; its bytes are skipped.
    const SpeedSourceDcParam dc;
    auto unknown = owner_block(&dc);
    put32(unknown, 8, 77);
    OwnerRead u(unknown);
    ASSERT_TRUE(u.ok);
    EXPECT_EQ(u.slot->GetKind(), 0);
    EXPECT_EQ(u.marker, 0xC0FFEEu);

    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    } cases[] = {
        {"nested length 0", 4, 0},
        {"nested length past the data", 4, 5000},
        {"nested length 6 (kind cut)", 4, 6},
    };
    for (const Case& c : cases) {
        auto bad = owner_block(&dc);
        put32(bad, c.at, c.value);
        OwnerRead b(bad);
        EXPECT_FALSE(b.ok) << c.what;
        EXPECT_NE(b.stream.error, NoError) << c.what;
    }
}

TEST(SpeedSource, DeepNestingIsRefused) {
    SpeedSourcePtr p = create_speed_source_param(2);
    for (int i = 0; i < kMaxSpeedSourceDepth + 2; ++i) {
        auto outer = std::make_unique<SpeedSourceSpectrumWithLineFreqParam>();
        outer->lineFreqSource = std::move(p);
        p = std::move(outer);
    }
    OwnerRead r(owner_block(p.get()));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.stream.error, CorruptedData);
}

TEST(SpeedSource, JsonForms) {
    Json::Value j;
    j["type"] = "spectrum";
    j["channel"] = 3;
    SpeedSourcePtr slot;
    ASSERT_TRUE(read_speed_source_json(j, slot));
    auto& s = static_cast<SpeedSourceSpectrumParam&>(*slot);
    EXPECT_EQ(s.channel, 3);
    EXPECT_EQ(s.maximumSpeed, DBL_MAX);

    const SpeedSourcePtr nested = line_freq_with_dc();
    Json::Value out;
    write_speed_source_json(out, nested.get());
    EXPECT_EQ(out["type"].asString(), "spectrum with line freq");
    EXPECT_EQ(out["line_freq_speed_source"]["type"].asString(), "dc");
    SpeedSourcePtr back;
    ASSERT_TRUE(read_speed_source_json(out, back));
    EXPECT_TRUE(back->IsSame(*nested));

    Json::Value none;
    write_speed_source_json(none, nullptr);
    EXPECT_TRUE(none.isNull());

    SpeedSourcePtr keep = create_speed_source_param(7);
    EXPECT_FALSE(read_speed_source_json(Json::Value("dc"), keep));
    EXPECT_TRUE(keep);  // not an object: unchanged
    for (const char* type : {"", "steam", "Tacho"}) {
        Json::Value bad;
        bad["type"] = type;
        EXPECT_FALSE(read_speed_source_json(bad, keep)) << type;
        EXPECT_FALSE(keep);
        keep = create_speed_source_param(7);
    }

    Json::Value value;
    value["type"] = "value";
    value["value"] = "-Infinity";
    ASSERT_TRUE(read_speed_source_json(value, slot));
    EXPECT_EQ(static_cast<SpeedSourceValueParam&>(*slot).value, -HUGE_VAL);
    Json::Value dc;
    dc["type"] = "dc";
    dc["channel"] = -2;
    ASSERT_TRUE(read_speed_source_json(dc, slot));
    EXPECT_EQ(static_cast<SpeedSourceDcParam&>(*slot).channel, 0);
}

TEST(SpeedSource, SamenessAndCopies) {
    SpeedSourceValueParam a, b;
    a.value = b.value = std::nan("");
    EXPECT_TRUE(a.IsSame(b));
    EXPECT_FALSE(a.IsSame(SpeedSourceDcParam()));
    EXPECT_FALSE(SpeedSourceCommonParam().IsSame(SpeedSourceNoSpeedParam()));
    EXPECT_TRUE(SpeedSourceNoSpeedParam().IsSame(SpeedSourceNoSpeedParam()));

    const SpeedSourcePtr original = line_freq_with_dc();
    SpeedSourcePtr copy = original->Clone();
    auto& c = static_cast<SpeedSourceSpectrumWithLineFreqParam&>(*copy);
    auto& o = static_cast<const SpeedSourceSpectrumWithLineFreqParam&>(*original);
    EXPECT_NE(c.lineFreqSource.get(), o.lineFreqSource.get());
    EXPECT_TRUE(copy->IsSame(*original));
    static_cast<SpeedSourceDcParam&>(*c.lineFreqSource).channel = 9;
    EXPECT_FALSE(copy->IsSame(*original));
    c.lineFreqSource.reset();
    EXPECT_FALSE(copy->IsSame(*original));

    SpeedSourceSpectrumWithLineFreqParam assigned;
    assigned = o;
    EXPECT_TRUE(assigned.IsSame(o));
}
