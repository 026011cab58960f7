#include "core/buffers/current_analysis_buffer.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>

#include "core/buffers/result_record_test_util.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/io/block.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

struct McaCell {
    DataCellTypeParam d = make_definition(32);
    std::unique_ptr<DataBuffer> b;
    explicit McaCell(std::uint16_t poles = 1, std::uint16_t bars = 0) {
        d.params.mcsa.word_a = poles;
        d.params.mcsa.word_b = bars;
        CellRecord node = cell(6, d);
        b = create_cell_buffer(&node, nullptr);
    }
    DataBufferMca& M() { return dynamic_cast<DataBufferMca&>(*b); }
};

std::vector<double> positions(const ItemList& list) {
    std::vector<double> out;
    for (const GraphMark& m : list.Marks()) out.push_back(m.position);
    return out;
}

const ItemList& list_of(DataBuffer& b, int key) { return b.GetItemMap().at(key); }

void put_float(std::uint8_t* at, float v) { block_detail::Encode(v, at); }

}  // namespace

TEST(CurrentAnalysisBuffer, ShapeAndParts) {
    McaCell c;
    DataBufferMca& m = c.M();
    EXPECT_EQ(c.b->GetByteSize(0), 56);
    ASSERT_EQ(c.b->GetSmallResultBlocks().size(), 1u);
    EXPECT_EQ(c.b->GetSmallResultBlocks()[0], m.GetBlock());
    ASSERT_NE(dynamic_cast<DataBufferSpec*>(m.GetMainBuffer()), nullptr);
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(dynamic_cast<DataBufferSpec*>(m.GetPartBuffer(k)), nullptr);
        ASSERT_NE(m.GetPartInfo(k), nullptr);
        EXPECT_EQ(m.GetPartInfo(k)->GetOwnDefinition().type, DataTypePhaseShift);
        EXPECT_EQ(m.GetPartInfo(k)->GetOwnDefinition().params.phase_shift.resolution, 16u);
    }
    EXPECT_EQ(m.GetPartBuffer(3), nullptr);
    const SpecParams& s = m.GetMainBuffer()->GetOwnDefinition().params.spec;
    EXPECT_EQ(s.fmin, 0.0f);
    EXPECT_EQ(s.fmax, 12800.0f);
    EXPECT_EQ(s.lines, 25600u);
    EXPECT_EQ(s.unit, units::A);
    EXPECT_EQ(c.b->GetMeasurementTime(), m.GetMainBuffer()->GetOwnDefinition().GetMeasurementTime());
    // The main spectrum made coarse by an evaluation: the reading still lasts as long as the
    // phases' spectra, which keep their lines.
    m.Evaluate(50.0, 24.5);
    EXPECT_EQ(m.GetMainBuffer()->GetOwnDefinition().GetMeasurementTime(), 0.5);
    EXPECT_EQ(c.b->GetMeasurementTime(), m.GetPartBuffer(0)->GetOwnDefinition().GetMeasurementTime());
    EXPECT_EQ(c.b->GetMeasurementTime(), 2.0);
    // Units by channel.
    EXPECT_EQ(*c.b->GetUnit(4), units::A);
    EXPECT_EQ(*c.b->GetUnit(6), units::A);
    EXPECT_EQ(*c.b->GetUnit(8), units::Degree);
    EXPECT_EQ(c.b->GetUnit(2), nullptr);
    EXPECT_EQ(c.b->GetUnit(10), nullptr);
    // Level: the largest of the three, never below 0.
    for (int k = 0; k < 3; ++k) put_float(m.GetBlock() + 28 + 4 * k, -1.0f - k);
    EXPECT_EQ(m.GetMaxLevel(), 0.0);
    put_float(m.GetBlock() + 32, 2.5f);
    EXPECT_EQ(m.GetMaxLevel(), 2.5);
}

TEST(CurrentAnalysisBuffer, EvaluateWithSlip) {
    McaCell c;
    DataBufferMca& m = c.M();
    m.Evaluate(50.0, 24.5);
    const McaEvaluation& e = m.GetEvaluation();
    EXPECT_FALSE(e.lineFrequencyInvalid || e.speedMissing || e.noSlip);
    EXPECT_EQ(e.synchronousSpeed, 50.0);
    EXPECT_EQ(e.slipSpeed, 25.5);
    EXPECT_EQ(e.polePass, 51.0);
    EXPECT_EQ(e.polePassLower, -1.0);
    EXPECT_EQ(e.polePassUpper, 101.0);
    EXPECT_EQ(e.rotorBar, 0.0);
    const DataCellTypeParam& main = m.GetMainBuffer()->GetOwnDefinition();
    EXPECT_EQ(main.params.spec.fmax, 200.0f);
    EXPECT_EQ(main.params.spec.lines, 100u);
    EXPECT_EQ(m.GetMainBuffer()->GetOwnHeader().GetValueCount(), main.GetValueCount());
    // Main markers: the line frequency and its pole-pass sidebands.
    const ItemList& list = list_of(*m.GetMainBuffer(), DataBufferMca::kMainMarkers);
    EXPECT_EQ(positions(list), (std::vector<double>{50.0, -1.0, 101.0}));
    EXPECT_EQ(list.Marks()[0].kind, 1);
    EXPECT_EQ(list.Marks()[0].height, 25.5);  // width: half the pole pass
    EXPECT_EQ(list.Links().size(), 1u);
    EXPECT_EQ(e.mainViewFrom, 50.0 - 255.0);
    EXPECT_EQ(e.mainViewTo, 50.0 + 255.0);
    const ViewBuffer& view = m.GetMainBuffer()->GetView();
    EXPECT_EQ(view.minimum, 0);
    EXPECT_GE(view.first, view.minimum);
    EXPECT_LE(view.last, view.maximum);
    const auto& levels = m.GetMainBuffer()->GetLevelMap().at(0);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].level, -50.0);
    EXPECT_EQ(levels[1].id, 2);
    // Line harmonics on every current spectrum, no rotor-bar markers.
    for (int k = 0; k < 3; ++k) {
        const ItemList& harmonics = list_of(*m.GetPartBuffer(k), DataBufferMca::kHarmonicMarkers);
        ASSERT_EQ(harmonics.Marks().size(), 15u);
        EXPECT_EQ(harmonics.Marks()[2].position, 150.0);
        EXPECT_EQ(harmonics.Marks()[2].label, L"3*fL");
        EXPECT_EQ(harmonics.Marks()[14].label, L"15*fL");
        EXPECT_TRUE(list_of(*m.GetPartBuffer(k), DataBufferMca::kRotorBarMarkers).Marks().empty());
    }
    EXPECT_EQ(e.harmonicsEnd, 750.0);
}

TEST(CurrentAnalysisBuffer, RotorBarMarkers) {
    McaCell c(1, 28);
    DataBufferMca& m = c.M();
    m.Evaluate(50.0, 24.5);
    const ItemList& rotor = list_of(*m.GetPartBuffer(1), DataBufferMca::kRotorBarMarkers);
    EXPECT_EQ(positions(rotor), (std::vector<double>{686, 536, 836, 636, 736}));
    std::vector<std::int32_t> kinds;
    for (const GraphMark& g : rotor.Marks()) kinds.push_back(g.kind);
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{6, 4, 8, 5, 7}));
    EXPECT_EQ(rotor.Links().size(), 2u);
    EXPECT_EQ(m.GetEvaluation().rotorViewFrom, 486.0);
    EXPECT_EQ(m.GetEvaluation().rotorViewTo, 886.0);
    EXPECT_EQ(m.GetEvaluation().rotorBar, 686.0);
    EXPECT_EQ(m.GetEvaluation().rotorBarMinus3, 536.0);
}

// Without speed, with an unusable line frequency or without poles: no
// sidebands, and nothing divides by zero.
TEST(CurrentAnalysisBuffer, EvaluateEdges) {
    {
        McaCell c(1, 28);
        DataBufferMca& m = c.M();
        m.Evaluate(50.0, 0.0);
        EXPECT_TRUE(m.GetEvaluation().speedMissing);
        const ItemList& list = list_of(*m.GetMainBuffer(), DataBufferMca::kMainMarkers);
        ASSERT_EQ(list.Marks().size(), 1u);
        EXPECT_EQ(list.Marks()[0].height, 1.0);
        EXPECT_EQ(m.GetEvaluation().mainViewFrom, 0.0);
        EXPECT_EQ(m.GetEvaluation().mainViewTo, 100.0);
        EXPECT_TRUE(list_of(*m.GetPartBuffer(0), DataBufferMca::kRotorBarMarkers).Marks().empty());
    }
    struct Case {
        double a, b;
        std::uint16_t poles;
    } cases[] = {{0.5, 24.5, 1}, {1200.0, 24.5, 1}, {50.0, 24.5, 0}, {NAN, 24.5, 1}};
    for (const Case& k : cases) {
        McaCell c(k.poles, 28);
        DataBufferMca& m = c.M();
        m.Evaluate(k.a, k.b);
        const McaEvaluation& e = m.GetEvaluation();
        EXPECT_TRUE(e.lineFrequencyInvalid) << k.a << " " << k.poles;
        EXPECT_FALSE(e.speedMissing || e.noSlip);
        if (k.poles == 0) {
            EXPECT_EQ(e.synchronousSpeed, 0.0);
        }
        EXPECT_EQ(m.GetMainBuffer()->GetOwnDefinition().params.spec.fmax, 100.0f) << k.a;
        EXPECT_TRUE(list_of(*m.GetMainBuffer(), DataBufferMca::kMainMarkers).Marks().empty());
        for (int p = 0; p < 3; ++p) {
            EXPECT_TRUE(list_of(*m.GetPartBuffer(p), DataBufferMca::kRotorBarMarkers).Marks().empty());
            EXPECT_TRUE(list_of(*m.GetPartBuffer(p), DataBufferMca::kHarmonicMarkers).Marks().empty());
        }
    }
}

TEST(CurrentAnalysisBuffer, PartsFollowTheChannels) {
    McaCell c;
    c.d.params.mcsa.channel = 3;
    c.d.params.mcsa.channel2 = 4;
    c.d.params.mcsa.channel3 = 5;
    c.b->GetMeasRecord().definition = c.d;
    DataBufferMca& m = c.M();
    m.Evaluate(50.0, 24.5);
    EXPECT_EQ(*m.GetMainBuffer()->GetOwnDefinition().GetChannel(0), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(*m.GetPartBuffer(k)->GetOwnDefinition().GetChannel(0), 3 + k);
        EXPECT_EQ(*m.GetPartInfo(k)->GetOwnDefinition().GetChannel(0), 3 + k);
        EXPECT_EQ(*m.GetPartInfo(k)->GetOwnDefinition().GetChannel(1), 3 + (k + 1) % 3);
    }
}

// A stored record is evaluated with its own line frequency and speed; an
// unreadable one shows a zero block; the block decoded independently.
TEST(CurrentAnalysisBuffer, StoredRecords) {
    McaCell c;
    DataBufferMca& m = c.M();
    MemoryFile f;
    ASSERT_TRUE(c.b->AttachStream(&f.s));
    std::uint8_t* block = m.GetBlock();
    block[0] = 1;
    block[2] = 255;
    for (int k = 0; k < 3; ++k) {
        put_float(block + 4 + 4 * k, 10.0f + k);
        put_float(block + 16 + 4 * k, 120.0f * k);
        put_float(block + 28 + 4 * k, -3.0f + k);
    }
    put_float(block + 40, 50.0f);
    put_float(block + 44, 50.0f);
    put_float(block + 48, 24.5f);
    put_float(block + 52, 25.5f);
    RecordHeader h = reading(6, 10, 1);
    h.Set<float>(RecordHeader::kLineFrequency, 50.0f);
    h.SetSpeed(24.5);
    ASSERT_TRUE(c.b->BeginRecord(h, true, false));
    c.b->AttachStream(nullptr);
    const std::vector<std::uint8_t> written(block, block + 56);
    f.AddRaw(c.d, reading(6, 20, 1), std::vector<std::uint8_t>(56, 7));
    const std::size_t cut = f.mem.size() - 10;
    ASSERT_TRUE(c.b->AttachStream(&f.s, true));
    ASSERT_EQ(c.b->GetRecordCount(), 2);
    m.Reset();
    ASSERT_TRUE(c.b->SelectRecord(0));
    EXPECT_EQ(std::vector<std::uint8_t>(m.GetBlock(), m.GetBlock() + 56), written);
    EXPECT_EQ(m.GetEvaluation().polePass, 51.0);
    EXPECT_EQ(m.GetMainBuffer()->GetOwnDefinition().params.spec.fmax, 200.0f);
    const std::vector<std::uint8_t> stored = stored_block(*c.b, 0);
    // Read without selecting it (the live header on show): still its own
    // line frequency and speed.
    EXPECT_FALSE(c.b->SelectRecordAt(1));  // no record then: the live header
    c.b->GetOwnHeader().Set<float>(RecordHeader::kLineFrequency, 0.5f);
    m.Evaluate(0.5, 0.0);
    ASSERT_TRUE(c.b->ReadRecord(0));
    EXPECT_EQ(m.GetEvaluation().lineFrequency, 50.0);
    EXPECT_EQ(m.GetEvaluation().polePass, 51.0);
    f.mem.resize(cut);
    EXPECT_FALSE(c.b->SelectRecord(1));
    for (int i = 0; i < 56; ++i) ASSERT_EQ(m.GetBlock()[i], 0) << i;
    c.b->AttachStream(nullptr);

    const BlockDecoder decoder;
    if (!decoder.Available()) GTEST_SKIP() << "python3 is not installed";
    std::string text;
    ASSERT_TRUE(decoder.Decode("mca", stored, "", text)) << text;
    Json::Value j;
    ASSERT_TRUE(Json::Reader().parse(text, j)) << text;
    EXPECT_EQ(j["scaled"][0].asInt(), 1);
    EXPECT_EQ(j["scaled"][2].asInt(), 255);
    EXPECT_EQ(j["amplitude"][2].asDouble(), 12.0);
    EXPECT_EQ(j["phase"][1].asDouble(), 120.0);
    EXPECT_EQ(j["level"][0].asDouble(), -3.0);
    EXPECT_EQ(j["lineFrequency"].asDouble(), 50.0);
    EXPECT_EQ(j["speed"].asDouble(), 24.5);
    EXPECT_EQ(j["slipSpeed"].asDouble(), 25.5);
}

TEST(CurrentAnalysisBuffer, CompactBlockAndReset) {
    McaCell c;
    DataBufferMca& m = c.M();
    for (std::uint32_t i = 0; i < 56; ++i) m.GetBlock()[i] = static_cast<std::uint8_t>(i + 1);
    auto compact = create_old_data_buffer(32, 0);
    ASSERT_NE(compact, nullptr);
    c.b->ExportValues(*compact);
    McaCell other;
    other.b->ImportValues(*compact);
    EXPECT_EQ(std::vector<std::uint8_t>(other.M().GetBlock(), other.M().GetBlock() + 56),
              std::vector<std::uint8_t>(m.GetBlock(), m.GetBlock() + 56));
    m.GetMainBuffer()->BeginRecord(reading(0, 1, 1), false, false);
    m.GetPartInfo(2)->BeginRecord(reading(0, 1, 1), false, false);
    c.b->Reset();
    for (int i = 0; i < 56; ++i) ASSERT_EQ(m.GetBlock()[i], 0) << i;
    EXPECT_FALSE(m.GetMainBuffer()->HasValue());
    EXPECT_FALSE(m.GetPartInfo(2)->HasValue());
}
