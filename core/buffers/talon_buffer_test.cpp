#include "core/buffers/talon_buffer.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <thread>

#include "core/buffers/result_record_test_util.h"
#include "core/buffers/talon_value_tree.h"
#include "core/defs/definition_builders.h"
#include "testsupport/byte_mutator.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

struct TalonCell {
    DataCellTypeParam d = make_definition(52);
    std::unique_ptr<DataBuffer> b;
    explicit TalonCell(std::uint32_t id = 4) {
        CellRecord node = cell(id, d);
        b = create_cell_buffer(&node, nullptr);
    }
    DataBufferTalon& T() { return dynamic_cast<DataBufferTalon&>(*b); }
};

// A point's block as its processor leaves it: machine record live value
// `machine` with limits 1/2 of ref100 100, refreshed once.
void publish(DataBufferTalon& t, double machine, std::int32_t id) {
    TalonValueBlock block;
    SeverityLimits s;
    s.warning = 1.0;
    s.danger = 2.0;
    s.ref100 = 100.0;
    block.SetSeverity(s, s);
    block.SetPointId(id);
    block.records[0].used = 1;
    block.records[0].live.live = machine;
    block.records[0].live.valid = 1;
    block.records[0].live.status = 0;
    t.Lock();
    t.GetTalonBlock() = block;
    t.GetTalonBlock().Refresh();
    t.Unlock();
}

bool parse(const std::string& text, Json::Value& j) {
    Json::CharReaderBuilder b;
    b["allowSpecialFloats"] = true;
    std::string errors;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    return r->parse(text.data(), text.data() + text.size(), &j, &errors);
}

}  // namespace

TEST(TalonBuffer, FactoryShapeAndSummaryLevels) {
    TalonCell c;
    DataBufferTalon& t = c.T();
    EXPECT_EQ(c.b->GetByteSize(0), 2323);
    ASSERT_EQ(c.b->GetResultBlocks().size(), 1u);
    EXPECT_EQ(t.GetBlockDouble(DataBufferPeltoVal::kNoValueSlot), DBL_MAX);
    EXPECT_EQ(t.GetTalonBlock(), TalonValueBlock());

    DataBufferTalon::Summary s;
    s.acceleration = DBL_MAX;  // no value is stored as 0
    s.velocity = 3.0;
    s.velocityLimit = 2.0;  // 3 / 6 x 255 = 127.5
    s.accelerationLimit = 1.0;
    s.shares[0] = 100.0;  // far above: 255
    t.SetSummary(s);
    EXPECT_EQ(t.GetBlockDouble(DataBufferPeltoVal::kAcceleration), 0.0);
    EXPECT_EQ(t.GetBlock()[DataBufferPeltoVal::kLevels], 127);
    EXPECT_EQ(t.GetBlock()[DataBufferPeltoVal::kLevels + 1], 0);
    EXPECT_EQ(t.GetBlock()[DataBufferPeltoVal::kLevels + 2], 255);
    EXPECT_EQ(talon_level_byte(1.0, 0.0), 255);
    EXPECT_EQ(talon_level_byte(0.0, 0.0), 0);
}

// A stored record is 2323 bytes: the result block, then the value block,
// decoded independently; compact export and import keep the value block.
TEST(TalonBuffer, StoredRecordDecodedIndependently) {
    TalonCell c;
    DataBufferTalon& t = c.T();
    MemoryFile f;
    ASSERT_TRUE(c.b->AttachStream(&f.s));
    publish(t, 1.5, 4);
    DataBufferTalon::Summary s;
    s.velocity = 4.5;
    s.velocityLimit = 7.1;
    t.SetSummary(s);
    const TalonValueBlock written = t.GetTalonBlock();
    ASSERT_TRUE(c.b->BeginRecord(reading(4, 10, 1), true, false));
    c.b->AttachStream(nullptr);
    ASSERT_TRUE(c.b->AttachStream(&f.s, true));
    ASSERT_EQ(c.b->GetRecordCount(), 1);
    const std::vector<std::uint8_t> stored = stored_block(*c.b, 0);
    ASSERT_EQ(stored.size(), 2323u);

    t.GetTalonBlock() = TalonValueBlock();
    ASSERT_TRUE(c.b->SelectRecord(0));
    EXPECT_EQ(t.GetTalonBlock(), written);
    EXPECT_EQ(t.GetBlockDouble(DataBufferPeltoVal::kVelocity), 4.5);

    auto compact = create_old_data_buffer(52, 0);
    ASSERT_NE(compact, nullptr);
    c.b->ExportValues(*compact);
    TalonCell other;
    other.b->ImportValues(*compact);
    EXPECT_EQ(other.T().GetTalonBlock(), written);
    c.b->AttachStream(nullptr);

    if (!BlockDecoder::HasPython()) GTEST_SKIP() << "python3 is not installed";
    std::string text;
    ASSERT_TRUE(BlockDecoder().Decode("talon", stored, "", text)) << text;
    Json::Value j;
    ASSERT_TRUE(parse(text, j)) << text;
    EXPECT_EQ(j["result"]["velocity"].asDouble(), 4.5);
    EXPECT_EQ(j["result"]["levels"][0].asInt(), 53);
    const Json::Value& machine = j["values"]["records"][0];
    EXPECT_EQ(machine["used"].asInt(), 1);
    EXPECT_DOUBLE_EQ(machine["live"]["live"].asDouble(), 1.5);  // already percent of ref100 100
    EXPECT_EQ(machine["live"]["semaphore_status"].asInt(), 2);
    EXPECT_EQ(machine["point_id"].asInt(), 4);
    EXPECT_EQ(j["values"]["header"][3]["point_id"].asInt(), 4);
    EXPECT_EQ(j["values"]["status"].asInt(), 2);
}

// The block written field by field, read by a decoder of the published
// tables; ref100 3, warning 1, danger 2 and a window avg 1.5 after Refresh.
TEST(TalonBuffer, ValueBlockDecodedIndependently) {
    TalonValueBlock b;
    SeverityLimits s;
    s.warning = 1.0;
    s.danger = 2.0;
    s.ref100 = 3.0;
    b.SetSeverity(s, s);
    b.records[1].used = 1;
    b.records[1].avg[0].avg = 1.5;
    b.records[1].avg[0].num_samples = 3;
    b.records[1].avg[0].cnt = 3;
    b.Refresh();
    const std::vector<std::uint8_t> bytes = b.ToBytes();
    ASSERT_EQ(bytes.size(), 2244u);
    if (!BlockDecoder::HasPython()) GTEST_SKIP() << "python3 is not installed";
    std::string text;
    ASSERT_TRUE(BlockDecoder().Decode("talonblock", bytes, "", text)) << text;
    Json::Value j;
    ASSERT_TRUE(parse(text, j)) << text;
    const Json::Value& r = j["records"][1];
    EXPECT_NEAR(r["severity"]["warning"].asDouble(), 33.333333, 1e-5);
    EXPECT_NEAR(r["severity"]["danger"].asDouble(), 66.666667, 1e-5);
    EXPECT_DOUBLE_EQ(r["windows"][0]["avg"].asDouble(), 50.0);
    EXPECT_EQ(r["windows"][0]["semaphore_status"].asInt(), 2);
    EXPECT_EQ(r["windows"][1]["cnt"].asInt(), 0);
    EXPECT_EQ(j["header"][0]["status"].asUInt(), 0x2000u);
}

// --- the tree

TEST(TalonValueTree, TwoPointsUnderAMachine) {
    TalonCell p1(11), p2(12);
    publish(p1.T(), 5.0, 11);
    publish(p2.T(), 9.0, 12);
    auto machine = std::make_shared<TalonValueParentNode>(100);
    machine->AddChild(std::make_shared<TalonValuePointNode>(&p1.T()));
    machine->AddChild(std::make_shared<TalonValuePointNode>(&p2.T()));
    machine->AddChild(nullptr);  // a point without buffer was never made

    std::vector<char> bytes;
    machine->WriteCopied(bytes);
    ASSERT_EQ(bytes.size(), 3u * 2256u);
    EXPECT_EQ(std::string(bytes.data(), 4), "tqrv");
    EXPECT_EQ(std::string(bytes.data() + 2252, 4), "vrqt");

    TalonValueBlock b1, b2, bm;
    TalonBlockTargets ids = {{11, &b1}, {12, &b2}, {100, &bm}};
    std::vector<std::uint8_t> mem(bytes.begin(), bytes.end());
    StreamMem s;
    s.AttachVector(&mem);
    ASSERT_TRUE(ReadCopied(s, ids));
    EXPECT_EQ(b1.records[0].live.live, 5.0);
    EXPECT_EQ(b2.records[0].live.live, 9.0);
    EXPECT_EQ(bm.records[0].live.live, 9.0);  // the higher point's record
    EXPECT_EQ(bm.records[0].point_id, 12);
    // The buffer's block was refreshed once by its writer, never again.
    EXPECT_EQ(p2.T().GetTalonBlock().records[0].live.live, 9.0);
    EXPECT_EQ(machine->GetBlock().records[0].live.live, 9.0);

    // The serialized form carries the same bytes.
    std::vector<std::uint8_t> ser;
    StreamMem w;
    w.AttachVector(&ser);
    machine->WriteSerialized(w);
    EXPECT_EQ(ser, mem);
    TalonValueBlock again;
    StreamMem r;
    r.AttachVector(&ser);
    ASSERT_TRUE(ReadSerialized(r, {{100, &again}}));  // unknown ids are dropped
    EXPECT_EQ(again, bm);
}

TEST(TalonValueTree, SingleChildAndEmptyParent) {
    TalonCell p(7);
    publish(p.T(), 0.5, 7);
    auto parent = std::make_shared<TalonValueParentNode>(70);
    parent->AddChild(std::make_shared<TalonValuePointNode>(&p.T()));
    std::vector<char> bytes;
    const TalonValueBlock& b = parent->WriteCopied(bytes);
    EXPECT_EQ(b, p.T().GetTalonBlock());
    TalonValueParentNode empty(5);
    std::vector<char> none;
    EXPECT_EQ(empty.WriteCopied(none), TalonValueBlock());
    EXPECT_EQ(none.size(), 2256u);
}

TEST(TalonValueTree, ReaderFailures) {
    TalonCell p(3);
    publish(p.T(), 1.0, 3);
    TalonValuePointNode node(&p.T());
    std::vector<char> bytes;
    node.WriteCopied(bytes);
    node.WriteCopied(bytes);
    std::vector<std::uint8_t> good(bytes.begin(), bytes.end());

    {  // a bad byte of the start tag
        std::vector<std::uint8_t> v = good;
        v[2] = 'x';
        StreamMem s;
        s.AttachVector(&v);
        EXPECT_FALSE(ReadCopied(s, {}));
        EXPECT_EQ(s.error, CorruptedData);
    }
    {  // a bad end tag
        std::vector<std::uint8_t> v = good;
        v[2255] = 'x';
        StreamMem s;
        s.AttachVector(&v);
        EXPECT_FALSE(ReadSerialized(s, {}));
        EXPECT_EQ(s.error, CorruptedData);
    }
    {  // cut 2 bytes into the second record: the first target is filled
        std::vector<std::uint8_t> v(good.begin(), good.begin() + 2256 + 2);
        TalonValueBlock target;
        StreamMem s;
        s.AttachVector(&v);
        EXPECT_FALSE(ReadCopied(s, {{3, &target}}));
        EXPECT_NE(s.error, NoError);
        EXPECT_EQ(target.records[0].live.live, 1.0);
    }
}

// The tree streams come from the network: mutated streams of both forms fail
// or succeed cleanly and never write past their targets.
TEST(TalonValueTree, FuzzedStreamsReadCleanly) {
    TalonCell p(3);
    publish(p.T(), 1.0, 3);
    TalonValuePointNode node(&p.T());
    std::vector<char> copied;
    node.WriteCopied(copied);
    std::vector<std::uint8_t> serialized;
    {
        StreamMem s;
        s.AttachVector(&serialized);
        node.WriteSerialized(s);
        s.Detach();
    }
    const fuzzing::Bytes seed(copied.begin(), copied.end());
    fuzzing::run_mutations({seed, serialized}, [](const fuzzing::Bytes& input) {
        TalonValueBlock target;
        for (bool copiedForm : {true, false}) {
            fuzzing::Bytes v = input;
            StreamMem s;
            s.AttachVector(&v);
            const bool ok = copiedForm ? ReadCopied(s, {{3, &target}}) : ReadSerialized(s, {{3, &target}});
            // A failure always names its reason.
            if (!ok && s.error == NoError) {
                ADD_FAILURE() << "a failed read without a stream error";
                return false;
            }
        }
        return true;
    });
}

// Two listeners stream the tree while the point's processor keeps writing:
// every stream decodes (one traversal at a time).
TEST(TalonValueTree, ConcurrentStreamsWhileWriting) {
    TalonCell p1(1), p2(2);
    auto root = std::make_shared<TalonValueParentNode>(0);
    auto machine = std::make_shared<TalonValueParentNode>(10);
    machine->AddChild(std::make_shared<TalonValuePointNode>(&p1.T()));
    machine->AddChild(std::make_shared<TalonValuePointNode>(&p2.T()));
    root->AddChild(machine);
    publish(p1.T(), 1.0, 1);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i) publish(p1.T(), 1.0 + (i % 7), 1);
    });
    std::atomic<int> failures{0};
    auto stream = [&](bool copied) {
        for (int i = 0; i < 1000; ++i) {
            std::vector<std::uint8_t> mem;
            if (copied) {
                std::vector<char> bytes;
                root->WriteCopied(bytes);
                mem.assign(bytes.begin(), bytes.end());
            } else {
                StreamMem w;
                w.AttachVector(&mem);
                root->WriteSerialized(w);
            }
            TalonValueBlock top;
            StreamMem r;
            r.AttachVector(&mem);
            const bool ok = copied ? ReadCopied(r, {{0, &top}}) : ReadSerialized(r, {{0, &top}});
            if (!ok || mem.size() != 4 * 2256u || top.records[0].point_id != 1) ++failures;
        }
    };
    std::thread a(stream, true), b(stream, false);
    a.join();
    b.join();
    stop = true;
    writer.join();
    EXPECT_EQ(failures.load(), 0);
}
